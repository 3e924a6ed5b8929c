/*
 * Opens the pick list w_m1 and takes the picked code from its answer; an answer equal to the
 * request leaves the code empty.
 */
#include "sheet/PickList.h"

#include "platform/ui/Service.h"

namespace sheet {

Pick pick(const QString& request, QWidget* parent) {
    Pick p;
    p.answer = ui::openWithParm(QStringLiteral("w_m1"), request, parent);
    const QString& text = p.answer.stringparm;
    if (text == request)
        return p;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    p.code = (comma < 0 ? text : text.left(comma)).trimmed();
    return p;
}

}  // namespace sheet
