/*
 * Fills the window registry: each subsystem registers its own windows, and then the two start-up
 * windows are added by name. Each factory receives the window name, the message and the parent
 * widget.
 */
#include "app/AppWindows.h"

#include "app/w_logon.h"
#include "app/w_menu.h"
#include "frame/FrameWindows.h"
#include "goodsdata/GoodsDataWindows.h"
#include "platform/ui/Service.h"
#include "print/PrintWindows.h"
#include "query/QueryWindows.h"
#include "rights/RightsWindows.h"
#include "shared/SharedWindows.h"
#include "staffdata/StaffDataWindows.h"

namespace app {

void registerWindows() {
    shared::registerWindows();
    frame::registerWindows();
    rights::registerWindows();
    staffdata::registerWindows();
    goodsdata::registerWindows();
    print::registerWindows();
    query::registerWindows();
    ui::registerWindow(QStringLiteral("w_logon"),
                       [](const QString&, ui::Message& parm, QWidget* parent) { return new w_logon(parm, parent); });
    ui::registerWindow(QStringLiteral("w_menu"),
                       [](const QString&, ui::Message&, QWidget* parent) { return new w_menu(parent); });
}

}  // namespace app
