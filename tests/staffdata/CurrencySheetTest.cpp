// The currencies sheet: protection by currency number and the switched-off commands.
#include "OrgFixture.h"

#include "staffdata/w_11_hl.h"

namespace {

class CurrencySheetTest : public OrgFixture {
protected:
    void SetUp() override {
        OrgFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Nine currencies, chosen around the borders of the protection ranges tested below.
        for (int bz : {0, 1, 2, 3, 16, 17, 99, 100, 250})
            exec(QStringLiteral("insert into jhltab (bz, bn, hl, ss, bjf) values (:bz, 'x', 1, 0, 0)"), {{"bz", bz}});
    }
    testframe::SheetHandle<w_11_hl> openSheet() { return open<w_11_hl>(10); }
};

TEST_P(CurrencySheetTest, NameAndRateOpenByCurrencyNumber) {
    struct Case {
        int bz;
        bool name;
        bool rate;
    };
    // Worked: the name is editable only for 3 and 16, and the rate for 3, 16, 100 and 250. ss and
    // bjf are open for every currency, and bz never takes the cursor.
    const Case cases[] = {{0, false, false},  {1, false, false}, {2, false, false},
                          {3, true, true},    {16, true, true},  {17, false, false},
                          {99, false, false}, {100, false, true}, {250, false, true}};
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bz);
        const long long row = dw.find(QStringLiteral("bz = %1").arg(c.bz));
        ASSERT_GT(row, 0);
        EXPECT_EQ(!dw.isProtected(row, dw.column(QStringLiteral("bn"))), c.name);
        EXPECT_EQ(!dw.isProtected(row, dw.column(QStringLiteral("hl"))), c.rate);
        EXPECT_FALSE(dw.isProtected(row, dw.column(QStringLiteral("ss"))));
        EXPECT_FALSE(dw.isProtected(row, dw.column(QStringLiteral("bjf"))));
        EXPECT_FALSE(dw.canTakeCursor(row, dw.column(QStringLiteral("bz"))));
    }
}

TEST_P(CurrencySheetTest, InsertDeleteAndQueryDoNothingAndSaveStoresTheRow) {
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    const long long row = dw.find(QStringLiteral("bz = 1"));
    // Row 1 is both selected and current, so insert, delete and query each have a target, yet the
    // grid keeps 9 rows with no change and no box.
    dw.selectRow(row, true);
    dw.setRow(row);
    clickMenu("m_insert");
    clickMenu("m_d");
    clickMenu("m_query");
    EXPECT_EQ(dw.rowCount(), 9);
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_TRUE(ui->boxes().isEmpty());

    // Nothing is checked: a negative percentage is stored as typed.
    EXPECT_EQ(dw.acceptText(row, dw.column(QStringLiteral("ss")), QStringLiteral("-2.5")), 1);
    EXPECT_EQ(dw.acceptText(row, dw.column(QStringLiteral("bjf")), QStringLiteral("1")), 1);
    clickMenu("m_save");
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ss from jhltab where bz = 1")).toDouble(), -2.5);
    EXPECT_EQ(value(QStringLiteral("select bjf from jhltab where bz = 1")).toInt(), 1);
}

TEST_P(CurrencySheetTest, ActivateNamesTheSheetWithoutQueryFields) {
    g().g_jfm = QStringLiteral("示范超市");
    auto sheet = openSheet();
    // Clearing g_ori first shows that activate itself sets it to orii.
    g().g_ori.clear();
    sheet->activate();
    // Activation sets i_bbm, and the title is g_jfm followed by it.
    EXPECT_EQ(sheet->i_bbm, QStringLiteral("汇率信息表"));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市汇率信息表"));
    EXPECT_TRUE(sheet->i_j.m.isEmpty());
    EXPECT_EQ(g().g_ori, sheet->orii);
}

BACKOFFICE_BOTH_BACKENDS(CurrencySheetTest);

}  // namespace
