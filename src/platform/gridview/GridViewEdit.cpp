// The grid view: the current cell, its editor, typed text and moving about.
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridDelegate.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "platform/text/Cp936.h"
#include "platform/text/Format.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace grid {

// Shows the data side's current cell, opens its editor while the grid has the focus and tells
// the window when the row or the cell changed.
void GridView::syncCurrent(bool scroll) {
    // With no DataStore there is no current cell to show; the table's own current index and the
    // window's last-told cell stay as they were.
    if (!store_)
        return;
    const long long row = store_->currentRow();
    const int column = store_->currentColumn();
    // A negative model column means the data side's current column is not one of the table's
    // columns, so the fallback below picks one.
    int mc = model_->modelColumnOf(column);
    if (mc < 0) {
        // No column takes the cursor: the row is still shown as current, in its first column.
        const QHeaderView* h = table_->horizontalHeader();
        // Walks the header in visual order and stops at the first shown section that maps to a
        // model column.
        for (int v = 0; v < h->count() && mc < 0; ++v)
            if (!h->isSectionHidden(h->logicalIndex(v)))
                mc = columnOf(h->logicalIndex(v));
    }
    QModelIndex index;
    // The index stays invalid for row 0 or a row past the model's end, which clears the table's
    // current cell.
    if (row >= 1 && row <= model_->rowCount() && mc >= 0)
        index = cellOf(row, mc);
    if (table_->currentIndex() != index) {
        // While set, the focus going back to the table as an editor closes does not call
        // syncCurrent again from onFocusChanged.
        syncing_ = true;
        if (editor_ && editorIndex_ != index)
            closeEditor();
        // NoUpdate moves only the current index; the selection is left as it is.
        table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        syncing_ = false;
    }
    if (index.isValid() && scroll)
        ensureVisible(row, mc);
    // An editor on the current cell survives losing the focus, so what was typed stays visible;
    // only an editor on another cell is closed.
    if (focusInside_)
        openEditor();
    else if (editor_ && editorIndex_ != index)
        closeEditor();

    // Compared with the cell the window was last told of, so repeated syncs raise nothing.
    // Example: row 3, column 2 to row 3, column 4 raises only itemFocusChanged.
    const bool rowMoved = row != lastRow_;
    const bool cellMoved = rowMoved || column != lastColumn_;
    lastRow_ = row;
    lastColumn_ = column;
    // A handler that destroyed the view ends the method before any member is touched again.
    if (rowMoved && !raiseAlong([&](ViewEvents& e) { e.rowFocusChanged(*this, row); }))
        return;
    if (cellMoved)
        raiseAlong([&](ViewEvents& e) { e.itemFocusChanged(*this, row, column); });
}

void GridView::ensureVisible(long long row, int modelColumn) {
    if (row < 1 || row > model_->rowCount() || modelColumn < 0)
        return;
    const QModelIndex index = cellOf(row, modelColumn);
    QScrollBar* across = table_->horizontalScrollBar();
    const int before = across->value();
    table_->scrollTo(index);
    // With no frozen part, scrollTo alone brings the cell into sight.
    if (!frozen_)
        return;
    if (isFrozen(modelColumn)) {
        // scrollTo may have moved the main table sideways for a frozen column; the old offset is
        // put back.
        across->setValue(before);  // a frozen column is always in sight
        return;
    }
    // A column that scrolled in under the frozen part is moved out from under it.
    const int hidden = frozen_->horizontalHeader()->length() - table_->visualRect(index).left();
    if (hidden > 0)
        across->setValue(across->value() - hidden);
}

void GridView::openEditor() {
    if (!store_ || readOnly_)
        return;
    const QModelIndex index = table_->currentIndex();
    // A cell that cannot be edited closes any editor still open elsewhere.
    if (!index.isValid() || !model_->canEdit(rowOf(index), columnOf(index.column()))) {
        closeEditor();
        return;
    }
    // An editor already open on this cell is only given the focus again, which keeps its typed
    // text and caret.
    if (editorAlive() && editorIndex_ == index) {
        if (!editor_->hasFocus())
            editor_->setFocus();
        return;
    }
    closeEditor();
    // The edit goes to the table that holds the column, the frozen one or the main one.
    tableFor(columnOf(index.column()))->edit(index);
}

