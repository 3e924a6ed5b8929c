#pragma once
#include "platform/gridview/GridView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

// Mouse gestures as the window system delivers them: each press goes to the widget under the
// pointer at that moment, which may be one that an earlier event of the same gesture put there
// (the cell editor that the first press of a double click opened), and the rest of a press (its
// release, the context menu request) to the widget that took the press.
namespace pointer {

// The widget under the pointer: the list or menu that is up in front (the window system gives it
// every event while it is up), else the innermost shown widget of the window at that point.
inline QWidget* widgetAt(QWidget* inWindow, const QPoint& global) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        QWidget* w = popup->childAt(popup->mapFromGlobal(global));
        return w ? w : popup;
    }
    QWidget* top = inWindow->window();
    QWidget* w = top->childAt(top->mapFromGlobal(global));
    return w ? w : top;
}

// A press and its release; the widget that took the press.
inline QWidget* click(QWidget* inWindow, const QPoint& global, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QPointer<QWidget> target = widgetAt(inWindow, global);
    QTest::mousePress(target, button, modifiers, target->mapFromGlobal(global));
    if (target)
        QTest::mouseRelease(target, button, modifiers, target->mapFromGlobal(global));
    return target;
}

// A double click: a click, then the double click and its release to whatever is under the
// pointer after the click. The widget that took the double click.
inline QWidget* doubleClick(QWidget* inWindow, const QPoint& global, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QPointer<QWidget> window = inWindow->window();
    click(inWindow, global, Qt::LeftButton, modifiers);
    if (!window)
        return nullptr;
    QPointer<QWidget> target = widgetAt(window, global);
    QTest::mouseDClick(target, Qt::LeftButton, modifiers, target->mapFromGlobal(global));
    if (target)
        QTest::mouseRelease(target, Qt::LeftButton, modifiers, target->mapFromGlobal(global));
    return target;
}

// A right click: the press, the context menu request that follows it on this platform, and the
// release. The widget that took the press.
inline QWidget* rightClick(QWidget* inWindow, const QPoint& global, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QPointer<QWidget> target = widgetAt(inWindow, global);
    QWidget* const took = target;
    QTest::mousePress(target, Qt::RightButton, modifiers, target->mapFromGlobal(global));
    if (target) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, target->mapFromGlobal(global), global, modifiers);
        QApplication::sendEvent(target, &menu);
    }
    if (target)
        QTest::mouseRelease(target, Qt::RightButton, modifiers, target->mapFromGlobal(global));
    return took;
}

// The middle of a grid object on the screen: a cell of a data row, or with row 0 a header text.
inline QPoint at(const grid::GridView& view, const QString& object, long long row) {
    const QRect r = view.objectRect(object, row);
    EXPECT_FALSE(r.isEmpty()) << object.toStdString() << " " << row << " is not on the screen";
    return view.mapToGlobal(r.center());
}

}  // namespace pointer
