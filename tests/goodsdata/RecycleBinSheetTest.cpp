// The goods recycle bin: its modes, emptying it and restoring a goods item.
#include "GoodsFixture.h"

#include "goodsdata/w_spt0.h"
#include "platform/ui/Events.h"

#include <QDateTime>

namespace {

// Puts three goods in the recycle bin table jspt0 and opens the recycle bin sheet with mode()
// parameters. The tests check the title and field list for each mode; that m_d empties the whole
// bin only after a Yes; and that m_resign moves only the current row into jsptab, and only when
// that row is selected, then re-queries with the user's last query and clears it. They also check
// a restore the database refuses, the edit right, a ratio query over a zero price, and that insert
// and sign do nothing.
class RecycleBinSheetTest : public GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        binned(888, "6901000000888", 3.5);
        binned(777, "6901000000777", 1);
        binned(666, "6901000000666", 8);
    }
    // Every binned item has the same name, class, ry 3 and wh 'A1'; the restore test expects ry to
    // be replaced and wh to end up null.
    void binned(int goods, const char* barcode, double price) {
        exec(QStringLiteral("insert into jspt0 (sx#, tm, dl, na, gg, lsj, xg, ry, bzt, thh, hs, wh, xgt) "
                            "values (:sx, :tm, 1020304, '毛巾', '大', :lsj, 101, 3, 0, 0, 25, 'A1', '20050721')"),
             {{"sx", goods}, {"tm", QString::fromLatin1(barcode)}, {"lsj", price}});
    }
    static s_w0 mode(int b) {
        s_w0 parm = editor();
        parm.b = b;
        return parm;
    }
    static long long rowOf(const w_spt0& sheet, int goods) {
        // The grid names the sx# column sx_; the result is a positive row when the goods is shown,
        // as the ratio test relies on.
        return sheet.dw_1->find(QStringLiteral("sx_ = %1").arg(goods));
    }
    int count(const char* table, int goods) {
        return value(QStringLiteral("select count(*) from %1 where sx# = :sx").arg(QLatin1String(table)),
                     {{"sx", goods}})
            .toInt();
    }
};

TEST_P(RecycleBinSheetTest, NameAndDateFieldFollowTheMode) {
    const struct {
        int b;
        const char* name;
        const char* field16;
    } cases[] = {
        {0, "货品资料回收站", "修改日/xgt/19"}, {1, "柜组赠送额表", "日期/zsr/19"}, {3, "会员卡柜组表", "日期/zsr/19"},
        {5, "会员卡商品表", "日期/zsr/19"},     {7, "货品资料回收站", "日期/zsr/19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b);
        auto sheet = open<w_spt0>(mode(c.b));
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("一店:") + QString::fromUtf8(c.name));
        const s_j& j = sheet->i_j;
        // The three lists of i_j hold 20 entries in every mode, so the indexed reads below are in
        // range.
        ASSERT_EQ(j.m.size(), 20);
        ASSERT_EQ(j.c.size(), 20);
        ASSERT_EQ(j.g.size(), 20);
        // Entry 15 is the one that follows the mode: 修改日 on xgt in mode 0, and 日期 on zsr in every
        // other mode checked, including mode 7, which keeps the recycle bin title.
        EXPECT_EQ(j.m[15] + '/' + j.c[15] + '/' + QString::number(j.g[15]), QString::fromUtf8(c.field16));
        EXPECT_EQ(j.m[0] + '/' + j.c[0], QStringLiteral("零售价/lsj"));
        // Entry 18 divides by nullif(lsj,0); the ratio test below relies on that.
        EXPECT_EQ(j.m[18] + '/' + j.c[18] + '/' + QString::number(j.g[18]), QStringLiteral("扣%/htj*100/nullif(lsj,0)/1"));
        // Opening the sheet leaves its own select in g_ori.
        EXPECT_EQ(g().g_ori, sheet->orii);
    }
}

