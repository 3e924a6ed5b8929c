#include "staffdata/StaffDataWindows.h"

#include "shared/Launcher.h"
#include "staffdata/w_6_yg.h"
#include "staffdata/w_7_gw.h"
#include "staffdata/w_8_bmgz.h"
#include "staffdata/w_11_hl.h"
#include "staffdata/w_15_zd.h"
#include "staffdata/w_10_fs.h"
#include "staffdata/w_yblb.h"
#include "staffdata/ws_xz.h"

namespace staffdata {

void registerWindows() {
    sheet::registerSheet<w_6_yg>(QStringLiteral("w_6_yg"));

    // Editing needs the post's right "员工信息表" (word 0, bit 0). The opening adds 1 to tbh, so
    // the sheet's layouts and help topic go by its number 6.
    LaunchEntry staff;
    staff.group = QStringLiteral("员工与组织");
    staff.caption = QStringLiteral("员工信息表");
    staff.window = QStringLiteral("w_6_yg");
    staff.parm.tbh = 5;
    staff.rightWord = 0;
    staff.rightBit = 0;
    addLaunchEntry(staff);

    sheet::registerSheet<w_7_gw>(QStringLiteral("w_7_gw"));
    // Layouts and help topic by number 7; editing needs word 0, bit 1.
    LaunchEntry posts;
    posts.group = QStringLiteral("员工与组织");
    posts.caption = QStringLiteral("员工岗位表");
    posts.window = QStringLiteral("w_7_gw");
    posts.parm.tbh = 6;
    posts.rightWord = 0;
    posts.rightBit = 1;
    addLaunchEntry(posts);

    sheet::registerSheet<w_8_bmgz>(QStringLiteral("w_8_bmgz"));
    // Layouts and help topic by number 8; editing needs word 0, bit 2.
    LaunchEntry departments;
    departments.group = QStringLiteral("员工与组织");
    departments.caption = QStringLiteral("部门信息表");
    departments.window = QStringLiteral("w_8_bmgz");
    departments.parm.tbh = 7;
    departments.rightWord = 0;
    departments.rightBit = 2;
    addLaunchEntry(departments);

    sheet::registerSheet<w_11_hl>(QStringLiteral("w_11_hl"));
    // Layouts and help topic by number 11; editing needs word 0, bit 5.
    LaunchEntry currencies;
    currencies.group = QStringLiteral("员工与组织");
    currencies.caption = QStringLiteral("汇率信息表");
    currencies.window = QStringLiteral("w_11_hl");
    currencies.parm.tbh = 10;
    currencies.rightWord = 0;
    currencies.rightBit = 5;
    addLaunchEntry(currencies);

    sheet::registerSheet<w_15_zd>(QStringLiteral("w_15_zd"));
    // Layouts and help topic by number 15; editing needs word 0, bit 6.
    LaunchEntry stations;
    stations.group = QStringLiteral("员工与组织");
    stations.caption = QStringLiteral("站点信息表");
    stations.window = QStringLiteral("w_15_zd");
    stations.parm.tbh = 14;
    stations.rightWord = 0;
    stations.rightBit = 6;
    addLaunchEntry(stations);

    sheet::registerSheet<w_yblb>(QStringLiteral("w_yblb"));
    // Layouts and help topic by number 17; editing needs word 0, bit 7.
    LaunchEntry ratios;
    ratios.group = QStringLiteral("员工与组织");
    ratios.caption = QStringLiteral("月比率设置表");
    ratios.window = QStringLiteral("w_yblb");
    ratios.parm.tbh = 16;
    ratios.rightWord = 0;
    ratios.rightBit = 7;
    addLaunchEntry(ratios);

    sheet::registerSheet<w_10_fs>(QStringLiteral("w_10_fs"));
    // Opens on the account kinds and periods (codes 1 to 75); layouts and help topic by number
    // 10; editing needs word 0, bit 3.
    LaunchEntry methods;
    methods.group = QStringLiteral("员工与组织");
    methods.caption = QStringLiteral("方式信息表");
    methods.window = QStringLiteral("w_10_fs");
    methods.parm.tbh = 9;
    methods.parm.lsh = 0;
    methods.parm.jt = 75;
    methods.rightWord = 0;
    methods.rightBit = 3;
    addLaunchEntry(methods);

    sheet::registerSheet<ws_xz>(QStringLiteral("ws_xz"));
    // Opens on the department natures (list 0); layouts and help topic by number 9; editing
    // needs word 0, bit 4.
    LaunchEntry natures;
    natures.group = QStringLiteral("员工与组织");
    natures.caption = QStringLiteral("性质信息表");
    natures.window = QStringLiteral("ws_xz");
    natures.parm.tbh = 8;
    natures.rightWord = 0;
    natures.rightBit = 4;
    addLaunchEntry(natures);
}

}  // namespace staffdata
