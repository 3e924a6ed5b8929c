// A sheet in the frame when the database server ends the program's sessions (a restart) or does
// not answer a retrieval.
#include "FrameFixture.h"
#include "frame/m_menu.h"
#include "platform/db/Schema.h"
#include "platform/grid/DataStore.h"
#include "platform/ui/Action.h"
#include "platform/gridview/GridView.h"
#include "rights/RightsWindows.h"
#include "sheet/GridInput.h"
#include "shared/OpenSheet.h"
#include "sheet/w_1_hs.h"
#include "support/OwnNetwork.h"
#include "support/ServerRelay.h"
#include "platform/db/LinkWatch.h"
#include "platform/ui/Action.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class w_staff_hs : public w_1_hs {
    Q_OBJECT
public:
    explicit w_staff_hs(QWidget* parent = nullptr) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_6_yg")); }
};

class ReconnectTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        loadDemo();
    }
    void loadDemo() {
        ASSERT_TRUE(t().runScript(db::Schema::demoScript())) << t().sqlerrtext.toStdString();
        ASSERT_TRUE(db::sqlc2().connect(t().target(), false)) << db::sqlc2().sqlerrtext.toStdString();
        g().g_yxh = 1;
        g().g_jh = 1;
        sheet::registerSheet<w_staff_hs>(QStringLiteral("w_staff_hs"));
    }
    w_staff_hs* openStaff() {
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = 6;
        auto* sheet = qobject_cast<w_staff_hs*>(openSheet(QStringLiteral("w_staff_hs"), parm));
        EXPECT_TRUE(sheet);
        return sheet;
    }
    void click(const char* item) { frame->menu()->item(QString::fromLatin1(item))->trigger(); }
    static QLabel* notice(w_1_hs* sheet) {
        auto* label = sheet->findChild<QLabel*>(QStringLiteral("notRetrieved"));
        return label && !label->isHidden() ? label : nullptr;
    }
    int count(const QString& sql) { return value(sql).toInt(); }
    static QMdiSubWindow* windowOf(w_1_hs* sheet) { return qobject_cast<QMdiSubWindow*>(sheet->parentWidget()); }
    static void endSessions() {
        for (db::Transaction* t : {&db::sqlca(), &db::sqlc2()}) {
            // A session that an earlier step ended and nothing has used since is made again first.
            if (!t->alive())
                t->reconnect();
            testdb::endSession(*t);
        }
    }
    // Both connections go to the server through `way`, and back to it directly at the end.
    void reachThrough(testdb::CuttableWay& way) {
        if (!way.usable())
            GTEST_SKIP() << "the test server is not reached through a socket file";
        ASSERT_TRUE(t().connect(way.via(main.target()), false)) << t().sqlerrtext.toStdString();
        ASSERT_TRUE(db::sqlc2().connect(t().target(), false)) << db::sqlc2().sqlerrtext.toStdString();
    }
    void TearDown() override {
        // Before the fixture drops the schema: the way it was reached through is gone by then.
        if (t().target() != main.target())
            t().connect(main.target(), false);
        FrameFixture::TearDown();
        db::sqlc2().disconnect();
    }
    QStringList told() { return testui::told(*ui); }
    // Enter, as the user presses it, along the last row until the sheet adds a row or says
    // something: at the end of the row the sheet's own key handling saves before it adds one.
    void enterAtTheEnd(w_1_hs* sheet) {
        grid::DataStore& dw = *sheet->dw_1;
        gridinput::show(*sheet);
        const long long rows = dw.rowCount();
        ASSERT_TRUE(dw.setRow(rows));
        for (int i = 0; i < 40 && dw.rowCount() == rows && dw.currentRow() == rows && told().isEmpty(); ++i)
            gridinput::key(*sheet, Qt::Key_Return);
    }
    // The ways a user reaches the server with the sheet's unsaved rows, each answering 是 where
    // the sheet offers to save them.
    enum Path { Save, Retrieve, Enter, CloseBox, Exit };
    void take(Path path, w_staff_hs* sheet) {
        switch (path) {
        case Save: click("m_save"); break;
        case Retrieve: click("m_retrieve"); break;
        case Enter: enterAtTheEnd(sheet); break;
        case CloseBox:
            ui->answer(1);  // 数据已有改变，确认是否存盘？
            windowOf(sheet)->close();
            break;
        case Exit:
            frame->mdi_1()->setActiveSubWindow(windowOf(sheet));
            ui->answer(1);  // 数据已有改变，确认是否存盘？
            click("m_exit");
            break;
        }
    }
};

