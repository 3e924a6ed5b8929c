/*
 * Tests the w_xzfwq window, which chooses the main and secondary servers. Each test drives it
 * either through its change handlers directly or through real key presses in its grid editors. The
 * fixture builds SQLite files for stores 1 to 3, maps store numbers to files with setServerTarget,
 * connects both connections, sets the globals and creates a w_m_mdi frame whose title the window
 * rewrites. Each test then changes a store number and checks the globals, the targets of sqlca and
 * sqlc2, the message boxes the scripted UI recorded and whether it halted. TearDown destroys the
 * frame before disconnecting both connections.
 */
#include "frame/FrameWindows.h"
#include "frame/w_m_mdi.h"
#include "frame/w_xzfwq.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/text/IniFile.h"
#include "shared/Connections.h"
#include "shared/Globals.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stores 1 to 3 have servers (SQLite files in the installation folder); store 3's has no
// own-store row; store 4's file is missing and store 5 has no server at all.
class ServerWindowTest : public ::testing::Test {
protected:
    // Tests read message boxes from here through boxes() and halts through halted(); clear()
    // empties the box list between loop passes.
    testui::Scripted ui;
    testsettings::Folder folder;
    std::unique_ptr<w_m_mdi> frame;

    void SetUp() override {
        // Each store file gets a station row for j# 3. Only stores 1 and 2 also get their
        // own-store jbrtab row, whose mc is the store's name and whose fs# is the store's number.
        for (int store : {1, 2, 3}) {
            const QString file = folder.file(QStringLiteral("store%1.db").arg(store));
            db::Transaction t(QStringLiteral("setup"));
            ASSERT_TRUE(t.connect(file)) << t.sqlerrtext.toStdString();
            if (store != 3) {
                ASSERT_EQ(t.execute(QStringLiteral("insert into jbrtab (bx#, mc, fs#) values (20000, :mc, :fs)"),
                                    {{"mc", QStringLiteral("%1号店").arg(store)}, {"fs", store}}),
                          0);
            }
            // uig 9 marks station 3 as held; later tests read it back to see whether a failed
            // switch kept it (9) or released it (0).
            ASSERT_EQ(t.execute(QStringLiteral(
                          "insert into jjwtab (j#, wk#, wk#2, ms, uig, xsb) values (3, 1, 1, 'a', 9, 0)")),
                      0);
            t.commit();
            setServerTarget(store, QStringLiteral("store%1.db").arg(store));
        }
        // Store 4 points at a file that is never created, and store 5 gets no target at all; these
        // are the two unreachable cases.
        setServerTarget(4, QStringLiteral("missing.db"));
        // Both calls must succeed so that both connections start on store 1 before any window
        // opens.
        ASSERT_TRUE(f_conn(0, 1));
        ASSERT_TRUE(f_conn(1, 1));
        // These values match the digits in the title suffix set below, so title() can show which
        // of them changed.
        g().g_sn = 1;
        g().g_s2 = 1;
        g().g_jh = 3;
        g().g_g0 = 4;
        g().g_yxh = 9;
        g().g_czy = QStringLiteral("王五");
        // The title is 54 'h' characters, then 8 spaces, then the suffix.
        frame = std::make_unique<w_m_mdi>(QString(54, QLatin1Char('h')));
        frame->setWindowTitle(QString(54, QLatin1Char('h')) + QString(8, QLatin1Char(' ')) +
                              QStringLiteral("主1从1机3岗4王五"));
    }
    void TearDown() override {
        frame.reset();
        db::sqlca().disconnect();
        db::sqlc2().disconnect();
    }
    // mid(62) skips the 54 + 8 leading characters and returns only the suffix, for example
    // "主1从1机3岗4王五".
    QString title() const { return frame->windowTitle().mid(62); }
    // Row 1's mc column holds the store number the grid shows, not the store's name.
    static int shown(grid::DataStore* store) { return store->item(1, QStringLiteral("mc")).toInt(); }
    // Types a store number into the secondary server's field and confirms it with Enter.
    static void choose(w_xzfwq& w, const QString& store) {
        w.show();
        w.activateWindow();
        // Key clicks reach the editor only after the window is active; selectAll makes the typed
        // number replace the shown one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.dw_2_view->setFocus();
        auto* editor = qobject_cast<QLineEdit*>(w.dw_2_view->editor());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, store);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

// A new window shows store 1 in both grids because g_sn and g_s2 are both 1.
TEST_F(ServerWindowTest, OpensWithBothStores) {
    ui::Message parm;
    w_xzfwq w(parm);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("选择服务器窗口"));
    for (grid::DataStore* store : {w.dw_1.store(), w.dw_2.store()}) {
        EXPECT_EQ(store->definitionName(), QStringLiteral("dw_sn_0"));
        EXPECT_EQ(store->rowCount(), 1);
        EXPECT_EQ(shown(store), 1);
    }
    EXPECT_TRUE(w.dw_1_view->isEnabled());
    EXPECT_TRUE(w.dw_2_view->isEnabled());
    // The texts above the grids stand for their headers.
    EXPECT_TRUE(w.dw_2_view->table()->horizontalHeader()->isHidden());
}

