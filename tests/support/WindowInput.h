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
#include <ostream>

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

inline void press(const QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(w->window()->windowHandle(), button, modifiers, inWindow(w, at));
}
// The pointer moved to a point with no button down, with the keys held.
inline void move(const QWidget* w, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseEvent(QTest::MouseMove, w->window()->windowHandle(), Qt::NoButton, modifiers, inWindow(w, at));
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

// The widget that took the first event of a kind during a gesture, as it was then: the one under
// the pointer at that moment or the list in front, before any parent the event goes on to. The
// rest of the gesture may have closed it (a cell editor), so it is compared and asked its kind.
class Took {
public:
    bool operator==(const QWidget* w) const { return widget_ == static_cast<const QObject*>(w); }
    bool operator!=(const QWidget* w) const { return !(*this == w); }
    template <class T>
    bool is() const { return kind_ && kind_->inherits(&T::staticMetaObject); }
    friend void PrintTo(const Took& t, std::ostream* os) { *os << (t.kind_ ? t.kind_->className() : "no widget"); }

private:
    friend class Taker;
    const QObject* widget_ = nullptr;  // never used, only compared
    const QMetaObject* kind_ = nullptr;
};

// Notes what takes the first event of `type` while it lives.
class Taker : public QObject {
public:
    explicit Taker(QEvent::Type type) : type_(type) { qApp->installEventFilter(this); }
    Took took() const { return took_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!took_.kind_ && e->type() == type_ && o->isWidgetType()) {
            took_.widget_ = o;
            took_.kind_ = o->metaObject();
        }
        return false;
    }

private:
    QEvent::Type type_;
    Took took_;
};

// A click and a double click, each press to whatever is under the pointer then (after the click,
// the cell editor it may have opened). What took the double click.
inline Took doubleClick(const QWidget* w, QPoint at) {
    const QPointer<QWidget> window = w->window();
    const Taker taker(QEvent::MouseButtonDblClick);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(w, at));
    activationGivenBack(window);
    return taker.took();
}
// A right click, with the context menu request the press makes on this platform. What took
// the press.
inline Took rightClick(const QWidget* w, QPoint at) {
    const Taker taker(QEvent::MouseButtonPress);
    click(w, at, Qt::RightButton);
    return taker.took();
}

// The middle of a grid cell (in the grid's first column unless one is named; with row 0 a header
// text), in the view's pixels.
inline QPoint cell(const grid::GridView* view, long long row, const QString& column = QString()) {
    const QString object = column.isEmpty() ? view->dataStore()->columnName(1) : column;
    const QRect r = view->objectRect(object, row);
    EXPECT_FALSE(r.isEmpty()) << object.toStdString() << " " << row << " is not on the screen";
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