// The paths that are no menu command start their database work on a new session as well: Enter
// at the end of the last row, the close box answered 是, and 取消 in the message window (which
// stores the read mark). Each writes the pending rows once and says nothing.
TEST_P(ReconnectTest, KeysTheCloseBoxAndTheMessageWindowWriteOnANewSessionOnce) {
    rights::registerWindows();  // the message window
    raw(QStringLiteral("update tzygb set tzb = 1"));
    enum Path { Enter, CloseBox, MessageCancel };
    for (Path path : {Enter, CloseBox, MessageCancel}) {
        SCOPED_TRACE(testing::Message() << "path " << path);
        ui->clear();
        w_staff_hs* sheet = openStaff();
        QMdiSubWindow* sub = windowOf(sheet);
        ASSERT_TRUE(sub);
        grid::DataStore& dw = *sheet->dw_1;
        const long long staff = dw.rowCount();
        const QVariant first = dw.item(1, QStringLiteral("yx_"));
        const QString name = QStringLiteral("改%1").arg(int(path));
        if (path != MessageCancel)
            dw.setItem(1, QStringLiteral("xm"), name);
        const auto written = [&] {
            return value(QStringLiteral("select count(*) from jygtab where yx# = :n and xm = :m"),
                         {{"n", first}, {"m", name}})
                .toInt();
        };

        switch (path) {
        case Enter:
            endSessions();
            enterAtTheEnd(sheet);
            EXPECT_EQ(dw.rowCount(), staff + 1);
            EXPECT_EQ(written(), 1);
            sub->close();  // nothing left to save
            break;
        case CloseBox:
            endSessions();
            ui->answer(1);  // 数据已有改变，确认是否存盘？
            sub->close();
            EXPECT_EQ(written(), 1);
            break;
        case MessageCancel:
            raw(QStringLiteral("insert into tzygb (tzy, tzb, tzt, tz, fxr, fd0) values (1, 0, '2026-01-01 08:00:00', "
                               "'读我', 2, 0)"));
            // The sessions end while the message is on the screen.
            ui->driveWindows([&](QWidget* window, ui::Message&) {
                endSessions();
                auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cb_2"));
                ASSERT_TRUE(cancel);
                cancel->click();
            });
            sub->close();
            ui->driveWindows({});
            EXPECT_EQ(count(QStringLiteral("select count(*) from tzygb where tz = '读我' and tzb = 1")), 1);
            EXPECT_EQ(count(QStringLiteral("select count(*) from tzygb where tzb = 0")), 0);
            break;
        }
        EXPECT_TRUE(told().isEmpty()) << told().join('\n').toStdString();
        EXPECT_FALSE(frame->mdi_1()->subWindowList().contains(sub));
    }
}

// Between an edit and F1 the server ends both sessions (a restart): F1 connects both again and
// writes the pending rows, once.
TEST_P(ReconnectTest, AfterTheServerEndedTheSessionsF1WritesThePendingRowsOnce) {
    w_staff_hs* sheet = openStaff();
    grid::DataStore& dw = *sheet->dw_1;
    const int staff = count(QStringLiteral("select count(*) from jygtab where yx# > 0"));
    ASSERT_EQ(dw.rowCount(), staff);
    const QVariant first = dw.item(1, QStringLiteral("yx_"));
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("改过"));
    click("m_insert");
    ASSERT_TRUE(sheet->i_xb);
    dw.setItem(sheet->i_row, QStringLiteral("yx_"), 9001);
    dw.setItem(sheet->i_row, QStringLiteral("xm"), QStringLiteral("新人"));

    testdb::endSession(db::sqlca());
    testdb::endSession(db::sqlc2());
    click("m_save");
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jygtab where yx# = 9001")), 1);
    EXPECT_EQ(value(QStringLiteral("select xm from jygtab where yx# = :n"), {{"n", first}}).toString(),
              QStringLiteral("改过"));
    // The secondary connection was connected again too: its next statement works.
    QVariant n;
    EXPECT_EQ(db::sqlc2().selectValue(QStringLiteral("select count(*) into :n from jygtab"), {}, n),
              db::Transaction::Success)
        << db::sqlc2().sqlerrtext.toStdString();
    EXPECT_EQ(n.toInt(), staff + 1);
    db::sqlc2().commit();

    click("m_save");
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jygtab where yx# > 0")), staff + 1);
}

