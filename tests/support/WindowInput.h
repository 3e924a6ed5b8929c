#pragma once
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

// The user's mouse and keys as the window system delivers them: through the top-level window,
// which routes each event to the widget under the pointer or with the focus; a modal window that
// comes up on the way takes whatever follows. Points are in the pixels of the widget named.
namespace real {

inline QPoint inWindow(const QWidget* w, QPoint at) { return w->mapTo(w->window(), at); }
inline QPoint middle(const QWidget* w) { return w->rect().center(); }

// The offscreen test platform activates the window of a list that a press drops only once the
// gesture is over, when the list may have closed again, and then leaves no window active. A
// window system gives the activation back to the window the list dropped from.
inline void activationGivenBack(const QPointer<QWidget>& window) {
    QCoreApplication::processEvents();
    if (!QApplication::activeWindow() && window && window->isVisible())
        QApplication::setActiveWindow(window);
}

inline void press(const QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(w->window()->windowHandle(), button, Qt::NoModifier, inWindow(w, at));
}
inline void release(const QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(w->window()->windowHandle(), button, Qt::NoModifier, inWindow(w, at));
}
inline void click(const QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointer<QWidget> window = w->window();
    QTest::mouseClick(window->windowHandle(), button, modifiers, inWindow(w, at));
    activationGivenBack(window);
}
inline void click(const QWidget* w) { click(w, middle(w)); }
inline void doubleClick(const QWidget* w, QPoint at) {
    const QPointer<QWidget> window = w->window();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(w, at));
    activationGivenBack(window);
}

// The middle of a grid cell (in the grid's first column unless one is named), in the view's pixels.
inline QPoint cell(const grid::GridView* view, long long row, const QString& column = QString()) {
    const QRect r = view->objectRect(column.isEmpty() ? view->dataStore()->columnName(1) : column, row);
    EXPECT_FALSE(r.isEmpty()) << "row " << row << " is not on screen";
    return r.center();
}
// The grid's empty space below its rows, in the view's pixels.
inline QPoint belowRows(const grid::GridView* view) {
    const QWidget* viewport = view->table()->viewport();
    return viewport->mapTo(view, QPoint(10, viewport->height() - 3));
}

// Typing into the window that has the focus, a key a character.
inline void type(const QWidget* window, const QString& text) {
    for (const QChar c : text) {
        const Qt::Key key = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window->window()->windowHandle(), key, QString(c), Qt::NoModifier);
    }
}
inline void key(const QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->window()->windowHandle(), key, modifiers);
}

}  // namespace real
