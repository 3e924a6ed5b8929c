/*
 * Turns one page of a paginated print form into a flat list of PageItems (text, fills, pictures,
 * lines, check boxes), and paints or hit-tests that list. pageItems runs a Maker over the page's
 * blocks: the form's own header and footer objects, and each report's header, rows, summary and
 * footer, with rows laid several across when the report's definition asks for it. Computed objects
 * and dynamic colours are evaluated through a PageContext that knows the row, page number and page
 * count. paintItems draws the list in order, so later items cover earlier ones, and hitTest
 * rebuilds the items around a point to find the topmost one. Pictures come from a cache keyed by
 * resolved path.
 */
#include "platform/gridview/PagePainter.h"

#include "platform/grid/DataStore.h"
#include "platform/grid/Expression.h"
#include "platform/gridview/FaceScale.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/Paginator.h"
#include "platform/gridview/PrintForm.h"
#include "platform/text/Format.h"
#include "platform/text/InstallPath.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace grid {
namespace {

// Expressions of a printout see the page they are printed on.
class PageContext : public ExpressionContext {
public:
    // depth counts nested evaluations of computed objects; a top-level context starts at 0.
    PageContext(const DataStore& store, long long row, int page, int pageCount, int depth = 0)
        : s_(store), row_(row), page_(page), count_(pageCount), depth_(depth) {}

    QVariant column(const QString& name) const override { return columnAt(name, row_); }
    long long row() const override { return row_; }
    long long rowCount() const override { return s_.rowCount(); }
    QVariant columnAt(const QString& name, long long row) const override {
        const Definition& d = s_.definition();
        const int c = d.columnIndex(name);
        // Store columns are addressed from 1, hence c + 1; row 0, used for summaries and form
        // bands, has no column values.
        if (c >= 0)
            return row > 0 ? s_.item(row, c + 1) : QVariant();
        const int o = d.objectIndex(name);
        // A computed object that names other computed objects evaluates them one level deeper;
        // past depth 8 the lookup gives nothing, which ends any cycle of objects naming each
        // other.
        if (o < 0 || depth_ > 8)
            return {};
        const GridObject& obj = d.objects[o];
        if (obj.kind == GridObject::Text)
            return obj.text;
        if (obj.kind != GridObject::Compute)
            return {};
        return obj.expression.evaluate(PageContext(s_, row, page_, count_, depth_ + 1));
    }
    int page() const override { return page_; }
    int pageCount() const override { return count_; }

private:
    const DataStore& s_;
    long long row_;
    int page_;
    int count_;
    int depth_;
};

// An empty dynamic gives an invalid colour, which callers take as keeping the default.
QColor colourOf(const Dynamic& d, const ExpressionContext& ctx) {
    if (d.isEmpty())
        return {};
    return GridModel::colour(d.evaluate(ctx));
}

QFont fontOf(const QHash<QString, QString>& extra) {
    QFont f;
    QStringList families;
    const QString face = extra.value(QStringLiteral("font.face"));
    if (!face.isEmpty())
        families << face;
    // The configured face is tried first, then the fixed fallback families in order.
    families << QStringLiteral("SimSun") << QStringLiteral("宋体") << QStringLiteral("Noto Serif CJK SC")
             << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("WenQuanYi Micro Hei");
    f.setFamilies(families);
    bool ok = false;
    const int height = extra.value(QStringLiteral("font.height")).toInt(&ok);
    // The default is 12 pixels at 96 per inch. A negative height is in points: -10 gives 10*96/72
    // ≈ 13.3, rounded to 13; a positive one is in form units; a missing or unparsable value keeps
    // 12.
    double px = 12;  // 9 points
    if (ok && height < 0)
        px = -height * 96.0 / 72.0;  // negative: points
    else if (ok && height > 0)
        px = unitsToLayoutY(height);
    // Rounded and kept at least 1 pixel.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    if (extra.value(QStringLiteral("font.weight")).toInt() >= 600)
        f.setBold(true);
    if (extra.value(QStringLiteral("font.underline")) == QLatin1String("1"))
        f.setUnderline(true);
    if (extra.value(QStringLiteral("font.italic")) == QLatin1String("1"))
        f.setItalic(true);
    return f;
}

Qt::Alignment alignmentOf(const QString& a, Qt::Alignment fallback) {
    const QString s = a.trimmed().toLower();
    Qt::Alignment h = fallback;
    // Numeric codes and words are both accepted and anything unknown keeps the fallback; the
    // vertical part is always centred.
    if (s == QLatin1String("0") || s == QLatin1String("left") || s == QLatin1String("3"))
        h = Qt::AlignLeft;
    else if (s == QLatin1String("1") || s == QLatin1String("right"))
        h = Qt::AlignRight;
    else if (s == QLatin1String("2") || s == QLatin1String("center") || s == QLatin1String("centre"))
        h = Qt::AlignHCenter;
    return h | Qt::AlignVCenter;
}

bool hasBorder(const QHash<QString, QString>& extra) {
    const QString b = extra.value(QStringLiteral("border"));
    // Any non-empty value other than 0 means a border.
    return !b.isEmpty() && b != QLatin1String("0");
}

// Collects the items of one page into out; form, layout and out are references held only for the
// single run started by pageItems.
struct Maker {
    const PrintForm& form;
    const PrintLayout& layout;
    int page;       // 0-based
    QRectF clip;
    QList<PageItem>& out;