// The server does not come back: the command says so, is not run, and the rows stay; a sheet
// opened meanwhile shows the notice instead of an empty table.
TEST_P(ReconnectTest, AFailedReconnectSaysSoAndKeepsTheRows) {
    testdb::CuttableWay way;
    reachThrough(way);
    if (IsSkipped() || HasFatalFailure())
        return;

    w_staff_hs* sheet = openStaff();
    grid::DataStore& dw = *sheet->dw_1;
    const long long staff = dw.rowCount();
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("改过"));
    way.cut({&db::sqlca(), &db::sqlc2()});

    // Each path says once that the server cannot be reached, with the stop sign, and keeps the rows.
    for (Path path : {Save, Retrieve, Enter, CloseBox, Exit}) {
        SCOPED_TRACE(testing::Message() << "path " << path);
        ui->clear();
        take(path, sheet);
        ASSERT_EQ(told().size(), 1) << told().join(QStringLiteral("\n--\n")).toStdString();
        const ui::MessageBox said = boxes().last();
        // Enter walks through a column with a drop-down list, which says first that it cannot
        // be read.
        EXPECT_TRUE(said.text.startsWith(path == Enter ? QStringLiteral("“分店”的下拉列表没有读出")
                                                       : QStringLiteral("与数据库服务器的连接已经中断，重新连接没有成功")))
            << said.text.toStdString();
        EXPECT_TRUE(said.text.contains(QStringLiteral("与数据库服务器的连接已经中断，重新连接没有成功")));
        EXPECT_TRUE(said.text.contains(way.folder())) << said.text.toStdString();
        // What stays is said where it stays: on the sheet, not of a list.
        EXPECT_EQ(said.text.endsWith(QStringLiteral("屏幕上未存盘的数据都还在；下一次操作时会再连接。")), path != Enter)
            << said.text.toStdString();
        EXPECT_EQ(said.icon, ui::Icon::StopSign);
        EXPECT_TRUE(sheet->hasChanges());
        EXPECT_EQ(dw.rowCount(), staff);
        EXPECT_EQ(dw.item(1, QStringLiteral("xm")).toString(), QStringLiteral("改过"));
        EXPECT_FALSE(notice(sheet));
    }
    ASSERT_TRUE(frame->mdi_1()->subWindowList().contains(windowOf(sheet)));

    ui->clear();
    w_staff_hs* later = nullptr;
    {
        // Opened by the user: an action of its own, as the menu's double click is.
        const ui::Action open;
        later = openStaff();
    }
    ASSERT_EQ(boxes().size(), 1);
    // A sheet that could not be read has nothing on it that stays.
    EXPECT_FALSE(boxes()[0].text.contains(QStringLiteral("都还在"))) << boxes()[0].text.toStdString();
    ASSERT_TRUE(notice(later));
    EXPECT_TRUE(notice(later)->text().contains(way.folder())) << notice(later)->text().toStdString();
    EXPECT_EQ(later->dw_1->rowCount(), 0);
    EXPECT_FALSE(later->dw_1_view->isEnabled());

    // The server is back: the rows go in.
    way.restore();
    ui->clear();
    frame->mdi_1()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(sheet->parentWidget()));
    click("m_save");
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_EQ(value(QStringLiteral("select count(*) from jygtab where xm = '改过'")).toInt(), 1);
}

