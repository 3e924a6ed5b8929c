/*
 * Registers the frame's one window with the window registry and adds the frame's entries to the
 * launch list under a single group. Three of the entries are events the frame handles, and one is
 * a window opened by its registered name.
 */
#include "frame/FrameWindows.h"

#include "frame/w_xzfwq.h"
#include "platform/ui/Service.h"
#include "shared/Launcher.h"

namespace frame {
namespace {

const QString kGroup = QStringLiteral("系统");

void addFrameEvent(const QString& caption, const char* event, bool basic) {
    LaunchEntry e;
    e.kind = LaunchEntry::Kind::FrameEvent;
    e.group = kGroup;
    e.caption = caption;
    // A frame event carries the event's name in the window field; the window entry below carries
    // the registered window name there instead.
    e.window = QString::fromLatin1(event);
    e.basic = basic;
    addLaunchEntry(e);
}

}  // namespace

void registerWindows() {
    ui::registerWindow(QStringLiteral("w_xzfwq"),
                       [](const QString&, ui::Message& parm, QWidget* parent) { return new w_xzfwq(parm, parent); });

    addFrameEvent(QStringLiteral("修改本人密码"), "ue_xgbrmm", true);
    addFrameEvent(QStringLiteral("员工初始密码"), "ue_ygcsmm", false);
    addFrameEvent(QStringLiteral("本机机号设置"), "ue_bjjhsz", false);
    LaunchEntry servers;
    servers.kind = LaunchEntry::Kind::Window;
    servers.group = kGroup;
    servers.caption = QStringLiteral("选择服务器");
    servers.window = QStringLiteral("w_xzfwq");
    servers.basic = false;
    addLaunchEntry(servers);
}

}  // namespace frame