bool GridView::openList() {
    // A text editor on the cell is replaced by opening the cell's editor; if that is still no
    // combo box there is no list to show.
    if (!qobject_cast<QComboBox*>(editor()))
        openEditor();
    auto* box = qobject_cast<QComboBox*>(editor());
    if (!box)
        return false;
    box->showPopup();
    return true;
}

QTableView* GridView::tableOf(const QWidget* editor) const {
    // An editor is recognised by its parent being one of the tables' viewports.
    for (QTableView* t : {table_, frozen_})
        if (t && editor && t->viewport() == editor->parentWidget())
            return t;
    return nullptr;
}

bool GridView::editorAlive() const {
    // The item view drops editors of rows that go away (a reset, a deletion) by hiding them.
    return editor_ && !editor_->isHidden() && editorIndex_.isValid();
}

void GridView::closeEditor() {
    // The members are cleared before the close is emitted, so re-entrant code sees no editor.
    const bool alive = editorAlive();
    QWidget* e = editor_;
    editor_ = nullptr;
    editorIndex_ = QPersistentModelIndex();
    if (!alive)
        return;
    // The item view hands the focus back to the table; that must not open the editor again.
    const bool was = syncing_;
    syncing_ = true;
    if (QTableView* t = tableOf(e))
        emit static_cast<GridDelegate*>(t->itemDelegate())->closeEditor(e, QAbstractItemDelegate::NoHint);
    syncing_ = was;
}

void GridView::onEditorCreated(QWidget* editor, const QModelIndex& index) {
    editor_ = editor;
    editorIndex_ = index;
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // textEdited fires only for the user's typing, so setEditorData in onTextChanged does not
        // feed back into the data side.
        connect(line, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (!store_)
                return;
            store_->setText(text);
        });
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A choice from the list is taken at once, as a click on a check box is.
        connect(box, &QComboBox::activated, this, [this, box](int i) {
            if (!store_ || i < 0)
                return;
            // The item data holds the value's text, which is accepted at once.
            store_->setText(box->itemData(i).toString());
            store_->acceptText();
        });
    }
}

QString GridView::textFor(const QModelIndex& index) const {
    if (!store_ || !index.isValid())
        return {};
    const long long row = rowOf(index);
    const int column = model_->storeColumn(columnOf(index.column()));
    // Store columns count from 1; below 1 the model column has no store column.
    if (column < 1)
        return {};
    // The typed text shows in the cell it was typed into, wherever that row has gone.
    if (row == store_->textRow() && column == store_->textColumn())
        return store_->text();
    // The definition's columns are indexed from 0, hence column - 1.
    const Column& c = store_->definition().columns[column - 1];
    if (c.edit.kind == EditStyle::Mask) {
        const QVariant v = store_->item(row, column);
        return v.isNull() || !v.isValid() ? QString() : text::format(v, c.edit.mask);
    }
    // A decimal is edited in plain digits, never as "1e-06".
    if (c.type.kind() == ColumnType::Decimal) {
        const QVariant v = store_->item(row, column);
        // The value is written with the column type's scale.
        return v.isNull() || !v.isValid() ? QString() : decimalText(v.toDouble(), c.type.scale());
    }
    return store_->itemText(row, column);
}

void GridView::onTextChanged() {
    // Copies the data side's text back into the open editor through the delegate.
    if (QTableView* t = tableOf(editor_); t && editorAlive())
        static_cast<GridDelegate*>(t->itemDelegate())->setEditorData(editor_, editorIndex_);
}

bool GridView::leaveCell() {
    // acceptText answers -1 when the typed text is refused; without a DataStore leaving is always
    // allowed.
    return !store_ || store_->acceptText() != -1;
}

