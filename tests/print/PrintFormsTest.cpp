/*
 * Checks the print forms delivered with the module rather than the fixture's test grids. One test
 * reads each form file and checks that "aaa" names its own grid and that a partner block "bbb"
 * appears exactly in the non-plain forms. Another retrieves the partner, period and text-line
 * blocks on each backend and checks their display formats. A third prints each delivered form to
 * PDF through the window and checks three things: every shown column header appears, the right
 * margin is kept, and the copy label overlaps no other text.
 */
#include "PrintFixture.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/grid/Definition.h"
#include "platform/gridview/PagePainter.h"
#include "platform/gridview/PrintForm.h"
#include "support/Pdf.h"
#include "support/QtPrinters.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(PrintForms, EveryFormOfTheModuleNestsItsGrid) {
    // Drops cached definitions so the delivered form files are read afresh.
    grid::Definition::clearCache();
    // Forms expected to hold only their grid as "aaa"; the two others in the loop also carry a
    // partner block.
    const QStringList plain{"d_gfdjg", "d_hskken", "d_khfl", "d_spt0", "dw_10_fs", "dw_11_hl", "dw_15_zd",
                            "dw_16_spcx", "dw_2_xl", "dw_6_yg", "dw_7_gw", "dw_8_bmgz", "dw_9_xz"};
    for (const QString& name : plain + QStringList{"dw_54_1_jzjl", "dz_hsd_2"}) {
        QString error;
        // A form is stored under its grid's name with "_c" appended.
        const grid::Definition form = grid::Definition::load(name + QStringLiteral("_c"), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const int aaa = form.objectIndex(QStringLiteral("aaa"));
        ASSERT_GE(aaa, 0) << name.toStdString();
        EXPECT_EQ(form.objects[aaa].text, name);
        const int bbb = form.objectIndex(QStringLiteral("bbb"));
        // "bbb" must exist exactly for the forms outside the plain list, and there it names
        // dw_5_1_hs.
        EXPECT_EQ(bbb >= 0, !plain.contains(name)) << name.toStdString();
        if (bbb >= 0) {
            EXPECT_EQ(form.objects[bbb].text, QStringLiteral("dw_5_1_hs"));
        }
    }
}

// Lighter fixture holding only a fresh database; each test opens its backend itself.
class PrintBlocksTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testdb::Fresh fresh{db::sqlca()};

    void exec(const QString& sql) {
        ASSERT_GE(db::sqlca().execute(sql), 0) << sql.toStdString() << ": " << db::sqlca().sqlerrtext.toStdString();
        ASSERT_EQ(db::sqlca().commit(), 0);
    }
};

TEST_P(PrintBlocksTest, PartnerPeriodAndTextBlocksRetrieveTheirRows) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    // Partner 7, with a txx of 23 and a date in htt.
    exec(QStringLiteral("insert into jbrtab (bx#, mc, ltfb, dz, txx, htt) values (7, '东方商行', '张经理', '解放路1号', 23, '2024-03-05')"));
    // Block 4's lines are inserted out of order, and block 5 gets a line that must not be
    // retrieved with them.
    exec(QStringLiteral("insert into dwwz (db, xh, wz) values (4, 2, '第二行')"));
    exec(QStringLiteral("insert into dwwz (db, xh, wz) values (4, 1, '第一行')"));
    exec(QStringLiteral("insert into dwwz (db, xh, wz) values (5, 1, '别的块')"));

    grid::PrintForm form;
    ASSERT_TRUE(form.setForm(QStringLiteral("dw_54_1_jzjl_c")));
    grid::DataStore* partner = form.report(QStringLiteral("bbb"));
    ASSERT_TRUE(partner);
    partner->setTransaction(&db::sqlca());
    // Retrieves with partner 7 first, then zero, two null dates and an empty string; exactly one
    // row is expected.
    ASSERT_EQ(partner->retrieve({7, 0, QDate(), QDate(), QString()}), 1) << partner->lastError().toStdString();
    const int block = form.reportIndex(QStringLiteral("bbb"));
    // The partner number is padded to four digits, so 7 shows as 0007.
    EXPECT_EQ(form.cellText(block, 1, partner->column(QStringLiteral("bx_"))), QStringLiteral("0007"));
    // The date 2024-03-05 shows with a two-digit year as 24-03-05.
    EXPECT_EQ(form.cellText(block, 1, partner->column(QStringLiteral("htt"))), QStringLiteral("24-03-05"));
    EXPECT_EQ(partner->item(1, QStringLiteral("c_9")).toInt(), 104);  // units digit of txx + 101
    EXPECT_EQ(partner->item(1, QStringLiteral("dz")).toString(), QStringLiteral("解放路1号"));

    grid::DataStore period;
    ASSERT_TRUE(period.setDefinition(QStringLiteral("d0_rq")));
    period.setTransaction(&db::sqlca());
    // The period block returns one row echoing its arguments: the dates as r1 and r2, and the
    // second number, 3, as a.
    ASSERT_EQ(period.retrieve({1, 3, QDate(2024, 3, 1), QDate(2024, 3, 31)}), 1) << period.lastError().toStdString();
    EXPECT_EQ(period.item(1, QStringLiteral("r1")).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(period.item(1, QStringLiteral("r2")).toDate(), QDate(2024, 3, 31));
    EXPECT_EQ(period.item(1, QStringLiteral("a")).toInt(), 3);

    grid::DataStore lines;
    ASSERT_TRUE(lines.setDefinition(QStringLiteral("d_dwwz2")));
    lines.setTransaction(&db::sqlca());
    // Argument 4 returns block 4's two lines in xh order, though xh 2 was inserted first.
    ASSERT_EQ(lines.retrieve({4}), 2) << lines.lastError().toStdString();
    EXPECT_EQ(lines.item(1, QStringLiteral("wz")).toString(), QStringLiteral("第一行"));
    EXPECT_EQ(lines.item(2, QStringLiteral("wz")).toString(), QStringLiteral("第二行"));
}

