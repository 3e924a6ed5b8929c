#pragma once
#include "platform/gridview/FaceScale.h"
#include "platform/gridview/ViewEvents.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <functional>

class QHeaderView;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QTableView;

namespace grid {

class DataStore;
class GridBand;
class GridModel;
class NUpModel;

// The grid control of the windows: a table over a DataStore with the definition's header texts,
// widths and order, colours, protection, code tables, check boxes and drop-down lists, and a
// strip for the summary band (and the footer band); the pictures of these bands and of the
// header band are drawn in their places. It paints only the rows on screen.
//
// The current cell is the data side's: the view shows it and moves it only through the data
// side, after the typed text of the cell it leaves has been accepted. Typing edits the data
// side's pending text as it goes, so a grid that loses the focus keeps what was typed; Enter,
// leaving the cell and the window's own acceptText() take it through itemerror and itemchanged.
// The window hears the view's events through ViewEvents (clicks, keys, the pointer, focus).
//
// A definition with several rows to a line (nUp) is shown so, the header texts repeated over
// each slot; such a view is a display list: read only, its columns neither resized nor moved and
// without a frozen part. Rows, the current cell and the events still name the grid's own rows.
//
// While the grid has the focus, the current cell's editor is open when the cell takes typed text.
// Clicks are the grid's wherever they land, on a cell or in its editor: a double click raises the
// window's event once with the cell under the pointer (also when its first press dropped the list
// of the cell's editor, which is then closed again), a right click raises rbuttonDown instead of
// the editor's own menu. A press and release on a header is a click only when it neither moved
// nor resized a column; like a click on another row it first takes the typed text into its row.
//
// Every key goes to the window's key event first; unless it answers 1 (or moves the cursor
// itself) the grid then does its own part: Enter accepts the typed text, Esc puts the cell's value
// back (with nothing typed it goes on to the widget holding the grid, so that it closes a
// dialog), Up, Down, PageUp and PageDown move the row (Alt+Up and Alt+Down open the list of a
// cell that has one instead), Tab and Shift+Tab the column in tab order, Left, Right, Home and
// End move the caret in a text editor and the column elsewhere, Ctrl+Home and Ctrl+End go to the
// first and the last row, Space ticks a check box. However often the window and the grid accept
// the typed text during one key press, it is judged once.
class GridView : public QWidget {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    // The grid shown. With `owned` the view deletes it with itself.
    void setDataStore(DataStore* store, bool owned = false);
    DataStore* dataStore() const;
    void setEvents(ViewEvents* events) { events_ = events; }
    ViewEvents* events() const { return events_; }

    // Rows are numbered from 1. Scrolling to a row makes it the current row (0: the first row,
    // beyond the last: the last); 1, or -1 when the grid has no rows or the typed text of the
    // current cell is refused.
    int scrollToRow(long long row);
    int scrollFirst() { return scrollToRow(1); }
    int scrollLast();
    // A page on or back; the first row of the new page becomes current. The first row on the
    // page afterwards, 0 without rows or when the typed text is refused.
    long long scrollNextPage();
    long long scrollPriorPage();
    long long firstRowOnPage() const;
    long long lastRowOnPage() const;
    // Through the data side: 1 when both the row and the column were taken.
    int setCurrentCell(long long row, int column);

    // The current cell's text as its editor holds it (the value's text when nothing is typed).
    QString editText() const;
    void setEditText(const QString& text);
    // Caret and selection of the editor in bytes of code page 936: 1 stands before the first
    // character. -1 when the current cell has no text editor open.
    int selectedStart() const;
    int selectedLength() const;
    QString selectedText() const;
    // Selects lengthBytes from startByte (0 bytes: only the caret moves); 1, or -1 without editor.
    int setSelection(int startByte, int lengthBytes);

    // The grid object under the pointer at the last mouse event over the grid, as "name\trow";
    // empty over empty space.
    QString objectAtPointer() const;
    long long pointerRow() const { return pointer_.row; }

    // A read-only view opens no editor and toggles no check box; the data side still takes
    // values from scripts.
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    // Off: changes are not painted until redraw is switched on again.
    void setRedraw(bool on);
    // The background of the grid, r + 256g + 65536b, kept in the definition ("Grid.Color").
    void setGridColor(int rgb);
    int gridColor() const;
    // The columns lying wholly left of `units` (definition units) stay in place while the rest
    // scrolls sideways; 0 ends the split.
    void setHorizontalSplit(int units);
    int horizontalSplit() const { return split_; }

    // How the definition's sizes across become pixels on this grid's face.
    const FaceScale& faceScale() const { return face_; }
    // For a list laid out to fill its view exactly: the named column gives up what the face
    // widens the columns by past the view (beside a vertical scroll bar), so that the list never
    // scrolls sideways. A column that fits keeps its width; the definition takes the new one.
    void fitColumn(const QString& name);

