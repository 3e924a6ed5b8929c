#pragma once
#include "platform/gridview/GridView.h"
#include "sheet/w_1_hs.h"
#include "support/WindowInput.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

// Mouse and keys sent to a sheet's grid as the platform would, for the sheet's own handlers.
namespace gridinput {

// Shows the sheet (in its frame) with the focus in its grid, so that the current cell's editor
// opens.
inline void show(w_1_hs& sheet) {
    sheet.window()->show();
    QApplication::setActiveWindow(sheet.window());
    sheet.dw_1_view->table()->setFocus();
    QCoreApplication::processEvents();
}

// Clicks the button over an object: a cell of a data row, or with row 0 a column's header.
// Through the window, as the window system delivers it.
inline void press(w_1_hs& sheet, const QString& object, long long row, Qt::MouseButton button,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    real::click(sheet.dw_1_view, real::cell(sheet.dw_1_view, row, object), button, modifiers);
}

// Clicks the button on the empty part of the grid below its last row.
inline void pressBelowRows(w_1_hs& sheet, Qt::MouseButton button) {
    real::click(sheet.dw_1_view, real::belowRows(sheet.dw_1_view), button);
}

// A key pressed in the sheet's window, where the grid has its focus.
inline void key(w_1_hs& sheet, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    real::key(&sheet, Qt::Key(qtKey), modifiers);
}

// A double click, or a right click, on an object of the sheet's grid (with row 0 a header text),
// each event to the widget under the pointer at that moment, as the window system sends it.
inline real::Took doubleClick(w_1_hs& sheet, const QString& object, long long row) {
    return real::doubleClick(sheet.dw_1_view, real::cell(sheet.dw_1_view, row, object));
}
inline real::Took rightClick(w_1_hs& sheet, const QString& object, long long row) {
    return real::rightClick(sheet.dw_1_view, real::cell(sheet.dw_1_view, row, object));
}

// A click through the window system on an object of the sheet's grid (with row 0 a header text).
inline void windowClick(const w_1_hs& sheet, const QString& object, long long row,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    real::click(sheet.dw_1_view, real::cell(sheet.dw_1_view, row, object), Qt::LeftButton, modifiers);
}

// A right click through the window system on a cell, and then a click on the named command
// (m_fxx...) of the column menu that it pops up, in the menu itself.
inline void fromColumnMenu(const w_1_hs& sheet, const QString& object, long long row, const char* item) {
    QTimer::singleShot(0, [item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << "no column menu";
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(item))
                return real::click(menu, menu->actionGeometry(a).center());
        menu->close();
        FAIL() << item << " is not in the column menu";
    });
    real::click(sheet.dw_1_view, real::cell(sheet.dw_1_view, row, object), Qt::RightButton);
}

// A sheet that notes each double click its grid raises, as "row column", before its own handler
// takes it. Registered under a name of its own, it opens in the frame as the sheet does.
template <class Sheet>
class Heard : public Sheet {
public:
    using Sheet::Sheet;
    QStringList doubleClicks;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override {
        doubleClicks << QStringLiteral("%1 %2").arg(row).arg(dwo);
        Sheet::dw_1_doubleclicked(xpos, ypos, row, dwo);
    }
};

}  // namespace gridinput
