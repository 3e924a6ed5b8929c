/*
 * Makes the three print windows openable by name through the window registry and adds a menu entry
 * for the colour window. w_setcolor ignores the message it is opened with; the other two windows
 * are handed it.
 */
#include "print/PrintWindows.h"

#include "platform/ui/Service.h"
#include "print/w_disppic.h"
#include "print/w_dwprint.h"
#include "print/w_setcolor.h"
#include "shared/Launcher.h"

namespace print {

void registerWindows() {
    ui::registerWindow(QStringLiteral("w_dwprint"),
                       [](const QString&, ui::Message& parm, QWidget* parent) { return new w_dwprint(parm, parent); });
    ui::registerWindow(QStringLiteral("w_setcolor"),
                       [](const QString&, ui::Message&, QWidget* parent) { return new w_setcolor(parent); });
    ui::registerWindow(QStringLiteral("w_disppic"),
                       [](const QString&, ui::Message& parm, QWidget* parent) { return new w_disppic(parm, parent); });

    // The entry opens w_setcolor by its registered name, so this name must match the registration
    // above.
    LaunchEntry colour;
    colour.kind = LaunchEntry::Kind::Window;
    colour.group = QStringLiteral("系统");
    colour.caption = QStringLiteral("表格颜色与整理索引");
    colour.window = QStringLiteral("w_setcolor");
    colour.basic = false;
    addLaunchEntry(colour);
}

}  // namespace print
