/*
 * Shows a printout in a scroll area, either as separate preview sheets on a grey backdrop at the
 * form's zoom or as one continuous white sheet. Form signals reach onChanged, which drops the
 * cached continuous layout and queues a single refresh of the scroll bars and the view. Geometry
 * flows from shownLayout through scale and contentSize to pageRect, which places each sheet in
 * viewport coordinates for the current scroll position; paintEvent, pageAt and hitAt all go
 * through pageRect, so drawing and hit testing agree. Preview pages come from the form's own
 * cached layout; the continuous one is kept here.
 */
#include "platform/gridview/PrintView.h"

#include "platform/gridview/PrintForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace grid {
namespace {

constexpr int kGap = 16;  // around and between the sheets of the preview

}  // namespace

PrintView::PrintView(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent fills every exposed rectangle itself.
    viewport()->setAutoFillBackground(false);
}

PrintView::~PrintView() = default;

void PrintView::setForm(PrintForm* form) {
    // Every connection from the old form to this view is dropped before the new one is taken.
    if (form_)
        disconnect(form_, nullptr, this, nullptr);
    form_ = form;
    if (form_) {
        connect(form_, &PrintForm::changed, this, &PrintView::onChanged);
        connect(form_, &PrintForm::viewChanged, this, &PrintView::onChanged);
    }
    onChanged();
}

void PrintView::setRedraw(bool on) {
    // While off, repaints are suppressed; turning it on forces one.
    viewport()->setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

// Rows arrive one signal at a time; the pages are laid out again once they are all in.
void PrintView::onChanged() {
    // The continuous layout is dropped on every signal, even when a refresh is already queued; the
    // flag only merges the refreshes.
    continuous_.reset();
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshQueued_ = false;
            updateScrollBars();
            viewport()->update();
        },
        Qt::QueuedConnection);
}

const PrintLayout& PrintView::shownLayout() const {
    // With no form the view shows an empty layout with no pages.
    static const PrintLayout none;
    if (!form_)
        return none;
    if (form_->preview())
        return form_->layout();
    if (!continuous_)
        continuous_ = std::make_unique<PrintLayout>(continuousLayout(*form_));
    return *continuous_;
}

double PrintView::scale() const {
    // Zoom applies only in preview; the layout's shrink scale is applied too, so zoom 150 on a
    // printout shrunk to 0.8 draws at 1.2.
    return (form_ && form_->preview() ? form_->zoom() / 100.0 : 1.0) * shownLayout().scale;
}

QSize PrintView::contentSize() const {
    const PrintLayout& l = shownLayout();
    if (l.pageCount() == 0)
        return {};
    const double s = scale();
    const int w = int(std::ceil(l.sheet.width() * s));
    const int h = int(std::ceil(l.sheet.height() * s));
    if (l.continuous)
        return {w, h};
    // Three sheets 1123 pixels tall at scale 1 need 3 × (1123 + 16) + 16 = 3433 pixels.
    return {w + 2 * kGap, l.pageCount() * (h + kGap) + kGap};
}

void PrintView::updateScrollBars() {
    const QSize content = contentSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(20);
}

QRect PrintView::pageRect(int page) const {
    const PrintLayout& l = shownLayout();
    if (page < 0 || page >= l.pageCount())
        return {};
    const double s = scale();
    const int w = int(std::ceil(l.sheet.width() * s));
    const int h = int(std::ceil(l.sheet.height() * s));
    const int dx = -horizontalScrollBar()->value();
    const int dy = -verticalScrollBar()->value();
    if (l.continuous)
        return {dx, dy, w, h};
    // Sheets narrower than the view stand in its middle.
    const int left = std::max(kGap, (viewport()->width() - w) / 2);
    return {dx + left, dy + kGap + page * (h + kGap), w, h};
}

int PrintView::pageAt(const QPoint& pos, QPointF* sheetPos) const {
    const PrintLayout& l = shownLayout();
    for (int p = 0; p < l.pageCount(); ++p) {
        const QRect r = pageRect(p);
        if (r.contains(pos)) {
            if (sheetPos)
                *sheetPos = QPointF(pos - r.topLeft()) / scale();
            return p;
        }
    }
    return -1;
}

PrintHit PrintView::hitAt(const QPoint& pos) const {
    QPointF at;
    const int page = pageAt(pos, &at);
    if (page < 0 || !form_)
        return {};
    return hitTest(*form_, shownLayout(), page, at);
}

void PrintView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const PrintLayout& l = shownLayout();
    p.fillRect(event->rect(), l.continuous ? QColor(Qt::white) : QColor(128, 128, 128));
    if (!form_ || l.pageCount() == 0)
        return;
    const double s = scale();
    // Only the pages in view: the first is found by arithmetic, not by looking at every page.
    int first = 0;
    if (!l.continuous) {
        const double step = std::ceil(l.sheet.height() * s) + kGap;
        // Scrolled to 5000 with a step of 1139, painting starts at page (5000 − 16) / 1139 = 4;
        // the continuous view has one page anyway.
        first = std::max(0, int((verticalScrollBar()->value() - kGap) / step));
    }
    for (int page = first; page < l.pageCount(); ++page) {
        const QRect r = pageRect(page);
        if (r.top() > event->rect().bottom())
            break;
        if (!r.intersects(event->rect()))
            continue;
        if (!l.continuous) {
            p.fillRect(r.translated(3, 3), QColor(64, 64, 64));
            p.fillRect(r, Qt::white);
        }
        p.save();
        p.setClipRect(r.intersected(event->rect()));
        p.translate(r.topLeft());
        p.scale(s, s);
        // Widened by one device pixel on each side so items just touching the edge are still made,
        // then divided by the scale into layout pixels.
        const QRectF clip = QRectF(event->rect().intersected(r).translated(-r.topLeft())).adjusted(-1, -1, 1, 1);
        paintPage(p, *form_, l, page, QRectF(clip.topLeft() / s, clip.size() / s));
        p.restore();
    }
}

void PrintView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PrintView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(event->position().toPoint(), hitAt(event->position().toPoint()));
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

// pageRect reads the scroll positions on each paint, so a full repaint is all a scroll needs.
void PrintView::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace grid
