#pragma once
#include "app/AppWindows.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "shared/Globals.h"
#include "shared/Launcher.h"

#include <gtest/gtest.h>

namespace testapp {

// The application's windows over the demo rows on sqlca, with the supervisor of store 22 working
// on station 1. The launch entries are the application's own until clearLaunchEntries().
inline void setUpDemo() {
    ASSERT_TRUE(db::sqlca().runScript(db::Schema::demoScript())) << db::sqlca().sqlerrtext.toStdString();
    clearLaunchEntries();
    app::registerWindows();
    g().g_yxh = 1;
    g().g_szg = 1;
    g().g_jh = 1;
    g().g_dy = 22;
    g().g_jfm = QStringLiteral("示范超市");
}

}  // namespace testapp
