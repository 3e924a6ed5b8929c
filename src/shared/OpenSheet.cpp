#include "shared/OpenSheet.h"

#include "platform/ui/Service.h"
#include "shared/Globals.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

QWidget* addToFrame(const QString& window, ui::Message& parm) {
    auto* frame = qobject_cast<QMainWindow*>(g().w_m_mdi);
    auto* area = frame ? qobject_cast<QMdiArea*>(frame->centralWidget()) : nullptr;
    if (!area)
        return nullptr;
    QWidget* sheet = ui::createWindow(window, parm, nullptr);
    if (!sheet)
        return nullptr;
    auto* sub = new QMdiSubWindow;
    sub->setWidget(sheet);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(frame->windowIcon());
    // The maintenance sheets open maximized, the launcher as it is. Restored, or put back from an
    // icon, a maintenance sheet has two thirds of the client area, as cascading gives it. That
    // size is set before the sheet joins the area: while another sheet is maximised the area
    // maximises a new one at once, and a size set after that would be drawn as the maximised
    // sheet's, without its frame, and be lost for restoring.
    const bool maximized = sheet->property("openMaximized").toBool();
    if (maximized)
        sub->resize((area->viewport()->size() * 2 / 3).expandedTo(sub->minimumSizeHint()));
    area->addSubWindow(sub);
    if (maximized && !sub->isMaximized())
        sub->showMaximized();
    else
        sub->show();
    area->setActiveSubWindow(sub);
    return sheet;
}

}  // namespace

QWidget* openSheet(const QString& window, const s_w0& parm) {
    ui::Message m;
    m.powerobjectparm = parm;
    return addToFrame(window, m);
}

QWidget* openSheet(const QString& window) {
    ui::Message m;
    return addToFrame(window, m);
}
