// The posts sheet's own scripts on a small posts table.
#include "OrgFixture.h"

#include "staffdata/w_7_gw.h"

namespace {

// Post sheet tests: w_7_gw is opened with tbh 6, and rows are looked up by their q_ value.
class PostSheetTest : public OrgFixture {
protected:
    void SetUp() override {
        OrgFixture::SetUp();
        // A skipped backend or a failed open leaves no database to seed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Posts 1 to 9 are the ones the sheet lists; 200 (number too high) and 30 (st 1) are there
        // so the tests can prove they are left out.
        exec(QStringLiteral("insert into jqxtab (q#, qm, st) values (1, '经理', 0), (2, '会计', 0), (3, '采购', 0), "
                            "(4, '仓管', 0), (5, '专退员', 0), (6, '店长', 0), (7, '收银员', 0), (8, '营业员', 0), "
                            "(9, '理货员', 0), (200, '非岗位', 0), (30, '别系统', 1)"));
    }
    testframe::SheetHandle<w_7_gw> openSheet() { return open<w_7_gw>(6); }
    static long long rowOf(const w_7_gw& sheet, int post) {
        return sheet.dw_1->find(QStringLiteral("q_ = %1").arg(post));
    }
    // Reads what is stored rather than the grid: st 0 posts only, in q# order, as text.
    QStringList posts() { return column(QStringLiteral("select q# from jqxtab where st = 0 order by q#")); }
};

// Checks both filters at once: 30 fails the st 0 test and 200 fails the below-200 test, so only
// the nine seeded posts remain.
TEST_P(PostSheetTest, ListsOnlyPostsOfSystemZeroBelow200) {
    auto sheet = openSheet();
    QStringList shown;
    for (long long row = 1; row <= sheet->dw_1->rowCount(); ++row)
        shown << sheet->dw_1->item(row, QStringLiteral("q_")).toString();
    EXPECT_EQ(shown, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

// With g_jh 0 the insert still numbers the new row 10, the first number after the seeded 1 to 9,
// and leaves it empty of a name.
TEST_P(PostSheetTest, InsertNumbersANewPostAlsoWithoutStationNumber) {
    g().g_jh = 0;
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    clickMenu("m_insert");
    ASSERT_TRUE(sheet->i_xb);
    EXPECT_EQ(sheet->i_row, 10);
    EXPECT_EQ(dw.currentRow(), 10);
    EXPECT_EQ(dw.item(10, QStringLiteral("q_")).toInt(), 10);
    EXPECT_EQ(dw.item(10, QStringLiteral("qm")).toString(), QString());
    dw.setItem(10, QStringLiteral("qm"), QStringLiteral("保洁"));

    // The save command needs a station number; the next insert saves the row first.
    clickMenu("m_save");
    EXPECT_FALSE(posts().contains(QStringLiteral("10")));
    clickMenu("m_insert");
    EXPECT_EQ(dw.item(11, QStringLiteral("q_")).toInt(), 11);
    EXPECT_TRUE(posts().contains(QStringLiteral("10")));
    // The listed columns sum to 0, so the row saved by the second insert holds no nonzero value in
    // any of them.
    EXPECT_EQ(value(QStringLiteral("select q+q1+q2+q3+q4+q5+q6+q7+q8+q9+x0+x1+x2+x3+x4+x5+x6+x7+x8+x9+st "
                                   "from jqxtab where q# = 10"))
                  .toInt(),
              0);
    EXPECT_EQ(value(QStringLiteral("select qm from jqxtab where q# = 10")).toString(), QStringLiteral("保洁"));
}

// 10 to 199 are added, so together with 1 to 9 every number below 200 is taken: 9 + 190 = 199
// rows. The insert must then show its message, add no row and leave no changes.
TEST_P(PostSheetTest, InsertAddsNoRowWhenEveryPostNumberIsTaken) {
    for (int n = 10; n <= 199; ++n)
        exec(QStringLiteral("insert into jqxtab (q#, qm, st) values (:n, 'x', 0)"), {{"n", n}});
    auto sheet = openSheet();
    clickMenu("m_insert");
    EXPECT_FALSE(sheet->i_xb);
    EXPECT_EQ(sheet->dw_1->rowCount(), 199);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("信息/没有空余的岗位编码，不能增加岗位。")});
    EXPECT_FALSE(sheet->hasChanges());
}

// The names of posts 2 to 5 and 7 are protected, and 6 stays editable. Deleting 3, 8 and 9 removes
// only 8 and 9, while post 200 stays stored even though the sheet never shows it.
TEST_P(PostSheetTest, BuiltInPostsStayAndSomeNamesAreProtected) {
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    const int name = dw.column(QStringLiteral("qm"));
    for (int post = 1; post <= 9; ++post) {
        SCOPED_TRACE(post);
        const bool fixed = (post >= 2 && post <= 5) || post == 7;
        EXPECT_EQ(dw.isProtected(rowOf(*sheet, post), name), fixed);
    }
    EXPECT_EQ(dw.acceptText(rowOf(*sheet, 6), name, QStringLiteral("店经理")), 1);

    for (int post : {3, 8, 9})
        dw.selectRow(rowOf(*sheet, post), true);
    // The current row is moved onto a selected row, and the Yes queued next answers the delete
    // confirmation.
    dw.setRow(rowOf(*sheet, 8));
    ui->answer(1);
    clickMenu("m_d");
    clickMenu("m_save");
    EXPECT_EQ(posts(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "200"}));
}

