#include "rights/RightsWindows.h"

#include "platform/ui/Service.h"
#include "rights/ws_httk.h"
#include "shared/Launcher.h"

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
}

}  // namespace rights
