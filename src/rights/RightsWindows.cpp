#include "rights/RightsWindows.h"

#include "platform/ui/Service.h"
#include "rights/w_hszsl.h"
#include "rights/w_qxsz.h"
#include "rights/w_tzygb.h"
#include "rights/ws_httk.h"
#include "shared/Launcher.h"
#include "sheet/w_1_hs.h"

namespace rights {

void registerWindows() {
    ui::registerWindow(QStringLiteral("ws_httk"),
                       [](const QString&, ui::Message& parm, QWidget* parent) { return new ws_httk(parm, parent); });

    LaunchEntry send;
    send.kind = LaunchEntry::Kind::Window;
    send.group = QStringLiteral("短信");
    send.caption = QStringLiteral("发送短信");
    send.window = QStringLiteral("ws_httk");
    send.text = QStringLiteral("发送短信,");
    addLaunchEntry(send);

    // The window can give any post every right, so it asks for the right "权限设置" (word 2,
    // bit 0) itself: a window entry of the menu is opened without a check.
    ui::registerWindow(QStringLiteral("w_qxsz"), [](const QString&, ui::Message&, QWidget* parent) -> QWidget* {
        if (!holdsRight(2, 0)) {
            ui::messageBox(QStringLiteral("权限"), QStringLiteral("你无此权限."));
            return nullptr;
        }
        return new w_qxsz(parent);
    });
    LaunchEntry rights;
    rights.kind = LaunchEntry::Kind::Window;
    rights.group = QStringLiteral("权限");
    rights.caption = QStringLiteral("权限设置");
    rights.window = QStringLiteral("w_qxsz");
    addLaunchEntry(rights);

    // Opened only from the staff sheet, by a double click of the supervisor.
    sheet::registerSheet<w_hszsl>(QStringLiteral("w_hszsl"));

    // Saving and the other edit commands need the right "短信查询表" (word 2, bit 1).
    sheet::registerSheet<w_tzygb>(QStringLiteral("w_tzygb"));
    addLaunchEntry(sheetEntry(QStringLiteral("短信"), QStringLiteral("短信查询表"), QStringLiteral("w_tzygb"), 40, 2, 1));
}

}  // namespace rights