void GridView::revertText() {
    if (!store_ || !store_->textPending())
        return;
    // Typing the cell's own value settles the typed text without a value event.
    const long long row = store_->currentRow();
    const int column = store_->currentColumn();
    store_->setText(store_->itemText(row, column));
    store_->acceptText();
    // The editor shows the restored value.
    onTextChanged();
}

void GridView::moveRow(long long delta) {
    if (!store_ || store_->rowCount() == 0)
        return;
    // Example: row 5 with a delta of -10 clamps to row 1. At an edge the target equals the current
    // row, and no typed text is accepted.
    const long long target = std::clamp(store_->currentRow() + delta, 1LL, store_->rowCount());
    if (target == store_->currentRow() || !leaveCell())
        return;
    store_->setRow(target);
}

void GridView::moveTab(int direction) {
    if (!store_)
        return;
    const long long row = store_->currentRow();
    QList<int> order;
    // Only columns that can take the cursor in the current row are in the tab order.
    for (int c = 1; c <= store_->columnCount(); ++c)
        if (store_->canTakeCursor(row, c))
            order << c;
    const auto& cols = store_->definition().columns;
    // Stable, so columns with equal tabOrder keep their left-to-right numbering.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cols[a - 1].tabOrder < cols[b - 1].tabOrder; });
    const int at = int(order.indexOf(store_->currentColumn()));
    // A current column outside the order starts Tab at the first entry and Shift+Tab at the last.
    const int next = at < 0 ? (direction > 0 ? 0 : int(order.size()) - 1) : at + direction;
    // With no column to go to the typed text is still taken, so a refused one is told of.
    if (!leaveCell() || next < 0 || next >= order.size())
        return;
    store_->setColumn(order[next]);
}

void GridView::moveColumn(int direction) {
    if (!store_)
        return;
    const QHeaderView* h = table_->horizontalHeader();
    const int mc = model_->modelColumnOf(store_->currentColumn());
    const long long row = store_->currentRow();
    // Steps through visual positions from the current column's. With no current model column the
    // start lies just outside the header, e.g. -1 + 1 = 0 going right.
    for (int v = (mc < 0 ? (direction > 0 ? -1 : h->count()) : h->visualIndex(mc)) + direction; v >= 0 && v < h->count();
         v += direction) {
        const int column = model_->storeColumn(columnOf(h->logicalIndex(v)));
        if (column > 0 && store_->canTakeCursor(row, column)) {
            if (leaveCell())
                store_->setColumn(column);
            // The search stops at the first column that takes the cursor, even when the typed text
            // was refused.
            return;
        }
    }
}

void GridView::moveToEdgeColumn(bool last) {
    if (!store_)
        return;
    const QHeaderView* h = table_->horizontalHeader();
    const long long row = store_->currentRow();
    for (int i = 0; i < h->count(); ++i) {
        const int column = model_->storeColumn(columnOf(h->logicalIndex(last ? h->count() - 1 - i : i)));
        if (column > 0 && store_->canTakeCursor(row, column)) {
            // Already on the edge column, nothing is accepted and the cell stays.
            if (column != store_->currentColumn() && leaveCell())
                store_->setColumn(column);
            return;
        }
    }
}

void GridView::toggle(long long row, int modelColumn) {
    if (!store_ || !model_->canToggle(row, modelColumn))
        return;
    const int column = model_->storeColumn(modelColumn);
    const Column& c = store_->definition().columns[column - 1];
    // The model's row is the store row minus 1; the new value is the opposite of the ticked state.
    const bool on = model_->index(int(row - 1), modelColumn).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    store_->acceptText(row, column, c.type.toText(on ? c.edit.off : c.edit.on));
}

int GridView::rowsPerPage() const {
    const int h = std::max(1, table_->verticalHeader()->defaultSectionSize());
    // Whole lines in the viewport times the rows to a line. Example: 300 px high, 25 px lines, 3
    // rows to a line gives 36 rows.
    return std::max(1, table_->viewport()->height() / h) * across();
}

