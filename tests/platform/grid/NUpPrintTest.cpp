/*
 * Checks how a grid printed three rows to a line is paged and placed. The fixture writes a grid
 * definition and a form into a temporary folder, where the form nests the grid as report "aaa". It
 * points the definition search path at that folder before loading the form, and puts the old path
 * back afterwards. Each test fills the report, then compares the form's layout, page items and hit
 * tests with line and slot arithmetic: row k goes to line (k-1)/3 and slot (k-1)%3, and a page
 * holds 47 lines.
 */
#include "platform/grid/DataStore.h"
#include "platform/grid/Definition.h"
#include "platform/gridview/FaceScale.h"
#include "platform/gridview/PagePainter.h"
#include "platform/gridview/Paginator.h"
#include "platform/gridview/PrintForm.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Three rows to a line. A slot is 600 units wide (some 150 layout pixels); lines are 20 pixels,
// so on narrow paper upright (1008 pixels, 37 for the form's header, 20 for the report's) a page
// holds 47 lines, 141 rows.
const char* const kThreeUp = R"j({
  "select": "SELECT xm FROM jygtab",
  "nUp": 3,
  "bands": {"header": 80, "detail": 80, "summary": 0, "footer": 0},
  "columns": [{"name": "xm", "type": "char(8)", "header": "姓名", "x": 9, "width": 591}],
  "objects": [
    {"name": "t_page", "kind": "compute", "band": "header", "expression": "page()", "x": 1500, "width": 100, "height": 60}
  ]})j";

class NUpPrintTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QStringList previous;
    grid::PrintForm printout;

    void SetUp() override {
        previous = grid::Definition::searchPath();
        write("tp_three", kThreeUp);
        write("tp_three_c", R"({"bands": {"header": 148, "detail": 0}, "print": {"paper": 1, "orientation": 2},
                               "reports": [{"name": "aaa", "grid": "tp_three"}]})");
        grid::Definition::setSearchPath({dir.path()});
        // The search path must point at the temporary folder first, or neither "tp_three_c" nor
        // the grid it names can be found.
        ASSERT_TRUE(printout.setForm(QStringLiteral("tp_three_c")));
    }
    void TearDown() override { grid::Definition::setSearchPath(previous); }

    void write(const char* name, const char* json) {
        QFile f(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    // reset empties the report first, so each case of the table test starts from exactly n rows
    // instead of adding to the last case's rows.
    void fill(int n) {
        grid::DataStore* s = printout.report(QStringLiteral("aaa"));
        ASSERT_TRUE(s);
        s->reset();
        for (int i = 1; i <= n; ++i)
            s->setItem(s->insertRow(), 1, QStringLiteral("号%1").arg(i));
    }
    // Gathers the row block of every page in page order; the tests expect exactly one such block
    // on each page.
    QList<grid::PageBlock> rowBlocks() const {
        QList<grid::PageBlock> out;
        for (const grid::PrintPage& p : printout.layout().pages)
            for (const grid::PageBlock& b : p.blocks)
                if (b.part == grid::PageBlock::Rows)
                    out << b;
        return out;
    }
};

TEST_F(NUpPrintTest, PagesAreFilledLineByLine) {
    // For 290 rows, two full pages take 141 rows each and the last page holds 283 to 290. Those
    // eight rows fill ceil(8/3) = 3 lines, 60 high. With 142 rows, one row is left over: one line
    // of 20.
    const struct {
        int rows;
        QList<QPair<long long, long long>> pages;  // first and last row of each page
        double lastHeight;                         // of the last page's rows
    } cases[] = {
        {7, {{1, 7}}, 3 * 20},
        {141, {{1, 141}}, 47 * 20},
        {142, {{1, 141}, {142, 142}}, 20},
        {290, {{1, 141}, {142, 282}, {283, 290}}, 3 * 20},
    };
    for (const auto& c : cases) {
        fill(c.rows);
        const QList<grid::PageBlock> blocks = rowBlocks();
        ASSERT_EQ(blocks.size(), c.pages.size()) << c.rows;
        EXPECT_EQ(printout.pageCount(), c.pages.size()) << c.rows;
        for (int i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].first, c.pages[i].first) << c.rows << " page " << i + 1;
            EXPECT_EQ(blocks[i].last, c.pages[i].second) << c.rows << " page " << i + 1;
        }
        EXPECT_DOUBLE_EQ(blocks.last().height, c.lastHeight) << c.rows;
    }
}

