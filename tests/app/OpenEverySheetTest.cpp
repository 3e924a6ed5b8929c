// Every sheet the application registers opens on the demo database: its grid definition loads,
// it retrieves, its activation runs and its print form loads, with no message for the user.
#include "app/AppWindows.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/grid/PrintForm.h"
#include "platform/ui/Service.h"
#include "shared/Globals.h"
#include "shared/Launcher.h"
#include "sheet/w_1_hs.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class OpenEverySheetTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        ASSERT_TRUE(db::sqlca().runScript(db::Schema::demoScript())) << db::sqlca().sqlerrtext.toStdString();
        clearLaunchEntries();
        app::registerWindows();
        g().g_yxh = 1;
        g().g_szg = 1;
        g().g_jh = 1;
        g().g_dy = 22;
        g().g_jfm = QStringLiteral("示范超市");
    }
    void TearDown() override { clearLaunchEntries(); }

    // Opens a sheet as the launcher would, with editing allowed; null when it is no sheet.
    std::unique_ptr<w_1_hs> open(const QString& window, s_w0 parm) {
        parm.q1 = true;
        parm.q2 = true;
        ui::Message m;
        m.powerobjectparm = parm;
        return std::unique_ptr<w_1_hs>(qobject_cast<w_1_hs*>(ui::createWindow(window, m, nullptr)));
    }

    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};
};

TEST_P(OpenEverySheetTest, LaunchedAndChildSheetsOpenRetrieveActivateAndPrint) {
    QList<QPair<QString, s_w0>> sheets;
    for (const LaunchEntry& e : launchEntries())
        if (e.kind == LaunchEntry::Kind::Sheet)
            sheets.append({e.window, e.parm});
    // Sheets that other windows open with an owner in the parameter.
    for (const char* child : {"ws_sp1_1", "w_djsh", "w_spt0", "w_hskken", "w_hsdkb", "w_hszsl"}) {
        s_w0 parm;
        parm.lsh = 1;
        sheets.append({QString::fromLatin1(child), parm});
    }
    ASSERT_GE(sheets.size(), 15);

    for (const auto& [window, parm] : sheets) {
        SCOPED_TRACE(window.toStdString());
        ASSERT_TRUE(ui::hasWindow(window));
        auto sheet = open(window, parm);
        ASSERT_TRUE(sheet);
        EXPECT_GT(sheet->dw_1->columnCount(), 0);
        EXPECT_GE(sheet->dw_1->rowCount(), 0);
        g().g_ori.clear();
        sheet->activate();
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

BACKOFFICE_BOTH_BACKENDS(OpenEverySheetTest);

}  // namespace
