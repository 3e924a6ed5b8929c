/*
 * Checks the frame's menu: the bar and toolbar as built, the shortcuts, how each command reaches
 * the active sheet, and what exit, the switch, window arrangement and the about box do. Each test
 * gets a new frame with a scripted UI service and a settings folder, so boxes, answers and started
 * programs are recorded instead of shown. The fixture's open() adds a sheet as a sub window and
 * makes it the active one, so the sheet opened last takes the routed events unless a test
 * activates another. kRouted is shared by the tests that click every routed item.
 */
#include "RecordingSheet.h"
#include "frame/m_menu.h"
#include "frame/w_m_mdi.h"
#include "platform/ui/Events.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestSettings.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

using Kind = ui::ScriptedService::Kind;

// Items that hand an event to the active sheet, and the event.
const QList<QPair<QString, QString>> kRouted{
    {"m_top", "ue_tofirst"},   {"m_up", "ue_uppage"}, {"m_next", "ue_dwpage"},       {"m_last", "ue_toend"},
    {"m_insert", "ue_insert"}, {"m_d", "ue_delete"},  {"m_save", "ue_save"},         {"m_print", "ue_print"},
    {"m_xz", "ue_xz"},         {"m_sign", "ue_sign"}, {"m_retrieve", "ue_retrieve"}, {"m_sz", "ue_sz"},
    {"m_query", "ue_where"},   {"m_rate", "ue_rate"}, {"m_resign", "ue_resign"},     {"m_hfqbl", "ue_hfqbl"},
    {"m_fax", "ue_print"},     {"m_h", "ue_help"},
};

// Members are built in declaration order, so the scripted service and the settings folder exist
// before the frame is constructed.
class MenuTest : public ::testing::Test {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    w_m_mdi frame{QStringLiteral("后台")};

    m_menu& menu() { return *frame.menu(); }
    // ASSERT_TRUE in a void helper returns only from click(); a missing item fails the test, but
    // the test goes on.
    void click(const QString& item) {
        QAction* a = menu().item(item);
        ASSERT_TRUE(a) << item.toStdString();
        a->trigger();
    }
    // WA_DeleteOnClose makes a closed sub window and its sheet go away, so a closed sheet drops
    // out of subWindowList().
    template <class Sheet>
    Sheet* open() {
        auto* sheet = new Sheet;
        QMdiSubWindow* sub = frame.mdi_1()->addSubWindow(sheet);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        frame.mdi_1()->setActiveSubWindow(sub);
        return sheet;
    }
};

TEST_F(MenuTest, BarToolbarAndShortcutsAreAsDesigned) {
    QStringList bar;
    for (QAction* a : frame.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"翻页(&P)", "记录(&R)", "集合(&J)", "工具(&T)", "窗口(&W)", "退出(&E)", "帮助(&H)",
                                "[基本]", "Home_快查键", "关于"}));

    // 23 buttons in six groups.
    QStringList groups{QString()};
    int buttons = 0;
    for (QAction* a : menu().toolbar()->actions()) {
        if (a->isSeparator()) {
            groups << QString();
            continue;
        }
        ++buttons;
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        groups.last() += a->iconText() + QLatin1Char('|');
    }
    EXPECT_EQ(buttons, 23);
    EXPECT_EQ(groups, (QStringList{"首页(F11)|前页|后页|末页(F12)|", "增加(Ins)|删除(Alt+Del)|",
                                   "存盘(F1)|打印(F2)|下载(F3)|签名(F4)|重取(F5)|上载(F6)|",
                                   "万能查询器(F7)|率(F8)|反签|恢复全部列|计算器(F9)|日期/时间(F10)|传真|",
                                   "层叠|平铺|排列|", "退出(Esc)|"}));

    const QList<QPair<QString, QKeySequence>> keys{
        {"m_top", QKeySequence(Qt::Key_F11)},
        {"m_last", QKeySequence(Qt::Key_F12)},
        {"m_insert", QKeySequence(Qt::Key_Insert)},
        {"m_d", QKeySequence(Qt::ALT | Qt::Key_Delete)},
        {"m_save", QKeySequence(Qt::Key_F1)},
        {"m_print", QKeySequence(Qt::Key_F2)},
        {"m_jsq", QKeySequence(Qt::Key_F9)},
        {"m_rqsj", QKeySequence(Qt::Key_F10)},
        {"m_up", QKeySequence()},
        {"m_next", QKeySequence()},
        {"m_exit", QKeySequence()},
    };
    for (const auto& [item, key] : keys)
        EXPECT_EQ(menu().item(item)->shortcut(), key) << item.toStdString();
    // No action under the menu may take plain Delete; deleting a row is bound to Alt+Del only.
    for (QAction* a : menu().findChildren<QAction*>())
        EXPECT_NE(a->shortcut(), QKeySequence(Qt::Key_Delete)) << a->objectName().toStdString();
    EXPECT_EQ(menu().item("m_d")->text(), QStringLiteral("删除\tAlt+Del"));
    // The menu bar shows the exit entry's text; its picture is on the toolbar only.
    EXPECT_TRUE(menu().item("m_exit")->icon().isNull());
}

