/*
 * Tests a GridView driven by a DataStore that is built from the kStaff JSON definition and holds
 * four rows. Through the model, the header views, the bands and the Window event log, they check
 * column layout, cell text and colours, editing answers, key and mouse routing, paging, frozen
 * columns, and how layout is written back into the definition. Every fixture test starts from
 * SetUp: it defines the store, adds rows, makes row 1 current, attaches the store and the event
 * sink to the view, and waits until the view's window is active. The stand-alone tests cover a
 * dropdown filled from a child definition on SQLite, a view with no usable store, and a 100000-row
 * store.
 */
#include "GridFixture.h"
#include "Typing.h"
#include "platform/gridview/GridBand.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "platform/text/Cp936.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Units.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace grid;
using gridtest::define;

namespace {

// Staff with a code table, a check box, a formatted decimal, a protected and coloured name, a
// hidden and a zero-width column, and a summary band. The columns are listed out of x order.
const char* kStaff = R"j({
  "select": "SELECT gw#, yx#, xm, zt, je, bz, ls FROM jygtab",
  "table": "jygtab",
  "bands": {"header": 76, "detail": 76, "summary": 76, "footer": 0},
  "rowColor": "if(Mod(GetRow(),4)=0,RGB(255,255,200),RGB(255,255,255))",
  "columns": [
    {"name": "gw_", "db": "gw#", "type": "long", "update": true, "header": "岗位", "x": 581, "width": 200, "tab": 30,
     "suppress": true, "edit": {"style": "codetable", "values": [["收银", 7], ["经理", 1]]}},
    {"name": "yx_", "db": "yx#", "type": "long", "key": true, "update": true, "header": "员工号", "x": 9, "width": 229, "tab": 10},
    {"name": "xm", "type": "char(8)", "update": true, "header": "姓名", "x": 247, "width": 325, "tab": 20,
     "protect": "if(yx_>100,1,0)", "color": "if(yx_=2,RGB(255,0,0),RGB(0,0,0))"},
    {"name": "zt", "type": "int", "header": "在职", "x": 790, "width": 120, "tab": 40,
     "edit": {"style": "checkbox", "on": 1, "off": 0}},
    {"name": "je", "type": "decimal", "scale": 2, "header": "金额", "x": 919, "width": 200, "tab": 50, "format": "#0.00"},
    {"name": "bz", "type": "char(20)", "header": "备注", "x": 1128, "width": 300, "visible": false},
    {"name": "ls", "type": "long", "header": "零宽", "x": 1437, "width": 0}
  ],
  "objects": [
    {"name": "hj_t", "kind": "text", "band": "summary", "text": "合计", "x": 9, "y": 4, "width": 229, "height": 60},
    {"name": "rs", "kind": "compute", "band": "summary", "expression": "count(xm for all)", "x": 247, "y": 4,
     "width": 325, "height": 60},
    {"name": "c_2", "kind": "compute", "band": "detail", "expression": "je*2", "format": "#0.00", "x": 1500,
     "width": 200},
    {"name": "c_2_t", "kind": "text", "band": "header", "text": "双倍", "x": 1500, "width": 200}
  ]})j";

// What the window heard from the view, one line an event.
class Window : public ViewEvents {
public:
    // One entry per pointer, focus or row-focus event, in arrival order. Pointer entries read
    // "kind row object", so a click on no object ends in a space, as in "clicked 0 ".
    QStringList log;
    // Every code the view passes to key(), in ui::keys codes rather than Qt::Key values; a letter
    // arrives as its character, e.g. 'A'.
    QList<int> keys;
    // Optional per-test handler whose result becomes key()'s answer. The tests return 1 for a key
    // they take over and then check that the grid did nothing more with it.
    std::function<int(GridView&, int)> onKey;

    void clicked(GridView&, const PointerEvent& e) override { note("clicked", e); }
    void doubleClicked(GridView&, const PointerEvent& e) override { note("doubleclicked", e); }
    void rbuttonDown(GridView&, const PointerEvent& e) override { note("rbuttondown", e); }
    void mouseMove(GridView&, const PointerEvent& e) override { note("mousemove", e); }
    // The code is recorded before the handler runs, so keys also lists keys the handler swallows;
    // with no handler the answer is 0.
    int key(GridView& v, int code, Qt::KeyboardModifiers) override {
        keys << code;
        return onKey ? onKey(v, code) : 0;
    }
    void focusIn(GridView&) override { log << QStringLiteral("focusin"); }
    void focusOut(GridView&) override { log << QStringLiteral("focusout"); }
    void rowFocusChanged(GridView&, long long row) override { log << QStringLiteral("row %1").arg(row); }

    // Walks the log from newest to oldest and returns the latest entry whose first word is kind,
    // or an empty string if there is none. Matching on kind plus a space means "focusin" and
    // "focusout" entries never match a pointer kind.
    QString last(const QString& kind) const {
        for (auto it = log.crbegin(); it != log.crend(); ++it)
            if (it->startsWith(kind + QLatin1Char(' ')))
                return *it;
        return {};
    }

private:
    // The object name is appended as is, so an empty name leaves the trailing space that the
    // expected strings include.
    void note(const char* kind, const PointerEvent& e) {
        log << QStringLiteral("%1 %2 %3").arg(QLatin1String(kind)).arg(e.row).arg(e.object);
    }
};