// The handler switches g_s2 and sqlc2 at once, but the frame title changes only when the window
// closes. g_jfm takes store 1's name rather than the chosen store 2's.
TEST_F(ServerWindowTest, SwitchingTheSecondaryServerShowsInTheTitleOnClosing) {
    g().g_jfm = QStringLiteral("旧名");
    ui::Message parm;
    w_xzfwq w(parm);
    EXPECT_EQ(w.dw_2_itemchanged(1, QStringLiteral("mc"), QStringLiteral("2")), 0);
    EXPECT_EQ(g().g_s2, 2);
    EXPECT_TRUE(db::sqlc2().target().endsWith(QStringLiteral("store2.db")));
    EXPECT_EQ(title(), QStringLiteral("主1从1机3岗4王五"));
    w.reject();
    EXPECT_EQ(title(), QStringLiteral("主1从2机3岗4王五"));
    EXPECT_EQ(g().g_jfm, QStringLiteral("1号店"));
    EXPECT_TRUE(ui->boxes().isEmpty());
    EXPECT_FALSE(ui->halted());
}

// Store 3's file has no own-store row, so g_s2 takes the typed number 3 instead.
TEST_F(ServerWindowTest, AServerWithoutItsOwnStoreRowTakesTheChosenNumber) {
    ui::Message parm;
    w_xzfwq w(parm);
    EXPECT_EQ(w.dw_2_itemchanged(1, QStringLiteral("mc"), QStringLiteral("3")), 0);
    EXPECT_EQ(g().g_s2, 3);
    EXPECT_TRUE(db::sqlc2().target().endsWith(QStringLiteral("store3.db")));
}

// Store 4 has a missing file and store 5 has no target; both must be refused in the same way.
TEST_F(ServerWindowTest, AnUnreachableServerKeepsTheConnectionInUse) {
    for (const char* store : {"4", "5"}) {
        ui->clear();
        ui::Message parm;
        w_xzfwq w(parm);
        // Refused with the focus free to move: the grid shows the store still in use.
        EXPECT_EQ(w.dw_2->acceptText(1, w.dw_2->column(QStringLiteral("mc")), QString::fromLatin1(store)), -2);
        ASSERT_EQ(ui->boxes().size(), 1);
        // The box names the store as "N 号店", with a space, which differs from the jbrtab names.
        EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("错误信息"));
        EXPECT_TRUE(ui->boxes()[0].text.contains(QStringLiteral("%1 号店").arg(store)))
            << ui->boxes()[0].text.toStdString();
        EXPECT_FALSE(ui->halted());
        EXPECT_EQ(g().g_s2, 1);
        EXPECT_EQ(shown(w.dw_2), 1);
        EXPECT_TRUE(db::sqlc2().connected());
        EXPECT_TRUE(db::sqlc2().target().endsWith(QStringLiteral("store1.db")));
        QVariant count;
        // A return of 0 shows that sqlc2 still answers queries, not merely that it reports being
        // connected.
        EXPECT_EQ(db::sqlc2().selectValue(QStringLiteral("select count(*) into :n from jjwtab"), {}, count), 0);
        // The station stays held.
        QVariant uig;
        db::sqlca().selectValue(QStringLiteral("select uig into :u from jjwtab where j# = 3"), {}, uig);
        EXPECT_EQ(uig.toInt(), 9);
    }
}

TEST_F(ServerWindowTest, ChoosingTheShownStoreAgainReconnects) {
    ui::Message parm;
    w_xzfwq w(parm);
    db::sqlc2().disconnect();
    EXPECT_EQ(w.dw_2_itemchanged(1, QStringLiteral("mc"), QStringLiteral("1")), 0);
    EXPECT_TRUE(db::sqlc2().connected());
}

