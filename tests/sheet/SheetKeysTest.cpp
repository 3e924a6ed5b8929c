/*
 * Drives the keyboard and pointer handling of an editable sheet and checks where the current cell
 * lands, how many rows exist, which rows are selected and what sort order holds. SetUp writes a
 * five-column staff grid and two generated 70-column grids, then five staff rows. Each test opens
 * a fresh w_keys_hs through open(), places the cursor with at(), sends keys or presses through
 * gridinput, and reads the position back with cell(). The w_keys_hs hooks count Home presses,
 * record pointer events and refuse one value, so the tests can see what the sheet handed on. Most
 * tests run a table of cases, each on its own newly opened sheet.
 */
#include "sheet/GridInput.h"
#include "sheet/SheetFixture.h"

namespace {

// Columns that take input: yx_ and xm and ybz; gw_ is display only and ysn hidden.
const char* const kKeysGrid = R"json({
  "select": "SELECT yx#,xm,gw#,ysn,ybz FROM jygtab order by yx#",
  "table": "jygtab",
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "key": true, "update": true, "header": "员工号",
     "x": 9, "width": 200, "tab": 10},
    {"name": "xm", "type": "char(8)", "update": true, "header": "姓名", "x": 220, "width": 300, "tab": 20},
    {"name": "gw_", "db": "gw#", "type": "long", "update": true, "header": "岗位", "x": 530, "width": 200},
    {"name": "ysn", "type": "long", "update": true, "header": "分店", "x": 740, "width": 100, "tab": 30,
     "visible": false},
    {"name": "ybz", "type": "char(30)", "update": true, "header": "备注", "x": 850, "width": 300, "tab": 40}
  ],
  "objects": [
    {"name": "xm_1t", "kind": "text", "band": "header", "text": "名", "x": 220, "y": 40, "width": 300, "height": 30},
    {"name": "hj", "kind": "compute", "band": "header", "expression": "1", "x": 9, "y": 40, "width": 100,
     "height": 30}
  ]
})json";