    int pageNumber() const { return page + 1; }
    // A continuous layout counts as one page, so expressions see a page count of 1.
    int count() const { return layout.continuous ? 1 : layout.pageCount(); }

    // Objects from `leftOf` (units) on are left out: a header repeated for another slot takes
    // only what stands above the slot's columns.
    void objects(const DataStore& store, Band band, QPointF origin, int report, long long row,
                 int leftOf = std::numeric_limits<int>::max()) {
        const Definition& d = store.definition();
        const PageContext ctx(store, row, pageNumber(), count());
        for (const GridObject& o : d.objects) {
            // Report objects yield no item here, since reports are drawn from their own blocks;
            // objects at or right of leftOf are skipped.
            if (o.band != band || !o.visible || o.kind == GridObject::Report || o.x >= leftOf)
                continue;
            PageItem it;
            // Horizontal positions and widths go through the print face scale; vertical ones are
            // converted from units directly.
            it.rect = QRectF(origin.x() + printScale().x(d, o.x), origin.y() + unitsToLayoutY(o.y),
                             printScale().span(d, o.x, o.width), unitsToLayoutY(o.height));
            it.report = report;
            it.object = o.name;
            it.row = row;
            switch (o.kind) {
            case GridObject::Text: it.text = o.text; break;
            case GridObject::Compute: it.text = text::format(o.expression.evaluate(ctx), o.format); break;
            case GridObject::Bitmap:
                it.kind = PageItem::Bitmap;
                it.text = o.text;
                break;
            case GridObject::Line: it.kind = PageItem::Line; break;
            case GridObject::Report: break;
            }
            // Only a valid colour replaces the item's default text colour; the background is taken
            // as is, and an invalid one means no fill.
            if (const QColor c = colourOf(o.color, ctx); c.isValid())
                it.colour = c;
            it.background = colourOf(o.background, ctx);
            it.font = fontOf(o.extra);
            it.alignment = alignmentOf(o.alignment, Qt::AlignLeft);
            it.border = hasBorder(o.extra);
            out.append(it);
        }
    }

