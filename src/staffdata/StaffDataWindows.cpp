/*
 * Eight sheet classes go into the window registry under their names, and then one launch entry
 * each is added under a single group. The launch entries name the windows by the same strings used
 * for registration, so renaming a sheet means changing both strings. The launch order differs from
 * the registration order.
 */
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
    sheet::registerSheet<w_7_gw>(QStringLiteral("w_7_gw"));
    sheet::registerSheet<w_8_bmgz>(QStringLiteral("w_8_bmgz"));
    sheet::registerSheet<w_11_hl>(QStringLiteral("w_11_hl"));
    sheet::registerSheet<w_15_zd>(QStringLiteral("w_15_zd"));
    sheet::registerSheet<w_yblb>(QStringLiteral("w_yblb"));
    sheet::registerSheet<w_10_fs>(QStringLiteral("w_10_fs"));
    sheet::registerSheet<ws_xz>(QStringLiteral("ws_xz"));

    // Editing each list needs the post's right of the same name in word 0 of the permission words.
    const QString group = QStringLiteral("员工与组织");
    // The last argument runs from 0 to 7 across the eight entries in launch order, not in
    // registration order.
    addLaunchEntry(sheetEntry(group, QStringLiteral("员工信息表"), QStringLiteral("w_6_yg"), 5, 0, 0));
    addLaunchEntry(sheetEntry(group, QStringLiteral("员工岗位表"), QStringLiteral("w_7_gw"), 6, 0, 1));
    addLaunchEntry(sheetEntry(group, QStringLiteral("部门信息表"), QStringLiteral("w_8_bmgz"), 7, 0, 2));
    // Opens on the account kinds and periods (codes 1 to 75).
    LaunchEntry methods = sheetEntry(group, QStringLiteral("方式信息表"), QStringLiteral("w_10_fs"), 9, 0, 3);
    // These are the same lsh and jt that w_10_fs sets when its drop-down picks the kinds and
    // periods. The sheet therefore opens on that view, although its drop-down shows no entry until
    // one is picked.
    methods.parm.lsh = 0;
    methods.parm.jt = 75;
    addLaunchEntry(methods);
    // Opens on the department natures (list 0).
    addLaunchEntry(sheetEntry(group, QStringLiteral("性质信息表"), QStringLiteral("ws_xz"), 8, 0, 4));
    addLaunchEntry(sheetEntry(group, QStringLiteral("汇率信息表"), QStringLiteral("w_11_hl"), 10, 0, 5));
    addLaunchEntry(sheetEntry(group, QStringLiteral("站点信息表"), QStringLiteral("w_15_zd"), 14, 0, 6));
    addLaunchEntry(sheetEntry(group, QStringLiteral("月比率设置表"), QStringLiteral("w_yblb"), 16, 0, 7));
}

}  // namespace staffdata
