// The staff sheet's query and print commands reach the application's real condition and print
// windows, with the records that those windows expect.
#include "DemoApp.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/PrintForm.h"
#include "platform/ui/Events.h"
#include "platform/ui/Service.h"
#include "print/w_dwprint.h"
#include "query/w_tj.h"
#include "shared/Globals.h"
#include "shared/Launcher.h"
#include "sheet/w_1_hs.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/SheetFrame.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

class StaffSheetWindowsTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        testapp::setUpDemo();
        if (HasFatalFailure())
            return;
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = 5;
        sheet = frame.open<w_1_hs>(QStringLiteral("w_6_yg"), parm);
        ASSERT_TRUE(sheet);
    }
    void TearDown() override {
        sheet.reset();
        clearLaunchEntries();
    }

    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};
    testframe::SheetFrame frame;
    testframe::SheetHandle<w_1_hs> sheet;
};

TEST_P(StaffSheetWindowsTest, QueryAndPrintOpenTheRealWindows) {
    const long long staff = sheet->dw_1->rowCount();
    ASSERT_GT(staff, 0);

    // The condition window gets the sheet's four query fields; querying with no condition
    // reads every employee again once the user has confirmed it.
    QStringList opened;
    ui->driveWindows([&](QWidget* window, ui::Message&) {
        opened << ui::className(window);
        auto* w = qobject_cast<w_tj*>(window);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->i_j.c, (QStringList{"gw#", "yx#", "xm", "ysn"}));
        w->cb_1_clicked();
    });
    ui->answer(1);
    frame.command("m_query");
    EXPECT_FALSE(ui->pending());
    EXPECT_TRUE(g().g_nsql.isEmpty());
    EXPECT_EQ(sheet->dw_1->rowCount(), staff);

    // The print window gets the staff print form keyed by the sheet number the opening made.
    ui->driveWindows([&](QWidget* window, ui::Message&) {
        opened << ui::className(window);
        auto* w = qobject_cast<w_dwprint*>(window);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->i_col1.xdwn, QStringLiteral("dw_6_yg"));
        EXPECT_EQ(w->i_col1.tbh, 6);
        EXPECT_TRUE(w->i_col1.bbm.startsWith(QStringLiteral("员工信息表")));
        ASSERT_TRUE(w->printout);
        grid::DataStore* rows = w->printout->report(QStringLiteral("aaa"));
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->rowCount(), staff);
    });
    frame.command("m_print");
    EXPECT_EQ(opened, (QStringList{"w_tj", "w_dwprint"}));
    EXPECT_EQ(ui->boxes().size(), 1);
}

BACKOFFICE_BOTH_BACKENDS(StaffSheetWindowsTest);

}  // namespace