// With no sheet open, the routed commands, exit, the switch, Home and cascade must not change
// g_btt or open any box. The calculator and date/time items still start the default programs,
// because no settings file names others.
TEST_F(MenuTest, WithoutASheetCommandsDoNothingAndTheProgramsStillStart) {
    g().g_btt = 5;
    for (const auto& [item, event] : kRouted)
        click(item);
    click("m_exit");
    click("m_zc");
    click("m_home_");
    click("m_wcd");
    EXPECT_EQ(g().g_btt, 5);
    EXPECT_EQ(menu().item("m_zc")->text(), QStringLiteral("[基本]"));
    EXPECT_TRUE(g().g_zc);
    EXPECT_TRUE(ui->calls().isEmpty());

    click("m_jsq");
    click("m_rqsj");
    ASSERT_EQ(ui->count(Kind::Run), 2);
    EXPECT_EQ(ui->calls()[0].name, QStringLiteral("gnome-calculator"));
    EXPECT_EQ(ui->calls()[1].name, QStringLiteral("gnome-control-center datetime"));
}

TEST_F(MenuTest, ProgramsComeFromTheSettings) {
    // The [programs] section overrides the defaults, and its whole command line, arguments
    // included, is what gets run.
    folder.write(QStringLiteral("[programs]\ncalculator=xcalc -rpn\ndatetime=timedatectl\n"));
    // With running refused, calls() still records both attempts, but nothing is shown.
    ui->allowRun(false);  // a program that cannot start says nothing
    click("m_jsq");
    click("m_rqsj");
    ASSERT_EQ(ui->calls().size(), 2);
    EXPECT_EQ(ui->calls()[0].name, QStringLiteral("xcalc -rpn"));
    EXPECT_EQ(ui->calls()[1].name, QStringLiteral("timedatectl"));
}

// Two sheets are open and only the one opened last takes events; `first` must see none.
TEST_F(MenuTest, CommandsGoToTheActiveSheetPrintAndFaxSetTheirFlag) {
    RecordingSheet* first = open<RecordingSheet>();
    RecordingSheet* active = open<RecordingSheet>();
    g().g_btt = 5;
    QStringList expected;
    for (const auto& [item, event] : kRouted) {
        click(item);
        expected << event;
    }
    EXPECT_EQ(active->events, expected);
    EXPECT_TRUE(first->events.isEmpty());
    // m_print and m_fax both send ue_print. indexOf finds the one sent by m_print and lastIndexOf
    // the one sent by m_fax. btt is read at those positions, so print sees 0 and fax sees 1; g_btt
    // ends at 1 because m_h comes after m_fax.
    const int print = static_cast<int>(expected.indexOf("ue_print"));
    const int fax = static_cast<int>(expected.lastIndexOf("ue_print"));
    EXPECT_EQ(active->btt[print], 0);
    EXPECT_EQ(active->btt[fax], 1);
    EXPECT_EQ(g().g_btt, 1);
    EXPECT_TRUE(ui->calls().isEmpty());

    // A sheet without the events ignores them.
    open<PlainSheet>();
    for (const auto& [item, event] : kRouted)
        click(item);
    EXPECT_EQ(active->events.size(), expected.size());
}

