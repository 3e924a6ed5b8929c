// Closing a sheet, or the program, when the database server has gone away: however many steps of
// the close meet it (the unread message's read mark, the column layout, a sheet's own clean-up,
// giving the station back), the close says it once.
#include "DemoApp.h"
#include "frame/w_m_mdi.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"
#include "shared/Launcher.h"
#include "sheet/w_1_hs.h"
#include "support/ScriptedUi.h"
#include "support/SheetFrame.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class LostServerCloseTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        if (!mainWay.usable())
            GTEST_SKIP() << "the test server is not reached through a Unix socket";
        testapp::setUpDemo();
        if (HasFatalFailure())
            return;
        reconnect();
        ASSERT_TRUE(db::sqlca().execute(QStringLiteral("update tzygb set tzb = 1")) != db::Transaction::Error);
        db::sqlca().commit();
    }
    void TearDown() override {
        // Before the fixture drops the schema: the ways are gone by then.
        db::sqlc2().disconnect();
        db::sqlca().connect(fresh.target(), false);
        clearLaunchEntries();
    }

    // Both connections reach the server again, each through a way of its own.
    void reconnect() {
        mainWay.restore();
        secondWay.restore();
        ASSERT_TRUE(db::sqlca().connect(mainWay.via(fresh.target()), false)) << db::sqlca().sqlerrtext.toStdString();
        ASSERT_TRUE(db::sqlc2().connect(secondWay.via(fresh.target()), false)) << db::sqlc2().sqlerrtext.toStdString();
    }
    // Both servers go away, or the main one alone, or both while an unread message that the close
    // shows is on the screen (the user then leaves the message).
    enum class Way { Both, MainAlone, WithAMessage };
    void goAway(Way way) {
        if (way != Way::WithAMessage) {
            cut(way);
            return;
        }
        QSqlQuery q(db::sqlca().database());
        ASSERT_TRUE(q.exec(QStringLiteral("insert into tzygb (tzy, tzb, tzt, tz, fxr, fd0) values (1, 0, "
                                          "'2026-01-01 08:00:00', '读我', 2, 0)")));
        ui->driveWindows([this](QWidget* window, ui::Message&) {
            cut(Way::Both);
            auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cb_2"));
            ASSERT_TRUE(cancel);
            cancel->click();
        });
    }
    void cut(Way way) {
        mainWay.cut({&db::sqlca()});
        if (way != Way::MainAlone)
            secondWay.cut({&db::sqlc2()});
    }
    QStringList told() { return testui::told(*ui); }
    void expectTheLostServerOnce() {
        ASSERT_EQ(told().size(), 1) << told().join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_TRUE(told()[0].contains(QStringLiteral("与数据库服务器的连接已经中断，重新连接没有成功")))
            << told()[0].toStdString();
        // Nothing unsaved stays, and the window (or the program) is gone after 确定: no word of
        // a next time.
        EXPECT_FALSE(told()[0].contains(QStringLiteral("都还在")) || told()[0].contains(QStringLiteral("下一次")))
            << told()[0].toStdString();
    }

    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};
    testdb::CuttableWay mainWay, secondWay;
    testframe::SheetFrame frame;
};

// Each launched sheet, with no unsaved rows, closed by its close box with both servers gone; the
// sheets whose close has steps of its own (the staff and post sheets) and a plain one also with
// the main server alone gone, and with an unread message shown on the way while they go.
TEST_P(LostServerCloseTest, EachSheetsCloseSaysItOnce) {
    QList<QPair<QString, s_w0>> sheets;
    for (const LaunchEntry& e : launchEntries())
        if (e.kind == LaunchEntry::Kind::Sheet)
            sheets.append({e.window, e.parm});
    ASSERT_GE(sheets.size(), 15);
    const QStringList everyWay{QStringLiteral("w_6_yg"), QStringLiteral("w_7_gw"), QStringLiteral("w_8_bmgz")};
    for (const auto& [window, launched] : sheets) {
        for (Way way : {Way::Both, Way::MainAlone, Way::WithAMessage}) {
            if (way != Way::Both && !everyWay.contains(window))
                continue;
            SCOPED_TRACE(testing::Message() << window.toStdString() << ", way " << int(way));
            reconnect();
            s_w0 parm = launched;
            parm.q1 = true;
            auto sheet = frame.open<w_1_hs>(window, parm);
            ASSERT_TRUE(sheet);
            ASSERT_FALSE(sheet->hasChanges());
            ui->clear();
            goAway(way);
            QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(sheet->parentWidget());
            sub->close();
            ui->driveWindows({});
            EXPECT_FALSE(frame->mdi_1()->subWindowList().contains(sub));
            // The message list's close asks nothing of the server.
            if (window == QLatin1String("w_tzygb")) {
                EXPECT_TRUE(ui->boxes().isEmpty());
                continue;
            }
            expectTheLostServerOnce();
            EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), way == Way::WithAMessage ? 1 : 0);
        }
    }
}

// Closing the program is one action over every open sheet and the station it gives back.
TEST_P(LostServerCloseTest, TheProgramsCloseSaysItOnce) {
    for (Way way : {Way::Both, Way::MainAlone, Way::WithAMessage}) {
        SCOPED_TRACE(testing::Message() << "way " << int(way));
        reconnect();
        for (const char* window : {"w_6_yg", "w_7_gw", "w_8_bmgz"}) {
            s_w0 parm;
            parm.q1 = true;
            ASSERT_TRUE(frame.open<w_1_hs>(QString::fromLatin1(window), parm).release());
        }
        ui->clear();
        goAway(way);
        ui->answer(1);  // 真要退出系统吗？
        EXPECT_TRUE(frame->close());
        ui->driveWindows({});
        expectTheLostServerOnce();
        EXPECT_TRUE(frame->mdi_1()->subWindowList().isEmpty());
        EXPECT_FALSE(ui->pending());
    }
}

// An SQLite file has no server that could go away.
INSTANTIATE_TEST_SUITE_P(Backends, LostServerCloseTest, ::testing::Values(db::Backend::PostgreSQL), testdb::backendName);

}  // namespace
