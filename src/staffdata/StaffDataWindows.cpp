#include "staffdata/StaffDataWindows.h"

#include "shared/Launcher.h"
#include "staffdata/w_6_yg.h"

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
}

}  // namespace staffdata
