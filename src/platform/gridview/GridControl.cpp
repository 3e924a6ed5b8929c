/*
 * Binds a DataStore and a GridView into one control. create builds both and registers this object
 * as the event receiver of each. Every callback then turns the event's arguments into the
 * handler's form and calls the matching Relay function, returning a fixed default when the
 * function is empty. dbError also drops repeated reports and, when there is no handler, shows a
 * message box.
 */
#include "platform/gridview/GridControl.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Action.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Service.h"
#include "platform/ui/Units.h"

namespace grid {

GridControl::GridControl() = default;

GridControl::~GridControl() {
    // The relay goes first, then the view: none of its signals may reach a data side that is gone.
    on = Relay();
    // data() is null if the parent widget has already deleted the view, and deleting null does
    // nothing.
    delete view_.data();
    // The store outlives this body (its unique_ptr member is destroyed afterwards), so its events
    // pointer is detached to stop calls into this half-destroyed object.
    if (store_)
        store_->setEvents(nullptr);
}

void GridControl::create(QWidget* parent, const QString& name, const QString& viewName) {
    // The control owns the store; the view belongs to its parent widget, and the QPointer turns
    // null if the widget goes first.
    store_ = std::make_unique<DataStore>();
    store_->setObjectName(name);
    store_->setEvents(this);
    view_ = new GridView(parent);
    // Without a view name, a control named dw_1 gets a view named dw_1_view.
    view_->setObjectName(viewName.isEmpty() ? name + QStringLiteral("_view") : viewName);
    view_->setDataStore(store_.get());
    view_->setEvents(this);
}

GridView* GridControl::view() const { return view_.data(); }

int GridControl::columnUnits(int pixels) const { return view_->faceScale().columnUnits(pixels); }

double GridControl::pixelsAcross(double units) const { return view_->faceScale().x(store_->definition(), units); }

int GridControl::itemError(DataStore&, const ItemEvent& e) {
    // The row is narrowed to long, and 0 is the answer when the window has no handler.
    return on.itemerror ? on.itemerror(long(e.row), e.name, e.text) : 0;
}

int GridControl::itemChanged(DataStore&, const ItemEvent& e) {
    return on.itemchanged ? on.itemchanged(long(e.row), e.name, e.text) : 0;
}

int GridControl::dbError(DataStore&, const DbError& e) {
    // The window's handler would tell once more what another step of the same action told.
    if ((e.kind == DbError::Kind::ConnectionLost && ui::Action::lostServerTold(e.server)) ||
        (e.kind == DbError::Kind::Locked && ui::Action::lockTold(e.server)))
        return 1;
    if (on.dberror)
        return int(on.dberror(e));
    showDbError(e);
    return 1;
}

void GridControl::showDbError(const DbError& e) {
    // The title joins a fixed heading with the text of the error's code and SQLSTATE; the body is
    // the database's own message.
    ui::messageBox(QStringLiteral("操作错误") + db::codeText(e.code, e.sqlstate), e.text, ui::Icon::StopSign);
}

void GridControl::relay(const std::function<void(const ControlPointer&)>& handler, const PointerEvent& e) {
    if (!handler)
        return;
    // Pixel positions become window units, and the modifiers are given both as folded key flags
    // and as they were.
    handler(ControlPointer{ui::pixelsToUnitsX(e.pos.x()), ui::pixelsToUnitsY(e.pos.y()), long(e.row), e.object,
                           e.band, ui::keyflags(e.modifiers), e.modifiers});
}

void GridControl::clicked(GridView&, const PointerEvent& e) { relay(on.clicked, e); }
void GridControl::doubleClicked(GridView&, const PointerEvent& e) { relay(on.doubleclicked, e); }
void GridControl::rbuttonDown(GridView&, const PointerEvent& e) { relay(on.rbuttondown, e); }
void GridControl::mouseMove(GridView&, const PointerEvent& e) { relay(on.mousemove, e); }

int GridControl::key(GridView&, int keyCode, Qt::KeyboardModifiers modifiers) {
    // A non-zero answer from ue_key means the key is used up.
    return on.ue_key ? on.ue_key(keyCode, ui::keyflags(modifiers)) : 0;
}

void GridControl::rowFocusChanged(GridView&, long long row) {
    // A missing handler makes the focus change go unreported.
    if (on.rowfocuschanged)
        on.rowfocuschanged(long(row));
}

}  // namespace grid