// Closing removes i_dzbgj rows for post 12, which matches no post, on every path; post 3's row
// stays as a real post. Only the Yes answer stores the renamed post 6, and only Cancel keeps the
// sheet open.
TEST_P(PostSheetTest, ClosingRemovesLayoutsOfVanishedPostsWhateverTheAnswer) {
    struct Case {
        const char* name;
        bool changed;
        int answer;  // Yes 1, No 2, Cancel 3
        int stays;
    };
    const Case cases[] = {
        {"nothing changed", false, 0, 0},
        {"saved", true, 1, 0},
        {"cancelled", true, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from i_dzbgj"));
        // 30 is a post of another system and 200 not a post of this sheet: both stay.
        exec(QStringLiteral("insert into i_dzbgj (gwn, dwn, cdn, msr, stn, abc) values (3, 'dw_7_gw', 7, '', 0, 1), "
                            "(12, 'dw_7_gw', 7, '', 0, 1), (30, 'dw_6_yg', 6, '', 1, 1), "
                            "(200, 'dw_6_yg', 6, '', 0, 2), (12, 'dw_6_yg', 6, '', 1, 2)"));
        ui->clear();
        if (c.answer)
            ui->answer(c.answer);
        auto sheet = openSheet();
        if (c.changed)
            sheet->dw_1->setItem(rowOf(*sheet, 6), QStringLiteral("qm"), QStringLiteral("店经理"));

        // closequery returns 1 only when the user cancels, keeping the sheet open.
        EXPECT_EQ(sheet->closequery(), c.stays);
        EXPECT_EQ(column(QStringLiteral("select gwn from i_dzbgj order by gwn")), (QStringList{"3", "30", "200"}));
        EXPECT_EQ(value(QStringLiteral("select qm from jqxtab where q# = 6")).toString(),
                  c.answer == 1 ? QStringLiteral("店经理") : QStringLiteral("店长"));
        // Restores post 6's name so the next case starts from the seeded data.
        exec(QStringLiteral("update jqxtab set qm = '店长' where q# = 6"));
    }
}

TEST_P(PostSheetTest, ActivateNamesTheSheetWithoutQueryFields) {
    g().g_jfm = QStringLiteral("示范超市");
    auto sheet = openSheet();
    sheet->i_j.s = QStringLiteral(":x");
    g().g_ori.clear();
    sheet->activate();
    EXPECT_EQ(sheet->i_bbm, QStringLiteral("员工岗位表"));
    // The title is g_jfm, then i_bbm, then i_j.s, in that order.
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市员工岗位表:x"));
    EXPECT_TRUE(sheet->i_j.m.isEmpty());
    EXPECT_EQ(g().g_ori, sheet->orii);
    // orii is the sheet's own select, and activation copied it into g_ori, which was cleared
    // beforehand.
    EXPECT_TRUE(sheet->orii.startsWith(QStringLiteral("SELECT q#,qm,")));
}

// Instantiates these TEST_P cases for each parameter the fixture opens its database with.
BACKOFFICE_BOTH_BACKENDS(PostSheetTest);

}  // namespace