// 70 columns over one table column; only those named in `enterable` take the cursor.
QByteArray wideGrid(std::initializer_list<int> enterable) {
    // Every generated column selects yx# again, so select item i and column entry ci stay in the
    // same position for all 70.
    QStringList select, columns;
    for (int i = 1; i <= 70; ++i) {
        select << QStringLiteral("yx#");
        // A column takes the cursor exactly when its number i appears in the enterable list.
        const bool tab = std::find(enterable.begin(), enterable.end(), i) != enterable.end();
        // x is i*50 with width 40, so no two columns overlap. Tab order is i for enterable columns
        // and 0 for the rest: wideGrid({1, 70}) gives c1 tab 1, c70 tab 70, and c2 to c69 tab 0,
        // which leaves 68 columns between the only two that take the cursor.
        columns << QStringLiteral(R"({"name": "c%1", "db": "yx#", "type": "long", "x": %2, "width": 40, "tab": %3})")
                       .arg(i)
                       .arg(i * 50)
                       .arg(tab ? i : 0);
    }
    // Both lists are joined with commas and the text is returned as UTF-8 bytes, which SetUp hands
    // to writeGrid through constData().
    return QStringLiteral(R"({"select": "SELECT %1 FROM jygtab order by yx#", "columns": [%2]})")
        .arg(select.join(QLatin1Char(',')), columns.join(QLatin1Char(',')))
        .toUtf8();
}

// A test sheet whose overridden hooks record what the grid passes to them instead of acting on it.
class w_keys_hs : public w_test_hs {
public:
    // Raised once per Home key; HomeHandsOverToItsHookAfterTheKeys expects exactly 1.
    int homes = 0;
    QStringList pointer;  // the pointer hooks as they were raised
    void dw_1_ue_key_0() override { ++homes; }
    // Records the row and object name, e.g. "doubleclicked 2 xm" for a double click on row 2 of
    // xm.
    void dw_1_doubleclicked(int, int, long row, const QString& dwo) override {
        pointer << QStringLiteral("doubleclicked %1 %2").arg(row).arg(dwo);
    }
    // Records the flags as given; with Shift held during the move the test expects "ue_mouseon 1".
    void dw_1_ue_mouseon(unsigned long flags, int, int) override {
        pointer << QStringLiteral("ue_mouseon %1").arg(flags);
    }
    // "坏" is refused with the focus kept in the cell.
    int dw_1_itemchanged(long, const QString&, const QString& data) override {
        // The 1 returned for this one value is what makes Enter keep the cursor in 1 ybz without
        // adding a row in EnterKeepsARefusedValueInItsCell.
        return data == QStringLiteral("坏") ? 1 : 0;
    }
};

// The fixture's helpers return sheets that are already shown, so keys and presses reach real
// widgets.
class SheetKeysTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        // A skipped run stops here, before any grid or staff row is written.
        if (IsSkipped())
            return;
        writeGrid("t_keys", kKeysGrid);
        // Only c1 and c70 take the cursor, so Enter and the arrows must cross 68 columns that take
        // none.
        writeGrid("t_wide_ends", wideGrid({1, 70}).constData());
        // Only c1 and c66 take the cursor; c67 to c70 sit after the last enterable column.
        writeGrid("t_wide_65", wideGrid({1, 66}).constData());
        // The third argument runs 5, 4, 3, 2, 1 against the keys 1 to 5, so an ascending sort on
        // gw_ reverses the key order, giving the "5 4 3 2 1" that
        // HeaderClicksSortWhenTheFeatureFlagSaysSo expects.
        for (int i = 1; i <= 5; ++i)
            staff(i, QStringLiteral("张三%1").arg(i), 6 - i, i % 2);
    }

    // q1 false opens the sheet without the edit right, as
    // EnterAtTheEndWithoutTheEditRightStillGoesToTheFirstColumn needs. The parameters travel in
    // the message's powerobjectparm to openWith. The sheet is owned by the returned unique_ptr and
    // is destroyed at the end of each case's loop pass.
    std::unique_ptr<w_keys_hs> open(const char* grid = "t_keys", bool q1 = true) {
        auto s = std::make_unique<w_keys_hs>();
        s_w0 p = editable();
        p.q1 = q1;
        p.dw = QString::fromLatin1(grid);
        ui::Message m;
        m.powerobjectparm = p;
        s->openWith(m);
        gridinput::show(*s);
        return s;
    }
    // An ASSERT failure inside this helper returns from the helper only; the calling test goes on
    // and fails later on its own checks. processEvents lets any queued work from the moves run
    // before the key is sent.
    static void at(w_1_hs& s, long long row, const char* column) {
        ASSERT_TRUE(s.dw_1->setRow(row));
        ASSERT_TRUE(s.dw_1->setColumn(QString::fromLatin1(column)));
        QCoreApplication::processEvents();
    }
    // Formats the current cell as "row column", e.g. "6 yx_", the form used by every expected
    // after string.
    static QString cell(w_1_hs& s) {
        return QStringLiteral("%1 %2").arg(s.dw_1->currentRow()).arg(s.dw_1->columnName(s.dw_1->currentColumn()));
    }
};

// From the last enterable column, Enter adds a row and moves to yx_ of the new row 6, whichever
// row it started in. In the wide grids it skips every column with tab 0.
TEST_P(SheetKeysTest, EnterWalksTheColumnsThatTakeInputAndAddsARowAtTheEnd) {
    const struct {
        const char* grid;
        long long row;
        const char* column;
        const char* after;  // current cell
        long long rows;
    } cases[] = {
        {"t_keys", 1, "yx_", "1 xm", 5},
        {"t_keys", 1, "xm", "1 ybz", 5},  // past a display-only and a hidden column
        {"t_keys", 5, "ybz", "6 yx_", 6},
        {"t_keys", 2, "ybz", "6 yx_", 6},  // in any row, not only the last
        {"t_wide_ends", 1, "c1", "1 c70", 5},
        {"t_wide_ends", 3, "c70", "6 c1", 6},
        {"t_wide_65", 1, "c1", "1 c66", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grid << " " << c.row << " " << c.column);
        auto sheet = open(c.grid);
        at(*sheet, c.row, c.column);
        gridinput::key(*sheet, Qt::Key_Return);
        EXPECT_EQ(cell(*sheet), QString::fromLatin1(c.after));
        EXPECT_EQ(sheet->dw_1->rowCount(), c.rows);
        // The log gains one ue_insert_0 entry exactly when a row was added: 5 rows means none, 6
        // means one.
        EXPECT_EQ(sheet->log.filter(QStringLiteral("ue_insert_0")).size(), c.rows == 5 ? 0 : 1);
    }
}