// Exit closes an ordinary sheet, or a sheet derived from w_menu, directly without asking. Only on
// w_menu itself does it ask to leave the program.
TEST_F(MenuTest, ExitClosesTheSheetOrTheFrameOnTheMenuSheet) {
    auto* other = open<RecordingSheet>();
    click("m_exit");
    EXPECT_EQ(other->closes, 1);
    EXPECT_EQ(frame.mdi_1()->subWindowList().size(), 0);
    EXPECT_TRUE(ui->calls().isEmpty());

    // A sheet that only inherits from the menu sheet is closed like any sheet.
    auto* copy = open<w_menu_copy>();
    click("m_exit");
    EXPECT_EQ(copy->closes, 1);
    EXPECT_TRUE(ui->calls().isEmpty());

    // On the menu sheet the frame's exit confirmation decides; Cancel keeps everything.
    frame.show();
    auto* menuSheet = open<w_menu>();
    // The scripted answer 2 is also the box's default button, as checked below, so the frame and
    // the menu sheet stay.
    ui->answer(2);
    click("m_exit");
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("退出确认"));
    EXPECT_EQ(ui->boxes()[0].text, QStringLiteral("真要退出系统吗？"));
    EXPECT_EQ(ui->boxes()[0].defaultButton, 2);
    EXPECT_EQ(menuSheet->closes, 0);
    EXPECT_TRUE(frame.isVisible());

    // A refusing sheet keeps the sheet open.
    menuSheet->refuseClose = true;
    auto* refusing = open<RecordingSheet>();
    refusing->refuseClose = true;
    click("m_exit");
    EXPECT_EQ(refusing->closes, 1);
    // closes counts close attempts: the refusing sheet was asked once and stayed. Both it and the
    // menu sheet remain.
    EXPECT_EQ(frame.mdi_1()->subWindowList().size(), 2);
}

// m_zc toggles g_zc and its label only while w_menu itself is active. On any other sheet, a copy
// of w_menu included, it leaves both as they are.
TEST_F(MenuTest, SwitchWorksOnlyOnTheMenuSheet) {
    open<RecordingSheet>();
    click("m_zc");
    EXPECT_TRUE(g().g_zc);
    EXPECT_EQ(menu().item("m_zc")->text(), QStringLiteral("[基本]"));

    open<w_menu_copy>();
    click("m_zc");
    EXPECT_TRUE(g().g_zc);

    open<w_menu>();
    click("m_zc");
    EXPECT_FALSE(g().g_zc);
    EXPECT_EQ(menu().item("m_zc")->text(), QStringLiteral("<扩展>"));
    click("m_zc");
    EXPECT_TRUE(g().g_zc);
    EXPECT_EQ(menu().item("m_zc")->text(), QStringLiteral("[基本]"));
}

// A sheet put away as an icon leaves the commands to the sheet in view behind it, as the
// highlighted title of that sheet says: the switch works on the menu sheet at once.
TEST_F(MenuTest, MinimisingASheetMakesTheSheetBehindItActive) {
    // The frame must be shown and sized for minimising to change which sub window is active.
    // processEvents lets the MDI area handle the change before activeSheet() is read.
    frame.resize(800, 600);
    frame.show();
    auto* menuSheet = open<w_menu>();
    auto* sheet = open<RecordingSheet>();
    open<RecordingSheet>()->parentWidget()->showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(frame.activeSheet(), sheet);
    sheet->parentWidget()->showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(frame.activeSheet(), menuSheet);
    // Clicking twice restores g_zc, so later steps start from the same state.
    click("m_zc");
    EXPECT_FALSE(g().g_zc);
    click("m_zc");
    // With every sheet an icon, the last one put away stays the active one.
    menuSheet->parentWidget()->showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(frame.activeSheet(), menuSheet);
}