// The main server's own store again: a new session with the server in use, whatever servers.ini
// says; another store only while no sheet holds rows of the old one.
TEST_F(ServerWindowTest, TheMainServerIsConnectedAnewOrMovedOnlyWithoutOpenSheets) {
    ui::Message parm;
    w_xzfwq w(parm);
    const QString main = db::sqlca().target();
    // With servers.ini now pointing store 1 at a missing file, a successful reconnect can only
    // come from the target already in use.
    setServerTarget(1, QStringLiteral("missing.db"));
    db::sqlca().disconnect();
    // The second argument is false here as in every other direct connect.
    db::sqlca().connect(QStringLiteral("/nonexistent/x.db"), false);  // lost, as after a restart
    // Retyping store 1 returns 2, and the box names x.db, so the handler tries the main
    // connection's current target.
    EXPECT_EQ(w.dw_1_itemchanged(1, QStringLiteral("mc"), QStringLiteral("1")), 2);
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_TRUE(ui->boxes()[0].text.contains(QStringLiteral("x.db"))) << ui->boxes()[0].text.toStdString();
    ui->clear();
    ASSERT_TRUE(db::sqlca().connect(main, false));
    // Closing the driver's database makes lost() true while the target stays main.
    db::sqlca().database().close();  // the driver's state after the server ended the session
    ASSERT_TRUE(db::sqlca().lost());
    // Typing the store in use again, which the grid takes without a change event.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.dw_1_view->setFocus();
    w.dw_1_view->setCurrentCell(1, 1);
    auto* editor = qobject_cast<QLineEdit*>(w.dw_1_view->editor());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(db::sqlca().connected());
    EXPECT_EQ(db::sqlca().target(), main);
    EXPECT_TRUE(ui->boxes().isEmpty());

    // One open MDI sub-window is enough to block moving to another main store.
    auto* sheet = new QWidget;
    frame->mdi_1()->addSubWindow(sheet)->show();
    // The refusal returns 2 and leaves the target, g_sn and the shown number as they were.
    EXPECT_EQ(w.dw_1_itemchanged(1, QStringLiteral("mc"), QStringLiteral("2")), 2);
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(ui->boxes()[0].text, QStringLiteral("更换主服务器之前，请先关闭所有表格。"));
    EXPECT_EQ(db::sqlca().target(), main);
    EXPECT_EQ(g().g_sn, 1);
    EXPECT_EQ(shown(w.dw_1), 1);
    EXPECT_FALSE(ui->halted());
}

TEST_F(ServerWindowTest, AMainServerWithoutThisStationStops) {
    ui::Message parm;
    w_xzfwq w(parm);
    // With g_wl and g_w both 1, switching the main server to store 2 must not halt.
    g().g_wl = 1;
    g().g_w = 1;
    EXPECT_EQ(w.dw_1_itemchanged(1, QStringLiteral("mc"), QStringLiteral("2")), 0);
    EXPECT_FALSE(ui->halted());  // store 2 knows this machine as station 3
    g().g_w = 2;
    // With g_w 2, switching back to store 1 shows one error box and halts; station 3's uig read
    // through sqlca is then 0.
    w.dw_1_itemchanged(1, QStringLiteral("mc"), QStringLiteral("1"));
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("错误"));
    EXPECT_EQ(ui->boxes()[0].text, QStringLiteral("该服务器无该机号，请系统员设置。"));
    EXPECT_TRUE(ui->halted());
    QVariant uig;
    db::sqlca().selectValue(QStringLiteral("select uig into :u from jjwtab where j# = 3"), {}, uig);
    EXPECT_EQ(uig.toInt(), 0);
}

// Typing alone changes nothing; Enter applies the change, and the title updates only after Esc
// closes the window.
TEST_F(ServerWindowTest, TheGridHandsOnAConfirmedChangeAndEscCloses) {
    ui::Message parm;
    w_xzfwq w(parm);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* editor = qobject_cast<QLineEdit*>(w.dw_2_view->editor());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("2"));
    EXPECT_EQ(g().g_s2, 1);  // nothing happens while typing
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(g().g_s2, 2);
    EXPECT_EQ(shown(w.dw_2), 2);
    EXPECT_TRUE(db::sqlc2().target().endsWith(QStringLiteral("store2.db")));

    // Esc first drops what was typed, then closes the window.
    editor = qobject_cast<QLineEdit*>(w.dw_2_view->editor());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3"));
    // The first Esc only reverts the editor to 2 and keeps the window open.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(shown(w.dw_2), 2);
    // The second Esc goes to whichever widget holds focus after the first Esc, and it closes the
    // window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(g().g_s2, 2);
    EXPECT_EQ(title(), QStringLiteral("主1从2机3岗4王五"));
    EXPECT_TRUE(ui->boxes().isEmpty());
}

