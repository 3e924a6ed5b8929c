/*
 * Checks w_qxsz as it opens and as a post is chosen. The running system's items show unticked. A
 * taken post loads its words into the ticks and g_q, becomes g_g0 and is appended to the frame
 * title. Closing puts g_q back but keeps the post, and opening by name needs the right in g_q.
 */
#include "PermissionFixture.h"

#include "platform/gridview/GridView.h"
#include "rights/RightsWindows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

class PermissionWindowTest : public PermissionFixture {};

TEST_P(PermissionWindowTest, OpensWithTheRunningSystemsItemsUnticked) {
    w_qxsz w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("权限设置窗口"));
    // Only system 0's four items; the system-1 item is left out.
    EXPECT_EQ(w.i_rjs, 4);
    EXPECT_EQ(w.i_qh, 0);
    EXPECT_EQ(ticks(w), QList<int>({0, 0, 0, 0}));
    for (grid::DataStore* picker : {w.dw_1.store(), w.dw_3.store(), w.dw_4.store()})
        EXPECT_EQ(picker->rowCount(), 1);
    EXPECT_EQ(w.sle_1->text(), QString());
    EXPECT_EQ(w.sle_2->text(), QStringLiteral("0"));
    EXPECT_FALSE(w.cbx_1->isChecked());
    // The mark's "OK" shows whole beside the edit on its left.
    EXPECT_GE(w.cbx_1->width(), w.cbx_1->sizeHint().width());
    EXPECT_FALSE(w.cbx_1->geometry().intersects(w.sle_2->geometry()));
    EXPECT_FALSE(w.cbx_1->geometry().intersects(w.st_5->geometry()));
    // The names and their ticks, and each post chooser with its arrow, show without scrolling
    // sideways.
    w.show();
    for (grid::GridView* v : {w.dw_1_view, w.dw_2_view, w.dw_3_view, w.dw_4_view})
        EXPECT_LE(v->table()->horizontalHeader()->length(), v->table()->viewport()->width()) << v->objectName().toStdString();
}

TEST_P(PermissionWindowTest, ChoosingAPostLoadsItsWordsAndActsAsIt) {
    struct Case {
        QString chosen;
        int gndz;
        int result;
        int g0;
        QList<int> ticks;
        QString caption;
    };
    const QString ownTitle = QStringLiteral("后台");
    // Post 3 is taken: g_g0 becomes 3, g_q[0] becomes 5 and the ticks are 1, 0, 1, 0. 7, 0, -3 and
    // empty are refused with 2, leaving g_g0 at 1, g_q at 11 and the title unchanged. With g_gndz
    // 1, choosing 7 is taken as 254, with the caption 现在是功能定制 and g_q[0] 0.
    const Case cases[] = {
        {"3", 0, 0, 3, {1, 0, 1, 0}, "岗位："},
        {"7", 0, 2, 1, {0, 0, 0, 0}, "岗位："},
        {"0", 0, 2, 1, {0, 0, 0, 0}, "岗位："},
        {"-3", 0, 2, 1, {0, 0, 0, 0}, "岗位："},
        {"", 0, 2, 1, {0, 0, 0, 0}, "岗位："},
        {"7", 1, 0, 254, {0, 0, 0, 0}, "现在是功能定制"},
    };
    for (const Case& c : cases) {
        g().g_g0 = 1;
        g().g_gndz = c.gndz;
        // The 11s show whether a choice wrote g_q at all.
        g().g_q.fill(11);
        frame.setWindowTitle(ownTitle);
        w_qxsz w;
        EXPECT_EQ(choose(w, c.chosen), c.result) << c.chosen.toStdString();
        EXPECT_EQ(g().g_g0, c.g0) << c.chosen.toStdString();
        EXPECT_EQ(ticks(w), c.ticks) << c.chosen.toStdString();
        EXPECT_EQ(w.st_1->text(), c.caption);
        if (c.result == 0)
            EXPECT_EQ(frame.windowTitle(), ownTitle + QStringLiteral("主1从2机5岗%1员9").arg(c.g0));
        else
            EXPECT_EQ(frame.windowTitle(), ownTitle);
        EXPECT_EQ(g().g_q[0], c.result == 0 && c.g0 == 3 ? 5 : c.result == 0 ? 0 : 11);
    }
    EXPECT_EQ(rows(QStringLiteral("select count(*) into :n from jqxtab where q# = 254 and st = 0")), 1);
}

