#pragma once
#include "platform/ui/Message.h"
#include "shared/Records.h"

#include <memory>

namespace testsheet {

// A sheet of its own window, opened with the parameter as an opener would, and activated when
// asked (the title, the query fields and g_ori are the activation's).
template <class Sheet>
std::unique_ptr<Sheet> open(const s_w0& parm, bool activate = true) {
    auto sheet = std::make_unique<Sheet>();
    ui::Message m;
    m.powerobjectparm = parm;
    sheet->openWith(m);
    if (activate)
        sheet->activate();
    return sheet;
}

}  // namespace testsheet