TEST_F(NUpPrintTest, RowsStandSideBySideUnderARepeatedHeader) {
    fill(7);
    const grid::PrintLayout& l = printout.layout();
    const double left = l.printable().left();
    // Lines start below the form's header of 37 and the report's header of 20, so the offsets
    // below are measured from the first line.
    const double top = l.printable().top() + 37 + 20;
    const grid::Definition& d = printout.report(QStringLiteral("aaa"))->definition();
    const double slot = grid::layoutSlot(d);
    // x0 is the column's x of 9 units, turned into layout pixels; each further slot starts one
    // slot width to the right.
    const double x0 = grid::printScale().x(d, 9);
    QHash<QString, QPointF> at;
    QList<double> headers;
    int pageCounters = 0;
    for (const grid::PageItem& it : grid::pageItems(printout, l, 0)) {
        if (it.object == QLatin1String("xm"))
            at.insert(it.text, it.rect.topLeft() - QPointF(left, top));
        else if (it.object == QLatin1String("xm_t"))
            headers << it.rect.left() - left;
        else if (it.object == QLatin1String("t_page"))
            ++pageCounters;
    }
    ASSERT_EQ(at.size(), 7);
    for (int k = 1; k <= 7; ++k) {
        const QPointF p = at.value(QStringLiteral("号") + QString::number(k));
        // Row 5, for example: line (5-1)/3 = 1 and slot (5-1)%3 = 1, so it stands at x0 + slot, 21
        // down.
        const int line = (k - 1) / 3;
        const int slotIndex = (k - 1) % 3;
        EXPECT_DOUBLE_EQ(p.x(), x0 + slotIndex * slot) << k;
        EXPECT_DOUBLE_EQ(p.y(), line * 20 + 1) << k;
    }
    // The column header is made once for each slot, at the same offsets as the rows.
    EXPECT_EQ(headers, (QList<double>{x0, x0 + slot, x0 + 2 * slot}));
    EXPECT_EQ(pageCounters, 1);  // right of the slot: not repeated

    // The third line holds only row 7: its second slot is empty.
    EXPECT_EQ(grid::hitTest(printout, l, 0, QPointF(left + 10, top + 2 * 20 + 5)).row, 7);
    EXPECT_EQ(grid::hitTest(printout, l, 0, QPointF(left + slot + 10, top + 20 + 5)).row, 5);
    EXPECT_EQ(grid::hitTest(printout, l, 0, QPointF(left + slot + 10, top + 2 * 20 + 5)).row, 0);
    const grid::PrintLayout screen = grid::continuousLayout(printout);
    // The screen sheet is three slots wide plus 16.
    EXPECT_DOUBLE_EQ(screen.sheet.width(), 3 * slot + 16);
    // The screen view makes only the lines in the clip: the second line is rows 4 to 6.
    QStringList clipped;
    // The clip starts 22 below the first line (8 + 37 + 20 above it) and is 10 high, so it lies
    // inside the second line, from 20 to 40.
    for (const grid::PageItem& it : grid::pageItems(printout, screen, 0, QRectF(0, 8 + 37 + 20 + 22, 500, 10)))
        if (it.object == QLatin1String("xm"))
            clipped << it.text;
    EXPECT_EQ(clipped, (QStringList{QStringLiteral("号4"), QStringLiteral("号5"), QStringLiteral("号6")}));
}

}  // namespace
