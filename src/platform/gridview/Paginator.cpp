/*
 * Turns a print form into pages of bands measured in layout pixels. paginate sizes the sheet from
 * the form's page layout at 96 pixels to the inch and shrinks it when the widest nested report
 * would overflow the printable width; continuousLayout uses an endless sheet and takes its height
 * from where placement stopped. Both hand the layout to a Paginator, which keeps a running y on
 * the current page, opens each page with the form header and closes it with the form footer, and
 * places the reports in the order of their y in the form, splitting their rows across pages. The
 * width helpers convert definition units to layout pixels, and parsePageRange turns a typed range
 * into sorted page numbers.
 */
#include "platform/gridview/Paginator.h"

#include "platform/grid/DataStore.h"
#include "platform/gridview/FaceScale.h"
#include "platform/gridview/PagePainter.h"
#include "platform/gridview/PrintForm.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace grid {

// Across, 32 definition units make 7 layout pixels: a column 64 units wide is 14 pixels.
double unitsToLayoutX(double units) { return units * 7.0 / 32.0; }
// Down, four units make one layout pixel: a band 148 units high stands 37 pixels tall.
double unitsToLayoutY(double units) { return units / 4.0; }

namespace {

// The right edge of the rightmost visible column or object of one slot, in units.
int rightEdge(const Definition& d) {
    int right = 0;
    for (const Column& c : d.columns)
        if (c.visible && c.width > 0)
            right = std::max(right, c.x + c.width);
    // Report objects do not count here; reportsWidth measures the nested reports from their own
    // definitions. Columns of zero or negative width are skipped, so a definition with nothing
    // visible gives 0.
    for (const GridObject& o : d.objects)
        if (o.visible && o.kind != GridObject::Report)
            right = std::max(right, o.x + o.width);
    return right;
}

}  // namespace

// With nUp 3 and slots 200 units wide the result is at least 600, even when the rightmost column
// or object ends at 450.
int contentWidth(const Definition& d) {
    int right = rightEdge(d);
    if (rowsAcross(d) > 1)
        right = std::max(right, rowsAcross(d) * slotWidth(d));
    return right;
}

double layoutWidth(const Definition& d) {
    // Converted by printScale rather than by unitsToLayoutX, so the width matches the face that
    // prints the cells.
    double px = printScale().x(d, rightEdge(d));
    if (rowsAcross(d) > 1)
        px = std::max(px, rowsAcross(d) * layoutSlot(d));
    return px;
}

double layoutSlot(const Definition& d) { return printScale().x(d, slotWidth(d)); }

// An nUp of 0 or below counts as one row to a line.
int rowsAcross(const Definition& d) { return std::max(1, d.nUp); }

// Unlike rightEdge, only columns count: objects do not widen the repeated slot.
int slotWidth(const Definition& d) {
    int right = 0;
    for (const Column& c : d.columns)
        if (c.visible && c.width > 0)
            right = std::max(right, c.x + c.width);
    return right;
}

namespace {

// Band indexes the definition's bandHeight array; heights are units down.
double band(const Definition& d, Band b) { return unitsToLayoutY(d.bandHeight[int(b)]); }

class Paginator {
public:
    Paginator(const PrintForm& form, PrintLayout& out) : form_(form), out_(out) {}

    // An empty form gets no page at all, so its pageCount is 0. Reports are placed from top to
    // bottom by their y in the form; stable_sort keeps reports with equal y in index order.
    void run() {
        if (form_.isEmpty())
            return;
        const Definition& fd = form_.form().definition();
        formHeader_ = band(fd, Band::Header);
        formFooter_ = band(fd, Band::Footer);
        const QRectF area = out_.printable();
        top_ = area.top();
        // In the continuous view the bottom is infinite, so no run of rows is ever broken and
        // bottom_ is infinite too.
        pageBottom_ = out_.continuous ? std::numeric_limits<double>::infinity() : area.bottom();
        // Room for the form footer is held back on every page.
        bottom_ = pageBottom_ - formFooter_;

        std::vector<int> order(size_t(form_.reportCount()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return form_.reportAt(a).y < form_.reportAt(b).y; });

        openPage();
        for (int r : order)
            place(r);
        closePage();
    }

