// The keys and clicks of the sheet's grid: Enter walks the columns that take input like a form
// and adds a row at the end of one, the arrows leave a cell at the edge of its text, clicks
// select rows, and a header click sorts.
#include "sheet/w_1_hs.h"

#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/text/Cp936.h"
#include "platform/ui/Events.h"
#include "platform/ui/Keys.h"
#include "shared/Globals.h"

#include <algorithm>

namespace {

// Enter takes the typed text of the current cell before it looks for the next column; false
// when the grid refused the text and it stays in its cell, with the cursor. A name looked up into
// a code counts as taken: what Enter moves on from is the code.
bool taken(grid::DataStore& d) {
    d.acceptText();
    return !d.textPending();
}

// The first column after `from` in the direction `step` that takes the cursor, 0 when none.
// Every column is tried, however many the grid has, so the last column that takes input is found
// on wide grids as well. Without rows there is no cell to go to, so Enter adds the first row.
int nextColumn(const grid::DataStore& d, int from, int step) {
    if (d.currentRow() < 1)
        return 0;
    for (int c = std::min(from, d.columnCount() + 1) + step; c >= 1 && c <= d.columnCount(); c += step)
        if (d.canTakeCursor(d.currentRow(), c))
            return c;
    return 0;
}

// Moves to that column after the typed text of the cell it leaves has been taken, once. A refusal
// keeps the cursor in the cell, also when a name was looked up into its code there: the user sees
// the code before the next move leaves it.
bool moveBy(grid::DataStore& d, int from, int step) {
    const int column = nextColumn(d, from, step);
    if (column == 0 || (column != d.currentColumn() && d.acceptText() == -1))
        return false;
    return d.setColumn(column) && d.currentColumn() == column;
}

}  // namespace

int w_1_hs::dw_1_ue_key(int keyCode, unsigned long keyflags) {
    grid::DataStore& d = *dw_1;
    switch (keyCode) {
    case ui::keys::Enter:
        // A typed value refused with the focus kept in its cell keeps the cursor there too.
        if (taken(d) && !moveBy(d, d.currentColumn(), 1)) {
            ui::triggerEvent(this, "ue_insert");
            moveBy(d, 0, 1);
        }
        break;
    case ui::keys::Right: {
        const int p = dw_1_view->selectedStart();
        if (p > text::byteLength(dw_1_view->editText()) || p < 0)
            moveBy(d, d.currentColumn(), 1);
        break;
    }
    case ui::keys::Left: {
        const int p = dw_1_view->selectedStart();
        if (p == 1 || p < 0)
            moveBy(d, d.currentColumn(), -1);
        break;
    }
    case ui::keys::Esc:
        // Text typed into the cell is the user's change like any other: the closing step takes
        // it and offers it for saving. Closing may end the sheet: nothing of it is touched
        // afterwards, and the grid passes nothing on for a second close.
        key(keyCode, keyflags);
        return 1;
    default:
        break;
    }
    if (d.currentRow() >= 1)
        scrollToRow(long(d.currentRow()));
    if (keyCode == ui::keys::Home)
        dw_1_ue_key_0();
    return 0;
}

void w_1_hs::dw_1_clicked(int, int, long row, const QString& dwo) {
    grid::DataStore& d = *dw_1;
    if (row >= 1) {
        d.setRow(row);
        if (ui::keyDown(ui::keys::Control, clickModifiers_)) {
            d.selectRow(row, !d.isSelected(row));
        } else if (ui::keyDown(ui::keys::Shift, clickModifiers_)) {
            d.selectRow(0, false);
            // Without an anchor the range is the clicked row: row 0 would stand for every row,
            // and a Delete after it would offer the whole grid.
            const long anchor = std::clamp(i_ko >= 1 ? i_ko : row, 1L, long(std::max(1LL, d.rowCount())));
            for (long r = std::min(anchor, row); r <= std::max(anchor, row); ++r)
                d.selectRow(r, true);
        } else {
            d.selectRow(0, false);
            d.selectRow(row, true);
        }
        i_ko = row;
        return;
    }
    d.selectRow(0, false);
    if (!g().g_gnbzw.startsWith(QLatin1Char('1')) || row != 0 || dwo.isEmpty() ||
        d.describe(dwo + QStringLiteral(".band")) != QLatin1String("header") ||
        d.describe(dwo + QStringLiteral(".text")) == QLatin1String("!"))
        return;
    const QString nc = dwo.size() >= 2 ? dwo.chopped(2) : QString();
    if (nc != i_cn) {
        i_cn = nc;
        i_ad = nc + QStringLiteral(" A");
        i_os = 0;
    } else if (i_os == 0) {
        i_ad = nc + QStringLiteral(" D");
        i_os = 1;
    } else {
        i_ad = nc + QStringLiteral(" A");
        i_os = 0;
    }
    d.setSort(i_ad);
    d.sort();
}
