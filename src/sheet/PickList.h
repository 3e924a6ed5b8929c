#pragma once
#include "platform/ui/Message.h"

#include <QString>

class QWidget;

namespace sheet {

struct Pick {
    // The code of the picked row: the answer's text before its first "," (the whole answer
    // when it has none), without blanks around it. Empty when nothing was picked: an empty
    // answer, or the request handed back as it went in by a window closed without a choice.
    QString code;
    ui::Message answer;
};

// Opens the pick list w_m1 with a pick-list grid definition name followed directly by its
// argument.
Pick pick(const QString& request, QWidget* parent);

}  // namespace sheet
