// The serial number sheet on the serial numbers of a few document lines.
#include "GoodsFixture.h"

#include "goodsdata/w_djsh.h"

#include <QDate>

namespace {

// Fills sh_djsh with serial numbers for a few document lines and opens the serial number sheet on
// one line through line(). The tests check which rows it shows, the keys it stamps on a new row,
// two read-only cases, the refusal of a duplicate at save, and the d_pdjsh grid, which lists every
// goods item of the document three across.
class SerialNumberSheetTest : public GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Document 501/2 of kind 3 holds goods 888 and 777; the others differ in one key each.
        serial(888, "SN-A", 501, 2, 3);
        // Of the six serials, only SN-A and SN-B match all of document 501, second key 2, kind 3
        // and goods 888.
        serial(888, "SN-B", 501, 2, 3);
        serial(777, "SN-C", 501, 2, 3);
        serial(888, "SN-D", 501, 1, 3);
        serial(888, "SN-E", 501, 2, 4);
        serial(888, "SN-F", 502, 2, 3);
    }
    void serial(int goods, const char* sn, int doc, int second, int kind) {
        exec(QStringLiteral("insert into sh_djsh (dhh, dsh, ddh, dd#, dlb, drq) values (:h, :s, :d, :j, :k, getdate())"),
             {{"h", goods}, {"s", QString::fromLatin1(sn)}, {"d", doc}, {"j", second}, {"k", kind}});
    }
    // Opens the line of document 501, second key 2, kind 3 and goods 888.
    static s_w0 line(bool edit = true, int zdr = 0) {
        s_w0 parm;
        parm.lsh = 501;
        parm.jt = 2;
        parm.hsh = 3;
        parm.hh = 888;
        parm.q1 = edit;
        // A nonzero zdr opens the sheet read-only, as the closed-document case shows.
        parm.zdr = zdr;
        return parm;
    }
    static QStringList serials(const grid::DataStore& dw) {
        QStringList out;
        // Rows are numbered from 1; sorting makes the comparison independent of retrieve order.
        for (long long r = 1; r <= dw.rowCount(); ++r)
            out << dw.item(r, QStringLiteral("dsh")).toString();
        out.sort();
        return out;
    }
};

TEST_P(SerialNumberSheetTest, ShowsTheLineAndStampsANewRowWithItsKeys) {
    auto sheet = open<w_djsh>(line());
    grid::DataStore& dw = *sheet->dw_1;
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("一店:货品机身号录入表"));
    EXPECT_EQ(serials(dw), (QStringList{"SN-A", "SN-B"}));
    // describe() returns the grid's text attribute, lowercased here so its case does not matter.
    EXPECT_EQ(dw.describe(QStringLiteral("Grid.ReadOnly")).toLower(), QStringLiteral("no"));

    clickMenu("m_insert", sheet.get());
    ASSERT_TRUE(sheet->i_xb);
    const long long row = dw.currentRow();
    // Row 3 follows the two retrieved serials.
    EXPECT_EQ(row, 3);
    EXPECT_EQ(dw.item(row, "dhh").toInt(), 888);
    EXPECT_EQ(dw.item(row, "ddh").toInt(), 501);
    EXPECT_EQ(dw.item(row, "dd_").toInt(), 2);
    EXPECT_EQ(dw.item(row, "dlb").toInt(), 3);
    // The new row's date is today, compared by date only.
    EXPECT_EQ(dw.item(row, "drq").toDateTime().date(), QDate::currentDate());
    // The serial number is the one column that takes the cursor.
    for (int c = 1; c <= dw.columnCount(); ++c)
        EXPECT_EQ(dw.canTakeCursor(row, c), dw.columnName(c) == QLatin1String("dsh")) << dw.columnName(c).toStdString();

    // acceptText returns 1 when the value is taken.
    ASSERT_EQ(dw.acceptText(row, dw.column("dsh"), QStringLiteral("SN-NEW")), 1);
    clickMenu("m_save", sheet.get());
    // The saved row carries goods 888 and the line's three keys.
    EXPECT_EQ(value("select dhh from sh_djsh where dsh = 'SN-NEW' and ddh = 501 and dd# = 2 and dlb = 3").toInt(), 888);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_P(SerialNumberSheetTest, ClosedDocumentOrNoRightIsReadOnly) {
    const struct {
        const char* name;
        bool edit;
        int zdr;
        const char* box;
    } cases[] = {
        {"closed document", true, 1, nullptr},
        {"no edit right", false, 0, "权限/你无此权限."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->clear();
        auto sheet = open<w_djsh>(line(c.edit, c.zdr));
        // Both read-only cases refuse the insert and keep the 2 rows; only the missing right shows
        // a box.
        EXPECT_EQ(sheet->dw_1->describe(QStringLiteral("Grid.ReadOnly")).toLower(), QStringLiteral("yes"));
        clickMenu("m_insert", sheet.get());
        EXPECT_FALSE(sheet->i_xb);
        EXPECT_EQ(sheet->dw_1->rowCount(), 2);
        EXPECT_EQ(boxes(), c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList());
    }
}

TEST_P(SerialNumberSheetTest, ASerialNumberTwiceOnOneDocumentIsRefusedAtSaving) {
    // SN-C is stored for goods 777 of the same document.
    ui->answer(1);
    auto sheet = open<w_djsh>(line());
    clickMenu("m_insert", sheet.get());
    grid::DataStore& dw = *sheet->dw_1;
    dw.acceptText(dw.currentRow(), dw.column("dsh"), QStringLiteral("SN-C"));
    clickMenu("m_save", sheet.get());
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_TRUE(ui->boxes().first().text.startsWith(QStringLiteral("有重复的唯一性码"))) << ui->boxes().first().text.toStdString();
    // The stored SN-C still belongs to goods 777, so the new row did not replace it.
    EXPECT_EQ(value("select dhh from sh_djsh where dsh = 'SN-C' and ddh = 501 and dd# = 2 and dlb = 3").toInt(), 777);
}

TEST_P(SerialNumberSheetTest, DocumentListShowsEveryGoodsItemThreeToALine) {
    grid::DataStore dw;
    ASSERT_TRUE(dw.setDefinition(QStringLiteral("d_pdjsh")));
    dw.setTransaction(&t());
    // The three retrieve arguments are document, second key and kind, with no goods item, so both
    // goods' serials come back.
    EXPECT_EQ(dw.retrieve({501, 2, 3}), 3);
    EXPECT_EQ(serials(dw), (QStringList{"SN-A", "SN-B", "SN-C"}));
    // nUp 3 lays the rows out three to a line.
    EXPECT_EQ(dw.definition().nUp, 3);
}

}  // namespace

BACKOFFICE_BOTH_BACKENDS(SerialNumberSheetTest);