    void rows(int report, const PageBlock& b, double x) {
        const DataStore& store = *form.reportAt(report).store;
        const Definition& d = store.definition();
        const double detail = unitsToLayoutY(d.bandHeight[int(Band::Detail)]);
        const long long across = rowsAcross(d);
        const double slot = layoutSlot(d);
        long long first = b.first, last = b.last;
        if (detail > 0 && clip.isValid()) {
            const auto line = [&](double y) { return static_cast<long long>(std::floor((y - b.top) / detail)); };
            first = std::max(first, b.first + across * line(clip.top()));
            last = std::min(last, b.first + across * (line(clip.bottom()) + 1) - 1);
        }
        // A row's fill spans one slot when rows go across, otherwise the whole report width.
        const double width = across > 1 ? slot : layoutWidth(d);
        for (long long row = first; row <= last; ++row) {
            const double y = b.top + double((row - b.first) / across) * detail;
            const double rowX = x + double((row - b.first) % across) * slot;
            const PageContext ctx(store, row, pageNumber(), count());
            if (const QColor c = colourOf(d.rowColor, ctx); c.isValid()) {
                PageItem fill;
                fill.kind = PageItem::Fill;
                fill.rect = QRectF(rowX, y, width, detail);
                fill.background = c;
                fill.report = report;
                fill.row = row;
                out.append(fill);
            }
            for (int c = 0; c < d.columns.size(); ++c)
                cell(report, store, c, row, row == b.first, QPointF(rowX, y), detail, ctx);
            objects(store, Band::Detail, QPointF(rowX, y), report, row);
        }
    }

    void cell(int report, const DataStore& store, int c, long long row, bool firstOnPage, QPointF origin, double detail,
              const PageContext& ctx) {
        const Definition& d = store.definition();
        const Column& col = d.columns[c];
        if (!col.visible || col.width <= 0)
            return;
        PageItem it;
        // The cell is inset by 1 at top and bottom within the detail height and never gets a
        // negative height.
        it.rect = QRectF(origin.x() + printScale().x(d, col.x), origin.y() + 1, printScale().span(d, col.x, col.width),
                         std::max(0.0, detail - 2));
        it.report = report;
        it.object = col.name;
        it.row = row;
        if (const QColor fg = colourOf(col.color, ctx); fg.isValid())
            it.colour = fg;
        it.background = colourOf(col.background, ctx);
        it.font = fontOf(col.extra);
        it.border = hasBorder(col.extra);
        const QVariant v = store.item(row, c + 1);
        if (col.edit.kind == EditStyle::CheckBox) {
            QVariant on;
            it.kind = PageItem::CheckBox;
            // Checked only when the column's on-value converts, the row's value is present, and
            // both have the same text form; a failed conversion leaves the box unchecked.
            it.checked = col.type.fromValue(col.edit.on, on) && v.isValid() && !v.isNull() &&
                         col.type.toText(v) == col.type.toText(on);
            out.append(it);
            return;
        }
        // A suppressed repeat is shown again at the top of each page.
        if (!(col.suppressRepeats && !firstOnPage && row > 1 && store.item(row - 1, c + 1) == v))
            it.text = form.cellText(report, row, c + 1);
        // Numbers align right unless the column's edit style is a code table or drop-down.
        const bool number = col.type.isNumber() && col.edit.kind != EditStyle::CodeTable && col.edit.kind != EditStyle::DropDown;
        it.alignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        out.append(it);
    }

    // The row a header or footer of a report reads its columns from: the first or last row of
    // that report on this page.
    long long rowOnPage(int report, bool last) const {
        // Gives 0 when the report has no rows on this page, so its header or footer then reads no
        // column values.
        for (const PageBlock& b : layout.pages[page].blocks)
            if (b.report == report && b.part == PageBlock::Rows)
                return last ? b.last : b.first;
        return 0;
    }