    // The parts, for the windows' own geometry and for tests.
    QTableView* table() const { return table_; }
    QTableView* frozenTable() const { return frozen_; }
    GridModel* model() const { return model_; }
    GridBand* band(Band band) const;
    QWidget* editor() const { return editorAlive() ? editor_.data() : nullptr; }
    // The rectangle of an object by name in this widget's pixels: a cell of a row, a header
    // text with row 0; empty when it is not on screen.
    QRect objectRect(const QString& name, long long row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // set-up and layout (GridView.cpp)
    QTableView* makeTable(QWidget* parent);
    void applyLayout();
    void placeFrozen();
    bool isFrozen(int modelColumn) const;
    QTableView* tableFor(int modelColumn) const;
    int bandX(int units) const;
    void paintHeaderPictures(const QHeaderView& header, QPainter& painter) const;
    int ownerColumn(int units) const;
    // Changes that keep the objects of the bands (header texts, summary fields) with the columns
    // they stand under when columns get new places (model column -> x) or one a new width.
    QStringList followers(const QHash<int, int>& newX, int resized, int width) const;
    void onSectionResized(int modelColumn, int oldSize, int newSize);
    void onSectionMoved(QHeaderView* header);
    void invalidateBands();
    // Rows to a line, and the table's cells and sections against rows and model columns.
    int across() const;
    QModelIndex cellOf(long long row, int modelColumn) const;
    long long rowOf(const QModelIndex& index) const;
    long long rowOf(int line, int section) const;
    int columnOf(int section) const;

    // current cell and editor (GridViewEdit.cpp)
    void syncCurrent(bool scroll = true);
    void ensureVisible(long long row, int modelColumn);
    void openEditor();
    void closeEditor();
    // Opens the current cell's editor when it is a list and shows the list; false when the cell
    // has no list to show.
    bool openList();
    bool editorAlive() const;
    QTableView* tableOf(const QWidget* editor) const;
    void onEditorCreated(QWidget* editor, const QModelIndex& index);
    void onTextChanged();
    QString textFor(const QModelIndex& index) const;
    bool leaveCell();
    void moveRow(long long delta);
    void moveTab(int direction);
    void moveColumn(int direction);
    void moveToEdgeColumn(bool last);
    void toggle(long long row, int modelColumn);
    void revertText();
    int rowsPerPage() const;
    long long scrollPage(int direction);

    // input (GridViewInput.cpp)
    bool editorKey(QWidget* editor, QKeyEvent* event);
    bool tableKey(QKeyEvent* event);
    // True when the window handled the key or destroyed the view.
    bool raiseKey(QKeyEvent* event);
    bool defaultKey(QKeyEvent* event, QWidget* editor);
    // A key the grid leaves to the window: it goes on to the widget that holds the grid.
    void passOn(const QKeyEvent* event);
    void pressDefaultButton();
    bool viewportMouse(QTableView* table, QMouseEvent* event);
    bool editorMouse(QWidget* editor, QMouseEvent* event);
    bool headerMouse(QHeaderView* header, QMouseEvent* event);
    void onHeaderClicked();
    // Takes the typed text before a header click is raised; false when it was refused.
    bool headerClickLeavesCell();
    bool bandMouse(GridBand* band, QMouseEvent* event);
    PointerEvent pointerIn(QTableView* table, const QPoint& pos) const;
    PointerEvent pointerInHeader(QHeaderView* header, const QPoint& pos) const;
    void onFocusChanged(QWidget* old, QWidget* now);
    bool contains(const QWidget* w) const;
    // Raises one event; false when the handler destroyed the view.
    bool raise(const std::function<void(ViewEvents&)>& f);
    // An event that no input of the user's sets off (the pointer passing, the focus or the
    // current cell moving as another step has it): it belongs to the action under way, or the one
    // before, and starts none.
    bool raiseAlong(const std::function<void(ViewEvents&)>& f);

    QPointer<DataStore> store_;
    bool owned_ = false;
    ViewEvents* events_ = nullptr;
    GridModel* model_ = nullptr;
    NUpModel* nup_ = nullptr;  // the table's model while rows stand several to a line
    QTableView* table_ = nullptr;
    QTableView* frozen_ = nullptr;
    GridBand* summary_ = nullptr;
    GridBand* footer_ = nullptr;
    int split_ = 0;
    bool readOnly_ = false;
    FaceScale face_;

    QPointer<QWidget> editor_;
    QPersistentModelIndex editorIndex_;
    long long lastRow_ = 0;     // the current cell the window was last told of
    int lastColumn_ = 0;
    PointerEvent pointer_;
    bool focusInside_ = false;
    bool focusByPress_ = false;  // the table's focus came from a mouse press
    bool layoutBusy_ = false;
    bool syncing_ = false;
    bool modelBusy_ = false;
    bool forwarding_ = false;
    bool headerPressed_ = false;
    bool headerChanged_ = false;
    bool headerPressedOff_ = false;  // the press was beside the columns
    bool headerReleased_ = false;    // a press and release that the header may call a click
    PointerEvent headerRelease_;     // where that release was
};

}  // namespace grid
