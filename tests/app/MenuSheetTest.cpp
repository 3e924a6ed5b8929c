/*
 * Tests the menu sheet w_menu inside a w_m_mdi frame. Opened through openSheet, it becomes the
 * frame's active sheet, and its tree lists a basic or an extended set of captions depending on
 * g().g_zc. Choosing a caption with Return either opens the named window or runs a frame command,
 * and the frame's Help and Esc act on it. The scripted UI supplies queued answers and records
 * every window call and message box, and each test checks those records.
 */
#include "app/AppWindows.h"
#include "app/w_menu.h"
#include "frame/m_menu.h"
#include "frame/w_m_mdi.h"
#include "platform/ui/Events.h"
#include "shared/Globals.h"
#include "shared/Launcher.h"
#include "shared/OpenSheet.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestSettings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using Kind = ui::ScriptedService::Kind;

// The frame is reset in TearDown, while the scripted UI and the settings folder it uses still
// exist.
class MenuSheetTest : public ::testing::Test {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    std::unique_ptr<w_m_mdi> frame;

    void SetUp() override {
        // Launch entries are cleared so that one added by a test (as in the extended-list test)
        // does not appear in the next test's menu.
        clearLaunchEntries();
        app::registerWindows();
        frame = std::make_unique<w_m_mdi>(QStringLiteral("后台"));
    }
    void TearDown() override { frame.reset(); }
};

TEST_F(MenuSheetTest, OpensAsTheSheetTheExitItemKnows) {
    QWidget* sheet = openSheet(QStringLiteral("w_menu"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(ui::className(sheet), QStringLiteral("w_menu"));
    EXPECT_EQ(frame->activeSheet(), sheet);
}

TEST_F(MenuSheetTest, ListsBasicOrExtendedAsTheSwitchSays) {
    auto* sheet = qobject_cast<w_menu*>(openSheet(QStringLiteral("w_menu")));
    ASSERT_TRUE(sheet);
    // The basic set leaves out the supervisor's commands; the extended set shows everything.
    const QStringList basic = sheet->captions();
    EXPECT_TRUE(basic.contains(QStringLiteral("修改本人密码")));
    EXPECT_TRUE(basic.contains(QStringLiteral("发送短信")));
    for (const char* extended : {"员工初始密码", "本机机号设置", "选择服务器"})
        EXPECT_FALSE(basic.contains(QString::fromUtf8(extended))) << extended;
    // Triggering this event clears g().g_zc, but the tree keeps its old captions until refresh is
    // called.
    ui::triggerEvent(g().m_menu, "m_zc_clicked");
    EXPECT_FALSE(g().g_zc);
    sheet->refresh();
    const QStringList all = sheet->captions();
    for (const QString& c : basic)
        EXPECT_TRUE(all.contains(c)) << c.toStdString();
    for (const char* extended : {"员工初始密码", "本机机号设置", "选择服务器"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(extended))) << extended;

    // A sheet registered later shows up too.
    LaunchEntry later;
    later.group = QStringLiteral("员工与组织");
    later.caption = QStringLiteral("员工");
    later.window = QStringLiteral("w_6_yg");
    addLaunchEntry(later);
    sheet->refresh();
    EXPECT_TRUE(sheet->captions().contains(QStringLiteral("员工")));
}

TEST_F(MenuSheetTest, OpensWhatIsChosen) {
    // With the switch off, the extended captions are in the tree, so the later lookups of 选择服务器
    // and 员工初始密码 find one item each.
    g().g_zc = false;
    auto* sheet = qobject_cast<w_menu*>(openSheet(QStringLiteral("w_menu")));
    // Matches the exact caption at any depth; the ASSERT inside the lambda leaves only the lambda,
    // not the test.
    const auto choose = [sheet](const QString& caption) {
        const auto items = sheet->tv_1()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        sheet->tv_1()->setCurrentItem(items.first());
        QTest::keyClick(sheet->tv_1(), Qt::Key_Return);
    };
    // Window answers are used in order: "0" for the first window opened (ws_httk) and an empty
    // message for the second (w_xzfwq).
    ui->answerWindow(QStringLiteral("0"));
    choose(QStringLiteral("发送短信"));
    ui->answerWindow(ui::Message{});
    choose(QStringLiteral("选择服务器"));
    ASSERT_EQ(ui->count(Kind::Window), 2);
    EXPECT_EQ(ui->calls()[0].name, QStringLiteral("ws_httk"));
    // The window's string parameter is the chosen caption followed by a comma.
    EXPECT_EQ(ui->calls()[0].parm.stringparm, QStringLiteral("发送短信,"));
    EXPECT_EQ(ui->calls()[1].name, QStringLiteral("w_xzfwq"));

    // A frame command: the initial password refuses a plain employee.
    choose(QStringLiteral("员工初始密码"));
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(ui->boxes()[0].text, QStringLiteral("员工初始密码只能由总管或1号岗位的员工设置。"));
}

TEST_F(MenuSheetTest, HelpOnTheMenuSheetShowsTheContents) {
    openSheet(QStringLiteral("w_menu"));
    ui->answerWindow(ui::Message{});
    frame->menu()->item(QStringLiteral("m_h"))->trigger();
    ASSERT_EQ(ui->count(Kind::Window), 1);
    EXPECT_EQ(ui->calls()[0].name, QStringLiteral("w_help"));
    // The help window is opened with a long parameter of 0 when the menu sheet is active.
    EXPECT_EQ(ui->calls()[0].parm.longparm, 0);
}

TEST_F(MenuSheetTest, EscOnTheMenuSheetAsksToLeaveTheProgram) {
    auto* sheet = openSheet(QStringLiteral("w_menu"));
    // Queued as the answer to the exit confirmation box that Esc brings up.
    ui->answer(2);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(sheet, &esc);
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("退出确认"));
}

}  // namespace