// The program is closed (its real close event) with rows not saved and an unread message, and the
// server goes away while the message is on the screen. The close says once that the read mark
// met the lost server; the user's 是 to the save question is his own press, which tries the server
// again and says what became of the rows. Away still: the rows stay on the open sheet, and the
// program stays open. Back by then: the rows are stored and the program closes.
TEST_P(ReconnectTest, TheYesToTheSaveQuestionTriesTheServerAgainAndSaysWhatHappened) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "the server is back at the question" : "the server stays away");
        const QString name = back ? QStringLiteral("改过二") : QStringLiteral("改过");
        testdb::CuttableWay way;
        reachThrough(way);
        if (IsSkipped() || HasFatalFailure())
            return;
        rights::registerWindows();  // the message window
        raw(QStringLiteral("update tzygb set tzb = 1"));
        raw(QStringLiteral("insert into tzygb (tzy, tzb, tzt, tz, fxr, fd0) values (1, 0, '2026-01-01 08:00:00', '读我', 2, 0)"));
        w_staff_hs* sheet = openStaff();
        sheet->dw_1->setItem(1, QStringLiteral("xm"), name);
        ui->clear();

        ui->driveWindows([&](QWidget* window, ui::Message&) {
            way.cut({&db::sqlca(), &db::sqlc2()});
            auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cb_2"));
            ASSERT_TRUE(cancel);
            cancel->click();
        });
        ui->onBox([&](const ui::MessageBox& box) {
            if (back && box.text == QStringLiteral("数据已有改变，确认是否存盘？"))
                way.restore();
        });
        ui->answer(1);  // 真要退出系统吗？
        ui->answer(1);  // 短信未能标为已阅：…
        ui->answer(1);  // 数据已有改变，确认是否存盘？
        EXPECT_EQ(frame->close(), back);
        ui->driveWindows({});
        ui->onBox({});

        EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), 1);
        EXPECT_FALSE(ui->pending());
        const QStringList said = told();
        ASSERT_EQ(said.size(), back ? 1 : 2) << said.join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_TRUE(said[0].contains(QStringLiteral("短信未能标为已阅"))) << said[0].toStdString();
        EXPECT_EQ(sheet->hasChanges(), !back);
        if (!back) {
            EXPECT_TRUE(said[1].contains(QStringLiteral("/与数据库服务器的连接已经中断"))) << said[1].toStdString();
            EXPECT_TRUE(frame->mdi_1()->subWindowList().contains(windowOf(sheet)));
            EXPECT_EQ(sheet->dw_1->item(1, QStringLiteral("xm")).toString(), name);
        }
        way.restore();
        // Read straight from the server: the program's own session has not been made again yet.
        const auto onServer = [this](const QString& sql) { return testdb::readStraight(main.target(), sql).toInt(); };
        EXPECT_EQ(onServer(QStringLiteral("select count(*) into :n from tzygb where tz = '读我' and tzb = 0")), 1);
        EXPECT_EQ(onServer(QStringLiteral("select count(*) into :n from jygtab where xm = '%1'").arg(name)), back ? 1 : 0);
        if (back)
            continue;

        // With the server back, the next save stores them.
        ui->clear();
        click("m_save");
        EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
        EXPECT_FALSE(sheet->hasChanges());
        raw(QStringLiteral("update tzygb set tzb = 1"));
        windowOf(sheet)->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ReconnectTest, ::testing::Values(db::Backend::PostgreSQL), testdb::backendName);

// A retrieval that the database refuses (a table it does not have) on either backend.
class RetrieveFailedTest : public ReconnectTest {};