// Post 4 has a row only in system 1. Choosing it inserts a system-0 row named 4 with all 20 words
// 0, and g_q becomes all zeros.
TEST_P(PermissionWindowTest, APostWithoutARowGetsOneOfZerosNamedByTheChoice) {
    post(4, QStringLiteral("别的系统"), {{0, -1}}, 1);
    g().g_q.fill(-1);
    w_qxsz w;
    EXPECT_EQ(choose(w, QStringLiteral("4")), 0);
    EXPECT_EQ(ticks(w), QList<int>({0, 0, 0, 0}));
    for (long v : g().g_q)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(value(QStringLiteral("select qm into :m from jqxtab where q# = 4 and st = 0")).toString(), QStringLiteral("4"));
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(word(4, k), 0) << k;
    EXPECT_EQ(word(4, 0, 1), -1);  // the other system's row is left alone
}

TEST_P(PermissionWindowTest, TheTitleKeepsItsFirst62BytesAndIsLeftAloneInSystem2) {
    // 40 copies of one two-byte character make 80 bytes. The first 62 bytes are 31 characters,
    // which are kept before the post text; with g_xtn 2 the title is left as it is.
    const QString longHead = QString(40, QChar(0x4E2D));  // 80 bytes
    struct Case {
        int xtn;
        QString title;
        QString expected;
    };
    const Case cases[] = {
        {0, longHead, QString(31, QChar(0x4E2D)) + QStringLiteral("主1从2机5岗3员9")},
        {0, QStringLiteral("短"), QStringLiteral("短主1从2机5岗3员9")},
        {2, QStringLiteral("短"), QStringLiteral("短")},
    };
    for (const Case& c : cases) {
        g().g_xtn = c.xtn;
        frame.setWindowTitle(c.title);
        w_qxsz w;
        EXPECT_EQ(choose(w, QStringLiteral("3")), 0);
        EXPECT_EQ(frame.windowTitle(), c.expected) << c.xtn;
    }
}

// Choosing 3 puts 5 into g_q[0]. After cb_2 and the window's end, g_q is back as it was, g_q[4] 42
// included, while g_g0 stays 3 and the title keeps its post.
TEST_P(PermissionWindowTest, ClosingPutsBackTheWordsButNotThePost) {
    g().g_q.fill(0);
    g().g_q[4] = 42;
    const auto before = g().g_q;
    {
        w_qxsz w;
        ASSERT_EQ(choose(w, QStringLiteral("3")), 0);
        EXPECT_EQ(g().g_q[0], 5);
        w.cb_2->click();
    }
    EXPECT_EQ(g().g_q, before);
    EXPECT_EQ(g().g_g0, 3);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("后台主1从2机5岗3员9"));
}

// With every g_q word 0, opening by name shows 权限/你无此权限. and no window; with g_q[2] set to 1, a
// w_qxsz opens and no box shows.
TEST_P(PermissionWindowTest, OnlyAHolderOfTheRightOpensTheWindow) {
    rights::registerWindows();
    g().g_q.fill(0);
    // If the callback runs at all, it must be handed no window.
    ui->driveWindows([](QWidget* w, ui::Message&) { EXPECT_EQ(w, nullptr); });
    ui::openWithParm(QStringLiteral("w_qxsz"), QString());
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("权限/你无此权限.")});

    g().g_q[2] = 1;
    ui->clear();
    ui->driveWindows([](QWidget* w, ui::Message&) { EXPECT_TRUE(qobject_cast<w_qxsz*>(w)); });
    ui::openWithParm(QStringLiteral("w_qxsz"), QString());
    EXPECT_TRUE(boxes().isEmpty());
}

BACKOFFICE_BOTH_BACKENDS(PermissionWindowTest);
