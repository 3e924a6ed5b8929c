/*
 * Tests a two-grid sheet built on w_xxxxds: dw_1 lists staff and dw_2 is a strip read from jbrtab
 * with five of the sheet's open parameters. SetUp stores the strip definition, two staff and six
 * partners; only 甲 and 戊 meet every condition, and each other partner fails exactly one. open()
 * sets the parameters and opens the sheet through a ui::Message. The tests check the opened
 * contents and layout, the read-only flag, queries, a lost connection, resizing, a missing or
 * failing strip and a taken station.
 */
#include "platform/gridview/GridView.h"
#include "platform/ui/Units.h"
#include "sheet/SheetFixture.h"
#include "sheet/w_xxxxds.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The strip takes five values in the order lsh, jt, t1, t2, dw.
const char* const kStrip = R"json({
  "select": "SELECT bx#,mc FROM jbrtab where bx# >= :lsh and lb = :jt and htt between :t1 and :t2 and bz = :dw order by bx#",
  "arguments": [{"name": "lsh", "type": "number"}, {"name": "jt", "type": "number"},
                {"name": "t1", "type": "date"}, {"name": "t2", "type": "date"}, {"name": "dw", "type": "string"}],
  "columns": [
    {"name": "bx_", "db": "bx#", "type": "long", "x": 9, "width": 200},
    {"name": "mc", "type": "char(50)", "x": 210, "width": 400}
  ]
})json";

// With strip false, dw_2 gets no definition, which lets the test open a sheet whose strip has
// nothing to read.
class w_strip_ds : public w_xxxxds {
public:
    explicit w_strip_ds(bool strip = true) {
        dw_1->setDefinition(QStringLiteral("t_hs_yg"));
        if (strip)
            dw_2->setDefinition(QStringLiteral("t_ds_strip"));
    }
};

class TwoGridSheetTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        // SetUp stops here when the base fixture skipped or failed, so no rows go into a database
        // that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Stores the JSON above under the name w_strip_ds gives dw_2.
        writeGrid("t_ds_strip", kStrip);
        staff(1, QStringLiteral("张三"), 1);
        staff(2, QStringLiteral("李四"), 2);
        // Worked filter for open(): lsh 12, jt 3, t1 June 1, t2 June 30, dw "?季". Partners 12 and
        // 16 pass and come back as 甲, 戊 in bx# order. 11 fails bx# >= 12, 13 falls after t2, 14
        // has lb 4 and 15 has another bz.
        partner(12, "甲", 3, "2024-06-10", "?季");
        partner(16, "戊", 3, "2024-06-15", "?季");
        partner(11, "早", 3, "2024-06-10", "?季");  // below lsh
        partner(13, "乙", 3, "2024-07-10", "?季");  // after t2
        partner(14, "丙", 4, "2024-06-10", "?季");  // another jt
        partner(15, "丁", 3, "2024-06-10", "其他");  // another dw
    }
    void partner(int bx, const char* mc, int lb, const char* htt, const char* bz) {
        exec(QStringLiteral("insert into jbrtab (bx#, mc, lb, htt, bz) values (:bx, :mc, :lb, :htt, :bz)"),
             {{"bx", bx}, {"mc", QString::fromUtf8(mc)}, {"lb", lb},
              {"htt", QDateTime::fromString(QString::fromLatin1(htt), Qt::ISODate)}, {"bz", QString::fromUtf8(bz)}});
    }
    // i_dkl is set to 2.5 before opening; the first test expects 0 afterwards, which shows that
    // opening resets it.
    std::unique_ptr<w_strip_ds> open(int zdr = 0, bool strip = true) {
        auto sheet = std::make_unique<w_strip_ds>(strip);
        sheet->i_dkl = 2.5;
        s_w0 parm = editable();
        parm.lsh = 12;
        parm.jt = 3;
        parm.hsh = 99;
        parm.t1 = QDate(2024, 6, 1);
        parm.t2 = QDate(2024, 6, 30);
        parm.dw = QStringLiteral("?季");
        parm.zdr = zdr;
        ui::Message m;
        m.powerobjectparm = parm;
        sheet->openWith(m);
        return sheet;
    }
    // Grid rows are numbered from 1, so the loop runs up to rowCount() inclusive.
    static QStringList names(grid::DataStore& dw, const char* column) {
        QStringList out;
        for (long long r = 1; r <= dw.rowCount(); ++r)
            out << dw.item(r, QString::fromLatin1(column)).toString();
        return out;
    }
};

TEST_P(TwoGridSheetTest, OpensWithTheStripReadByFiveValues) {
    auto sheet = open();
    EXPECT_EQ(names(*sheet->dw_2, "mc"), (QStringList{"甲", "戊"}));
    EXPECT_EQ(names(*sheet->dw_1, "xm"), (QStringList{"张三", "李四"}));
    EXPECT_EQ(sheet->i_dkl, 0);
    // The strip is expected to share the main grid's grid colour.
    EXPECT_EQ(sheet->dw_2->describe(QStringLiteral("Grid.Color")), sheet->dw_1->describe(QStringLiteral("Grid.Color")));
    EXPECT_FALSE(t().inTransaction());
    EXPECT_TRUE(boxes().isEmpty());

    EXPECT_EQ(sheet->width(), ui::unitsToPixelsX(3429));
    // The strip is 168 units high and dw_1 starts at 172 units, leaving a 4-unit gap between the
    // grids.
    EXPECT_EQ(sheet->dw_2_view->geometry(), QRect(0, 0, ui::unitsToPixelsX(2871), ui::unitsToPixelsY(168)));
    EXPECT_EQ(sheet->dw_1_view->geometry(), QRect(0, ui::unitsToPixelsY(172), ui::unitsToPixelsX(2871),
                                                  ui::unitsToPixelsY(1208)));
    EXPECT_FALSE(sheet->st_hel->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->i_zrhs, 0);
}