TEST_P(RetrieveFailedTest, SaysSoAndShowsNoTableUntilARetrievalSucceeds) {
    w_staff_hs* sheet = openStaff();
    const long long staff = sheet->dw_1->rowCount();
    ASSERT_GT(staff, 0);
    EXPECT_FALSE(notice(sheet));
    raw(QStringLiteral("alter table jygtab rename to jygtab_away"));
    click("m_retrieve");
    ASSERT_EQ(boxes().size(), 1);  // the grid's error event, with the database's text
    ASSERT_TRUE(notice(sheet));
    EXPECT_TRUE(notice(sheet)->text().contains(QStringLiteral("jygtab"))) << notice(sheet)->text().toStdString();
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("jygtab"))) << boxes()[0].text.toStdString();
    EXPECT_FALSE(sheet->dw_1_view->isEnabled());

    raw(QStringLiteral("alter table jygtab_away rename to jygtab"));
    click("m_retrieve");
    EXPECT_FALSE(notice(sheet));
    EXPECT_TRUE(sheet->dw_1_view->isEnabled());
    EXPECT_EQ(sheet->dw_1->rowCount(), staff);
}

BACKOFFICE_BOTH_BACKENDS(RetrieveFailedTest);

// A link to the server that stops passing bytes, its sockets left open (a dropped VPN, a frozen
// server host), with the link's silence shortened for the test.
class StalledLinkTest : public ReconnectTest {
protected:
    void SetUp() override {
        ReconnectTest::SetUp();
        db::LinkTimes::setSilence(2);
    }
    void TearDown() override {
        db::LinkTimes::setSilence(0);
        ReconnectTest::TearDown();
    }
    void reachThrough(testdb::ServerRelay& relay) {
        if (!relay.usable())
            GTEST_SKIP() << "the test server is not reached through a socket file";
        ASSERT_TRUE(t().connect(relay.via(main.target()), false)) << t().sqlerrtext.toStdString();
        ASSERT_TRUE(db::sqlc2().connect(t().target(), false)) << db::sqlc2().sqlerrtext.toStdString();
    }
    // Sessions that an earlier step lost are made again before the link stalls.
    static void liveSessions() {
        for (db::Transaction* t : {&db::sqlca(), &db::sqlc2()}) {
            if (!t->alive()) {
                ASSERT_TRUE(t->reconnect()) << t->sqlerrtext.toStdString();
            }
        }
    }
    // What the user sees of the rows: values, statuses and the deleted ones.
    static QStringList rowsOf(grid::DataStore& dw) {
        QStringList out;
        for (long long row = 1; row <= dw.rowCount(); ++row)
            out << QStringLiteral("%1 %2 %3")
                       .arg(dw.item(row, QStringLiteral("yx_")).toString(), dw.item(row, QStringLiteral("xm")).toString())
                       .arg(int(dw.rowStatus(row)));
        out << QStringLiteral("deleted %1").arg(dw.deletedCount());
        return out;
    }
};

// Each path meets the stalled link in its first statement (F5 in its check whether the session is
// still there), gives up, says the lost server once and keeps the rows; a sheet opened meanwhile
// says its rows could not be read. Once the link passes bytes again, F1 writes the rows once.
TEST_P(StalledLinkTest, EachPathGivesUpSaysItOnceAndKeepsTheRows) {
    testdb::ServerRelay relay;
    reachThrough(relay);
    if (IsSkipped() || HasFatalFailure())
        return;
    raw(QStringLiteral("update tzygb set tzb = 1"));  // no message window on closing a sheet
    w_staff_hs* sheet = openStaff();
    grid::DataStore& dw = *sheet->dw_1;
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("停过"));
    const QStringList rows = rowsOf(dw);

    constexpr int kOpen = Exit + 1;  // opening another sheet
    for (int path : {int(Save), int(Retrieve), int(Enter), int(CloseBox), int(Exit), kOpen}) {
        SCOPED_TRACE(testing::Message() << "path " << path);
        liveSessions();
        ui->clear();
        relay.pause();
        if (path != kOpen) {
            take(Path(path), sheet);
        } else {
            w_staff_hs* later = nullptr;
            {
                const ui::Action opening;  // as the menu opens it
                later = openStaff();
            }
            ASSERT_TRUE(later);
            EXPECT_TRUE(notice(later));
            EXPECT_EQ(later->dw_1->rowCount(), 0);
            relay.resume();
            windowOf(later)->close();
        }
        relay.resume();
        ASSERT_EQ(told().size(), 1) << told().join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_TRUE(told()[0].contains(QStringLiteral("与数据库服务器的连接已经中断"))) << told()[0].toStdString();
        EXPECT_TRUE(frame->mdi_1()->subWindowList().contains(windowOf(sheet)));
        EXPECT_TRUE(sheet->hasChanges());
        EXPECT_EQ(rowsOf(dw), rows);
        EXPECT_FALSE(notice(sheet));
    }

    ui->clear();
    frame->mdi_1()->setActiveSubWindow(windowOf(sheet));
    click("m_save");
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jygtab where xm = '停过'")), 1);
}

