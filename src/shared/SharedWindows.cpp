#include "shared/SharedWindows.h"

#include "platform/ui/Service.h"
#include "shared/w_etrbox.h"

namespace shared {

void registerWindows() {
    ui::registerWindow(QStringLiteral("w_etrbox"),
                       [](const QString&, ui::Message& parm, QWidget* parent) { return new w_etrbox(parm, parent); });
}

}  // namespace shared