// With no rows, Right moves nothing and adds nothing; Enter then adds row 1 and puts the cursor on
// its first enterable column.
TEST_P(SheetKeysTest, EnterOnAnEmptyGridAddsTheFirstRow) {
    exec(QStringLiteral("delete from jygtab"));
    auto sheet = open();
    gridinput::key(*sheet, Qt::Key_Right);
    EXPECT_EQ(sheet->dw_1->rowCount(), 0);
    gridinput::key(*sheet, Qt::Key_Return);
    EXPECT_EQ(cell(*sheet), QStringLiteral("1 yx_"));
}

// dw_1_itemchanged returns 1 for this text, so Enter neither leaves the cell nor adds a row.
TEST_P(SheetKeysTest, EnterKeepsARefusedValueInItsCell) {
    auto sheet = open();
    at(*sheet, 1, "ybz");
    sheet->dw_1->setText(QStringLiteral("坏"));
    gridinput::key(*sheet, Qt::Key_Return);
    EXPECT_EQ(cell(*sheet), QStringLiteral("1 ybz"));
    EXPECT_EQ(sheet->dw_1->rowCount(), 5);
    EXPECT_TRUE(sheet->log.filter(QStringLiteral("ue_insert_0")).isEmpty());
}

// Without the edit right, Enter from the last column wraps to the first column of the same row 3.
// It adds no row and shows a single message box instead.
TEST_P(SheetKeysTest, EnterAtTheEndWithoutTheEditRightStillGoesToTheFirstColumn) {
    auto sheet = open("t_keys", false);
    at(*sheet, 3, "ybz");
    gridinput::key(*sheet, Qt::Key_Return);
    EXPECT_EQ(cell(*sheet), QStringLiteral("3 yx_"));
    EXPECT_EQ(sheet->dw_1->rowCount(), 5);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("权限/你无此权限.")});
}