TEST_P(RecycleBinSheetTest, DeleteEmptiesTheWholeBinOnlyOnYes) {
    // In this order: each case starts from the bin the one before left.
    const struct {
        const char* name;
        int answer;
        int rowsLeft;
        int binLeft;
    } cases[] = {
        {"no, the default", 2, 3, 3},
        {"yes", 1, 0, 0},
        {"yes on an empty bin", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->clear();
        auto sheet = open<w_spt0>(mode(0));
        // Answer 2 is No, which is also the default button; 1 is Yes.
        ui->answer(c.answer);
        clickMenu("m_d", sheet.get());
        ASSERT_EQ(ui->boxes().size(), 1);
        const ui::MessageBox box = ui->boxes().first();
        EXPECT_EQ(box.title + '/' + box.text, QStringLiteral("清空确认/你真要清空回收站吗？"));
        EXPECT_EQ(box.icon, ui::Icon::Question);
        EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(box.defaultButton, 2);
        // No keeps all 3 rows; Yes empties both the grid and the table, and on an already empty
        // bin it still asks once.
        EXPECT_EQ(sheet->dw_1->rowCount(), c.rowsLeft);
        // Either answer leaves no pending changes in the grid.
        EXPECT_EQ(sheet->dw_1->modifiedCount() + sheet->dw_1->deletedCount(), 0);
        EXPECT_EQ(value(QStringLiteral("select count(*) from jspt0")).toInt(), c.binLeft);
    }
}

TEST_P(RecycleBinSheetTest, RestoreMovesOnlyTheCurrentRowAndRequeries) {
    // The restored row's ry must take this value.
    g().g_yxh = 12;
    auto sheet = open<w_spt0>(mode(0));
    grid::DataStore& dw = *sheet->dw_1;
    // All three rows are selected, but only the current row, 888, may move.
    for (int goods : {888, 777, 666})
        dw.selectRow(rowOf(*sheet, goods), true);
    dw.setRow(rowOf(*sheet, 888));
    // The query the user gave last leaves goods 777 out of the re-query.
    g().g_nsql = QStringLiteral(" and lsj > 2");
    // Two seconds of slack, read from the database's clock, for the xgt stamp checked below.
    const QDateTime before = t().now().addSecs(-2);
    ui->answer(1);

    clickMenu("m_resign", sheet.get());

    EXPECT_EQ(boxes(), QStringList{QStringLiteral("恢复确认/你真要恢复吗？")});
    EXPECT_EQ(ui->boxes().first().defaultButton, 2);
    EXPECT_EQ(count("jspt0", 888), 0);
    EXPECT_EQ(count("jsptab", 888), 1);
    EXPECT_EQ(count("jsptab", 777) + count("jsptab", 666), 0);
    EXPECT_EQ(value("select ry from jsptab where sx# = 888").toInt(), 12);
    EXPECT_GE(value("select xgt from jsptab where sx# = 888").toDateTime(), before);
    EXPECT_EQ(value("select na from jsptab where sx# = 888").toString(), QStringLiteral("毛巾"));
    EXPECT_EQ(value("select dl from jsptab where sx# = 888").toInt(), 1020304);
    EXPECT_TRUE(value("select wh from jsptab where sx# = 888").isNull());
    // The re-query with lsj > 2 drops 777 (price 1), and 888 is no longer in the bin, so only 666
    // (price 8) remains, on row 1.
    EXPECT_EQ(dw.rowCount(), 1);
    EXPECT_EQ(rowOf(*sheet, 666), 1);
    // The restore consumes the user's query, so g_nsql is empty afterwards.
    EXPECT_TRUE(g().g_nsql.isEmpty());
}

TEST_P(RecycleBinSheetTest, RestoreWithoutTheCurrentRowSelectedOnlyClearsTheSelection) {
    auto sheet = open<w_spt0>(mode(0));
    grid::DataStore& dw = *sheet->dw_1;
    dw.selectRow(rowOf(*sheet, 777), true);
    dw.selectRow(rowOf(*sheet, 666), true);
    // The current row, 888, is not among the selected rows, so nothing is asked or moved; the
    // selection is simply cleared.
    dw.setRow(rowOf(*sheet, 888));

    clickMenu("m_resign", sheet.get());

    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(dw.selectedCount(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jspt0")).toInt(), 3);
}

TEST_P(RecycleBinSheetTest, ARefusedRestoreKeepsTheBinRow) {
    // A goods 888 already in jsptab makes the restore fail.
    exec(QStringLiteral("insert into jsptab (sx#, tm, na) values (888, '6901000000888', '现有')"));
    auto sheet = open<w_spt0>(mode(0));
    grid::DataStore& dw = *sheet->dw_1;
    const long long row = rowOf(*sheet, 888);
    dw.selectRow(row, true);
    dw.setRow(row);
    ui->answer(1);  // 恢复确认
    ui->answer(1);  // the refusal

    clickMenu("m_resign", sheet.get());

    // The second box is the 恢复错误 refusal; the bin row, the existing jsptab row and all three grid
    // rows stay as they were.
    ASSERT_EQ(ui->boxes().size(), 2);
    EXPECT_EQ(ui->boxes()[1].title, QStringLiteral("恢复错误"));
    EXPECT_EQ(count("jspt0", 888), 1);
    EXPECT_EQ(value("select na from jsptab where sx# = 888").toString(), QStringLiteral("现有"));
    EXPECT_EQ(dw.rowCount(), 3);
}

TEST_P(RecycleBinSheetTest, WithoutTheEditRightTheBinIsNeitherEmptiedNorRestored) {
    s_w0 reader = mode(0);
    // Without q1 both menu items show the same right message and change neither the table nor the
    // grid.
    reader.q1 = false;
    auto sheet = open<w_spt0>(reader);
    sheet->dw_1->setRow(rowOf(*sheet, 888));
    sheet->dw_1->selectRow(rowOf(*sheet, 888), true);
    for (const char* item : {"m_d", "m_resign"}) {
        SCOPED_TRACE(item);
        ui->clear();
        clickMenu(item, sheet.get());
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("权限/不好意思，你无此权限。")});
        EXPECT_EQ(value(QStringLiteral("select count(*) from jspt0")).toInt(), 3);
        EXPECT_EQ(count("jsptab", 888), 0);
        EXPECT_EQ(sheet->dw_1->rowCount(), 3);
    }
}

TEST_P(RecycleBinSheetTest, DeductionQueryPassesOverAGoodsItemWithoutAPrice) {
    binned(555, "6901000000555", 0);
    // Entry 18 (htj*100/nullif(lsj,0)) gives 888: 140/3.5 = 40, 777: 90/1 = 90, 666: 200/8 = 25,
    // and 555: null because its price is 0. So ">= 30" keeps 888 and 777, and 555 drops out
    // without an error box.
    for (const auto& [goods, htj] : {std::pair{888, 1.4}, {777, 0.9}, {666, 2.0}, {555, 1.0}})
        exec(QStringLiteral("update jspt0 set htj = :htj where sx# = :sx"), {{"sx", goods}, {"htj", htj}});
    auto sheet = open<w_spt0>(mode(0));
    grid::DataStore& dw = *sheet->dw_1;
    ASSERT_EQ(dw.rowCount(), 4);

    g().g_nsql = QStringLiteral(" and ") + sheet->i_j.c[18] + QStringLiteral(">=30");
    clickMenu("m_retrieve", sheet.get());

    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(dw.rowCount(), 2);
    EXPECT_GT(rowOf(*sheet, 888), 0);
    EXPECT_GT(rowOf(*sheet, 777), 0);
}

TEST_P(RecycleBinSheetTest, InsertAndSignDoNothing) {
    auto sheet = open<w_spt0>(mode(0));
    // Both items leave the 3 rows as they are and show no box.
    for (const char* item : {"m_insert", "m_sign"})
        clickMenu(item, sheet.get());
    EXPECT_EQ(sheet->dw_1->rowCount(), 3);
    EXPECT_TRUE(boxes().isEmpty());
}

}  // namespace

BACKOFFICE_BOTH_BACKENDS(RecycleBinSheetTest);