// The first two clicks come with no sheet open and must do nothing harmful.
TEST_F(MenuTest, ArrangementWorksWithOrWithoutAnActiveSheet) {
    click("m_wpl");
    click("m_wpp");
    frame.resize(800, 600);
    frame.show();
    open<RecordingSheet>();
    open<RecordingSheet>();
    click("m_wpp");
    // After m_wpp every sub window covers the whole viewport.
    const QRect area = frame.mdi_1()->viewport()->rect();
    for (QMdiSubWindow* sub : frame.mdi_1()->subWindowList())
        EXPECT_EQ(sub->geometry(), area);
    click("m_wpl");
    const auto subs = frame.mdi_1()->subWindowList();
    // m_wpl lays the two sheets out without overlap.
    EXPECT_FALSE(subs[0]->geometry().intersects(subs[1]->geometry()));
    // Cascading sheets that have only been shown maximised gives each one a usable size.
    for (QMdiSubWindow* sub : subs)
        sub->showMaximized();
    click("m_wcd");
    EXPECT_NE(subs[0]->geometry().topLeft(), subs[1]->geometry().topLeft());

    // The sheets are cascaded as they lie on each other: each one lower right of the one under it,
    // the active one in front.
    open<RecordingSheet>();
    frame.mdi_1()->setActiveSubWindow(subs[0]);
    click("m_wcd");
    // StackingOrder lists from the bottom up, so the last entry is the one in front.
    const auto stacked = frame.mdi_1()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stacked.size(), 3);
    EXPECT_EQ(stacked.last(), subs[0]);
    EXPECT_EQ(frame.mdi_1()->activeSubWindow(), subs[0]);
    // Each window lies strictly lower than the one under it and no further left.
    for (int i = 1; i < stacked.size(); ++i) {
        EXPECT_GT(stacked[i]->y(), stacked[i - 1]->y());
        EXPECT_GE(stacked[i]->x(), stacked[i - 1]->x());
    }
    // The cascade ends any maximised state and keeps each sheet inside the area, at least half its
    // width and height.
    for (QMdiSubWindow* sub : frame.mdi_1()->subWindowList()) {
        EXPECT_FALSE(sub->isMaximized());
        EXPECT_TRUE(area.contains(sub->geometry()));
        EXPECT_GE(sub->width(), area.width() / 2);
        EXPECT_GE(sub->height(), area.height() / 2);
    }
}

// The about item gives exactly one box, with the information icon and only OK.
TEST_F(MenuTest, AboutShowsOneNeutralBox) {
    click("m_关于");
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("关于"));
    EXPECT_EQ(ui->boxes()[0].icon, ui::Icon::Information);
    EXPECT_EQ(ui->boxes()[0].buttons, ui::Buttons::OK);
}

// The globals point at this fixture's frame, so code that reaches the frame or menu through g()
// acts on it.
TEST_F(MenuTest, TheGlobalsNameTheFrameAndItsMenu) {
    EXPECT_EQ(g().w_m_mdi, &frame);
    EXPECT_EQ(g().m_menu, frame.menu());
    // The sheets' Esc reaches the exit item by name.
    auto* sheet = open<RecordingSheet>();
    // triggerEvent on the menu by the event name "m_exit_clicked" runs the same exit as the item.
    EXPECT_EQ(ui::triggerEvent(g().m_menu, "m_exit_clicked"), 1);
    EXPECT_EQ(sheet->closes, 1);
    // So does the toolbar's exit button.
    auto* next = open<RecordingSheet>();
    // The last toolbar action is the exit button, as the last group "退出(Esc)" shows.
    menu().toolbar()->actions().last()->trigger();
    EXPECT_EQ(next->closes, 1);
}

}  // namespace