// A main server given on the command line, which servers.ini does not list, serves its own store
// as the secondary server as well; so it does when the list names another server for that store.
TEST_F(ServerWindowTest, TheMainServerInUseServesItsOwnStoreAsSecondaryServer) {
    // given.db holds store 6's own row and becomes the main connection's target with g_sn 6.
    // servers.ini has no entry for it on the first pass and points 6 at store2.db on the second.
    const QString given = folder.file(QStringLiteral("given.db"));
    {
        db::Transaction t(QStringLiteral("setup"));
        ASSERT_TRUE(t.connect(given)) << t.sqlerrtext.toStdString();
        ASSERT_EQ(t.execute(QStringLiteral("insert into jbrtab (bx#, mc, fs#) values (20000, '六号店', 6)")), 0);
        t.commit();
    }
    ASSERT_TRUE(db::sqlca().connect(given, false));
    g().g_sn = 6;
    for (const bool listedElsewhere : {false, true}) {
        if (listedElsewhere)
            setServerTarget(6, QStringLiteral("store2.db"));
        // Each pass resets sqlc2 to store 1 and g_s2 to 1, so choosing 6 is a real change both
        // times.
        ASSERT_TRUE(f_conn(1, 1));
        g().g_s2 = 1;
        ui::Message parm;
        w_xzfwq w(parm);
        choose(w, QStringLiteral("6"));
        EXPECT_TRUE(ui->boxes().isEmpty()) << ui->boxes().value(0).text.toStdString();
        // The chosen store is served by the main connection's own target on both passes.
        EXPECT_EQ(db::sqlc2().target(), given);
        EXPECT_EQ(g().g_s2, 6);
        EXPECT_EQ(shown(w.dw_2), 6);
    }
}

// A servers.ini entry the window cannot use keeps the connection in use and is named in the box
// without its password; another program's database there is left byte for byte as it was.
TEST_F(ServerWindowTest, AnUnusableEntryIsNamedWithoutPasswordAndLeftAsItWas) {
    const QString others = folder.file(QStringLiteral("others.db"));
    // fileState taken before any choice lets the test prove at the end that the window wrote
    // nothing to this file.
    testdb::writeOthersFile(others);
    const QByteArray before = testdb::fileState(others);
    const QString servers = folder.file(QStringLiteral("servers.ini"));
    text::iniWrite(servers, QStringLiteral("servers"), QStringLiteral("6"), QStringLiteral("others.db"));
    // Entry 7 carries the password both in the user part and in the query.
    text::iniWrite(servers, QStringLiteral("servers"), QStringLiteral("7"),
                   QStringLiteral("postgresql://clerk:s3cret@/nodb?host=/nonexistent&port=1&password=s3cret"));
    const struct {
        const char* store;
        const char* said;
    } cases[] = {{"6", "已有别的表，却没有本系统的表"}, {"7", "postgresql://clerk:***@/nodb"}};
    for (const auto& c : cases) {
        ui->clear();
        ui::Message parm;
        w_xzfwq w(parm);
        choose(w, QString::fromLatin1(c.store));
        ASSERT_EQ(ui->boxes().size(), 1) << c.store;
        EXPECT_TRUE(ui->boxes()[0].text.contains(QString::fromUtf8(c.said))) << ui->boxes()[0].text.toStdString();
        EXPECT_FALSE(ui->boxes()[0].text.contains(QStringLiteral("s3cret"))) << ui->boxes()[0].text.toStdString();
        // After each refusal sqlc2 stays on store 1 and g_s2 stays 1.
        EXPECT_TRUE(db::sqlc2().target().endsWith(QStringLiteral("store1.db")));
        EXPECT_EQ(g().g_s2, 1);
        EXPECT_FALSE(ui->halted());
    }
    // The others.db file must match its state from before both cases, byte for byte.
    EXPECT_EQ(testdb::fileState(others), before);
}

}  // namespace
