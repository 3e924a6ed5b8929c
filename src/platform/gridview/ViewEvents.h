#pragma once
#include "platform/grid/Definition.h"

#include <QPoint>
#include <QString>
#include <Qt>

namespace grid {

class GridView;

// Where the pointer was when a mouse event of the grid view happened.
struct PointerEvent {
    long long row = 0;   // the data row; 0 on the header, summary and footer and below the last row
    QString object;      // the grid object under the pointer by name; empty over empty space
    Band band = Band::Detail;
    QPoint pos;          // in the grid view's own pixels
    Qt::KeyboardModifiers modifiers;
};

// The view's events to the window that holds the grid, through its grid control (GridControl) to
// handlers such as dw_1_clicked and dw_1_ue_key. Raised synchronously on the user-interface thread. A left click on a
// row first accepts the typed text of the cell it leaves and makes the clicked cell current, so
// the handler sees the clicked row as the current one; a click on a header accepts it too. When
// that text is refused the click ends there, without the event. A handler may destroy the view. The value events itemchanged,
// itemerror and dberror are the data side's: see GridEvents.
class ViewEvents {
public:
    virtual ~ViewEvents() = default;

    virtual void clicked(GridView& view, const PointerEvent& e) {
        (void)view;
        (void)e;
    }
    virtual void doubleClicked(GridView& view, const PointerEvent& e) {
        (void)view;
        (void)e;
    }
    // A right button press. The view itself does nothing with it (the current cell stays).
    virtual void rbuttonDown(GridView& view, const PointerEvent& e) {
        (void)view;
        (void)e;
    }
    // Every key pressed while the grid or its cell editor has the focus, before the view or the
    // editor acts on it; `keyCode` as ui::keyCode gives it (0 for a key without a code).
    // Answers: 0 let the grid do its own part (Enter accepts the typed text, arrows move the caret
    // or the cursor...), 1 the key is handled and the grid does nothing more. When the handler
    // has moved the current cell itself, the grid's own move is left out.
    virtual int key(GridView& view, int keyCode, Qt::KeyboardModifiers modifiers) {
        (void)view;
        (void)keyCode;
        (void)modifiers;
        return 0;
    }
    virtual void mouseMove(GridView& view, const PointerEvent& e) {
        (void)view;
        (void)e;
    }
    // The focus came into the grid or its editor from outside, or left both.
    virtual void focusIn(GridView& view) { (void)view; }
    virtual void focusOut(GridView& view) { (void)view; }
    // The current row or cell changed, by the user or by a script.
    virtual void rowFocusChanged(GridView& view, long long row) {
        (void)view;
        (void)row;
    }
    virtual void itemFocusChanged(GridView& view, long long row, int column) {
        (void)view;
        (void)row;
        (void)column;
    }
};

}  // namespace grid
