// Sheets printed end to end: the print command hands over its record, and the print window
// builds the printout from it alone, as the frame would open it.
#include "PrintFixture.h"
#include "goodsdata/GoodsDataWindows.h"
#include "goodsdata/w_2_xl.h"
#include "goodsdata/w_djsh.h"
#include "goodsdata/w_khfl.h"
#include "support/Pdf.h"
#include "support/SheetFrame.h"

#include <QPushButton>

namespace {

class SheetPrintoutTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g().g_yxh = 1;
        g().g_jh = 1;
        g().g_dy = 21;
        g().g_jfm = QStringLiteral("一店:");
        goodsdata::registerWindows();
    }

    testframe::SheetFrame frame;

    template <class Sheet>
    testframe::SheetHandle<Sheet> openSheet(const s_w0& parm) {
        return frame.open<Sheet>(parm);
    }

    // Prints the sheet through its print command and opens the print window with what the
    // command handed over; the PDF is printed.
    std::unique_ptr<w_dwprint> print(w_1_hs& sheet) {
        ui->answerWindow(ui::Message());
        frame.command("m_print", &sheet);
        EXPECT_EQ(ui->calls().last().name, QStringLiteral("w_dwprint"));
        const s_coln01* handed = ui->calls().last().parm.record<s_coln01>();
        EXPECT_TRUE(handed);
        auto w = open(handed ? *handed : s_coln01());
        w->cb_3->click();
        EXPECT_EQ(testpdf::pages(pdf()), 1);
        return w;
    }

    static QStringList texts(const grid::DataStore& rows, const char* column) {
        QStringList out;
        for (long long r = 1; r <= rows.rowCount(); ++r)
            out << rows.item(r, QString::fromLatin1(column)).toString();
        out.sort();
        return out;
    }
};

// The serial numbers of one goods item on one document line, and no others: the goods number
// is among the printout's retrieval values.
TEST_P(SheetPrintoutTest, TheSerialNumberSheetPrintsExactlyItsRows) {
    BACKOFFICE_NEED_PDF_TOOLS();
    const struct {
        int goods;
        const char* serial;
        int document;
        int second;
        int kind;
    } serials[] = {{888, "SN-A1", 501, 2, 3}, {888, "SN-B2", 501, 2, 3}, {777, "SN-C3", 501, 2, 3},
                   {888, "SN-D4", 501, 1, 3}, {888, "SN-E5", 501, 2, 4}, {888, "SN-F6", 502, 2, 3}};
    for (const auto& s : serials)
        exec("insert into sh_djsh (dhh, dsh, ddh, dd#, dlb, drq) values (:h, :s, :d, :j, :k, getdate())",
             {{"h", s.goods}, {"s", QString::fromLatin1(s.serial)}, {"d", s.document}, {"j", s.second}, {"k", s.kind}});
    s_w0 line;
    line.lsh = 501;
    line.jt = 2;
    line.hsh = 3;
    line.hh = 888;
    line.q1 = true;
    auto sheet = openSheet<w_djsh>(line);
    ASSERT_EQ(texts(*sheet->dw_1, "dsh"), (QStringList{"SN-A1", "SN-B2"}));

    auto w = print(*sheet);
    ASSERT_TRUE(w->dw_a);
    EXPECT_EQ(texts(*w->dw_a, "dsh"), texts(*sheet->dw_1, "dsh"));
    const QString text = testpdf::text(pdf());
    for (const auto& s : serials)
        EXPECT_EQ(text.contains(QString::fromLatin1(s.serial)), s.goods == 888 && s.document == 501 && s.second == 2 && s.kind == 3)
            << s.serial << "\n" << text.toStdString();
}

// A query on the goods categories, then the partner categories opened (over the same table,
// with the goods sheet's condition in force): printing the goods categories prints their own
// rows under their own condition, not the sheet that opened last.
TEST_P(SheetPrintoutTest, ASheetPrintsItsOwnQueryAfterAnotherSheetOpened) {
    BACKOFFICE_NEED_PDF_TOOLS();
    const struct {
        int lb;
        int c1;
        const char* lqm;
    } categories[] = {{1, 10, "食品"}, {1, 11, "食品饮料"}, {1, 20, "日用百货"}, {4, 30, "食品批发商"}, {4, 40, "五金批发商"}};
    for (const auto& c : categories)
        exec("insert into jlqtab (lb, c1, lqm) values (:lb, :c1, :lqm)",
             {{"lb", c.lb}, {"c1", c.c1}, {"lqm", QString::fromUtf8(c.lqm)}});
    s_w0 parm;
    parm.q1 = true;
    parm.tbh = 21;
    auto goods = openSheet<w_2_xl>(parm);
    s_j query = goods->i_j;
    query.r = QStringLiteral(" and lqm like `'%食品%`'");
    query.s = QStringLiteral("类名含食品");
    ui::Message answer;
    answer.powerobjectparm = query;
    ui->answerWindow(answer);
    frame.command("m_query", goods.get());
    ASSERT_EQ(texts(*goods->dw_1, "lqm"), (QStringList{"食品", "食品饮料"}));

    auto partners = openSheet<w_khfl>(parm);
    ASSERT_EQ(texts(*partners->dw_1, "lqm"), QStringList{"食品批发商"});

    auto w = print(*goods);
    ASSERT_TRUE(w->dw_a);
    EXPECT_EQ(texts(*w->dw_a, "lqm"), texts(*goods->dw_1, "lqm"));
    const QString text = testpdf::text(pdf());
    EXPECT_TRUE(text.contains(QStringLiteral("类名含食品"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("食品饮料"))) << text.toStdString();
    for (const char* other : {"日用百货", "批发商"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(other))) << other << "\n" << text.toStdString();
}

BACKOFFICE_BOTH_BACKENDS(SheetPrintoutTest);

}  // namespace