class GridViewTest : public ::testing::Test {
protected:
    // The definition must be set before addRow, because setItem addresses cells by column name.
    // The view is attached only after the rows and the current row exist, so it opens on a filled
    // store.
    void SetUp() override {
        store.setDefinition(define(kStaff));
        store.setEvents(&items);
        // insertRow(0) appends, as SummaryBandCountsAllRowsAndFollowsChanges relies on by writing
        // row 5 after one such call. Rows 1 to 4 therefore hold employees 1, 2, 3 and 101, and the
        // tests depend on this: row 2 (yx_ 2) is red, and row 4 (yx_ 101 > 100) has a protected
        // xm.
        addRow(1, QStringLiteral("张三"), 7, 1, 12.5);
        addRow(2, QStringLiteral("李四"), 7, 0, 3);
        addRow(3, QStringLiteral("王五"), 1, 1, 0);
        addRow(101, QStringLiteral("赵六"), 1, 0, 7.25);
        store.setRow(1);
        view.setDataStore(&store);
        view.setEvents(&window);
        view.resize(700, 300);
        // The key and focus tests need an active window; otherwise QTest key events and setFocus
        // do not reach the editor.
        show(view);
    }

    void addRow(int yx, const QString& xm, int gw, int zt, double je) {
        const long long r = store.insertRow(0);
        store.setItem(r, QStringLiteral("yx_"), yx);
        store.setItem(r, QStringLiteral("xm"), xm);
        store.setItem(r, QStringLiteral("gw_"), gw);
        store.setItem(r, QStringLiteral("zt"), zt);
        store.setItem(r, QStringLiteral("je"), je);
    }

    static void show(QWidget& w) {
        w.show();
        w.activateWindow();
        // A fatal assertion in a void helper returns only from the helper, so a failure here does
        // not stop the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Maps a definition name to its model column. The model column can differ from the on-screen
    // position, which the tests read separately through visualIndex.
    int mc(const char* name) const { return view.model()->modelColumnOf(QString::fromLatin1(name)); }
    QString shown(long long row, const char* name) const {
        // Store rows start at 1 and model rows at 0, so store row 1 is model row 0.
        return view.model()->index(int(row - 1), mc(name)).data().toString();
    }
    QVariant role(long long row, const char* name, int r) const {
        return view.model()->index(int(row - 1), mc(name)).data(r);
    }
    // A point of an object in the pixels of the widget that receives the mouse there.
    QPoint at(QWidget* target, const char* name, long long row) const {
        // objectRect is in view coordinates, and mapFrom turns its centre into the coordinates of
        // the child widget that will receive the click. An empty rect fails the test but still
        // yields a point, so the click goes on.
        const QRect r = view.objectRect(QString::fromLatin1(name), row);
        EXPECT_FALSE(r.isEmpty()) << name;
        return target->mapFrom(&view, r.center());
    }
    // Cell clicks must go to the table's viewport, not to the table itself, because the viewport
    // is the widget under the pointer.
    QWidget* viewport() const { return view.table()->viewport(); }
    QWidget* header() const { return view.table()->horizontalHeader()->viewport(); }
    // Returns null when there is no editor or when the editor is of another kind, such as the
    // combo box of a code table.
    QLineEdit* lineEditor() const { return qobject_cast<QLineEdit*>(view.editor()); }

    // Makes a cell current and gives the grid the focus, so that its editor opens.
    void enter(long long row, const char* column) {
        ASSERT_TRUE(store.setRow(row));
        ASSERT_TRUE(store.setColumn(QString::fromLatin1(column)));
        view.setFocus();
        // Lets the focus-in take effect, so the cell's editor exists before the caller uses
        // view.editor().
        QCoreApplication::processEvents();
    }
    static void typeInto(QWidget* editor, const QString& text) { gridtest::typeInto(editor, text); }

    // Members are destroyed in reverse order, so view goes first, before the window, the recorder
    // and the store it points to.
    testui::Scripted ui;
    DataStore store;
    gridtest::Recorder items;
    Window window;
    GridView view;
};

TEST_F(GridViewTest, ColumnsFollowTheDefinitionsHeaderTextsWidthsAndOrder) {
    // visual is the expected screen position. Columns are ordered by x: yx_ 9, xm 247, gw_ 581, zt
    // 790, je 919 give 0 to 4. The hidden bz and the zero-width ls still hold visual indices 5 and
    // 6, which puts c_2 (x 1500) at 7.
    const struct {
        const char* name;
        const char* header;
        int width;
        int visual;  // -1: hidden
    } cases[] = {
        {"yx_", "员工号", 229, 0}, {"xm", "姓名", 325, 1}, {"gw_", "岗位", 200, 2}, {"zt", "在职", 120, 3},
        {"je", "金额", 200, 4},    {"bz", "备注", 300, -1}, {"ls", "零宽", 0, -1}, {"c_2", "双倍", 200, 7},
    };
    const QHeaderView* h = view.table()->horizontalHeader();
    // Sorting and retrieving give the view new rows; the columns stay as laid out.
    store.setSort(QStringLiteral("xm D"));
    store.sort();
    // Sort and reset hand the view a new set of rows, and the loop then checks that the column
    // layout survived.
    store.reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int col = mc(c.name);
        ASSERT_GE(col, 0);
        EXPECT_EQ(view.model()->headerData(col, Qt::Horizontal).toString(), QString::fromUtf8(c.header));
        EXPECT_EQ(h->isSectionHidden(col), c.visual < 0);
        if (c.visual >= 0) {
            EXPECT_EQ(h->visualIndex(col), c.visual);
            // Widths are in definition units and go through faceScale, so width 229 is checked as
            // columnPixels(229), not as 229 pixels.
            EXPECT_EQ(h->sectionSize(col), view.faceScale().columnPixels(c.width));
        }
    }
    // Both the header and the detail band are 76 units high in kStaff, so the header height and
    // the row height must come out equal.
    EXPECT_EQ(h->height(), ui::unitsToPixelsY(76));
    EXPECT_EQ(view.table()->verticalHeader()->defaultSectionSize(), ui::unitsToPixelsY(76));
    // Showing the grid writes nothing back into its definition.
    EXPECT_EQ(store.describe(QStringLiteral("yx_.width xm.x")), QStringLiteral("229\n247"));

