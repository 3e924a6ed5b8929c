/*
 * Checks the table view of a grid that shows three rows to a line. The fixture defines a
 * two-column grid with nUp 3, appends seven rows numbered 1 to 7, and shows a GridView on them. It
 * waits until the window is exposed, so header sections and cell rectangles have their real
 * geometry. The table's model then has one line for every three rows and two columns per slot. The
 * tests map cells, the current cell, clicks and object rectangles between that model and the
 * store's rows, and check that nUp 1 brings back the plain table.
 */
#include "GridFixture.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

using namespace grid;

namespace {

// Three rows to a line: a number and a name in each slot.
const char* kThreeUp = R"j({
  "select": "SELECT yx#, xm FROM jygtab",
  "table": "jygtab",
  "nUp": 3,
  "bands": {"header": 76, "detail": 76, "summary": 0, "footer": 0},
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "key": true, "update": true, "header": "号", "x": 9, "width": 120, "tab": 10},
    {"name": "xm", "type": "char(8)", "update": true, "header": "姓名", "x": 140, "width": 300, "tab": 20}
  ]})j";

class NUpViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.setDefinition(gridtest::define(kThreeUp));
        for (int k = 1; k <= 7; ++k) {
            // insertRow(0) adds the row at the end, so row k holds number k and name 名k, which the
            // slot arithmetic below relies on.
            const long long r = store.insertRow(0);
            store.setItem(r, QStringLiteral("yx_"), k);
            store.setItem(r, QStringLiteral("xm"), QStringLiteral("名%1").arg(k));
        }
        store.setRow(1);
        view.setDataStore(&store);
        view.resize(900, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    QString cell(int line, int column) const {
        const QAbstractItemModel* m = view.table()->model();
        return m->index(line, column).data().toString();
    }

    DataStore store;
    GridView view;
};

TEST_F(NUpViewTest, RowsStandThreeToALineUnderRepeatedHeaders) {
    const QAbstractItemModel* m = view.table()->model();
    // Seven rows at three to a line take ceil(7/3) = 3 lines; two columns in each of three slots
    // make 6 columns.
    ASSERT_EQ(m->rowCount(), 3);
    ASSERT_EQ(m->columnCount(), 6);
    // Row k in line (k-1)/3, slot (k-1)%3; a slot holds the number, then the name.
    const struct {
        int line, slot;
        const char* number;
        const char* name;
    } cases[] = {{0, 0, "1", "名1"}, {0, 1, "2", "名2"}, {0, 2, "3", "名3"}, {1, 0, "4", "名4"}, {1, 2, "6", "名6"},
                 {2, 0, "7", "名7"}, {2, 1, "", ""},       {2, 2, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(cell(c.line, c.slot * 2), QString::fromUtf8(c.number)) << c.line << "/" << c.slot;
        EXPECT_EQ(cell(c.line, c.slot * 2 + 1), QString::fromUtf8(c.name)) << c.line << "/" << c.slot;
        EXPECT_FALSE(m->flags(m->index(c.line, c.slot * 2 + 1)) & Qt::ItemIsEditable);
    }
    EXPECT_EQ(m->flags(m->index(2, 3)), Qt::NoItemFlags);

    const QHeaderView* h = view.table()->horizontalHeader();
    // A slot is as wide as its number section plus its name section, so slot k's name section
    // begins k slots plus one number section from the left.
    const int slot = h->sectionSize(0) + h->sectionSize(1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(m->headerData(k * 2 + 1, Qt::Horizontal).toString(), QStringLiteral("姓名")) << k;
        EXPECT_EQ(h->sectionViewportPosition(k * 2 + 1), k * slot + h->sectionSize(0)) << k;
    }
}

TEST_F(NUpViewTest, TheCurrentCellAndTheObjectsAreTheGridsOwnRows) {
    ASSERT_TRUE(store.setRow(5));
    ASSERT_TRUE(store.setColumn(QStringLiteral("xm")));
    QCoreApplication::processEvents();
    // Row 5 is on line (5-1)/3 = 1 in slot 1; its name is model column 1*2+1 = 3.
    EXPECT_EQ(view.table()->currentIndex(), view.table()->model()->index(1, 3));
    // canEdit takes the store's row and the model column of "xm"; in a line of several rows the
    // name is not editable.
    EXPECT_FALSE(view.model()->canEdit(5, view.model()->modelColumnOf(QStringLiteral("xm"))));

    const QRect r = view.objectRect(QStringLiteral("xm"), 6);
    EXPECT_EQ(r, view.table()->visualRect(view.table()->model()->index(1, 5))
                     .translated(view.table()->viewport()->mapTo(&view, QPoint(0, 0))));
    // The click is mapped back from view coordinates to the viewport that receives it.
    QTest::mouseClick(view.table()->viewport(), Qt::LeftButton, {}, view.table()->viewport()->mapFrom(&view, r.center()));
    EXPECT_EQ(store.currentRow(), 6);
    EXPECT_EQ(view.objectAtPointer(), QStringLiteral("xm\t6"));
    // An empty slot of the last line is no row.
    const QRect empty = view.table()->visualRect(view.table()->model()->index(2, 3));
    QTest::mouseClick(view.table()->viewport(), Qt::LeftButton, {}, empty.center());
    // A click on a slot with no row keeps row 6 as the current row.
    EXPECT_EQ(store.currentRow(), 6);
    EXPECT_TRUE(view.objectAtPointer().isEmpty());
    EXPECT_EQ(view.firstRowOnPage(), 1);
    EXPECT_EQ(view.lastRowOnPage(), 7);
}

TEST_F(NUpViewTest, OneRowToALineIsThePlainTableAgain) {
    // modify returns an empty text when it accepts the change.
    EXPECT_TRUE(store.modify(QStringLiteral("Grid.nUp=1")).isEmpty());
    // With one row to a line, the table shows the view's own model instead of a line model over
    // it.
    EXPECT_EQ(view.table()->model(), view.model());
    EXPECT_EQ(view.table()->model()->rowCount(), 7);
    EXPECT_EQ(view.table()->model()->columnCount(), 2);
    EXPECT_EQ(view.model()->index(6, 1).data().toString(), QStringLiteral("名7"));
    // canEdit counts rows from 1 and index counts them from 0, so both address row 7, "名7".
    EXPECT_TRUE(view.model()->canEdit(7, 1));
    EXPECT_FALSE(view.table()->horizontalHeader()->isSectionHidden(1));
}

}  // namespace
