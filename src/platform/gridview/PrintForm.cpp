/*
 * Holds a printout: the form's own definition in form_ and one DataStore per nested report,
 * created by setForm and deleted by clear. Change signals of every store go to invalidate, which
 * drops the cached page layout and emits changed; layout() paginates again on its next call. The
 * print settings are kept as checked codes, pageLayout turns them into a sheet, and print paints
 * the chosen pages through paintPage, scaled from layout pixels to the printer's resolution.
 * cellText builds a GridModel per report on first use to get the text the screen shows.
 */
#include "platform/gridview/PrintForm.h"

#include "platform/grid/DataStore.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/PagePainter.h"
#include "platform/gridview/Paginator.h"

#include <QPainter>
#include <QPrinter>

namespace grid {
namespace {

// The print form of a grid that has none of its own.
Definition plainForm(const QString& name, const QString& grid) {
    Definition d;
    d.name = name;
    // Band heights are definition units; the detail band is 0 so the form's own body takes no room
    // and the single Report object, nested at its default place, names the grid in its text.
    d.bandHeight[int(Band::Header)] = 148;  // room for the logo and the title
    d.bandHeight[int(Band::Detail)] = 0;
    GridObject aaa;
    aaa.name = QStringLiteral("aaa");
    aaa.kind = GridObject::Report;
    aaa.band = Band::Detail;
    aaa.text = grid;
    aaa.arguments = {QStringLiteral("ls"), QStringLiteral("jt"), QStringLiteral("hs"), QStringLiteral("r1"),
                     QStringLiteral("r2"), QStringLiteral("dw")};
    d.objects.append(aaa);
    return d;
}

// Callers turn an unknown code into "0".
bool knownOrientation(const QString& code) {
    return code == QLatin1String("0") || code == QLatin1String("1") || code == QLatin1String("2");
}

// "9" is accepted but pageLayout gives it the same A4 sheet as "0".
bool knownPaper(const QString& code) {
    for (const char* c : {"0", "1", "3", "8", "9"})
        if (code == QLatin1String(c))
            return true;
    return false;
}

}  // namespace

// The form's own store is adopted too, so changes made through modify lay the pages out again.
PrintForm::PrintForm(QObject* parent) : QObject(parent), form_(std::make_unique<DataStore>()) {
    adopt(form_.get());
}

// The models are dropped before the stores they were given are deleted.
PrintForm::~PrintForm() {
    models_.clear();
    clear();
}

// The report stores are owned as raw pointers and deleted here; form_ itself stays and is given a
// new definition by setForm.
void PrintForm::clear() {
    models_.clear();
    for (Report& r : reports_)
        delete r.store;
    reports_.clear();
    error_.clear();
}

void PrintForm::adopt(DataStore* store) {
    for (auto signal : {&DataStore::rowsReset, &DataStore::rowsReordered, &DataStore::definitionChanged})
        connect(store, signal, this, &PrintForm::invalidate);
    connect(store, &DataStore::rowsInserted, this, &PrintForm::invalidate);
    connect(store, &DataStore::rowsRemoved, this, &PrintForm::invalidate);
    connect(store, &DataStore::valueChanged, this, &PrintForm::invalidate);
}

void PrintForm::invalidate() {
    layout_.reset();
    emit changed();
}

// The fallback applies only when loading reported a problem and gave no file name, and the name
// has something before "_c": for "orders_c" the grid "orders" must load with a non-empty
// definition.
bool PrintForm::setForm(const QString& name) {
    clear();
    name_ = name;
    QString why;
    Definition d = Definition::load(name, &why);
    if (!why.isEmpty() && d.fileName.isEmpty() && name.size() > 2 && name.endsWith(QLatin1String("_c"), Qt::CaseInsensitive)) {
        const QString grid = name.left(name.size() - 2);
        QString gridWhy;
        const Definition base = Definition::load(grid, &gridWhy);
        if (gridWhy.isEmpty() && !base.isEmpty()) {
            d = plainForm(name, grid);
            why.clear();
        }
    }
    loaded_ = why.isEmpty();
    // A form that did not load keeps an empty definition under its name, so isEmpty holds and
    // modify refuses changes.
    if (!loaded_) {
        d = Definition();
        d.name = name;
    }
    error_ = why;

    const QString orientation = d.extra.value(QStringLiteral("print.orientation"));
    orientation_ = knownOrientation(orientation) ? orientation : QStringLiteral("0");
    const QString paper = d.extra.value(QStringLiteral("print.paper.size"));
    paper_ = knownPaper(paper) ? paper : QStringLiteral("0");
    preview_ = d.extra.value(QStringLiteral("print.preview")) == QLatin1String("yes");
    // Zoom is reset first so an absent or out-of-range entry (toInt gives 0) leaves 100 rather
    // than the previous form's zoom.
    zoom_ = 100;
    setZoom(d.extra.value(QStringLiteral("print.preview.zoom")).toInt());
    pageRange_.clear();

    // Each nested report loads the definition named by its object's text; a failed or columnless
    // one is skipped, and error_ keeps only the first problem found.
    for (const GridObject& o : d.objects) {
        if (o.kind != GridObject::Report)
            continue;
        auto* store = new DataStore;
        QString reportWhy;
        store->setDefinition(Definition::load(o.text, &reportWhy));
        if (!reportWhy.isEmpty() || store->definition().isEmpty()) {
            delete store;
            if (error_.isEmpty())
                error_ = QStringLiteral("%1：%2").arg(o.name, reportWhy.isEmpty() ? QStringLiteral("表格没有列") : reportWhy);
            continue;
        }
        adopt(store);
        reports_.push_back({o.name, store, o.x, o.y});
    }
    form_->setDefinition(std::move(d));
    // The explicit invalidate gives one changed signal after the reload whatever the stores emit.
    invalidate();
    return loaded_;
}

QString PrintForm::modify(const QString& changes) {
    if (!loaded_)
        return QStringLiteral("表格没有定义");
    return form_->modify(changes);
}

// Hidden objects and reports that failed to load do not count.
bool PrintForm::isEmpty() const {
    if (!reports_.empty())
        return false;
    for (const GridObject& o : form_->definition().objects)
        if (o.kind != GridObject::Report && o.visible)
            return false;
    return true;
}

// A linear search; with duplicate names the first report wins.
int PrintForm::reportIndex(const QString& name) const {
    for (size_t i = 0; i < reports_.size(); ++i)
        if (reports_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

DataStore* PrintForm::report(const QString& name) const {
    const int i = reportIndex(name);
    return i < 0 ? nullptr : reports_[size_t(i)].store;
}

void PrintForm::setTransaction(db::Transaction* transaction) {
    // The models are rebuilt by cellText on next use.
    models_.clear();  // drop-down lists are read again on the new connection
    for (Report& r : reports_)
        r.store->setTransaction(transaction);
}

QString PrintForm::cellText(int report, long long row, int column) const {
    if (report < 0 || report >= reportCount())
        return {};
    // models_ grows to match the reports lazily, since clear empties it. The column is mapped to
    // the model's column; an unmapped one gives an empty text.
    if (models_.size() != reports_.size())
        models_.resize(reports_.size());
    auto& model = models_[size_t(report)];
    if (!model) {
        model = std::make_unique<GridModel>();
        model->setDataStore(reports_[size_t(report)].store);
    }
    const int mc = model->modelColumnOf(column);
    return mc < 0 ? QString() : model->displayText(row, mc);
}

void PrintForm::setOrientation(const QString& code) {
    const QString c = knownOrientation(code) ? code : QStringLiteral("0");
    // An unchanged code emits nothing and keeps the cached layout.
    if (c == orientation_)
        return;
    orientation_ = c;
    invalidate();
}

void PrintForm::setPaperSize(const QString& code) {
    const QString c = knownPaper(code) ? code : QStringLiteral("0");
    if (c == paper_)
        return;
    paper_ = c;
    invalidate();
}

void PrintForm::setPreview(bool on) {
    if (on == preview_)
        return;
    // Preview and zoom emit only viewChanged: the cached layout stays, since what the pages hold
    // is unchanged.
    preview_ = on;
    emit viewChanged();
}

void PrintForm::setZoom(int percent) {
    if (percent < 10 || percent > 400 || percent == zoom_)
        return;
    zoom_ = percent;
    emit viewChanged();
}

// No signal: the text is only read and checked when printing.
void PrintForm::setPageRange(const QString& text) { pageRange_ = text; }

QPageLayout PrintForm::pageLayout() const {
    // A4 stands for "0", "9" and anything else; orientations "0" and "2" both give portrait, and
    // the margins are a quarter inch on every side.
    QPageSize size(QPageSize::A4);
    if (paper_ == QLatin1String("1"))
        size = QPageSize(QSizeF(9.5, 11), QPageSize::Inch, QStringLiteral("窄行打印纸"), QPageSize::ExactMatch);
    else if (paper_ == QLatin1String("3"))
        size = QPageSize(QSizeF(14.875, 11), QPageSize::Inch, QStringLiteral("宽行打印纸"), QPageSize::ExactMatch);
    else if (paper_ == QLatin1String("8"))
        size = QPageSize(QPageSize::A3);
    const auto orientation = orientation_ == QLatin1String("1") ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(size, orientation, QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
}

const PrintLayout& PrintForm::layout() const {
    // const, but fills the mutable cache on first use after a change.
    if (!layout_)
        layout_ = std::make_unique<PrintLayout>(paginate(*this));
    return *layout_;
}

int PrintForm::pageCount() const { return layout().pageCount(); }

bool PrintForm::print(QPrinter& printer, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const PrintLayout& pages = layout();
    QList<int> chosen;
    QString why;
    // An empty printout fails before the range is checked, so its message wins over a range error.
    if (pages.pageCount() == 0)
        return fail(QStringLiteral("没有可打印的内容。"));
    if (!parsePageRange(pageRange_, pages.pageCount(), chosen, &why))
        return fail(why);

    // The pages place their own margins: the painter starts at the paper's corner. A page layout
    // set afterwards would bring back the standard mode and with it the margins a second time.
    printer.setPageLayout(pageLayout());
    printer.setFullPage(true);
    printer.setDocName(name_);
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(pdf ? QStringLiteral("无法写入文件“%1”。").arg(printer.outputFileName())
                        : QStringLiteral("打印机“%1”不能打印。").arg(printer.printerName()));
    // A 600 dpi printer at scale 1 gives 6.25 device pixels per layout pixel; a printout shrunk to
    // 0.8 gets 5.
    const double scale = printer.resolution() / 96.0 * pages.scale;
    bool first = true;
    for (int page : chosen) {
        // Every chosen page but the first needs a new sheet; pages are numbered from 1 while
        // paintPage counts from 0.
        if (!first && !printer.newPage()) {
            painter.end();
            return fail(QStringLiteral("打印中断：打印机“%1”不再接受新的一页。").arg(printer.printerName()));
        }
        first = false;
        // Saving and restoring keeps the scale from compounding from one page to the next.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, *this, pages, page - 1);
        painter.restore();
    }
    // The printer state is checked too, for errors that show only after painting ends.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return fail(pdf ? QStringLiteral("写文件“%1”时出错。").arg(printer.outputFileName())
                        : QStringLiteral("打印机“%1”报告打印出错。").arg(printer.printerName()));
    return true;
}

}  // namespace grid
