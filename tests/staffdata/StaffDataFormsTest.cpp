// What the monthly ratio and code list sheets bring besides their scripts: print forms and their
// entries in the window registry and the menu sheet.
#include "platform/grid/Definition.h"
#include "platform/ui/Service.h"
#include "shared/Launcher.h"
#include "staffdata/StaffDataWindows.h"

#include <gtest/gtest.h>

namespace {

// For each of the three grids, the grid itself must load with columns, and its _c print form must
// load without error and nest exactly one report object, named aaa, whose text is the grid's name.
TEST(StaffDataPrintForms, EachFormLoadsAndNestsItsGridAsAaa) {
    for (const char* grid : {"d_yblb", "dw_10_fs", "dw_9_xz"}) {
        SCOPED_TRACE(grid);
        const QString name = QString::fromLatin1(grid);
        QString error;
        ASSERT_FALSE(grid::Definition::load(name, &error).columns.isEmpty()) << error.toStdString();
        const grid::Definition form = grid::Definition::load(name + QStringLiteral("_c"), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        QStringList nested;
        for (const grid::GridObject& o : form.objects)
            if (o.kind == grid::GridObject::Report)
                nested << o.name + QLatin1Char('=') + o.text;
        EXPECT_EQ(nested, QStringList{QStringLiteral("aaa=") + name});
    }
}

// registerWindows must make each window openable by name and add exactly one launch entry per
// window with the given caption, lsh and jt. Entries are cleared before and after so that no other
// test sees them.
TEST(StaffDataRegistration, TheSheetsOpenByNameFromTheMenuSheet) {
    clearLaunchEntries();
    staffdata::registerWindows();
    struct Case {
        const char* window;
        const char* caption;
        long lsh;
        int jt;
    };
    const Case cases[] = {
        {"w_yblb", "月比率设置表", 0, 0},
        {"w_10_fs", "方式信息表", 0, 75},
        {"ws_xz", "性质信息表", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const QString window = QString::fromLatin1(c.window);
        EXPECT_TRUE(ui::hasWindow(window));
        int found = 0;
        for (const LaunchEntry& e : launchEntries()) {
            if (e.window != window)
                continue;
            ++found;
            EXPECT_EQ(e.caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(e.parm.lsh, c.lsh);
            EXPECT_EQ(e.parm.jt, c.jt);
            // Only the sign of rightWord is checked here.
            EXPECT_GE(e.rightWord, 0);
        }
        EXPECT_EQ(found, 1);
    }
    clearLaunchEntries();
}

}  // namespace
