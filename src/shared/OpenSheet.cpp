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
    QMdiSubWindow* sub = area->addSubWindow(sheet);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(frame->windowIcon());
    // The maintenance sheets open maximized, the launcher as it is.
    if (sheet->property("openMaximized").toBool())
        showSheetMaximized(area, sub);
    else
        sub->show();
    area->setActiveSubWindow(sub);
    return sheet;
}

}  // namespace

void showSheetMaximized(QMdiArea* area, QMdiSubWindow* sub) {
    sub->resize((area->viewport()->size() * 2 / 3).expandedTo(sub->minimumSizeHint()));
    sub->showMaximized();
}

QWidget* openSheet(const QString& window, const s_w0& parm) {
    ui::Message m;
    m.powerobjectparm = parm;
    return addToFrame(window, m);
}

QWidget* openSheet(const QString& window) {
    ui::Message m;
    return addToFrame(window, m);
}
