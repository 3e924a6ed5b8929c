/*
 * Checks how a print form with nested grid reports is paged, laid out, hit-tested, previewed and
 * printed. The fixture writes grid definitions and forms into a temporary folder and points the
 * definition search path there. Each test loads one form with setForm, fills its reports and reads
 * the layout. pageItems gives what each object prints on a page, and hitTest maps a point in
 * layout pixels to a report, item and row. continuousLayout gives the screen's single long page,
 * PrintView shows pages at a zoom, and print writes PDF files through QPrinter.
 */
#include "platform/grid/DataStore.h"
#include "platform/grid/Definition.h"
#include "platform/gridview/PagePainter.h"
#include "platform/gridview/Paginator.h"
#include "platform/gridview/PrintForm.h"
#include "platform/gridview/PrintView.h"
#include "support/Pdf.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Bands of 80 units are 20 layout pixels high; the form's header of 148 is 37. On narrow paper
// (9.5 x 11 in, margins 1/4 in) a page holds 1008 pixels upright and 864 turned.
const char* const kRows = R"j({
  "select": "SELECT yx#, xm, ygz FROM jygtab",
  "bands": {"header": 80, "detail": 80, "summary": 80, "footer": 0},
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "header": "员工号", "x": 9, "width": 240},
    {"name": "xm", "type": "char(8)", "header": "姓名", "x": 260, "width": 370},
    {"name": "ygz", "type": "long", "header": "提成", "x": 640, "width": 100,
     "edit": {"style": "checkbox", "on": 1, "off": 0}}
  ],
  "objects": [
    {"name": "t_page", "kind": "compute", "band": "header", "expression": "'共'+pageCount()+'页第'+page()+'页'",
     "x": 760, "y": 4, "width": 700, "height": 60},
    {"name": "yx__1t", "kind": "text", "band": "summary", "text": "合计", "x": 9, "y": 4, "width": 240, "height": 60},
    {"name": "xm_1t", "kind": "compute", "band": "summary", "expression": "count(xm for all)", "x": 260, "y": 4,
     "width": 370, "height": 60}
  ]})j";

// A block with a single 20-pixel detail band and no header, nested as report "bbb" below.
const char* const kBlock = R"j({
  "select": "SELECT mc FROM jbrtab",
  "bands": {"header": 0, "detail": 80, "summary": 0, "footer": 0},
  "columns": [{"name": "c_3", "db": "mc", "type": "char(20)", "x": 9, "width": 600}]})j";

// A detail band of 8000 units is 2000 layout pixels, about twice the 1008 that an upright page
// holds.
const char* const kTall = R"j({
  "select": "SELECT xm FROM jygtab",
  "bands": {"header": 0, "detail": 8000, "summary": 0, "footer": 0},
  "columns": [{"name": "xm", "type": "char(8)", "x": 9, "width": 400}]})j";

// Wraps report entries in a form with a header of 148 units on paper 1; no orientation is given,
// so tests that need one set it.
QString form(const QString& reports) {
    return QStringLiteral(R"({"bands": {"header": 148, "detail": 0}, "print": {"paper": 1}, "reports": [%1]})").arg(reports);
}

class PrintLayoutTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QStringList previous;
    grid::PrintForm printout;

    void SetUp() override {
        previous = grid::Definition::searchPath();
        write("tp_rows", kRows);
        // The same grid under another name; no "tp_solo_c" form is written, so loading that name
        // falls back to the grid alone.
        write("tp_solo", kRows);
        write("tp_blk", kBlock);
        write("tp_tall", kTall);
        write("tp_rows_c", form(R"({"name": "aaa", "grid": "tp_rows"})"));
        write("tp_two_c", form(R"({"name": "aaa", "grid": "tp_rows", "y": 100}, {"name": "bbb", "grid": "tp_blk", "y": 0})"));
        // "tp_nothing" is never written, so report "bbb" of this form has no definition.
        write("tp_missing_c", form(R"({"name": "aaa", "grid": "tp_rows"}, {"name": "bbb", "grid": "tp_nothing"})"));
        write("tp_tall_c", form(R"({"name": "aaa", "grid": "tp_tall"})"));
        grid::Definition::setSearchPath({dir.path()});
    }
    void TearDown() override { grid::Definition::setSearchPath(previous); }

    void write(const QString& name, const QString& json) {
        QFile f(dir.filePath(name + QStringLiteral(".json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json.toUtf8());
    }

    // Rows 1..n of a nested report: number i, name "员工i", every third one ticked.
    void fill(const QString& report, int n) {
        grid::DataStore* s = printout.report(report);
        ASSERT_TRUE(s);
        for (int i = 1; i <= n; ++i) {
            const long long row = s->insertRow();
            s->setItem(row, 1, i);
            // The column checks let the one-column grid "tp_blk" be filled as well, with only its
            // first column set.
            if (s->columnCount() > 1)
                s->setItem(row, 2, QStringLiteral("员工%1").arg(i));
            if (s->columnCount() > 2)
                s->setItem(row, 3, i % 3 == 0 ? 1 : 0);
        }
    }

    // Walks one page of the printed layout and keeps the text of each item of the named object, in
    // the order the items come.
    QStringList texts(int page, const QString& object) {
        QStringList out;
        for (const grid::PageItem& it : grid::pageItems(printout, printout.layout(), page))
            if (it.object == object)
                out << it.text;
        return out;
    }
};

TEST_F(PrintLayoutTest, KnownBandHeightsGiveThePageCount) {
    // Upright, 1008 - 37 - 20 = 951 pixels leave room for 47 rows of 20 (940). With 46 rows the
    // summary still fits after 920, but with 47 it does not, so a second page is needed. Turned,
    // 864 - 57 = 807 pixels hold 40 rows, so 80 rows fill two pages and the summary goes to a
    // third. Orientation "0" counts the same as "2" here.
    struct Case {
        int rows;
        const char* orientation;
        int pages;
    };
    // Upright a page takes 47 rows after the headers, turned 40; the summary needs 20 more.
    const Case cases[] = {{0, "2", 1},  {46, "2", 1}, {47, "2", 2}, {80, "2", 2},
                          {80, "0", 2}, {80, "1", 3}, {94, "2", 3}, {100, "1", 3}};
    for (const Case& c : cases) {
        // The form is loaded again for each case, because fill only adds rows.
        ASSERT_TRUE(printout.setForm(QStringLiteral("tp_rows_c")));
        fill(QStringLiteral("aaa"), c.rows);
        printout.setOrientation(QString::fromLatin1(c.orientation));
        EXPECT_EQ(printout.pageCount(), c.pages) << c.rows << " rows, orientation " << c.orientation;
    }
}

TEST_F(PrintLayoutTest, HeadersRepeatAndThePageCounterReadsTheFinalCount) {
    ASSERT_TRUE(printout.setForm(QStringLiteral("tp_rows_c")));
    fill(QStringLiteral("aaa"), 100);
    // 100 rows: 47 on the first page, 47 on the second, then 6 rows and the summary on the third.
    ASSERT_EQ(printout.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(texts(page, QStringLiteral("xm_t")), QStringList{QStringLiteral("姓名")}) << page;
        EXPECT_EQ(texts(page, QStringLiteral("t_page")), QStringList{QStringLiteral("共3页第%1页").arg(page + 1)});
    }
    // Rows 48 to 94 on the second page; the summary counts all rows, on the last page only.
    const QStringList names = texts(1, QStringLiteral("xm"));
    EXPECT_EQ(names.first(), QStringLiteral("员工48"));
    EXPECT_EQ(names.last(), QStringLiteral("员工94"));
    EXPECT_TRUE(texts(1, QStringLiteral("xm_1t")).isEmpty());
    EXPECT_EQ(texts(2, QStringLiteral("xm_1t")), QStringList{QStringLiteral("100")});

    // fill ticks every row whose number is a multiple of 3.
    int ticked = 0;
    for (const grid::PageItem& it : grid::pageItems(printout, printout.layout(), 0))
        ticked += it.kind == grid::PageItem::CheckBox && it.checked;
    EXPECT_EQ(ticked, 15);  // rows 3, 6, ... 45 of the first page's 47
}

TEST_F(PrintLayoutTest, ABandTallerThanTheSheetStillEnds) {
    ASSERT_TRUE(printout.setForm(QStringLiteral("tp_tall_c")));
    fill(QStringLiteral("aaa"), 3);
    // Each of the 3 rows is taller than a sheet and gets a page of its own; the count must still
    // come out finite.
    EXPECT_EQ(printout.pageCount(), 3);
}

TEST_F(PrintLayoutTest, TheScreenViewIsOneLongPage) {
    ASSERT_TRUE(printout.setForm(QStringLiteral("tp_rows_c")));
    fill(QStringLiteral("aaa"), 100);
    const grid::PrintLayout l = grid::continuousLayout(printout);
    ASSERT_EQ(l.pageCount(), 1);
    // 8 above, the form's header of 37, the report's header of 20, 100 rows of 20, the summary of
    // 20 and 8 below: 2093.
    EXPECT_DOUBLE_EQ(l.sheet.height(), 8 + 37 + 20 + 100 * 20 + 20 + 8);
    // Only the rows in the clip are made.
    const QList<grid::PageItem> some = grid::pageItems(printout, l, 0, QRectF(0, 8 + 37 + 20 + 40, 500, 30));
    QStringList names;
    for (const grid::PageItem& it : some)
        if (it.object == QLatin1String("xm"))
            names << it.text;
    EXPECT_EQ(names, (QStringList{QStringLiteral("员工3"), QStringLiteral("员工4")}));
}

TEST_F(PrintLayoutTest, FormsThatAreMissingOrIncomplete) {
    // No form file: the grid gets the plain form with itself as "aaa".
    ASSERT_TRUE(printout.setForm(QStringLiteral("tp_solo_c")));
    ASSERT_TRUE(printout.report(QStringLiteral("aaa")));
    // Report names match whatever their case, and the nested report keeps its grid's own
    // definition name.
    EXPECT_EQ(printout.report(QStringLiteral("AAA"))->definitionName(), QStringLiteral("tp_solo"));
    EXPECT_EQ(printout.form().describe(QStringLiteral("Grid.Header.Height")), QStringLiteral("148"));

    // A nested report without its definition is left out; the others stay.
    EXPECT_TRUE(printout.setForm(QStringLiteral("tp_missing_c")));
    EXPECT_TRUE(printout.report(QStringLiteral("aaa")));
    EXPECT_FALSE(printout.report(QStringLiteral("bbb")));
    EXPECT_TRUE(printout.lastError().contains(QStringLiteral("bbb")));

    // Neither a form nor a grid: nothing to print, and printing says so.
    EXPECT_FALSE(printout.setForm(QStringLiteral("tp_none_c")));
    EXPECT_TRUE(printout.isEmpty());
    EXPECT_EQ(printout.pageCount(), 0);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
    QString why;
    // With nothing loaded, print refuses and gives the reason in why.
    EXPECT_FALSE(printout.print(printer, &why));
    EXPECT_EQ(why, QStringLiteral("没有可打印的内容。"));
}

TEST(PageRange, TakesPagesAndRangesAndRefusesTheRest) {
    struct Case {
        const char* text;
        int count;
        QList<int> pages;
        bool ok;
    };
    // Blank text means every page. Pages come back sorted and without repeats ("3,1,3" gives 1,
    // 3). A range running past the count is cut to it ("2-9" of 3 gives 2, 3). A single page past
    // the count, page 0, a reversed range, an empty entry, a dangling dash or any other separator
    // refuses the whole text. With no pages at all, blank text is accepted and gives none.
    const Case cases[] = {
        {"", 3, {1, 2, 3}, true},   {"  ", 2, {1, 2}, true},       {"2", 3, {2}, true},
        {"1-2, 3", 5, {1, 2, 3}, true}, {"3,1,3", 3, {1, 3}, true}, {"2-9", 3, {2, 3}, true},
        {"9", 3, {}, false},        {"0", 3, {}, false},           {"3-1", 3, {}, false},
        {"a", 3, {}, false},        {"1,,2", 3, {}, false},        {"1-", 3, {}, false},
        {"-2", 3, {}, false},       {"1;2", 3, {}, false},         {"", 0, {}, true},
    };
    for (const Case& c : cases) {
        // pages starts as {99}, so each case shows the list is replaced, and emptied on refusal.
        QList<int> pages{99};
        QString why;
        EXPECT_EQ(grid::parsePageRange(QString::fromUtf8(c.text), c.count, pages, &why), c.ok) << c.text;
        EXPECT_EQ(pages, c.pages) << c.text;
        // why is filled exactly when the text is refused.
        EXPECT_EQ(why.isEmpty(), c.ok) << c.text;
    }
}

TEST_F(PrintLayoutTest, PrintsThePagesOfTheRangeToPdf) {
    BACKOFFICE_NEED_PDF_TOOLS();
    ASSERT_TRUE(printout.setForm(QStringLiteral("tp_rows_c")));
    fill(QStringLiteral("aaa"), 100);
    auto printTo = [&](const QString& file, const QString& range, QString* why) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // The range stays set on printout, so each call sets its own; an empty range prints every
        // page.
        printout.setPageRange(range);
        return printout.print(printer, why);
    };
    const QString all = dir.filePath(QStringLiteral("all.pdf"));
    ASSERT_TRUE(printTo(all, QString(), nullptr));
    EXPECT_EQ(testpdf::pages(all), printout.pageCount());
    // The second page holds the repeated headers, rows 48 to 94 and its counter.
    const QString second = testpdf::text(all, 2);
    for (const char* expected : {"姓名", "员工号", "员工48", "员工94", "共3页第2页"})
        EXPECT_TRUE(second.contains(QString::fromUtf8(expected))) << expected;

    const QString some = dir.filePath(QStringLiteral("some.pdf"));
    ASSERT_TRUE(printTo(some, QStringLiteral("2-3"), nullptr));
    // Printing pages 2-3 makes a two-page file whose first page is the form's second, with the
    // counter still reading the full count of 3.
    EXPECT_EQ(testpdf::pages(some), 2);
    EXPECT_TRUE(testpdf::text(some, 1).contains(QStringLiteral("共3页第2页")));

    QString why;
    const QString refused = dir.filePath(QStringLiteral("refused.pdf"));
    // The range runs past the 3 pages, so nothing is printed and no file is made; the reason
    // quotes the range.
    EXPECT_FALSE(printTo(refused, QStringLiteral("4-5"), &why));
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_TRUE(why.contains(QStringLiteral("4-5")));
    // The folder does not exist, so printing fails, and the reason names the path.
    EXPECT_FALSE(printTo(dir.filePath(QStringLiteral("no/such/folder/x.pdf")), QString(), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("no/such/folder/x.pdf"))) << why.toStdString();
}

TEST_F(PrintLayoutTest, HitTestingFindsTheNestedReportAndRow) {
    ASSERT_TRUE(printout.setForm(QStringLiteral("tp_two_c")));
    fill(QStringLiteral("aaa"), 10);
    fill(QStringLiteral("bbb"), 1);
    const grid::PrintLayout& l = printout.layout();
    const double left = l.printable().left();
    const double top = l.printable().top() + 37;  // below the form's header

    // The block "bbb" (y 0) stands first, then "aaa" with its header of 20.
    grid::PrintHit hit = grid::hitTest(printout, l, 0, QPointF(left + 10, top + 10));
    EXPECT_EQ(hit.object, QStringLiteral("bbb"));
    EXPECT_EQ(hit.item, QStringLiteral("c_3"));
    EXPECT_EQ(hit.row, 1);
    // x 120 lies inside "xm", which runs from 65 to 157.5 pixels (260 units from the left, 370
    // wide). y passes bbb's row, aaa's header and two rows, landing 5 into row 3.
    hit = grid::hitTest(printout, l, 0, QPointF(left + 120, top + 20 + 20 + 2 * 20 + 5));
    EXPECT_EQ(hit.object, QStringLiteral("aaa"));
    EXPECT_EQ(hit.item, QStringLiteral("xm"));
    EXPECT_EQ(hit.row, 3);
    // 20 above the first report lies inside the form's header, where there is no report.
    EXPECT_TRUE(grid::hitTest(printout, l, 0, QPointF(left + 10, top - 20)).object.isEmpty());

    // Through the view: a double click reports the same, at any zoom.
    grid::PrintView view;
    view.resize(600, 500);
    view.setForm(&printout);
    printout.setPreview(true);
    printout.setZoom(65);
    grid::PrintHit seen;
    QObject::connect(&view, &grid::PrintView::doubleClicked, [&](const QPoint&, const grid::PrintHit& h) { seen = h; });
    // The layout point is scaled by the zoom of 65% and moved to the first page's corner in the
    // viewport.
    const QPoint at = view.pageRect(0).topLeft() + (QPointF(left + 10, top + 10) * 0.65).toPoint();
    QMouseEvent click(QEvent::MouseButtonDblClick, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &click);
    EXPECT_EQ(seen.object, QStringLiteral("bbb"));
    EXPECT_EQ(seen.row, 1);
}

TEST_F(PrintLayoutTest, ThePreviewShowsEveryPageAtItsZoom) {
    ASSERT_TRUE(printout.setForm(QStringLiteral("tp_rows_c")));
    fill(QStringLiteral("aaa"), 100);
    grid::PrintView view;
    view.resize(600, 500);
    view.setForm(&printout);

    EXPECT_EQ(view.shownLayout().pageCount(), 1);  // preview off: the long screen view
    printout.setPreview(true);
    EXPECT_EQ(view.shownLayout().pageCount(), 3);
    for (int zoom : {35, 65, 100, 200}) {
        printout.setZoom(zoom);
        // At 65 the width is ceil(9.5 * 96 * 0.65) = ceil(592.8) = 593 pixels.
        EXPECT_EQ(view.pageRect(0).width(), int(std::ceil(9.5 * 96 * zoom / 100.0))) << zoom;
        // Pages stand one under another.
        EXPECT_GT(view.pageRect(1).top(), view.pageRect(0).bottom());
    }
    printout.setOrientation(QStringLiteral("1"));
    // Orientation "1" turns the page, making it wider than it is tall.
    EXPECT_GT(view.pageRect(0).width(), view.pageRect(0).height());
    view.grab();  // paints without a fault
}

}  // namespace
