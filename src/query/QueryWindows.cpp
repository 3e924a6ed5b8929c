/*
 * Registers w_tj by name; its factory builds the window from the message and parent and ignores
 * the name.
 */
#include "query/QueryWindows.h"

#include "platform/ui/Service.h"
#include "query/w_tj.h"

namespace query {

void registerWindows() {
    ui::registerWindow(QStringLiteral("w_tj"),
                       [](const QString&, ui::Message& parm, QWidget* parent) { return new w_tj(parm, parent); });
}

}  // namespace query