    // The sheets hide columns and restore widths by changing the definition.
    store.modify(QStringLiteral("xm.visible=0 xm_t.visible=0 gw_.width=400 bz.visible=1"));
    // The header is checked right after modify with no refresh call, so changes to the definition
    // must reach the header views at once.
    EXPECT_TRUE(h->isSectionHidden(mc("xm")));
    EXPECT_FALSE(h->isSectionHidden(mc("bz")));
    EXPECT_EQ(h->sectionSize(mc("gw_")), view.faceScale().columnPixels(400));
}

TEST_F(GridViewTest, CellsShowCodeTablesCheckBoxesFormatsAndSuppressRepeats) {
    // With 9 in row 3, row 4's 1 differs from the row above, so the suppressed column shows it.
    // Left at 1, row 3 and row 4 would repeat and row 4 would be blank.
    store.setItem(3, QStringLiteral("gw_"), 9);  // no entry in the code table
    const struct {
        long long row;
        const char* column;
        const char* text;
    } cases[] = {
        {1, "gw_", "收银"}, {2, "gw_", ""},     {3, "gw_", "9"},     {4, "gw_", "经理"},
        {1, "je", "12.50"}, {3, "je", "0.00"},  {1, "xm", "张三"},   {1, "zt", ""},
        {1, "c_2", "25.00"}, {4, "c_2", "14.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.row, c.column), QString::fromUtf8(c.text)) << c.row << " " << c.column;
    // FullTextRole gives the code-table text even where the display role is blank because of
    // suppression.
    EXPECT_EQ(role(2, "gw_", GridModel::FullTextRole).toString(), QStringLiteral("收银"));
    EXPECT_EQ(role(1, "zt", Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(role(2, "zt", Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(GridViewTest, ColoursComeFromTheExpressionsAndTheGridColour) {
    // rowColor is yellow when Mod(GetRow(),4)=0, so row 4 is yellow and row 3 white. xm turns red
    // only when yx_=2, which is row 2.
    EXPECT_EQ(role(4, "yx_", Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 200));
    EXPECT_EQ(role(3, "yx_", Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
    EXPECT_EQ(role(2, "xm", Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(role(1, "xm", Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
    store.selectRow(3, true);
    // A selected row shows the palette's highlight instead of its row colour.
    EXPECT_EQ(role(3, "yx_", Qt::BackgroundRole).value<QColor>(), QApplication::palette().color(QPalette::Highlight));

    // The colour packs red + 256*green + 65536*blue, so 166, 202, 240 is stored as one integer and
    // read back as QColor(166, 202, 240) on the viewport's Base role.
    view.setGridColor(166 + 256 * 202 + 65536 * 240);
    EXPECT_EQ(store.describe(QStringLiteral("Grid.Color")), QString::number(166 + 256 * 202 + 65536 * 240));
    EXPECT_EQ(viewport()->palette().color(QPalette::Base), QColor(166, 202, 240));
}

TEST_F(GridViewTest, SummaryBandCountsAllRowsAndFollowsChanges) {
    GridBand* summary = view.band(Band::Summary);
    ASSERT_TRUE(summary->isVisible());
    EXPECT_FALSE(view.band(Band::Footer)->isVisible());
    EXPECT_EQ(summary->objectText(QStringLiteral("hj_t")), QStringLiteral("合计"));
    // count(xm for all) counts rows whose xm has a value. The appended row has none and leaves the
    // count at 4 until its name is set.
    EXPECT_EQ(summary->objectText(QStringLiteral("rs")), QStringLiteral("4"));
    store.insertRow(0);
    EXPECT_EQ(summary->objectText(QStringLiteral("rs")), QStringLiteral("4"));  // the new row has no name
    store.setItem(5, QStringLiteral("xm"), QStringLiteral("钱七"));
    EXPECT_EQ(summary->objectText(QStringLiteral("rs")), QStringLiteral("5"));
    // The count stands under the name column, wherever that is on screen.
    EXPECT_EQ(view.objectRect(QStringLiteral("rs"), 0).left(), view.objectRect(QStringLiteral("xm"), 1).left());
}

TEST_F(GridViewTest, ProtectedAndReadOnlyCellsTakeNoTypedText) {
    ASSERT_TRUE(store.setColumn(QStringLiteral("xm")));
    // Row 4 is yx_ 101, so the protect expression if(yx_>100,1,0) gives 1 and no editor opens.
    ASSERT_TRUE(store.setRow(4));  // 赵六, employee 101: the name is protected
    view.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.editor(), nullptr);
    QTest::keyClicks(view.table(), QStringLiteral("abc"));
    EXPECT_FALSE(store.textPending());
    EXPECT_EQ(store.item(4, QStringLiteral("xm")).toString(), QStringLiteral("赵六"));

    // A click does not make the protected cell current either.
    store.setRow(1);
    store.setColumn(QStringLiteral("yx_"));
    // The click makes row 4 current, but the column stays yx_ because the protected xm cell is not
    // entered.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(viewport(), "xm", 4));
    EXPECT_EQ(store.currentRow(), 4);
    EXPECT_EQ(store.columnName(store.currentColumn()), QStringLiteral("yx_"));

    store.setRow(1);
    store.setColumn(QStringLiteral("xm"));
    // xm in row 1 is editable, so an editor exists here, and setReadOnly must remove it.
    ASSERT_TRUE(lineEditor());
    view.setReadOnly(true);
    EXPECT_EQ(view.editor(), nullptr);
    QTest::keyClicks(view.table(), QStringLiteral("abc"));
    // In read-only mode a check-box click must not toggle: zt in row 1 stays 1.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(viewport(), "zt", 1));
    EXPECT_FALSE(store.textPending());
    EXPECT_EQ(store.item(1, QStringLiteral("zt")).toInt(), 1);
}

TEST_F(GridViewTest, EveryKeyInsideTheEditorReachesTheWindowFirst) {
    enter(1, "xm");
    // The QPointer turns null if the editor is deleted, so the comparison below proves the same
    // editor survived the keys.
    QPointer<QWidget> editor = view.editor();
    ASSERT_TRUE(lineEditor());
    for (Qt::Key k : {Qt::Key_Home, Qt::Key_Left, Qt::Key_Right, Qt::Key_End, Qt::Key_A, Qt::Key_Escape, Qt::Key_Return})
        QTest::keyClick(view.editor(), k);
    // Every key, including the caret keys the editor would use itself, reached the window in
    // ui::keys codes.
    EXPECT_EQ(window.keys, (QList<int>{ui::keys::Home, ui::keys::Left, ui::keys::Right, ui::keys::End, 'A',
                                       ui::keys::Esc, ui::keys::Enter}));
    EXPECT_EQ(view.editor(), editor.data());  // the caret keys stayed in the cell

    // Esc put the value back; a handled Enter accepts nothing.
    EXPECT_EQ(store.item(1, QStringLiteral("xm")).toString(), QStringLiteral("张三"));
    // Answering 1 for Enter keeps the typed text pending and sends no item change.
    window.onKey = [](GridView&, int code) { return code == ui::keys::Enter ? 1 : 0; };
    typeInto(view.editor(), QStringLiteral("孙七"));
    QTest::keyClick(view.editor(), Qt::Key_Return);
    EXPECT_TRUE(store.textPending());
    EXPECT_TRUE(items.changes.isEmpty());
    window.onKey = nullptr;
    // With no handler, Enter accepts the text and stores it.
    QTest::keyClick(view.editor(), Qt::Key_Return);
    EXPECT_EQ(store.item(1, QStringLiteral("xm")).toString(), QStringLiteral("孙七"));
}

TEST_F(GridViewTest, CaretInBytesLetsTheWindowLeaveACellAtItsEdge) {
    // The sheets' rule: Right leaves the cell when the caret stands after the last character.
    window.onKey = [](GridView& v, int code) {
        // Positions are 1-based CP936 byte offsets. Each Han character of 张三 takes 2 bytes, so the
        // text is 4 bytes long, and the caret after it stands at 5, which is greater than 4.
        if (code == ui::keys::Right && v.selectedStart() > text::byteLength(v.editText()))
            v.dataStore()->setColumn(QStringLiteral("je"));
        return 0;
    };
    enter(1, "xm");
    // Start 3 and length 2 cover the bytes of 三, the second character; the call answers 1.
    ASSERT_EQ(view.setSelection(3, 2), 1);
    EXPECT_EQ(view.selectedText(), QStringLiteral("三"));
    EXPECT_EQ(view.selectedStart(), 3);
    EXPECT_EQ(view.selectedLength(), 2);
    view.setSelection(3, 0);
    QTest::keyClick(view.editor(), Qt::Key_Right);  // inside the text: only the caret moves
    EXPECT_EQ(store.columnName(store.currentColumn()), QStringLiteral("xm"));
    // Right moved the caret over 三 from byte 3 to byte 5, but the handler's test 5 > 4 was made
    // before the move, so the cell stayed.
    EXPECT_EQ(view.selectedStart(), 5);
    QTest::keyClick(view.editor(), Qt::Key_Right);
    // The window moved the cursor, so the grid adds no move of its own.
    EXPECT_EQ(store.columnName(store.currentColumn()), QStringLiteral("je"));
    ASSERT_TRUE(lineEditor());
    // The editor holds the raw value "12.5", not the formatted "12.50" the cell displays.
    EXPECT_EQ(view.editText(), QStringLiteral("12.5"));

    store.setColumn(QStringLiteral("zt"));  // a check box has no text editor
    // -1 means no text editor, as for a check box.
    EXPECT_EQ(view.selectedStart(), -1);
}

TEST_F(GridViewTest, GridKeysMoveThroughTheDataSide) {
    enter(1, "yx_");
    const struct {
        Qt::Key key;
        long long row;
        const char* column;
    } steps[] = {
        {Qt::Key_Down, 2, "yx_"}, {Qt::Key_Tab, 2, "xm"},   {Qt::Key_Tab, 2, "gw_"}, {Qt::Key_Backtab, 2, "xm"},
        {Qt::Key_Up, 1, "xm"},    {Qt::Key_Up, 1, "xm"},    {Qt::Key_Down, 2, "xm"},
    };
    for (const auto& s : steps) {
        // The key goes to the focus widget, which is the editor when one is open, so the grid must
        // navigate even from inside the editor.
        QTest::keyClick(QApplication::focusWidget(), s.key);
        EXPECT_EQ(store.currentRow(), s.row) << s.key;
        EXPECT_EQ(store.columnName(store.currentColumn()), QString::fromLatin1(s.column)) << s.key;
    }
    // Down from the last employee whose name can be edited lands on a protected name: no editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The two Downs go to row 3 and then row 4, whose xm is protected, so no editor opens; the row
    // change is still logged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(store.currentRow(), 4);
    EXPECT_EQ(view.editor(), nullptr);
    EXPECT_TRUE(window.log.contains(QStringLiteral("row 4")));
}

// Alt with an arrow opens a code table's list where the plain arrow moves the row; elsewhere it
// still moves the row.
TEST_F(GridViewTest, AltArrowOpensTheListOfACellThatHasOne) {
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up}) {
        // Re-entering each time gives a fresh combo box on row 2, whose gw_ is 7.
        enter(2, "gw_");
        auto* box = qobject_cast<QComboBox*>(view.editor());
        ASSERT_TRUE(box);
        QTest::keyClick(box, k, Qt::AltModifier);
        EXPECT_EQ(store.currentRow(), 2) << k;
        EXPECT_TRUE(box->view()->isVisible()) << k;
        // The window still receives the Alt+arrow key even though the grid used it to open the
        // list.
        EXPECT_EQ(window.keys.last(), ui::keyCode(k));
        box->hidePopup();
    }
    // The list goes by the keys: a choice taken with Enter goes through itemchanged.
    auto* box = qobject_cast<QComboBox*>(view.editor());
    ASSERT_TRUE(box);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    // The list keeps the code table's order, 收银 (7) then 经理 (1). Down from the current 7 selects
    // 经理, so Return stores 1 through one item change.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_FALSE(box->view()->isVisible());
    ASSERT_EQ(items.changes.size(), 1);
    EXPECT_EQ(store.item(2, QStringLiteral("gw_")).toInt(), 1);

    enter(2, "je");
    ASSERT_TRUE(lineEditor());
    // je has a line editor and no list, so Alt+Down moves the row from 2 to 3.
    QTest::keyClick(view.editor(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(store.currentRow(), 3);
}

TEST_F(GridViewTest, ClicksReportTheRowAndTheObjectUnderThePointer) {
    // 5 pixels above the viewport's bottom edge, which the test takes to be below the four rows.
    const QPoint below(20, viewport()->height() - 5);
    const struct {
        const char* what;
        QWidget* target;
        QPoint pos;
        Qt::MouseButton button;
        const char* event;
        const char* atPointer;
    } cases[] = {
        {"a cell", viewport(), at(viewport(), "xm", 2), Qt::LeftButton, "clicked 2 xm", "xm\t2"},
        {"a header text", header(), at(header(), "xm_t", 0), Qt::LeftButton, "clicked 0 xm_t", "xm_t\t0"},
        {"below the last row", viewport(), below, Qt::LeftButton, "clicked 0 ", ""},
        {"the summary", view.band(Band::Summary), at(view.band(Band::Summary), "rs", 0), Qt::LeftButton, "clicked 0 rs",
         "rs\t0"},
        {"right on a cell", viewport(), at(viewport(), "gw_", 3), Qt::RightButton, "rbuttondown 3 gw_", "gw_\t3"},
        {"right on the header", header(), at(header(), "yx_", 0), Qt::RightButton, "rbuttondown 0 yx__t", "yx__t\t0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(c.target, c.button, {}, c.pos);
        const QString kind = QString::fromLatin1(c.event).section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(window.last(kind), QString::fromUtf8(c.event));
        EXPECT_EQ(view.objectAtPointer(), QString::fromLatin1(c.atPointer));
    }
    // The left click made its row current; the right click and the header left it.
    EXPECT_EQ(store.currentRow(), 2);
    EXPECT_EQ(view.table()->currentIndex().row(), 1);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(viewport(), "je", 3));
    EXPECT_EQ(window.last(QStringLiteral("doubleclicked")), QStringLiteral("doubleclicked 3 je"));
    QTest::mouseMove(viewport(), at(viewport(), "yx_", 1));
    EXPECT_EQ(window.last(QStringLiteral("mousemove")), QStringLiteral("mousemove 1 yx_"));
}

TEST_F(GridViewTest, ClickOnACheckBoxTogglesItThroughItemChanged) {
    // The click sends the on value "1" through item change before storing it; row 2's zt was 0.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(viewport(), "zt", 2));
    ASSERT_EQ(items.changes.size(), 1);
    EXPECT_EQ(items.changes[0].text, QStringLiteral("1"));
    EXPECT_EQ(store.item(2, QStringLiteral("zt")).toInt(), 1);
    // Answer 1 rejects the toggle, so the second click leaves the stored 1.
    items.changeAnswer = 1;
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(viewport(), "zt", 2));
    EXPECT_EQ(store.item(2, QStringLiteral("zt")).toInt(), 1);
}

TEST_F(GridViewTest, TypedTextGoesThroughTheItemEventsAnswers) {
    const struct {
        const char* column;
        QString typed;
        int errorAnswer;
        int changeAnswer;
        QVariant stored;   // the cell's value afterwards
        int errors, changes, boxes;
        bool pending;      // the typed text is still in the editor
    } cases[] = {
        {"xm", QStringLiteral("孙七"), 0, 0, QStringLiteral("孙七"), 0, 1, 0, false},
        {"xm", QStringLiteral("孙七"), 0, 1, QStringLiteral("张三"), 0, 1, 0, true},
        {"xm", QStringLiteral("孙七"), 0, 2, QStringLiteral("张三"), 0, 1, 0, false},
        {"xm", QStringLiteral("一二三四五"), 1, 0, QStringLiteral("张三"), 1, 0, 0, true},  // 10 bytes into 8
        {"yx_", QStringLiteral("abc"), 0, 0, 1, 1, 0, 1, true},
        {"yx_", QStringLiteral("abc"), 1, 0, 1, 1, 0, 0, true},
        {"yx_", QStringLiteral("abc"), 3, 0, 1, 1, 0, 0, false},
        {"yx_", QStringLiteral("42"), 0, 0, 42, 0, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3/%4").arg(QLatin1String(c.column), c.typed).arg(c.errorAnswer).arg(c.changeAnswer).toStdString());
        // Earlier cases may have stored 孙七 or 42, so row 1 is reset before each case.
        store.setItem(1, QStringLiteral("xm"), QStringLiteral("张三"));
        store.setItem(1, QStringLiteral("yx_"), 1);
        enter(1, c.column);
        items.errors.clear();
        items.changes.clear();
        ui->clear();
        items.errorAnswer = c.errorAnswer;
        items.changeAnswer = c.changeAnswer;
        typeInto(view.editor(), c.typed);
        QTest::keyClick(view.editor(), Qt::Key_Return);
        EXPECT_EQ(store.item(1, QString::fromLatin1(c.column)), c.stored);
        EXPECT_EQ(items.errors.size(), c.errors);
        EXPECT_EQ(items.changes.size(), c.changes);
        EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), c.boxes);
        // Once the text is no longer pending, the editor shows the store's text for the cell.
        EXPECT_EQ(view.editText(), c.pending ? c.typed : store.itemText(1, store.column(QString::fromLatin1(c.column))));
        if (c.pending) {
            // A refused text keeps the cursor in its cell and stays there for the user to mend.
            QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(viewport(), "je", 3));
            EXPECT_EQ(store.currentRow(), 1);
            EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 2 * c.boxes);  // said again
            EXPECT_EQ(view.editText(), c.typed);
            // Restoring the stored text with zero answers and accepting it clears the pending
            // state, so the next case starts clean.
            view.setEditText(store.itemText(1, store.currentColumn()));
            items.errorAnswer = items.changeAnswer = 0;
            store.acceptText();
        }
    }
}

TEST_F(GridViewTest, TheEditorShowsWhatAScriptPutsIntoItsCell) {
    enter(1, "xm");
    store.setItem(1, QStringLiteral("xm"), QStringLiteral("周八"));
    EXPECT_EQ(view.editText(), QStringLiteral("周八"));
    // A change handler that writes the cell itself and keeps it so, as the code lookups do.
    items.onChange = [](DataStore& g, const ItemEvent& e) { g.setItem(e.row, e.column, QStringLiteral("吴九")); };
    items.changeAnswer = 2;
    typeInto(view.editor(), QStringLiteral("孙七"));
    QTest::keyClick(view.editor(), Qt::Key_Return);
    EXPECT_EQ(store.item(1, QStringLiteral("xm")).toString(), QStringLiteral("吴九"));
    EXPECT_EQ(view.editText(), QStringLiteral("吴九"));
    EXPECT_FALSE(store.textPending());
}

TEST_F(GridViewTest, LeavingTheGridKeepsTheTypedTextPending) {
    QLineEdit other;
    show(other);
    show(view);
    enter(1, "xm");
    window.log.clear();
    typeInto(view.editor(), QStringLiteral("孙七"));
    show(other);
    other.setFocus();
    show(view);
    view.setFocus();
    QCoreApplication::processEvents();
    // Moving to the other window and back gives exactly one focusout and one focusin. The typed
    // text stays in the editor without being written to the store.
    EXPECT_EQ(window.log, (QStringList{QStringLiteral("focusout"), QStringLiteral("focusin")}));
    EXPECT_TRUE(store.textPending());
    EXPECT_EQ(view.editText(), QStringLiteral("孙七"));
    EXPECT_EQ(store.item(1, QStringLiteral("xm")).toString(), QStringLiteral("张三"));
}

TEST_F(GridViewTest, NewRowsKeepTheFocusInTheGrid) {
    // A window with a further field after the grid, where a dropped editor would send the focus.
    QWidget sheet;
    auto* layout = new QVBoxLayout(&sheet);
    auto* grid = new GridView;
    layout->addWidget(grid);
    layout->addWidget(new QLineEdit);
    // This second grid shares the fixture's store, so the fixture's view sees the same sort,
    // delete and insert.
    grid->setDataStore(&store);
    grid->setEvents(&window);
    sheet.resize(600, 300);
    show(sheet);
    ASSERT_TRUE(store.setColumn(QStringLiteral("xm")));
    grid->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(grid->editor()));
    // The log is cleared so that only focus events caused by the row changes below are counted.
    window.log.clear();
    store.setSort(QStringLiteral("xm D"));
    store.sort();
    store.deleteRow(1);
    store.insertRow(1);
    EXPECT_FALSE(window.log.contains(QStringLiteral("focusout")));
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(grid->editor()));
}

TEST_F(GridViewTest, ResizeAndMoveAreWrittenBackInDefinitionUnits) {
    QHeaderView* h = view.table()->horizontalHeader();
    h->resizeSection(mc("xm"), 100);
    // 100 pixels in definition units; delta is how far the columns right of xm must move.
    const int width = view.faceScale().columnUnits(100);
    const int delta = width - 325;
    // Columns left of xm (yx_ at 9) and xm's own x stay put; gw_ and je, to its right, shift by
    // delta.
    EXPECT_EQ(store.describe(QStringLiteral("xm.width xm.x yx_.x gw_.x je.x")),
              QStringList({QString::number(width), QStringLiteral("247"), QStringLiteral("9"),
                           QString::number(581 + delta), QString::number(919 + delta)})
                  .join(QLatin1Char('\n')));
    EXPECT_EQ(h->sectionSize(mc("xm")), 100);
    // The header texts and the summary fields go with their columns.
    EXPECT_EQ(store.describe(QStringLiteral("xm_t.width gw__t.x rs.x hj_t.x")),
              QStringList({QString::number(width), QString::number(581 + delta), QStringLiteral("247"), QStringLiteral("9")})
                  .join(QLatin1Char('\n')));

    // The position column first: the columns are laid out again from the left with the
    // definition's gap between them.
    h->moveSection(h->visualIndex(mc("gw_")), 0);
    EXPECT_EQ(store.describe(QStringLiteral("gw_.x yx_.x xm.x")),
              QStringList({QStringLiteral("9"), QString::number(9 + 200 + 9), QString::number(9 + 200 + 9 + 229 + 9)})
                  .join(QLatin1Char('\n')));
    EXPECT_EQ(h->visualIndex(mc("gw_")), 0);
    // rs moves with xm to 456, while gw_'s header text follows gw_ to 9.
    EXPECT_EQ(store.describe(QStringLiteral("gw__t.x rs.x")), QStringLiteral("9\n") + QString::number(9 + 200 + 9 + 229 + 9));
    EXPECT_EQ(view.objectRect(QStringLiteral("rs"), 0).left(), view.objectRect(QStringLiteral("xm"), 1).left());
}

TEST_F(GridViewTest, PagingMovesTheCurrentRowWithThePage) {
    // Adds rows 5 to 64, enough for several pages.
    for (int i = 0; i < 60; ++i)
        addRow(200 + i, QStringLiteral("员工"), 1, 1, i);
    const long long last = view.lastRowOnPage();
    ASSERT_GT(last, 3);
    // The next page starts after the rows wholly seen, and no row is skipped.
    const long long next = view.scrollNextPage();
    // The next page may start one row earlier or later than the last row seen, depending on
    // whether that row was wholly visible.
    EXPECT_GE(next, last - 1);
    EXPECT_LE(next, last + 1);
    EXPECT_EQ(store.currentRow(), next);
    EXPECT_EQ(view.firstRowOnPage(), next);
    EXPECT_EQ(view.scrollPriorPage(), 1);
    // scrollLast answers 1 and makes row 64 current, the final row.
    EXPECT_EQ(view.scrollLast(), 1);
    EXPECT_EQ(store.currentRow(), 64);
    EXPECT_EQ(view.lastRowOnPage(), 64);
    // scrollToRow(0) answers 1 and lands on row 1.
    EXPECT_EQ(view.scrollToRow(0), 1);
    EXPECT_EQ(store.currentRow(), 1);
    EXPECT_EQ(view.firstRowOnPage(), 1);
}

TEST_F(GridViewTest, FrozenColumnsStayWhileTheRestScrolls) {
    // Only yx_ (9 + 229 = 238) ends left of 240, so only it shows in the frozen table.
    view.setHorizontalSplit(240);  // 员工号 ends at 238
    QTableView* frozen = view.frozenTable();
    ASSERT_TRUE(frozen);
    for (const char* name : {"yx_", "xm", "gw_"})
        EXPECT_EQ(frozen->horizontalHeader()->isSectionHidden(mc(name)), QLatin1String(name) != QLatin1String("yx_"));
    // The main table is scrolled fully right, yet a click in the frozen part still reports yx_ and
    // makes it the current column.
    view.table()->horizontalScrollBar()->setValue(view.table()->horizontalScrollBar()->maximum());
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, at(frozen->viewport(), "yx_", 3));
    EXPECT_EQ(window.last(QStringLiteral("clicked")), QStringLiteral("clicked 3 yx_"));
    EXPECT_EQ(store.columnName(store.currentColumn()), QStringLiteral("yx_"));
    view.setHorizontalSplit(0);
    EXPECT_EQ(view.frozenTable(), nullptr);
}

TEST(GridViewDropDown, ChildGridFillsTheListAndTheCellStoresItsDataColumn) {
    testui::Scripted ui;
    db::Transaction t{QStringLiteral("grid")};
    testdb::Fresh fresh{t};
    // Each test opens a fresh database and fills jqxtab, the table the child definition reads.
    ASSERT_TRUE(fresh.open(db::Backend::SQLite));
    gridtest::exec(t, QStringLiteral("insert into jqxtab (q#, qm) values (7, '收银')"));
    gridtest::exec(t, QStringLiteral("insert into jqxtab (q#, qm) values (1, '经理')"));
    QTemporaryDir dir;
    QFile child(dir.filePath(QStringLiteral("dw_gw_l.json")));
    ASSERT_TRUE(child.open(QIODevice::WriteOnly));
    child.write(R"j({"select": "SELECT q#, qm FROM jqxtab order by q#",
      "columns": [{"name": "q_", "db": "q#", "type": "long"}, {"name": "qm", "type": "char(10)"}]})j");
    child.close();
    // The search path is saved so it can be restored at the end, after dw_gw_l is found in the
    // temporary directory.
    const QStringList path = Definition::searchPath();
    Definition::setSearchPath({dir.path()});

    DataStore store;
    store.setTransaction(&t);
    store.setDefinition(define(R"j({"select": "SELECT yx#, gw# FROM jygtab",
      "columns": [{"name": "yx_", "db": "yx#", "type": "long", "x": 9, "width": 200, "tab": 10},
                  {"name": "gw_", "db": "gw#", "type": "long", "x": 218, "width": 300, "tab": 20,
                   "edit": {"style": "dropdown", "grid": "dw_gw_l", "display": "qm", "data": "q_"}}]})j"));
    gridtest::Recorder items;
    store.setEvents(&items);
    store.insertRow(0);
    store.setItem(1, QStringLiteral("gw_"), 7);
    GridView view;
    view.setDataStore(&store);
    view.resize(400, 200);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const int col = view.model()->modelColumnOf(QStringLiteral("gw_"));
    // The cell stores 7 (the data column q_) and displays the qm text from the child's rows.
    EXPECT_EQ(view.model()->index(0, col).data().toString(), QStringLiteral("收银"));

    store.setColumn(QStringLiteral("gw_"));
    view.setFocus();
    QCoreApplication::processEvents();
    auto* box = qobject_cast<QComboBox*>(view.editor());
    ASSERT_TRUE(box);
    ASSERT_EQ(box->count(), 2);
    // The child orders by q#, so 经理 (1) comes before 收银 (7).
    EXPECT_EQ(box->itemText(0), QStringLiteral("经理"));
    EXPECT_EQ(box->currentText(), QStringLiteral("收银"));
    box->setCurrentIndex(0);
    // QComboBox emits activated only on user interaction, so the test emits it itself to stand for
    // a choice.
    emit box->activated(0);
    ASSERT_EQ(items.changes.size(), 1);
    // The change carries the data value "1", not the displayed text, and the cell then displays
    // 经理.
    EXPECT_EQ(items.changes[0].text, QStringLiteral("1"));
    EXPECT_EQ(store.item(1, QStringLiteral("gw_")).toInt(), 1);
    EXPECT_EQ(view.model()->index(0, col).data().toString(), QStringLiteral("经理"));
    Definition::setSearchPath(path);
}

TEST(GridViewEmpty, AGridWithoutRowsOrDefinitionAnswersEveryCall) {
    testui::Scripted ui;
    DataStore unknown;
    unknown.setDefinition(QStringLiteral("no_such_grid"));
    // The loop runs the same calls on a null store and on a store with an unknown definition; each
    // view is destroyed at the end of its pass.
    for (DataStore* store : {static_cast<DataStore*>(nullptr), &unknown}) {
        GridView view;
        view.setDataStore(store);
        view.resize(300, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        QTest::keyClicks(view.table(), QStringLiteral("a"));
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Tab, Qt::Key_Right, Qt::Key_Space})
            QTest::keyClick(view.table(), k);
        QTest::mouseClick(view.table()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        // Per the expectations, calls that need a row or cell answer -1, scrollNextPage and
        // firstRowOnPage answer 0, and text queries answer empty strings.
        EXPECT_EQ(view.scrollToRow(1), -1);
        EXPECT_EQ(view.scrollNextPage(), 0);
        EXPECT_EQ(view.setCurrentCell(1, 1), -1);
        EXPECT_EQ(view.selectedStart(), -1);
        EXPECT_EQ(view.setSelection(1, 1), -1);
        EXPECT_EQ(view.editText(), QString());
        EXPECT_EQ(view.objectAtPointer(), QString());
        EXPECT_EQ(view.firstRowOnPage(), 0);
        view.setEditText(QStringLiteral("x"));
        view.setGridColor(255);
        view.setHorizontalSplit(100);
        view.setDataStore(nullptr);
    }
}

TEST(GridViewLarge, OpeningOnManyRowsReadsOnlyTheRowsOnScreen) {
    DataStore store;
    store.setDefinition(define(R"j({"select": "SELECT yx#, xm, gw# FROM jygtab",
      "rowColor": "if(Mod(GetRow(),4)=0,RGB(255,255,200),RGB(255,255,255))",
      "columns": [{"name": "yx_", "db": "yx#", "type": "long", "x": 9, "width": 200, "tab": 10, "initial": 5},
                  {"name": "xm", "type": "char(8)", "x": 218, "width": 300, "tab": 20, "initial": "名"},
                  {"name": "gw_", "db": "gw#", "type": "long", "x": 527, "width": 200, "suppress": true, "initial": 7}]})j"));
    // Every appended row takes the initial values 5, 名 and 7. rowColor and suppress then need
    // values from other rows when a cell is painted.
    for (int i = 0; i < 100000; ++i)
        store.insertRow(0);
    GridView view;
    view.setDataStore(&store);
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // grab() forces a paint, so data calls for the visible cells are made before counting.
    view.grab();
    const long long onScreen = view.lastRowOnPage() - view.firstRowOnPage() + 1;
    ASSERT_GT(onScreen, 5);
    ASSERT_LT(onScreen, 100);
    // A cell asks for a dozen roles or so when it is painted; nothing is read for other rows.
    const quint64 bound = quint64(onScreen + 1) * 3 * 24;
    EXPECT_LE(view.model()->dataCalls(), bound);
    const quint64 before = view.model()->dataCalls();
    // The jump to the end is measured from before, so only the calls for the last page count
    // against the same bound.
    view.scrollLast();
    view.grab();
    EXPECT_LE(view.model()->dataCalls() - before, bound);
    EXPECT_EQ(view.lastRowOnPage(), 100000);
}

}  // namespace
