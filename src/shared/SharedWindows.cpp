#include "shared/SharedWindows.h"

#include "platform/ui/Service.h"
#include "shared/w_etrbox.h"
#include "shared/w_m1.h"

namespace shared {

void registerWindows() {
    ui::registerWindow(QStringLiteral("w_etrbox"),
                       [](const QString&, ui::Message& parm, QWidget* parent) { return new w_etrbox(parm, parent); });
    // A pick list that cannot show its rows has said why; the opener gets an empty answer.
    ui::registerWindow(QStringLiteral("w_m1"), [](const QString&, ui::Message& parm, QWidget* parent) -> QWidget* {
        auto* w = new w_m1(parm, parent);
        if (w->ready())
            return w;
        delete w;
        return nullptr;
    });
}

}  // namespace shared