long long GridView::firstRowOnPage() const {
    if (model_->rowCount() == 0)
        return 0;
    const int r = table_->rowAt(0);
    return r < 0 ? 1 : (long long)r * across() + 1;
}

long long GridView::lastRowOnPage() const {
    if (model_->rowCount() == 0)
        return 0;
    const int r = table_->rowAt(table_->viewport()->height() - 1);
    // A negative line means the bottom pixel is below the last line, so the last row is on the
    // page.
    return r < 0 ? model_->rowCount() : std::min<long long>(model_->rowCount(), (long long)(r + 1) * across());
}

int GridView::scrollToRow(long long row) {
    if (!store_ || store_->rowCount() == 0)
        return -1;
    // Clamping turns 0 into the first row and any row past the end into the last.
    row = std::clamp(row, 1LL, store_->rowCount());
    if (row != store_->currentRow() && !leaveCell())
        return -1;
    store_->setRow(row);
    // Keeps the current column in sight while the row is brought into view.
    ensureVisible(row, columnOf(table_->currentIndex().column()));
    return 1;
}

int GridView::scrollLast() {
    return store_ ? scrollToRow(store_->rowCount()) : -1;
}

long long GridView::scrollPage(int direction) {
    if (!store_ || store_->rowCount() == 0)
        return 0;
    const long long rows = store_->rowCount();
    // Example: first row on the page 13, 12 rows a page, going on gives row 25; clamped to the
    // grid's rows.
    const long long top = std::clamp(firstRowOnPage() + direction * rowsPerPage(), 1LL, rows);
    if (top != store_->currentRow() && !leaveCell())
        return 0;
    store_->setRow(top);
    // std::max keeps a negative model column from reaching cellOf when the table has no current
    // index.
    table_->scrollTo(cellOf(top, std::max(0, columnOf(table_->currentIndex().column()))), QAbstractItemView::PositionAtTop);
    return firstRowOnPage();
}

long long GridView::scrollNextPage() {
    return scrollPage(1);
}

long long GridView::scrollPriorPage() {
    return scrollPage(-1);
}

int GridView::setCurrentCell(long long row, int column) {
    if (!store_)
        return -1;
    // Both are tried even when the row is refused; each answers on its own.
    const bool rowTaken = store_->setRow(row);
    const bool columnTaken = store_->setColumn(column);
    return rowTaken && columnTaken ? 1 : -1;
}

QString GridView::editText() const {
    // An open text editor's text wins over the data side's pending text and the value's text.
    if (auto* line = qobject_cast<QLineEdit*>(editor()))
        return line->text();
    if (!store_)
        return {};
    if (store_->textPending())
        return store_->text();
    return store_->itemText(store_->currentRow(), store_->currentColumn());
}

void GridView::setEditText(const QString& text) {
    if (!store_ || store_->currentRow() < 1 || store_->currentColumn() < 1)
        return;
    store_->setText(text);
    onTextChanged();
}

int GridView::selectedStart() const {
    auto* line = qobject_cast<QLineEdit*>(editor());
    if (!line)
        return -1;
    // Without a selection the caret position is reported; either is converted to a byte position.
    const int index = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    return text::indexToBytePos(line->text(), index);
}

int GridView::selectedLength() const {
    auto* line = qobject_cast<QLineEdit*>(editor());
    if (!line)
        return -1;
    return text::byteLength(line->selectedText());
}

QString GridView::selectedText() const {
    auto* line = qobject_cast<QLineEdit*>(editor());
    return line ? line->selectedText() : QString();
}

int GridView::setSelection(int startByte, int lengthBytes) {
    auto* line = qobject_cast<QLineEdit*>(editor());
    if (!line)
        return -1;
    const QString t = line->text();
    // A start byte below 1 is taken as 1, before the first character.
    const int start = text::bytePosToIndex(t, std::max(1, startByte));
    if (lengthBytes <= 0) {
        line->setCursorPosition(start);
        return 1;
    }
    const int end = text::bytePosToIndex(t, std::max(1, startByte) + lengthBytes);
    line->setSelection(start, end - start);
    return 1;
}

}  // namespace grid
