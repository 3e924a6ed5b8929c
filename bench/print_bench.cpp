// Printouts of a large grid: 100 000 rows of 8 columns in a print form, laid out on A4 pages.
// Times the page count (pagination), the items of one page, painting one page, painting the
// screen view where it is scrolled to the middle, and printing ten pages to a PDF file.
// Build with -DBACKOFFICE_BENCH=ON, run bench/print_bench.
#include "platform/grid/DataStore.h"
#include "platform/grid/Definition.h"
#include "platform/gridview/PagePainter.h"
#include "platform/gridview/Paginator.h"
#include "platform/gridview/PrintForm.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The fixture inserts rows numbered 1 to kRows, so the middle page lies deep in a long data set.
constexpr int kRows = 100000;

// Goods grid with eight columns. The column x and width values and the band heights are in the
// definition's own units. rowColor marks every fourth row, where GetRow() mod 4 is 0. The header
// object t_page calls pageCount() and page(), so painting a header depends on the whole
// pagination. The summary counts na over all rows.
const char* kGoods = R"j({
  "select": "SELECT sx#, tm, na, gg, dw, lsj, jj, thh FROM jsptab",
  "bands": {"header": 148, "detail": 76, "summary": 76, "footer": 0},
  "rowColor": "if(Mod(GetRow(),4)=0,RGB(255,255,200),RGB(255,255,255))",
  "columns": [
    {"name": "sx_", "db": "sx#", "type": "long", "header": "货号", "x": 9, "width": 230},
    {"name": "tm", "type": "char(13)", "header": "条码", "x": 248, "width": 340},
    {"name": "na", "type": "char(50)", "header": "品名", "x": 597, "width": 800},
    {"name": "gg", "type": "char(20)", "header": "规格", "x": 1406, "width": 300},
    {"name": "dw", "type": "char(2)", "header": "单位", "x": 1715, "width": 120},
    {"name": "lsj", "type": "decimal(2)", "header": "零售价", "x": 1844, "width": 250, "format": "#0.00"},
    {"name": "jj", "type": "decimal(4)", "header": "进价", "x": 2103, "width": 250, "format": "#0.00##"},
    {"name": "thh", "type": "long", "header": "组号", "x": 2362, "width": 150}
  ],
  "objects": [
    {"name": "t_page", "kind": "compute", "band": "header", "expression": "'共'+pageCount()+'页第'+page()+'页'",
     "x": 1406, "y": 8, "width": 700, "height": 60},
    {"name": "na_1t", "kind": "compute", "band": "summary", "expression": "count(na for all)", "x": 597, "y": 8,
     "width": 800, "height": 60}
  ]})j";

// dir is declared before form, so it is built first and destroyed last. The search path points
// into that folder.
struct Fixture {
    QTemporaryDir dir;
    grid::PrintForm form;

    Fixture() {
        // Each QFile closes when the lambda returns, so its data is on disk before setForm reads
        // it.
        auto write = [&](const char* name, const QByteArray& json) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.write(json);
        };
        write("b_goods.json", kGoods);
        // The form file names one report, aaa, built on the b_goods definition written just above.
        write("b_goods_c.json", R"({"bands": {"header": 148}, "print": {"paper": 9}, "reports": [{"name": "aaa", "grid": "b_goods"}]})");
        // The search path must be set before setForm, so that both names resolve to the files in
        // the temporary folder.
        grid::Definition::setSearchPath({dir.path()});
        form.setForm(QStringLiteral("b_goods_c"));
        grid::DataStore* s = form.report(QStringLiteral("aaa"));
        // Columns are set by index in definition order. Column 2 is "69" followed by i padded to
        // 11 digits, so i=42 gives "6900000000042", 13 characters as char(13). Column 6 for i=250
        // is 51.5.
        for (int i = 1; i <= kRows; ++i) {
            const long long r = s->insertRow();
            s->setItem(r, 1, i);
            s->setItem(r, 2, QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')));
            s->setItem(r, 3, QStringLiteral("货品名称%1号").arg(i));
            s->setItem(r, 4, QStringLiteral("500g"));
            s->setItem(r, 5, QStringLiteral("袋"));
            s->setItem(r, 6, 1.5 + i % 100);
            s->setItem(r, 7, 1.1 + i % 90);
            s->setItem(r, 8, i % 7);
        }
    }
};

// The fixture is a function-local static, built once on first call. main calls fixture() before
// running the benchmarks, so the 100000-row setup is not part of any timing.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PageCount(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Every timed pageCount follows an orientation change, and the form is left in orientation
        // 2.
        f.form.setOrientation(QStringLiteral("1"));
        f.form.setOrientation(QStringLiteral("2"));
        benchmark::DoNotOptimize(f.form.pageCount());
    }
    // The page count is read again after the loop, outside the timing, and reported as a counter.
    state.counters["pages"] = f.form.pageCount();
}

void BM_PageItems(benchmark::State& state) {
    Fixture& f = fixture();
    // The layout is fetched once, so only the item lookup for the middle page, pageCount()/2, is
    // timed.
    const grid::PrintLayout& l = f.form.layout();
    for (auto _ : state)
        benchmark::DoNotOptimize(grid::pageItems(f.form, l, l.pageCount() / 2).size());
}

void BM_PaintPage(benchmark::State& state) {
    Fixture& f = fixture();
    const grid::PrintLayout& l = f.form.layout();
    // The image is sized to the layout's sheet so that one full page fits.
    QImage image(l.sheet.toSize(), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        // The painter is scoped to one iteration, so it ends before the next fill.
        QPainter p(&image);
        grid::paintPage(p, f.form, l, l.pageCount() / 2);
    }
}

void BM_ScreenViewAtTheMiddle(benchmark::State& state) {
    Fixture& f = fixture();
    QImage image(1000, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        // The continuous layout is rebuilt inside the loop, so its cost is part of each
        // measurement.
        const grid::PrintLayout l = grid::continuousLayout(f.form);
        const QRectF clip(0, l.sheet.height() / 2, 1000, 600);
        image.fill(Qt::white);
        QPainter p(&image);
        // Translating by the clip's top-left corner maps the 1000×600 window at half the sheet
        // height onto image row 0. For example, a sheet 800000 high puts y 400000 at the top of
        // the image.
        p.translate(-clip.topLeft());
        grid::paintPage(p, f.form, l, 0, clip);
    }
}

void BM_PrintTenPagesToPdf(benchmark::State& state) {
    Fixture& f = fixture();
    // The page range is set once, before timing. Each iteration builds a fresh high-resolution PDF
    // printer that writes the same file in the temporary folder.
    f.form.setPageRange(QStringLiteral("1-10"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(f.dir.filePath(QStringLiteral("ten.pdf")));
        benchmark::DoNotOptimize(f.form.print(printer));
    }
}

BENCHMARK(BM_PageCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenViewAtTheMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTenPagesToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used only when QT_QPA_PLATFORM is unset or empty, so the benchmark
    // runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication is created before the fixture, and so before any painting or printing.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
