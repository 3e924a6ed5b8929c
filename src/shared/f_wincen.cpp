/*
 * Moves a widget so that its frame is centred: a child widget within its parent's rectangle, and a
 * window within its screen's available area.
 */
#include "shared/f_wincen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void f_wincen(QWidget* window) {
    if (!window)
        return;
    QRect area;
    if (!window->isWindow() && window->parentWidget()) {
        area = window->parentWidget()->rect();
    } else {
        QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    const QSize size = window->frameGeometry().size();
    // A frame larger than the area gives a negative offset, so it overhangs both sides equally.
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}
