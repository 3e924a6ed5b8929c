#pragma once
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "query/w_tj.h"
#include "shared/Records.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/WindowInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <tuple>

namespace querytest {

// A query record with the fields (caption, column expression, kind code).
inline s_j record(std::initializer_list<std::tuple<const char*, const char*, int>> fields) {
    s_j j;
    for (const auto& [caption, column, kind] : fields) {
        j.m << QString::fromUtf8(caption);
        j.c << QString::fromUtf8(column);
        j.g << kind;
    }
    return j;
}

// Shows a window and waits until it is active, so that focus changes reach it as on screen.
inline bool showActive(QWidget& w) {
    w.show();
    w.activateWindow();
    QElapsedTimer t;
    t.start();
    while (!w.isActiveWindow() && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return w.isActiveWindow();
}

// A click as a person makes it, through the window: the widget under the pointer that takes the
// focus by a click gets it, then the press and the release arrive.
inline void click(QWidget* w, QPoint pos = {-1, -1}, Qt::MouseButton button = Qt::LeftButton) {
    if (pos == QPoint(-1, -1))
        pos = QPoint(6, w->height() / 2);
    real::click(w, pos, button);
}

// A click into a grid at a point of the view (its pixels).
inline void clickGrid(grid::GridView* view, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* target = view->childAt(at);
    ASSERT_NE(target, nullptr);
    click(target, target->mapFrom(view, at), button);
}

// A click on the first cell of a row.
inline void clickRow(grid::GridView* view, long long row, Qt::MouseButton button = Qt::LeftButton) {
    const QString column = view->dataStore()->columnName(1);
    const QRect r = view->objectRect(column, row);
    ASSERT_FALSE(r.isEmpty()) << "row " << row << " is not on screen";
    clickGrid(view, r.center(), button);
}

// A click on the grid's empty space below its rows.
inline void clickBelowRows(grid::GridView* view) {
    QWidget* viewport = view->table()->viewport();
    click(viewport, QPoint(10, viewport->height() - 3));
}

// A key pressed in the window that has the focus.
inline void press(Qt::Key key) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    real::key(w, key);
}

// Typing into the window that has the focus, one key a character.
inline void type(const QString& text) {
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            press(Qt::Key_Return);
            continue;
        }
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        real::type(w, QString(c));
    }
}

// The condition window opened with a record, shown and active, and the answer it left.
class Window {
public:
    explicit Window(const s_j& fields) {
        parm_.powerobjectparm = fields;
        w = std::make_unique<w_tj>(parm_);
        EXPECT_TRUE(showActive(*w));
    }
    const s_j& answer() const { return *parm_.record<s_j>(); }
    bool closed() const { return !w->isVisible(); }

    std::unique_ptr<w_tj> w;

private:
    ui::Message parm_;
};

}  // namespace querytest
