/*
 * Draws one band of a grid definition, chosen at construction, as a fixed-height strip whose
 * objects are placed across through an optional Placement function. setSource and refresh size the
 * strip from the band's height and mark it stale. compute is called lazily by painting and by the
 * lookups, and rebuilds the list of drawable items once per invalidation. While doing so it
 * evaluates expressions and colours once, with row argument 0. paintEvent, objectAt and objectText
 * all walk that same list, so they agree on which objects exist and in what order they lie.
 */
#include "platform/gridview/GridBand.h"

#include "platform/grid/DataStore.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/PagePainter.h"
#include "platform/text/Format.h"
#include "platform/ui/Units.h"

#include <QPainter>

namespace grid {

GridBand::GridBand(Band band, QWidget* parent) : QWidget(parent), band_(band) {
    // Mouse tracking delivers move events with no button held, and the fixed vertical policy makes
    // layouts keep the height that refresh sets.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GridBand::setSource(DataStore* store, Placement placement) {
    store_ = store;
    placement_ = std::move(placement);
    // Refreshing at once makes the height and items follow the new store without waiting for a
    // separate call.
    refresh();
}

void GridBand::refresh() {
    // Without a store the height is 0, so the strip is hidden.
    const int h = store_ ? ui::unitsToPixelsY(store_->definition().bandHeight[int(band_)]) : 0;
    // A negative height from the definition is clamped to 0, and a zero-height strip is hidden
    // rather than left as an empty widget.
    setFixedHeight(std::max(0, h));
    setVisible(h > 0);
    invalidate();
}

void GridBand::invalidate() {
    // update only schedules a repaint; the stale flag makes that paint rebuild the items first.
    stale_ = true;
    update();
}

QSize GridBand::sizeHint() const {
    return {100, height()};
}

void GridBand::compute() const {
    if (!stale_)
        return;
    // The flag is cleared before the store check, so with no store the list stays empty and
    // current until the next invalidate.
    stale_ = false;
    items_.clear();
    if (!store_)
        return;
    const Definition& d = store_->definition();
    for (int i = 0; i < d.objects.size(); ++i) {
        const GridObject& o = d.objects[i];
        // Objects of other bands, hidden ones and zero-width ones never become items, so they are
        // neither drawn nor hit.
        if (o.band != band_ || !o.visible || o.width <= 0)
            continue;
        // Items refer to objects by their index in the definition's object list.
        Item item{i, {}, {}, {}};
        if (o.kind == GridObject::Text)
            item.text = o.text;
        else if (o.kind == GridObject::Compute)
            item.text = text::format(store_->evaluate(o.expression, 0), o.format);
        else if (o.kind != GridObject::Bitmap)
            continue;
        if (!o.color.isEmpty())
            item.colour = GridModel::colour(store_->evaluate(o.color, 0));
        if (!o.background.isEmpty())
            item.background = GridModel::colour(store_->evaluate(o.background, 0));
        items_.append(item);
    }
}

QRect GridBand::objectRect(int objectIndex) const {
    // An empty rect is returned when there is no store or the index is out of range.
    if (!store_ || objectIndex < 0 || objectIndex >= store_->definition().objects.size())
        return {};
    const GridObject& o = store_->definition().objects[objectIndex];
    // The right edge is placed as the left one, so an object stretches with the columns it spans.
    const int x = placement_ ? placement_(o.x) : ui::unitsToPixelsX(o.x);
    const int right = placement_ ? placement_(o.x + o.width) : ui::unitsToPixelsX(o.x + o.width);
    const int y = ui::unitsToPixelsY(o.y);
    // A height of 0 or less runs to the strip's bottom: y at 10 px in a 30 px strip gives 20. The
    // result is at least 1 px tall and never has a negative width.
    const int h = o.height > 0 ? ui::unitsToPixelsY(o.height) : height() - y;
    return QRect(x, y, std::max(0, right - x), std::max(1, h));
}

QString GridBand::objectAt(const QPoint& pos) const {
    // Computing first makes the hit test use exactly the items that were painted.
    compute();
    // The object drawn last lies on top.
    for (auto it = items_.crbegin(); it != items_.crend(); ++it)
        if (objectRect(it->object).contains(pos))
            return store_->definition().objects[it->object].name;
    return {};
}

QString GridBand::objectText(const QString& name) const {
    compute();
    // The name match is case-insensitive and takes the first item in drawing order; objects
    // outside this band's items give an empty string.
    for (const Item& item : items_)
        if (store_->definition().objects[item.object].name.compare(name, Qt::CaseInsensitive) == 0)
            return item.text;
    return {};
}

void GridBand::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    // A line in the Mid colour along the top separates the strip from the rows above it.
    p.drawLine(0, 0, width(), 0);
    compute();
    for (const Item& item : items_) {
        const GridObject& o = store_->definition().objects[item.object];
        const QRect r = objectRect(item.object);
        if (item.background.isValid())
            p.fillRect(r, item.background);
        if (o.kind == GridObject::Bitmap) {
            // A null image draws nothing, but the background was already filled.
            if (const QImage image = picture(o.text); !image.isNull())
                p.drawImage(r, image);
            continue;
        }
        p.setPen(item.colour.isValid() ? item.colour : palette().color(QPalette::Text));
        Qt::Alignment align = Qt::AlignVCenter;
        // Only exact "right" and "center" change the alignment; any other value aligns left.
        if (o.alignment == QLatin1String("right"))
            align |= Qt::AlignRight;
        else if (o.alignment == QLatin1String("center"))
            align |= Qt::AlignHCenter;
        else
            align |= Qt::AlignLeft;
        // The text is inset 2 px on each side so that it does not touch neighbouring objects.
        p.drawText(r.adjusted(2, 0, -2, 0), int(align), item.text);
    }
}

}  // namespace grid