    // Where placement stopped; continuousLayout derives the sheet height from it.
    double end() const { return y_; }

private:
    // Appends a block at the current y on the last page and moves y down by its height. Any block
    // of a report marks the page as carrying body, which decides in place whether a report that
    // does not fit starts a new page.
    void add(PageBlock::Part part, int report, double height, long long first = 0, long long last = 0) {
        PageBlock b;
        b.part = part;
        b.report = report;
        b.first = first;
        b.last = last;
        b.top = y_;
        b.height = height;
        out_.pages.last().blocks.append(b);
        y_ += height;
        if (report >= 0)
            bodyOnPage_ = true;
    }

    void openPage() {
        out_.pages.append(PrintPage());
        y_ = top_;
        bodyOnPage_ = false;
        if (formHeader_ > 0)
            add(PageBlock::FormHeader, -1, formHeader_);
    }

    // On paper the footer is pinned to bottom_ so it stands at the foot of the page; in the
    // continuous view it follows the content directly. Without a footer band nothing is added.
    void closePage() {
        if (formFooter_ <= 0)
            return;
        if (!out_.continuous)
            y_ = bottom_;
        add(PageBlock::FormFooter, -1, formFooter_);
    }

    void newPage() {
        closePage();
        openPage();
    }

    // Rows are grouped in lines of nUp: 10 rows at 3 across make 4 lines, the last holding only
    // row 10. Each page gets the header, as many whole lines as fit above the report footer, then
    // the footer before the break.
    void place(int r) {
        const Definition& d = form_.reportAt(r).store->definition();
        const double header = band(d, Band::Header);
        const double detail = band(d, Band::Detail);
        const double summary = band(d, Band::Summary);
        const double footer = band(d, Band::Footer);
        const long long rows = form_.reportAt(r).store->rowCount();
        // Pages are filled line by line; a block of rows always starts at the first slot of a line.
        const long long across = rowsAcross(d);
        const long long lines = (rows + across - 1) / across;

        // A report moves to a fresh page only when the page already carries body; on a page with
        // just the form header it stays, so a report that fits no page cannot make empty pages.
        if (bodyOnPage_ && y_ + header + (rows > 0 ? detail : summary) + footer > bottom_)
            newPage();
        // An empty report still shows its header once, since the loop below does not run.
        if (rows == 0 && header > 0)
            add(PageBlock::Header, r, header);
        long long next = 1;
        while (next <= lines) {
            if (header > 0)
                add(PageBlock::Header, r, header);
            long long fit = lines;
            if (detail > 0 && !out_.continuous) {
                const double room = bottom_ - footer - y_;
                // With 100 pixels of room and a detail of 30, 3 lines fit; with 20 pixels none fit
                // and the line below still takes one.
                fit = room >= detail ? static_cast<long long>(std::floor(room / detail)) : 0;
            }
            // At least one row a page, or a band taller than the sheet would never end.
            const long long take = std::min(std::max<long long>(fit, 1), lines - next + 1);
            add(PageBlock::Rows, r, double(take) * detail, (next - 1) * across + 1,
                std::min(rows, (next + take - 1) * across));
            next += take;
            // The report footer closes each run before the break; the header is added again at the
            // top of the loop on the new page.
            if (next <= lines) {
                if (footer > 0)
                    add(PageBlock::Footer, r, footer);
                newPage();
            }
        }
        if (summary > 0) {
            // When the summary and footer do not fit under rows already on the page, the run is
            // closed with its footer and the summary opens the next page under a repeated header.
            if (y_ + summary + footer > bottom_ && bodyOnPage_) {
                if (footer > 0)
                    add(PageBlock::Footer, r, footer);
                newPage();
                if (header > 0)
                    add(PageBlock::Header, r, header);
            }
            add(PageBlock::Summary, r, summary);
        }
        if (footer > 0)
            add(PageBlock::Footer, r, footer);
    }

    const PrintForm& form_;
    PrintLayout& out_;
    double formHeader_ = 0;
    double formFooter_ = 0;
    double top_ = 0;
    double pageBottom_ = 0;
    double bottom_ = 0;
    double y_ = 0;
    bool bodyOnPage_ = false;
};

}  // namespace

