#pragma once
#include "platform/grid/GridEvents.h"
#include "platform/gridview/ViewEvents.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace grid {

class DataStore;
class GridView;

// A pointer event as a window's handler takes it.
struct ControlPointer {
    int xpos = 0;        // window units from the view's left edge
    int ypos = 0;        // window units from its top edge
    long row = 0;        // the data row; 0 off the rows
    QString dwo;         // the grid object under the pointer by name; empty over empty space
    Band band = Band::Detail;
    unsigned long keyflags = 0;  // 1 Shift, 2 Control, as held at the event
    Qt::KeyboardModifiers modifiers;
};

// A grid control of a window (dw_1, dw_2...): its data side, the view that shows it, and the
// relay of both sides' events to the window's handlers named control + "_" + event. Arguments
// reach the handlers as the system gives them (rows as numbers, positions in window units, keys
// as codes with their flags); an event without a handler gets the grid's default answer.
//
// The window holds the control as a member. Destroying it removes the view before the data side
// and cuts the relay first, so no event reaches a window that is going away, whatever order the
// window's other members go in.
//
// It stands for its data side where the windows' scripts use the control: dw_1->retrieve(),
// *dw_1, a DataStore* argument.
class GridControl : private GridEvents, private ViewEvents {
public:
    // The window's handlers; each may be left empty. See GridEvents and ViewEvents for the
    // answers.
    struct Relay {
        std::function<int(long row, const QString& dwo, const QString& data)> itemchanged;
        std::function<int(long row, const QString& dwo, const QString& data)> itemerror;
        std::function<long(const DbError& e)> dberror;
        std::function<void(const ControlPointer& p)> clicked;
        std::function<void(const ControlPointer& p)> doubleclicked;
        std::function<void(const ControlPointer& p)> rbuttondown;
        std::function<void(const ControlPointer& p)> mousemove;
        // Non-zero: the key is handled and the grid does nothing more with it.
        std::function<int(int keyCode, unsigned long keyflags)> ue_key;
        std::function<void(long row)> rowfocuschanged;
    };

    GridControl();
    ~GridControl() override;
    GridControl(const GridControl&) = delete;
    GridControl& operator=(const GridControl&) = delete;

    // Builds the data side and its view on `parent`, named `name` (the view `name` + "_view"
    // unless `viewName` says otherwise).
    void create(QWidget* parent, const QString& name, const QString& viewName = {});

    DataStore* store() const { return store_.get(); }
    GridView* view() const;
    DataStore* operator->() const { return store_.get(); }
    DataStore& operator*() const { return *store_; }
    operator DataStore*() const { return store_.get(); }

    // The window's handlers.
    Relay on;

    // A refusal as a window without its own dberror hears of it: in a box, as the database put it.
    static void showDbError(const DbError& e);

    // Sizes across in the definition's units against this view's pixels (its face: FaceScale).
    // The units of a column `pixels` wide; the pixels from the definition's left edge to `units`.
    int columnUnits(int pixels) const;
    double pixelsAcross(double units) const;

private:
    int itemError(DataStore& grid, const ItemEvent& e) override;
    int itemChanged(DataStore& grid, const ItemEvent& e) override;
    int dbError(DataStore& grid, const DbError& e) override;
    void clicked(GridView& view, const PointerEvent& e) override;
    void doubleClicked(GridView& view, const PointerEvent& e) override;
    void rbuttonDown(GridView& view, const PointerEvent& e) override;
    int key(GridView& view, int keyCode, Qt::KeyboardModifiers modifiers) override;
    void mouseMove(GridView& view, const PointerEvent& e) override;
    void rowFocusChanged(GridView& view, long long row) override;

    static void relay(const std::function<void(const ControlPointer&)>& handler, const PointerEvent& e);

    std::unique_ptr<DataStore> store_;
    QPointer<GridView> view_;
};

}  // namespace grid