    void run() {
        const QRectF area = layout.printable();
        for (const PageBlock& b : layout.pages[page].blocks) {
            // Blocks wholly above or below the clip are skipped; with an invalid clip every block
            // is made.
            if (clip.isValid() && (b.top > clip.bottom() || b.top + b.height < clip.top()))
                continue;
            // A negative report marks the form's own header and footer bands, placed at the left
            // of the printable area with row 0.
            if (b.report < 0) {
                objects(form.form(), b.part == PageBlock::FormHeader ? Band::Header : Band::Footer,
                        QPointF(area.left(), b.top), -1, 0);
                continue;
            }
            const DataStore& store = *form.reportAt(b.report).store;
            const double x = area.left() + printScale().x(form.form().definition(), form.reportAt(b.report).x);
            switch (b.part) {
            case PageBlock::Header: {
                const Definition& d = store.definition();
                const double slot = layoutSlot(d);
                objects(store, Band::Header, QPointF(x, b.top), b.report, rowOnPage(b.report, false));
                // Each further slot repeats the header objects shifted by one slot, but only those
                // left of slotWidth, so objects beyond the first slot's columns are not
                // duplicated.
                for (int k = 1; k < rowsAcross(d); ++k)
                    objects(store, Band::Header, QPointF(x + k * slot, b.top), b.report, rowOnPage(b.report, false),
                            slotWidth(d));
                break;
            }
            case PageBlock::Rows: rows(b.report, b, x); break;
            // Summary objects are evaluated with row 0, so they read no single row's columns.
            case PageBlock::Summary: objects(store, Band::Summary, QPointF(x, b.top), b.report, 0); break;
            case PageBlock::Footer:
                objects(store, Band::Footer, QPointF(x, b.top), b.report, rowOnPage(b.report, true));
                break;
            case PageBlock::FormHeader:
            case PageBlock::FormFooter: break;
            }
        }
    }
};

}  // namespace

QFont printFace() { return fontOf({}); }

const FaceScale& printScale() {
    // Built once on first use from the default print font and shared by every later call.
    static const FaceScale scale(printFace(), 2);
    return scale;
}

// Pictures are read once per file and kept while the file stays as it is.
QImage picture(const QString& name) {
    struct Entry {
        QDateTime modified;
        QImage image;
    };
    static QHash<QString, Entry> cache;
    // A name that resolves to nothing, or to a path that is not a regular file, gives a null
    // image.
    const QString path = text::resolve(name);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};
    auto it = cache.find(path);
    // A changed modification time makes the file read again and its entry replaced; a file that
    // fails to read is cached as a null image as well.
    if (it != cache.end() && it->modified == info.lastModified())
        return it->image;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    cache.insert(path, {info.lastModified(), image});
    return image;
}