// Instantiates the block test once for each database backend.
BACKOFFICE_BOTH_BACKENDS(PrintBlocksTest);

using DeliveredFormsTest = PrintFixture;

// The margins of a printout: a quarter inch.
constexpr double kMarginPoints = 18;

// Every delivered print form, printed through the print window, has every shown column of its
// reports on the paper: its header texts are in the PDF's text, which holds only what lies on
// the page, and nothing runs into the right margin. The partner block also prints the chosen
// copy label at its right end.
TEST_P(DeliveredFormsTest, EveryFormKeepsAllItsColumnsOnThePaper) {
    BACKOFFICE_NEED_PDF_TOOLS();
    // Each delivered form with the orientation its window must pick on opening.
    const struct {
        const char* grid;
        const char* orientation;
    } forms[] = {
        {"d_gfdjg", "横向"},  {"d_hskken", "横向"}, {"d_khfl", "缺省"},   {"d_spt0", "横向"},   {"d_yblb", "缺省"},
        {"dw_10_fs", "缺省"}, {"dw_11_hl", "缺省"}, {"dw_15_zd", "缺省"}, {"dw_2_xl", "缺省"},  {"dw_54_1_jzjl", "横向"},
        {"dw_6_yg", "横向"},  {"dw_7_gw", "缺省"},  {"dw_8_bmgz", "缺省"}, {"dw_9_xz", "缺省"}, {"dz_hsd_2", "横向"},
    };
    // Whitespace is stripped from the extracted text and from each expected string, so line breaks
    // in the PDF text cannot split a match.
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const auto& f : forms) {
        SCOPED_TRACE(f.grid);
        s_coln01 r = record(QString::fromLatin1(f.grid));
        r.ls = 2;  // the partner of the partner block
        auto w = open(r);
        EXPECT_EQ(w->ddlb_3->currentText(), QString::fromUtf8(f.orientation));
        QStringList expected;
        // A header counts when its column is visible with width above 0 and its object, the column
        // name plus "_t", exists, is visible and has text.
        for (const char* name : {"aaa", "bbb"}) {
            const grid::DataStore* report = w->printout->report(QString::fromLatin1(name));
            if (!report)
                continue;
            const grid::Definition& d = report->definition();
            for (const grid::Column& c : d.columns) {
                const int header = d.objectIndex(c.name + QStringLiteral("_t"));
                if (c.visible && c.width > 0 && header >= 0 && d.objects[header].visible && !d.objects[header].text.isEmpty())
                    expected << d.objects[header].text;
            }
        }
        // At least two headers, so the checks below cannot pass with nothing to find.
        ASSERT_GE(expected.size(), 2);
        if (w->dw_b) {
            // Forms with a partner block get a copy label, which is then expected in the text as
            // well.
            w->ddlb_1->setCurrentIndex(w->ddlb_1->findText(QStringLiteral("客户联")));
            emit w->ddlb_1->activated(w->ddlb_1->currentIndex());
            expected << QStringLiteral("客户联");
        }
        // Removes the previous form's PDF so pages and text come from this print.
        QFile::remove(pdf());
        w->cb_3->click();
        ASSERT_GE(testpdf::pages(pdf()), 1);
        // Only the first page's text is searched.
        const QString text = testpdf::text(pdf(), 1).remove(blanks);
        for (const QString& e : expected)
            EXPECT_TRUE(text.contains(QString(e).remove(blanks))) << e.toStdString() << "\n" << text.toStdString();
        // ... and inside the margins, where every printer can print.
        double pageWidth = 0;
        double right = 0;
        ASSERT_TRUE(testpdf::rightmost(pdf(), 1, pageWidth, right));
        // Half a point of slack for rounding: on a page 612 points wide, text may end at 594.5
        // points at most.
        EXPECT_LE(right, pageWidth - kMarginPoints + 0.5) << "paper " << pageWidth << " points wide";
        if (!w->dw_b)
            continue;
        // The label stands clear of every other text, so it can be read.
        QRectF label;
        QList<grid::PageItem> others;
        // Items of the first page as the printout lays it out; st_dfsm gives the label's rect, and
        // every other non-empty text is compared with it.
        for (const grid::PageItem& it : grid::pageItems(*w->printout, w->printout->layout(), 0)) {
            if (it.object == QLatin1String("st_dfsm"))
                label = it.rect;
            else if (it.kind == grid::PageItem::Text && !it.text.isEmpty())
                others << it;
        }
        ASSERT_FALSE(label.isEmpty());
        for (const grid::PageItem& it : others)
            EXPECT_FALSE(it.rect.intersects(label)) << it.object.toStdString() << " " << it.text.toStdString();
    }
}

// Instantiates the delivered-form test once for each database backend.
BACKOFFICE_BOTH_BACKENDS(DeliveredFormsTest);

}  // namespace