namespace {

// The right edge of the widest nested report, in layout pixels.
double reportsWidth(const PrintForm& form) {
    // Each report's x in form units is converted with the form's definition, then the report's own
    // layout width is added.
    const Definition& fd = form.form().definition();
    double width = 0;
    for (int i = 0; i < form.reportCount(); ++i)
        width = std::max(width, printScale().x(fd, form.reportAt(i).x) + layoutWidth(form.reportAt(i).store->definition()));
    return width;
}

}  // namespace

PrintLayout paginate(const PrintForm& form) {
    PrintLayout out;
    const QPageLayout page = form.pageLayout();
    const QRectF sheet = page.fullRect(QPageLayout::Inch);
    const QMarginsF m = page.margins(QPageLayout::Inch);
    // Inches become layout pixels at 96 to the inch.
    out.sheet = QSizeF(sheet.width() * 96, sheet.height() * 96);
    out.margins = QMarginsF(m.left() * 96, m.top() * 96, m.right() * 96, m.bottom() * 96);
    // Every column stays on the paper: the reports decide, not the form's own texts such as a
    // title box wider than its text.
    const double room = out.printable().width();
    const double needed = reportsWidth(form);
    // With 1000 pixels needed on 800 of room the scale is 0.8; dividing the sheet and margins by
    // it makes the printable width exactly 1000 layout pixels. A sheet with no printable width is
    // left unscaled.
    if (room > 0 && needed > room) {
        out.scale = room / needed;
        out.sheet /= out.scale;
        out.margins /= out.scale;
    }
    Paginator(form, out).run();
    return out;
}

PrintLayout continuousLayout(const PrintForm& form) {
    PrintLayout out;
    out.continuous = true;
    // Fixed 8-pixel margins; the 16 added to the width are the left and right ones.
    out.margins = QMarginsF(8, 8, 8, 8);
    const double width = std::max(layoutWidth(form.form().definition()), reportsWidth(form));
    out.sheet = QSizeF(width + 16, std::numeric_limits<double>::infinity());
    Paginator p(form, out);
    p.run();
    // An empty form has no pages and so a sheet of zero height.
    out.sheet.setHeight(out.pages.isEmpty() ? 0 : p.end() + out.margins.bottom());
    return out;
}

// "1-3, 5,3" on 4 pages gives 1, 2, 3: page 5 is beyond the count and the repeated 3 merges, since
// the set keeps pages unique and sorted.
bool parsePageRange(const QString& text, int pageCount, QList<int>& pages, QString* error) {
    pages.clear();
    auto fail = [&](const QString& why) {
        pages.clear();
        if (error)
            *error = QStringLiteral("打印页数范围“%1”不对：%2。\n请写页号或页号范围，用逗号隔开，例如 1-3,5。").arg(text, why);
        return false;
    };
    // A blank text selects every page; with no pages at all this is an empty list and true.
    if (text.trimmed().isEmpty()) {
        for (int p = 1; p <= pageCount; ++p)
            pages << p;
        return true;
    }
    // At most 9 digits, so toInt never overflows an int.
    static const QRegularExpression item(QStringLiteral(R"(^\s*(\d{1,9})\s*(?:-\s*(\d{1,9})\s*)?$)"));
    std::set<int> chosen;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            return fail(part.trimmed().isEmpty() ? QStringLiteral("有空的一项") : QStringLiteral("“%1”不是页号").arg(part.trimmed()));
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        if (first < 1)
            return fail(QStringLiteral("页号从1开始"));
        if (last < first)
            return fail(QStringLiteral("“%1”前面的页号大于后面的").arg(part.trimmed()));
        // Pages past the count are clipped, so "7-9" on 5 pages adds nothing and, alone, fails
        // with the total-pages message.
        for (int p = first; p <= std::min(last, pageCount); ++p)
            chosen.insert(p);
    }
    if (chosen.empty())
        return fail(QStringLiteral("总页数只有%1页").arg(pageCount));
    for (int p : chosen)
        pages << p;
    return true;
}

}  // namespace grid