namespace {

void drawCheckBox(QPainter& p, const PageItem& it) {
    // The box is at most 10 units square, centred in the item, and smaller when the item is.
    const double side = std::min({it.rect.width(), it.rect.height(), 10.0});
    const QRectF box(it.rect.center().x() - side / 2, it.rect.center().y() - side / 2, side, side);
    p.setPen(QPen(it.colour, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    if (it.checked) {
        // The tick's points are fractions of the side, so it scales with the box.
        const QPointF a(box.left() + side * 0.2, box.top() + side * 0.55);
        const QPointF b(box.left() + side * 0.42, box.bottom() - side * 0.2);
        const QPointF c(box.right() - side * 0.15, box.top() + side * 0.2);
        p.drawPolyline(QList<QPointF>{a, b, c});
    }
}

}  // namespace

QList<PageItem> pageItems(const PrintForm& form, const PrintLayout& layout, int page, const QRectF& clip) {
    QList<PageItem> out;
    // An out-of-range page gives an empty list.
    if (page < 0 || page >= layout.pageCount())
        return out;
    Maker{form, layout, page, clip, out}.run();
    return out;
}

void paintItems(QPainter& p, const QList<PageItem>& items) {
    for (const PageItem& it : items) {
        // Items are drawn in list order, so a row's fill, appended first, lies under its cells and
        // later items cover earlier ones.
        switch (it.kind) {
        case PageItem::Fill:
            p.fillRect(it.rect, it.background);
            break;
        case PageItem::Text:
            if (it.background.isValid())
                p.fillRect(it.rect, it.background);
            if (!it.text.isEmpty()) {
                p.setFont(it.font);
                p.setPen(it.colour);
                // Drawn from the left edge just inside the frame, as a cell shows it.
                p.drawText(it.rect.adjusted(1, 0, -1, 0), int(it.alignment) | Qt::TextSingleLine, it.text);
            }
            break;
        case PageItem::Bitmap:
            if (const QImage image = picture(it.text); !image.isNull())
                p.drawImage(it.rect, image);
            break;
        case PageItem::Line:
            p.setPen(QPen(it.colour, 1));
            // A line object is the diagonal of its rectangle from top left to bottom right; a zero
            // height gives a horizontal line.
            p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case PageItem::CheckBox:
            if (it.background.isValid())
                p.fillRect(it.rect, it.background);
            drawCheckBox(p, it);
            break;
        }
        // Borders are drawn over the content in the item's colour; lines and fills never get one.
        if (it.border && it.kind != PageItem::Line && it.kind != PageItem::Fill) {
            p.setPen(QPen(it.colour, 0.8));
            p.setBrush(Qt::NoBrush);
            p.drawRect(it.rect);
        }
    }
}

void paintPage(QPainter& painter, const PrintForm& form, const PrintLayout& layout, int page, const QRectF& clip) {
    // Saving and restoring leaves the caller's pen, font and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintItems(painter, pageItems(form, layout, page, clip));
    painter.restore();
}

PrintHit hitTest(const PrintForm& form, const PrintLayout& layout, int page, const QPointF& point) {
    PrintHit hit;
    if (page < 0 || page >= layout.pageCount())
        return hit;
    const QRectF area = layout.printable();
    for (const PageBlock& b : layout.pages[page].blocks) {
        // First pass: find the report block under the point by its vertical span and the report's
        // width; form-level blocks are skipped, so hit.report keeps its initial value when the
        // point is only over them.
        if (b.report < 0 || point.y() < b.top || point.y() >= b.top + b.height)
            continue;
        const PrintForm::Report& r = form.reportAt(b.report);
        const double x = area.left() + printScale().x(form.form().definition(), r.x);
        if (point.x() < x || point.x() >= x + layoutWidth(r.store->definition()))
            continue;
        hit.object = r.name;
        hit.report = b.report;
        if (b.part == PageBlock::Rows) {
            const Definition& d = r.store->definition();
            const double detail = unitsToLayoutY(d.bandHeight[int(Band::Detail)]);
            const long long across = rowsAcross(d);
            const double slot = layoutSlot(d);
            if (across == 1) {
                // One row per line: the line under the point is the row, kept no later than the
                // block's last row.
                hit.row = detail > 0 ? std::min(b.last, b.first + static_cast<long long>((point.y() - b.top) / detail)) : b.first;
            } else {
                const long long line = detail > 0 ? static_cast<long long>((point.y() - b.top) / detail) : 0;
                const long long k = slot > 0 ? std::min(across - 1, static_cast<long long>((point.x() - x) / slot)) : 0;
                hit.row = b.first + line * across + k;
                if (hit.row > b.last)
                    hit.row = 0;  // an empty slot of the last line
            }
        }
        break;
    }
    // Second pass builds only the items in a 2-unit square around the point and walks them
    // backwards, so the topmost drawn item wins.
    const QList<PageItem> items = pageItems(form, layout, page, QRectF(point - QPointF(1, 1), QSizeF(2, 2)));
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (it->kind == PageItem::Fill || it->kind == PageItem::Line || !it->rect.contains(point))
            continue;
        // Only items of the report found above count; if hit.report was never set, the item's
        // object names the hit, otherwise it names the item within the report.
        if (it->report != hit.report)
            continue;
        if (hit.report < 0)
            hit.object = it->object;
        else
            hit.item = it->object;
        break;
    }
    return hit;
}

}  // namespace grid