// F5 with many rows on screen, edited, and the link breaks while the new rows come in (it stalls,
// or it is cut): the rows on screen stay as they were, changes and statuses with them, until a
// read comes in whole.
TEST_P(StalledLinkTest, AReadThatBreaksPartWayKeepsTheRowsOnScreen) {
    testdb::ServerRelay relay;
    reachThrough(relay);
    if (IsSkipped() || HasFatalFailure())
        return;
    raw(QStringLiteral("insert into jygtab (\"yx#\", xm) select i, 'x' || i from generate_series(100, 3099) i"));
    const int staff = count(QStringLiteral("select count(*) from jygtab where yx# > 0"));
    w_staff_hs* sheet = openStaff();
    grid::DataStore& dw = *sheet->dw_1;
    ASSERT_EQ(dw.rowCount(), staff);
    click("m_insert");
    ASSERT_TRUE(sheet->i_xb);
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("改过"));
    ASSERT_TRUE(dw.deleteRow(2));
    const QStringList rows = rowsOf(dw);

    for (testdb::ServerRelay::Stop how : {testdb::ServerRelay::Stop::Pause, testdb::ServerRelay::Stop::Cut}) {
        SCOPED_TRACE(testing::Message() << "stop " << int(how));
        liveSessions();
        ui->clear();
        // Well into the rows: the staff rows take some hundred kilobytes.
        relay.stopAfter(40000, how);
        click("m_retrieve");
        relay.resume();
        ASSERT_EQ(told().size(), 1) << told().join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_TRUE(told()[0].contains(QStringLiteral("与数据库服务器的连接在读数据时中断"))) << told()[0].toStdString();
        EXPECT_EQ(rowsOf(dw), rows);
        EXPECT_TRUE(sheet->hasChanges());
        EXPECT_FALSE(notice(sheet));
        EXPECT_TRUE(sheet->dw_1_view->isEnabled());
    }

    ui->clear();
    click("m_retrieve");
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(dw.rowCount(), staff);
    EXPECT_FALSE(sheet->hasChanges());
}

// Packets on the way to the server are lost (a network of the test's own; root only): F1 gives
// up, says so once and keeps the rows; once packets pass again, F1 writes the rows once.
TEST_P(StalledLinkTest, PacketsLostOnTheWayEndTheSaveAndTheNextOneWritesOnce) {
    testdb::OwnNetwork network;
    if (!network.usable())
        GTEST_SKIP() << "no network of the test's own (needs root)";
    testdb::ServerRelay relay;
    reachThrough(relay);
    if (IsSkipped() || HasFatalFailure())
        return;
    w_staff_hs* sheet = openStaff();
    grid::DataStore& dw = *sheet->dw_1;
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("丢包"));

    ui->clear();
    network.dropPackets(true);
    click("m_save");
    network.dropPackets(false);
    ASSERT_EQ(told().size(), 1) << told().join(QStringLiteral("\n--\n")).toStdString();
    EXPECT_TRUE(told()[0].contains(QStringLiteral("与数据库服务器的连接已经中断"))) << told()[0].toStdString();
    EXPECT_TRUE(sheet->hasChanges());

    ui->clear();
    click("m_save");
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jygtab where xm = '丢包'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, StalledLinkTest, ::testing::Values(db::Backend::PostgreSQL), testdb::backendName);

}  // namespace

#include "ReconnectTest.moc"