TEST_P(TwoGridSheetTest, OnlyAPositiveReadOnlyFlagLocksTheMainGrid) {
    // Only zdr 1 locks: acceptText gives -2 and the name stays 张三. With -1 and 0 the edit is
    // taken, and the strip reads the same in all three.
    for (int zdr : {1, -1, 0}) {
        SCOPED_TRACE(zdr);
        auto sheet = open(zdr);
        grid::DataStore& dw = *sheet->dw_1;
        dw.setRow(1);
        dw.setColumn(QStringLiteral("xm"));
        dw.setText(QStringLiteral("改名"));
        EXPECT_EQ(dw.acceptText(), zdr > 0 ? -2 : 1);
        EXPECT_EQ(dw.item(1, QStringLiteral("xm")).toString(), zdr > 0 ? QStringLiteral("张三") : QStringLiteral("改名"));
        EXPECT_EQ(names(*sheet->dw_2, "mc"), (QStringList{"甲", "戊"}));
    }
}

TEST_P(TwoGridSheetTest, AQueryFiltersTheMainGridOnly) {
    auto sheet = open();
    // 己 is added after opening, so seeing it in dw_2 shows that ue_retrieve reads the strip again
    // without g_nsql. g_nsql keeps only 李四, the staff row with gw# 2, in dw_1.
    partner(17, "己", 3, "2024-06-20", "?季");
    g().g_nsql = QStringLiteral(" and gw# = 2");
    sheet->ue_retrieve();
    EXPECT_EQ(names(*sheet->dw_1, "xm"), QStringList{"李四"});
    EXPECT_EQ(names(*sheet->dw_2, "mc"), (QStringList{"甲", "戊", "己"}));
    EXPECT_FALSE(t().inTransaction());
}

// Without the server both grids keep their rows, and the user hears of it once.
TEST_P(TwoGridSheetTest, ARetrievalWithoutTheServerKeepsBothGridsAndSaysSoOnce) {
    auto sheet = open();
    ASSERT_EQ(names(*sheet->dw_2, "mc"), (QStringList{"甲", "戊"}));
    const long long rows = sheet->dw_1->rowCount();
    QTemporaryDir gone;
    // Pointing sqlca at a file in an empty temporary directory must fail, so the retrieval runs
    // with no server behind it.
    ASSERT_FALSE(db::sqlca().connect(gone.filePath(QStringLiteral("gone.db")), false));
    ui->clear();
    sheet->ue_retrieve();
    // Exactly one box, although both grids failed to read.
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_TRUE(ui->boxes()[0].text.startsWith(QStringLiteral("与数据库服务器的连接已经中断"))) << ui->boxes()[0].text.toStdString();
    EXPECT_EQ(sheet->dw_1->rowCount(), rows);
    EXPECT_EQ(names(*sheet->dw_2, "mc"), (QStringList{"甲", "戊"}));
    // Reconnects to the test database so later tests find it again.
    ASSERT_TRUE(db::sqlca().connect(fresh.target(), false)) << db::sqlca().sqlerrtext.toStdString();
}

TEST_P(TwoGridSheetTest, BothGridsFollowTheSheetsSize) {
    auto sheet = open();
    sheet->show();
    const int height = ui::unitsToPixelsY(2000);
    sheet->QWidget::resize(900, height);
    // Worked width: the sheet's 900 pixels turned into units, minus 30 units, turned back into
    // pixels. Both grids get that width; the strip keeps 168 units of height while dw_1 grows to
    // 1722 units of a 2000-unit sheet.
    const int width = ui::unitsToPixelsX(ui::pixelsToUnitsX(900) - 30);
    EXPECT_EQ(sheet->dw_2_view->size(), QSize(width, ui::unitsToPixelsY(168)));
    EXPECT_EQ(sheet->dw_1_view->size(), QSize(width, ui::unitsToPixelsY(1722)));
    // Positions stay.
    EXPECT_EQ(sheet->dw_1_view->pos(), QPoint(0, ui::unitsToPixelsY(172)));
}

TEST_P(TwoGridSheetTest, AStripWithoutDefinitionOrData) {
    // Without a strip definition, dw_2 stays empty and silent while dw_1 still reads its 2 staff
    // rows.
    auto plain = open(0, false);
    EXPECT_EQ(plain->dw_2->rowCount(), 0);
    EXPECT_EQ(plain->dw_1->rowCount(), 2);
    EXPECT_TRUE(boxes().isEmpty());

    // A refused retrieval of the strip is told; the sheet opens all the same.
    QSqlQuery q(t().database());
    // Dropping jbrtab makes the strip's select fail on the next open.
    ASSERT_TRUE(q.exec(QStringLiteral("drop table jbrtab")));
    auto broken = open();
    EXPECT_EQ(broken->dw_2->rowCount(), 0);
    EXPECT_EQ(broken->dw_1->rowCount(), 2);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("操作错误")));
}

TEST_P(TwoGridSheetTest, NothingMoreWhenTheStationWasTaken) {
    // With a jjwtab row for j# 1, the test expects opening to halt before dw_2 reads any rows or
    // even gets a transaction.
    exec(QStringLiteral("insert into jjwtab (j#, uig) values (1, 12)"));
    auto sheet = open();
    EXPECT_TRUE(ui->halted());
    EXPECT_EQ(sheet->dw_2->rowCount(), 0);
    EXPECT_EQ(sheet->dw_2->transaction(), nullptr);
}

BACKOFFICE_BOTH_BACKENDS(TwoGridSheetTest);

}  // namespace
