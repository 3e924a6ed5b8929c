// Every sheet the application registers opens on the demo database: its grid definition loads,
// it retrieves, its activation runs and its print form loads, with no message for the user; and
// every event the menus trigger is there to run.
#include "DemoApp.h"
#include "frame/m_menu.h"
#include "frame/w_m_mdi.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/PrintForm.h"
#include "platform/ui/Events.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"
#include "shared/Launcher.h"
#include "sheet/m_pome.h"
#include "sheet/w_1_hs.h"
#include "support/ScriptedUi.h"
#include "support/SheetFrame.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class OpenEverySheetTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        testapp::setUpDemo();
        if (HasFatalFailure())
            return;
    }
    void TearDown() override { clearLaunchEntries(); }

    // Opens a sheet in the frame as the launcher would, with editing allowed.
    testframe::SheetHandle<w_1_hs> open(const QString& window, s_w0 parm) {
        parm.q1 = true;
        parm.q2 = true;
        return frame.open<w_1_hs>(window, parm);
    }

    // The launched sheets, and those that other windows open with an owner in the parameter.
    static QList<QPair<QString, s_w0>> sheets() {
        QList<QPair<QString, s_w0>> all;
        for (const LaunchEntry& e : launchEntries())
            if (e.kind == LaunchEntry::Kind::Sheet)
                all.append({e.window, e.parm});
        for (const char* child : {"ws_sp1_1", "w_djsh", "w_spt0", "w_hskken", "w_hsdkb", "w_hszsl"}) {
            s_w0 parm;
            parm.lsh = 1;
            all.append({QString::fromLatin1(child), parm});
        }
        return all;
    }

    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};
    testframe::SheetFrame frame;
};

TEST_P(OpenEverySheetTest, LaunchedAndChildSheetsOpenRetrieveActivateAndPrint) {
    const QList<QPair<QString, s_w0>> sheets = OpenEverySheetTest::sheets();
    ASSERT_GE(sheets.size(), 15);

    for (const auto& [window, parm] : sheets) {
        SCOPED_TRACE(window.toStdString());
        ASSERT_TRUE(ui::hasWindow(window));
        auto sheet = open(window, parm);
        ASSERT_TRUE(sheet);
        EXPECT_GT(sheet->dw_1->columnCount(), 0);
        EXPECT_GE(sheet->dw_1->rowCount(), 0);
        // The frame activated the sheet it opened: its name, title and starting SELECT are set.
        EXPECT_FALSE(sheet->i_bbm.isEmpty());
        EXPECT_EQ(sheet->windowTitle(), g().g_jfm + sheet->i_bbm + sheet->i_j.s);
        EXPECT_EQ(g().g_ori, sheet->orii);
        EXPECT_TRUE(ui->boxes().isEmpty()) << ui->boxes().value(0).title.toStdString() << " "
                                           << ui->boxes().value(0).text.toStdString();
        ui->clear();
        // Its print form (or the plain one) loads with every nested report; a sheet with an
        // opening of its own names its grid all the same.
        grid::PrintForm form;
        EXPECT_TRUE(form.setForm(sheet->i_cl0.xdwn + QStringLiteral("_c"))) << sheet->i_cl0.xdwn.toStdString();
        EXPECT_TRUE(form.lastError().isEmpty()) << form.lastError().toStdString();
    }
}

// A command whose event no sheet has would do nothing without a word: the frame's menu hands its
// event to whichever sheet is active, so some sheet has it; the pop-up column menu hands its
// event to the sheet it belongs to, so every sheet has it.
TEST_P(OpenEverySheetTest, EveryEventTheMenusTriggerExists) {
    w_m_mdi frame{QStringLiteral("后台")};
    QSet<QString> menuEvents;
    for (const QAction* a : frame.menu()->findChildren<QAction*>())
        if (!a->data().toString().isEmpty())
            menuEvents.insert(a->data().toString());
    QWidget owner;
    m_pome pome(&owner);
    QSet<QString> columnEvents;
    for (const QAction* a : pome.m_pm1()->actions())
        columnEvents.insert(a->data().toString());
    EXPECT_EQ(menuEvents.size(), 17);
    EXPECT_EQ(columnEvents.size(), 7);
    EXPECT_EQ((menuEvents | columnEvents).size(), 23);

    QSet<QString> onSomeSheet;
    for (const auto& [window, parm] : sheets()) {
        SCOPED_TRACE(window.toStdString());
        auto sheet = open(window, parm);
        ASSERT_TRUE(sheet);
        for (const QString& e : columnEvents)
            EXPECT_TRUE(ui::hasEvent(sheet.get(), e)) << e.toStdString();
        for (const QString& e : menuEvents)
            if (ui::hasEvent(sheet.get(), e))
                onSomeSheet.insert(e);
    }
    for (const QString& e : menuEvents)
        EXPECT_TRUE(onSomeSheet.contains(e)) << e.toStdString();
}

BACKOFFICE_BOTH_BACKENDS(OpenEverySheetTest);

}  // namespace
