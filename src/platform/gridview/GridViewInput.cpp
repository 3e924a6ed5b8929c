// The grid view: keys, clicks, the pointer and the focus, raised to the window and then handled.
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridBand.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Action.h"
#include "platform/ui/Keys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <utility>

namespace grid {

bool GridView::raise(const std::function<void(ViewEvents&)>& f) {
    if (!events_)
        return true;
    // A click or a double click is an action of the user's as a key is; within a key's action
    // this scope only nests.
    const ui::Action action;
    QPointer<GridView> self(this);
    f(*events_);
    return !self.isNull();
}

bool GridView::raiseAlong(const std::function<void(ViewEvents&)>& f) {
    if (!events_)
        return true;
    QPointer<GridView> self(this);
    f(*events_);
    return !self.isNull();
}

bool GridView::contains(const QWidget* w) const {
    // Across windows too: the list of a drop-down editor is a window of its own.
    for (; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

void GridView::onFocusChanged(QWidget* old, QWidget* now) {
    (void)old;
    const bool byPress = std::exchange(focusByPress_, false);
    const bool inside = contains(now);
    if (inside != focusInside_) {
        focusInside_ = inside;
        if (!raiseAlong([this, inside](ViewEvents& e) { inside ? e.focusIn(*this) : e.focusOut(*this); }))
            return;
    }
    // The table itself took the focus (a click, the window's setFocus): the current cell's editor
    // gets it, unless the view is just changing editors. A press takes the focus before it lands,
    // so then the rows stay where they are: the press goes to the row under the pointer.
    if (inside && !syncing_ && !modelBusy_ && (now == table_ || (frozen_ && now == frozen_)))
        syncCurrent(!byPress);
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    for (QTableView* t : {table_, frozen_}) {
        if (!t)
            continue;
        if (watched == t) {
            if (type == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                focusByPress_ = true;
            if (type == QEvent::KeyPress) {
                // A key that the focused editor left unused comes up to the table: it was
                // raised already and must not move the table's own cursor.
                if (QApplication::focusWidget() != t)
                    return true;
                return tableKey(static_cast<QKeyEvent*>(event));
            }
            if (type == QEvent::Resize && t == table_)
                placeFrozen();
            return false;
        }
        if (watched == t->viewport()) {
            if (mouse)
                return viewportMouse(t, static_cast<QMouseEvent*>(event));
            if (type == QEvent::ContextMenu)
                return true;
            return false;
        }
        if (watched == t->horizontalHeader()->viewport()) {
            if (mouse)
                return headerMouse(t->horizontalHeader(), static_cast<QMouseEvent*>(event));
            return false;
        }
    }
    if (mouse && (watched == summary_ || watched == footer_))
        return bandMouse(static_cast<GridBand*>(watched), static_cast<QMouseEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// --- keys ---------------------------------------------------------------------------------------

bool GridView::raiseKey(QKeyEvent* event) {
    int answer = 0;
    const bool alive = raise([&](ViewEvents& e) { answer = e.key(*this, ui::keyCode(event->key()), event->modifiers()); });
    return !alive || answer == 1;
}


bool GridView::editorKey(QWidget* editor, QKeyEvent* event) {
    if (forwarding_)
        return false;
    const DataStore::OneAction once(store_);
    const ui::Action action;
    const long long row = store_ ? store_->currentRow() : 0;
    const int column = store_ ? store_->currentColumn() : 0;
    if (raiseKey(event))
        return true;
    // The handler moved the cursor itself: the grid's own move would be a second one.
    if (!store_ || store_->currentRow() != row || store_->currentColumn() != column || editor != editor_)
        return true;
    return defaultKey(event, editor);
}

bool GridView::tableKey(QKeyEvent* event) {
    const DataStore::OneAction once(store_);
    const ui::Action action;
    const long long row = store_ ? store_->currentRow() : 0;
    const int column = store_ ? store_->currentColumn() : 0;
    if (raiseKey(event))
        return true;
    if (!store_ || store_->currentRow() != row || store_->currentColumn() != column)
        return true;
    return defaultKey(event, nullptr);
}

bool GridView::defaultKey(QKeyEvent* event, QWidget* editor) {
    const bool line = qobject_cast<QLineEdit*>(editor) != nullptr;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In a dialog Enter presses the default button, from the grid as from anywhere else in
        // it, once the typed text is taken.
        if (!store_ || store_->acceptText() == 1)
            pressDefaultButton();
        return true;
    case Qt::Key_Escape:
        // Esc undoes the typing; with nothing typed it is the window's (a dialog closes).
        if (store_ && store_->textPending())
            revertText();
        else
            passOn(event);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt with an arrow opens a cell's list, as in every desktop list box.
        if (event->modifiers().testFlag(Qt::AltModifier) && openList())
            return true;
        moveRow(event->key() == Qt::Key_Up ? -1 : 1);
        return true;
    case Qt::Key_PageUp: scrollPriorPage(); return true;
    case Qt::Key_PageDown: scrollNextPage(); return true;
    case Qt::Key_Tab: moveTab(1); return true;
    case Qt::Key_Backtab: moveTab(-1); return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (line)
            return false;  // the caret moves
        moveColumn(event->key() == Qt::Key_Left ? -1 : 1);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl) {
            event->key() == Qt::Key_Home ? scrollFirst() : scrollLast();
            return true;
        }
        if (line)
            return false;
        moveToEdgeColumn(event->key() == Qt::Key_End);
        return true;
    case Qt::Key_Space:
        if (store_ && !line) {
            const int mc = model_->modelColumnOf(store_->currentColumn());
            if (model_->canToggle(store_->currentRow(), mc)) {
                toggle(store_->currentRow(), mc);
                return true;
            }
        }
        break;
    default:
        break;
    }
    if (editor)
        return false;
    // Typing into a cell without an open editor opens one and gives it the key.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        openEditor();
        if (QWidget* e = this->editor()) {
            forwarding_ = true;
            QCoreApplication::sendEvent(e, event);
            forwarding_ = false;
        }
    }
    return true;
}

void GridView::pressDefaultButton() {
    const auto* dialog = qobject_cast<QDialog*>(window());
    if (!dialog)
        return;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isDefault() && button->isEnabled() && button->isVisible()) {
            button->click();
            return;
        }
}

void GridView::passOn(const QKeyEvent* event) {
    QWidget* up = parentWidget();
    if (!up)
        return;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    QCoreApplication::sendEvent(up, &copy);
}

// --- the pointer --------------------------------------------------------------------------------

PointerEvent GridView::pointerIn(QTableView* table, const QPoint& pos) const {
    PointerEvent p;
    p.band = Band::Detail;
    p.pos = table->viewport()->mapTo(this, pos);
    const int r = table->rowAt(pos.y());
    const int mc = table->columnAt(pos.x());
    const long long row = r >= 0 ? rowOf(r, mc) : 0;
    if (row > 0) {
        p.row = row;
        if (mc >= 0)
            p.object = model_->name(columnOf(mc));
    }
    return p;
}

PointerEvent GridView::pointerInHeader(QHeaderView* header, const QPoint& pos) const {
    PointerEvent p;
    p.band = Band::Header;
    p.pos = header->viewport()->mapTo(this, pos);
    const int mc = columnOf(header->logicalIndexAt(pos.x()));
    if (mc >= 0 && store_) {
        const Definition& d = store_->definition();
        const int o = d.objectIndex(model_->name(mc) + QStringLiteral("_t"));
        if (o >= 0 && d.objects[o].band == Band::Header && d.objects[o].visible)
            p.object = d.objects[o].name;
    }
    return p;
}

bool GridView::viewportMouse(QTableView* table, QMouseEvent* event) {
    PointerEvent p = pointerIn(table, event->position().toPoint());
    p.modifiers = event->modifiers();
    pointer_ = p;
    switch (event->type()) {
    case QEvent::MouseMove:
        raiseAlong([&](ViewEvents& e) { e.mouseMove(*this, p); });
        return true;
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton)
            raise([&](ViewEvents& e) { e.doubleClicked(*this, p); });
        return true;
    case QEvent::MouseButtonPress:
        break;
    default:
        return true;
    }
    if (event->button() == Qt::RightButton) {
        raise([&](ViewEvents& e) { e.rbuttonDown(*this, p); });
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return true;
    if (p.row > 0 && store_) {
        const int mc = columnOf(table->columnAt(event->position().toPoint().x()));
        const int column = model_->storeColumn(mc);
        const bool sameCell = p.row == store_->currentRow() && (column == 0 || column == store_->currentColumn());
        if (!sameCell && !leaveCell()) {
            openEditor();  // the refused text stays in its cell's editor
            return true;
        }
        store_->setRow(p.row);
        if (column > 0)
            store_->setColumn(column);
        syncCurrent();
        if (mc >= 0 && column > 0 && store_->currentRow() == p.row && store_->currentColumn() == column)
            toggle(p.row, mc);
    }
    if (!raise([&](ViewEvents& e) { e.clicked(*this, p); }))
        return true;
    if (focusInside_)
        openEditor();
    return true;
}

bool GridView::headerMouse(QHeaderView* header, QMouseEvent* event) {
    PointerEvent p = pointerInHeader(header, event->position().toPoint());
    p.modifiers = event->modifiers();
    pointer_ = p;
    switch (event->type()) {
    case QEvent::MouseMove:
        raiseAlong([&](ViewEvents& e) { e.mouseMove(*this, p); });
        return false;
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::RightButton) {
            raise([&](ViewEvents& e) { e.rbuttonDown(*this, p); });
            return true;
        }
        headerPressed_ = event->button() == Qt::LeftButton;
        headerPressedOff_ = header->logicalIndexAt(event->position().toPoint()) < 0;
        headerChanged_ = false;
        headerReleased_ = false;
        return false;
    case QEvent::MouseButtonRelease: {
        const bool click = event->button() == Qt::LeftButton && std::exchange(headerPressed_, false) && !headerChanged_;
        // Pressed and released beside the columns: nothing there can be dragged.
        if (headerPressedOff_ && header->logicalIndexAt(event->position().toPoint()) < 0) {
            if (click && headerClickLeavesCell())
                raise([&](ViewEvents& e) { e.clicked(*this, p); });
            return false;
        }
        // On a column, whether this was a click the header says once it has handled the release
        // (a column dragged to a new place moves only then): see onHeaderClicked.
        headerReleased_ = click;
        headerRelease_ = p;
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton)
            raise([&](ViewEvents& e) { e.doubleClicked(*this, p); });
        return false;
    default:
        return false;
    }
}

void GridView::onHeaderClicked() {
    // Only a release the view saw end a plain press: not the one after a double click.
    if (!std::exchange(headerReleased_, false) || headerChanged_ || !headerClickLeavesCell())
        return;
    const PointerEvent p = headerRelease_;
    raise([&](ViewEvents& e) { e.clicked(*this, p); });
}

bool GridView::headerClickLeavesCell() {
    // As a click on a row does: what a header click starts (a sort) would carry the rows away
    // from the typed text, which therefore goes into its row first.
    if (leaveCell())
        return true;
    if (focusInside_)
        openEditor();  // the refused text stays in its cell's editor
    return false;
}

bool GridView::editorMouse(QWidget* editor, QMouseEvent* event) {
    QTableView* table = tableOf(editor);
    const bool dbl = event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton;
    const bool right = event->type() == QEvent::MouseButtonPress && event->button() == Qt::RightButton;
    const bool left = event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton;
    if (!table || (!dbl && !right && !left))
        return false;
    // From the global position: the event may come from the editor's dropped list.
    PointerEvent p = pointerIn(table, table->viewport()->mapFromGlobal(event->globalPosition().toPoint()));
    p.modifiers = event->modifiers();
    pointer_ = p;
    QPointer<QWidget> alive(editor);
    if (right) {
        raise([&](ViewEvents& e) { e.rbuttonDown(*this, p); });
        return true;
    }
    // A click in the cell being edited is a click on its row, as anywhere else in the grid; the
    // editor takes the press as well (the caret, the list), unless the handler closed it.
    if (left)
        return !raise([&](ViewEvents& e) { e.clicked(*this, p); }) || alive != editor_;
    // The first press of the double click opened the editor under the pointer, or dropped the
    // list of the one open there, so the rest of the double click lands in it; it is the grid's
    // all the same: a list that dropped is closed before the window hears of it.
    if (auto* box = qobject_cast<QComboBox*>(editor); box && box->view()->isVisible())
        box->hidePopup();
    if (!raise([&](ViewEvents& e) { e.doubleClicked(*this, p); }) || !alive || alive != editor_)
        return true;
    // A handler that opened a window took the focus with it: nothing of the double click may go
    // on in the editor (a list dropping down over that window), and no editor stays open behind it.
    if (!contains(QApplication::focusWidget())) {
        closeEditor();
        return true;
    }
    // A line edit may still select the word under the pointer; a list does not drop down.
    return qobject_cast<QLineEdit*>(editor) == nullptr;
}

bool GridView::bandMouse(GridBand* band, QMouseEvent* event) {
    PointerEvent p;
    p.band = band->band();
    p.pos = band->mapTo(this, event->position().toPoint());
    p.object = band->objectAt(event->position().toPoint());
    p.modifiers = event->modifiers();
    pointer_ = p;
    switch (event->type()) {
    case QEvent::MouseMove: raiseAlong([&](ViewEvents& e) { e.mouseMove(*this, p); }); break;
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::RightButton)
            raise([&](ViewEvents& e) { e.rbuttonDown(*this, p); });
        else if (event->button() == Qt::LeftButton)
            raise([&](ViewEvents& e) { e.clicked(*this, p); });
        break;
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton)
            raise([&](ViewEvents& e) { e.doubleClicked(*this, p); });
        break;
    default: break;
    }
    return true;
}

}  // namespace grid