// An arrow moves to the next enterable column only when the caret is at the edge of the text in
// that direction; otherwise it only moves the caret. At the first or last enterable column the
// cell stays put.
TEST_P(SheetKeysTest, ArrowsLeaveTheCellOnlyAtTheEdgeOfItsText) {
    const struct {
        const char* name;
        const char* grid;
        const char* column;
        const char* text;  // typed into the cell first, or null
        int caret;
        int key;
        const char* after;
    } cases[] = {
        {"right after the last character", "t_keys", "xm", nullptr, 6, Qt::Key_Right, "1 ybz"},
        {"right inside the text", "t_keys", "xm", nullptr, 3, Qt::Key_Right, "1 xm"},
        {"left before the first character", "t_keys", "xm", nullptr, 1, Qt::Key_Left, "1 yx_"},
        {"left inside the text", "t_keys", "xm", nullptr, 3, Qt::Key_Left, "1 xm"},
        {"left in the first column", "t_keys", "yx_", nullptr, 1, Qt::Key_Left, "1 yx_"},
        {"right in the last column", "t_keys", "ybz", nullptr, 1, Qt::Key_Right, "1 ybz"},
        {"left from an empty cell", "t_keys", "ybz", nullptr, 1, Qt::Key_Left, "1 xm"},
        {"right from an emptied cell", "t_keys", "xm", "", 1, Qt::Key_Right, "1 ybz"},
        {"right across 69 columns", "t_wide_ends", "c1", nullptr, 2, Qt::Key_Right, "1 c70"},
        {"left across 69 columns", "t_wide_ends", "c70", nullptr, 1, Qt::Key_Left, "1 c1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = open(c.grid);
        at(*sheet, 1, c.column);
        // An empty string empties the cell before the key; null keeps the text the row was loaded
        // with.
        if (c.text)
            sheet->dw_1_view->setEditText(QString::fromUtf8(c.text));
        // Places the caret with a selection of length 0; the ASSERT stops this case if the view
        // does not report 1.
        ASSERT_EQ(sheet->dw_1_view->setSelection(c.caret, 0), 1);
        gridinput::key(*sheet, c.key);
        EXPECT_EQ(cell(*sheet), QString::fromLatin1(c.after));
    }
}

// After Home raises its hook, the following Down still moves from row 2 to row 3.
TEST_P(SheetKeysTest, HomeHandsOverToItsHookAfterTheKeys) {
    auto sheet = open();
    at(*sheet, 2, "xm");
    gridinput::key(*sheet, Qt::Key_Home);
    gridinput::key(*sheet, Qt::Key_Down);
    EXPECT_EQ(sheet->homes, 1);
    EXPECT_EQ(sheet->dw_1->currentRow(), 3);
}

// Each case opens a new sheet, so no selection or anchor carries over. After every case the
// current row and i_ko both equal the row of the last click.
TEST_P(SheetKeysTest, ClicksSelectRows) {
    const Qt::KeyboardModifiers none, ctrl(Qt::ControlModifier), shift(Qt::ShiftModifier);
    const struct {
        const char* name;
        QList<QPair<long long, Qt::KeyboardModifiers>> clicks;
        QList<long long> selected;
    } cases[] = {
        {"plain", {{2, none}, {4, none}}, {4}},
        {"control adds", {{2, none}, {4, ctrl}}, {2, 4}},
        {"control toggles off", {{2, none}, {2, ctrl}}, {}},
        {"shift downwards", {{2, none}, {4, shift}}, {2, 3, 4}},
        {"shift upwards", {{4, none}, {2, shift}}, {2, 3, 4}},
        {"shift on the anchor", {{3, none}, {3, shift}}, {3}},
        {"shift moves the anchor", {{1, none}, {3, shift}, {5, shift}}, {3, 4, 5}},
        {"control anchors shift", {{1, none}, {4, ctrl}, {5, shift}}, {4, 5}},
        {"control with shift toggles", {{2, none}, {4, ctrl | shift}}, {2, 4}},
        {"shift with no anchor yet", {{4, shift}}, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = open();
        // Every click lands on the xm cell of its row with the case's modifiers.
        for (const auto& [row, modifiers] : c.clicks)
            gridinput::press(*sheet, QStringLiteral("xm"), row, Qt::LeftButton, modifiers);
        // Collects the selected rows in ascending order, so the expected lists are written sorted
        // whatever the click order.
        QList<long long> selected;
        for (long long r = 1; r <= sheet->dw_1->rowCount(); ++r)
            if (sheet->dw_1->isSelected(r))
                selected << r;
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(sheet->dw_1->currentRow(), c.clicks.last().first);
        EXPECT_EQ(sheet->i_ko, c.clicks.last().first);
    }
}

// Each header click sorts ascending on its column. A second click on the same header flips the
// order to descending with i_os 1, and a third flips it back. Every click also clears the
// selection.
TEST_P(SheetKeysTest, HeaderClicksSortWhenTheFeatureFlagSaysSo) {
    g().g_gnbzw = QStringLiteral("1");
    auto sheet = open();
    // Reads column 1, the key yx_, so the joined text shows the row order, e.g. "5 4 3 2 1".
    auto names = [&] {
        QStringList out;
        for (long long r = 1; r <= sheet->dw_1->rowCount(); ++r)
            out << sheet->dw_1->itemText(r, 1);
        return out.join(QLatin1Char(' '));
    };
    const struct {
        const char* object;
        const char* ad;
        int os;
        const char* order;
    } clicks[] = {
        {"gw__t", "gw_ A", 0, "5 4 3 2 1"},
        {"gw__t", "gw_ D", 1, "1 2 3 4 5"},
        {"gw__t", "gw_ A", 0, "5 4 3 2 1"},
        {"yx__t", "yx_ A", 0, "1 2 3 4 5"},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.ad);
        // Row 2 is selected before each click, so a selectedCount of 0 proves the click cleared
        // it.
        sheet->dw_1->selectRow(2, true);
        gridinput::press(*sheet, QString::fromLatin1(c.object), 0, Qt::LeftButton);
        EXPECT_EQ(sheet->i_ad, QString::fromLatin1(c.ad));
        EXPECT_EQ(sheet->i_os, c.os);
        EXPECT_EQ(names(), QString::fromLatin1(c.order));
        EXPECT_EQ(sheet->dw_1->selectedCount(), 0);
    }
    // i_cn keeps the column of the last header clicked.
    EXPECT_EQ(sheet->i_cn, QStringLiteral("yx_"));

    // A group sort built after a header click goes on from its column.
    sheet->i_atpp = QStringLiteral("gw_");
    // ue_fxx on gw_ appends "gw_ D" to the "yx_ A" left by the last header click.
    sheet->ue_fxx();
    EXPECT_EQ(sheet->i_ad, QStringLiteral("yx_ A,gw_ D"));

    // A further header text cuts to a name that is no column: the order stays.
    sheet->dw_1_clicked(0, 0, 0, QStringLiteral("xm_1t"));
    EXPECT_EQ(sheet->i_ad, QStringLiteral("xm_ A"));
    // The order stays "1 2 3 4 5" because "xm_" names no column to sort on.
    EXPECT_EQ(names(), QStringLiteral("1 2 3 4 5"));
    // An object without text, or none at all, only clears the selection.
    sheet->dw_1_clicked(0, 0, 0, QStringLiteral("hj"));
    // An empty object name leaves i_ad as it was, like the computed field hj above.
    sheet->dw_1_clicked(0, 0, 0, QString());
    EXPECT_EQ(sheet->i_ad, QStringLiteral("xm_ A"));
}

// None of these three values enables sorting, not even "01", which contains a 1. In each case i_ad
// stays empty and row 1 still holds key 1.
TEST_P(SheetKeysTest, WithoutTheFlagAHeaderClickOnlyClearsTheSelection) {
    for (const char* flags : {"", "0", "01"}) {
        g().g_gnbzw = QString::fromLatin1(flags);
        auto sheet = open();
        sheet->dw_1->selectRow(0, true);
        gridinput::press(*sheet, QStringLiteral("gw__t"), 0, Qt::LeftButton);
        EXPECT_EQ(sheet->i_ad, QString()) << flags;
        EXPECT_EQ(sheet->dw_1->selectedCount(), 0) << flags;
        EXPECT_EQ(sheet->dw_1->itemText(1, 1), QStringLiteral("1")) << flags;
    }
}

// Moving below the rows first makes the move onto row 2 of xm a real change of position. With
// Shift held, the hook sees flags 1.
TEST_P(SheetKeysTest, DoubleClicksAndPointerMovesReachTheSheetsHooks) {
    auto sheet = open();
    const QPoint at = real::cell(sheet->dw_1_view, 2, QStringLiteral("xm"));
    // From elsewhere: a move to where the pointer already is moves nothing.
    real::move(sheet->dw_1_view, real::belowRows(sheet->dw_1_view));
    sheet->pointer.clear();
    real::move(sheet->dw_1_view, at, Qt::ShiftModifier);
    EXPECT_EQ(sheet->pointer, QStringList{QStringLiteral("ue_mouseon 1")});
    sheet->pointer.clear();
    real::doubleClick(sheet->dw_1_view, at);
    EXPECT_EQ(sheet->pointer, QStringList{QStringLiteral("doubleclicked 2 xm")});
}

BACKOFFICE_BOTH_BACKENDS(SheetKeysTest);

}  // namespace
