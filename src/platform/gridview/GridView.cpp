// The grid view: set-up, column layout from the definition, the user's resizes and moves
// written back into it, the frozen left part and the band strips.
#include "platform/gridview/GridView.h"

#include "platform/grid/DataStore.h"
#include "platform/gridview/FaceScale.h"
#include "platform/gridview/GridBand.h"
#include "platform/gridview/GridDelegate.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/NUpModel.h"
#include "platform/gridview/PagePainter.h"
#include "platform/gridview/Paginator.h"
#include "platform/ui/Service.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace grid {
namespace {

// The column headers, with the header band's pictures drawn over them.
class PictureHeader : public QHeaderView {
public:
    using Painter = std::function<void(const QHeaderView&, QPainter&)>;
    // Wraps the table's own horizontal header; the painter callback given here is what lays the
    // header band's pictures over the painted sections.
    PictureHeader(Painter painter, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), painter_(std::move(painter)) {
        setSectionsClickable(true);  // as the table's own header
    }

protected:
    // The base class paints every section first, so the pictures drawn afterwards on the same
    // viewport lie on top of the header texts; the painter gets the header itself to look up
    // section positions and the scroll offset.
    void paintEvent(QPaintEvent* event) override {
        QHeaderView::paintEvent(event);
        QPainter p(viewport());
        painter_(*this, p);
    }

private:
    // In makeTable this is a lambda holding the view, which calls paintHeaderPictures.
    Painter painter_;
};

}  // namespace

GridView::GridView(QWidget* parent) : QWidget(parent) {
    // The model must exist before makeTable, whose delegate takes a reference to it; the n-up
    // model wraps the same model.
    model_ = new GridModel(this);
    nup_ = new NUpModel(*model_, this);
    table_ = makeTable(this);
    table_->setModel(model_);
    // A cell's text stands inside the style's focus frame margin and one pixel more on each side.
    const int margin = table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1;
    // Built after makeTable, so it measures the 12-pixel face set there; with a focus frame metric
    // of 2, the margin is 3 and 6 pixels are passed, one margin for each side.
    face_ = FaceScale(table_->font(), 2 * margin);
    // The bands start with no data side; setDataStore hands them the store later, together with
    // the same position callback.
    summary_ = new GridBand(Band::Summary, this);
    footer_ = new GridBand(Band::Footer, this);
    for (GridBand* b : {summary_, footer_}) {
        b->installEventFilter(this);
        b->setSource(nullptr, [this](int units) { return bandX(units); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The table takes all spare height; the summary and footer strips sit below it at their own
    // heights.
    layout->addWidget(table_, 1);
    layout->addWidget(summary_);
    layout->addWidget(footer_);
    setFocusProxy(table_);

    // A horizontal scroll moves the columns, and band objects are placed relative to their columns
    // (bandX), so both strips must be drawn again.
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridView::invalidateBands);
    // While rows change, the item view drops editors and moves the focus about; the current cell
    // is shown again once the data side has said where it is.
    auto busy = [this] {
        // Set for the whole span of a reset, insert or remove, from the model's "about to" signal
        // to its matching "done" signal.
        modelBusy_ = true;
        // The item view hides the editors of changed rows, and a hidden focus widget hands the
        // focus on to the next widget of the window: the table keeps it instead.
        if (editor_ && editor_->hasFocus())
            table_->setFocus();
    };
    auto done = [this] { modelBusy_ = false; };
    connect(model_, &GridModel::modelAboutToBeReset, this, busy);
    connect(model_, &GridModel::rowsAboutToBeRemoved, this, busy);
    connect(model_, &GridModel::rowsAboutToBeInserted, this, busy);
    connect(model_, &GridModel::modelReset, this, done);
    connect(model_, &GridModel::rowsRemoved, this, done);
    connect(model_, &GridModel::rowsInserted, this, done);
    // Focus moves anywhere in the application are watched, so that the view can tell when the
    // focus enters or leaves it.
    connect(qApp, &QApplication::focusChanged, this, &GridView::onFocusChanged);
}

GridView::~GridView() {
    // Children go after this body: no focus or data signal may reach a half-destroyed view.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    events_ = nullptr;
    if (store_)
        disconnect(store_, nullptr, this, nullptr);
    // The pointer is taken before the model lets go of the store, and the model is detached before
    // the delete, so it never holds a store that is gone; a view that does not own its store
    // deletes nothing.
    DataStore* owned = owned_ ? store_.data() : nullptr;
    model_->setDataStore(nullptr);
    delete owned;
}

// Used for the main table and again for the frozen left part, so each gets its own header,
// delegate and event filters, all reporting to this view.
QTableView* GridView::makeTable(QWidget* parent) {
    auto* t = new QTableView(parent);
    t->setHorizontalHeader(new PictureHeader([this](const QHeaderView& h, QPainter& p) { paintHeaderPictures(h, p); }, t));
    // One delegate a table: closing an editor goes to the table that holds it.
    auto* delegate = new GridDelegate(*model_, t);
    delegate->setKeyHook([this](QWidget* editor, QKeyEvent* e) { return editorKey(editor, e); });
    delegate->setEditorHook([this](QWidget* editor, const QModelIndex& index) { onEditorCreated(editor, index); });
    delegate->setMouseHook([this](QWidget* editor, QMouseEvent* e) { return editorMouse(editor, e); });
    delegate->setTextSource([this](const QModelIndex& index) { return textFor(index); });
    t->setItemDelegate(delegate);
    // The item view neither selects nor opens editors by itself; editing runs through the view's
    // own editor handling and the delegate's hooks.
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setAutoScroll(false);
    t->setTabKeyNavigation(false);
    t->setCornerButtonEnabled(false);
    t->setWordWrap(false);
    // The definitions' widths were laid out for a 9-point (12-pixel) face and are converted by
    // this face (FaceScale); a text wider still is cut at the cell's edge, as in a printed grid,
    // rather than losing digits to an ellipsis.
    QFont face = t->font();
    // Every table made here uses the same 12-pixel face, so the main and frozen parts measure text
    // alike.
    face.setPixelSize(12);
    t->setFont(face);
    t->horizontalHeader()->setFont(face);
    t->setTextElideMode(Qt::ElideNone);
    // Per-pixel scrolling makes the horizontal scroll bar's value a pixel offset, which bandX
    // subtracts directly.
    t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    t->verticalHeader()->hide();
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With a minimum of 1, even a very small detail band height from the definition is honoured.
    t->verticalHeader()->setMinimumSectionSize(1);
    QHeaderView* h = t->horizontalHeader();
    h->setSectionsMovable(true);
    h->setHighlightSections(false);
    h->setStretchLastSection(false);
    // A minimum of 1 keeps narrow columns at the width the definition converts to, instead of the
    // style's default minimum.
    h->setMinimumSectionSize(1);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setDefaultAlignment(Qt::AlignCenter);
    // A resize is handled twice: once to write the width back into the definition, and once
    // (below) to refit the frozen part.
    connect(h, &QHeaderView::sectionResized, this, &GridView::onSectionResized);
    // The header is captured, so the handler reads the visual order of whichever table was
    // rearranged.
    connect(h, &QHeaderView::sectionMoved, this, [this, h] { onSectionMoved(h); });
    // The header decides what a press and release was: it moves a dragged column only at the
    // release, after the view has seen it, and calls only a press and release on one section
    // that neither moved nor resized anything a click.
    connect(h, &QHeaderView::sectionClicked, this, &GridView::onHeaderClicked);
    connect(h, &QHeaderView::sectionResized, this, &GridView::placeFrozen);
    // Move events then arrive even with no button held, so the event filters can follow the
    // pointer.
    t->viewport()->setMouseTracking(true);
    h->viewport()->setMouseTracking(true);
    t->installEventFilter(this);
    t->viewport()->installEventFilter(this);
    h->viewport()->installEventFilter(this);
    return t;
}

void GridView::setDataStore(DataStore* store, bool owned) {
    // For the same store, only the ownership flag changes; nothing is reconnected.
    if (store_ == store) {
        owned_ = owned;
        return;
    }
    // Any open editor is closed while it still edits the old store.
    closeEditor();
    if (store_) {
        disconnect(store_, nullptr, this, nullptr);
        if (owned_)
            store_->deleteLater();
    }
    store_ = store;
    owned_ = owned;
    // The model connects to the store before the view does below, so on each row signal the
    // model's rows are already up to date when the view's slots run.
    model_->setDataStore(store);
    // The remembered cell is reset, so nothing from the old store carries over to the new one.
    lastRow_ = 0;
    lastColumn_ = 0;
    if (store_) {
        connect(store_, &DataStore::currentChanged, this, &GridView::syncCurrent);
        connect(store_, &DataStore::definitionChanged, this, &GridView::applyLayout);
        connect(store_, &DataStore::textChanged, this, &GridView::onTextChanged);
        connect(store_, &DataStore::textRefused, this, [](const QString& message) {
            ui::messageBox(QStringLiteral("输入错误"), message, ui::Icon::Exclamation);
        });
        // The model has taken the new rows first (it connected first); the view then shows
        // the current cell again.
        auto rowsChanged = [this] {
            invalidateBands();
            syncCurrent();
        };
        connect(store_, &DataStore::rowsReset, this, rowsChanged);
        connect(store_, &DataStore::rowsReordered, this, rowsChanged);
        connect(store_, &DataStore::rowsInserted, this, rowsChanged);
        connect(store_, &DataStore::rowsRemoved, this, rowsChanged);
        // A changed value can change the summary and footer texts, so the bands are drawn again.
        connect(store_, &DataStore::valueChanged, this, &GridView::invalidateBands);
    }
    for (GridBand* b : {summary_, footer_})
        b->setSource(store_, [this](int units) { return bandX(units); });
    // The layout comes first, so syncCurrent finds the sections the new definition asks for.
    applyLayout();
    syncCurrent();
}

DataStore* GridView::dataStore() const {
    return store_;
}

GridBand* GridView::band(Band band) const {
    // Any band other than summary or footer has no strip here, so the result is null.
    return band == Band::Summary ? summary_ : band == Band::Footer ? footer_ : nullptr;
}

void GridView::invalidateBands() {
    summary_->invalidate();
    footer_->invalidate();
}

int GridView::across() const {
    // Follows the model the table actually shows, not the definition; during applyLayout it
    // changes only once setModel has run.
    return table_->model() == nup_ ? nup_->across() : 1;
}

QModelIndex GridView::cellOf(long long row, int modelColumn) const {
    // Data side rows are 1-based and model rows 0-based: row 1 is model row 0.
    return across() > 1 ? nup_->cellOf(row, modelColumn) : model_->index(int(row - 1), modelColumn);
}

long long GridView::rowOf(const QModelIndex& index) const {
    return across() > 1 ? nup_->rowOf(index) : index.row() + 1;
}

long long GridView::rowOf(int line, int section) const {
    return across() > 1 ? nup_->rowOf(line, section) : line + 1;
}

int GridView::columnOf(int section) const {
    return across() > 1 ? nup_->modelColumn(section) : section;
}

bool GridView::isFrozen(int modelColumn) const {
    // A column is frozen when its right edge in units lies at or before the split. With a split of
    // 300, a column at x 100 and width 200 ends at 300 and is frozen; at width 201 it is not.
    return frozen_ && across() == 1 && model_->shown(modelColumn) &&
           model_->unitsX(modelColumn) + model_->unitsWidth(modelColumn) <= split_;
}

QTableView* GridView::tableFor(int modelColumn) const {
    return isFrozen(modelColumn) ? frozen_ : table_;
}

void GridView::applyLayout() {
    // Store changes made during a layout (and the header's own resize and move signals) would
    // re-enter here; the flag stops that and also mutes the write-back handlers.
    if (layoutBusy_)
        return;
    layoutBusy_ = true;
    // With no store, an empty definition lays out zero columns.
    const Definition empty;
    const Definition& d = store_ ? store_->definition() : empty;
    nup_->setAcross(rowsAcross(d));
    QAbstractItemModel* const shownModel = rowsAcross(d) > 1 ? static_cast<QAbstractItemModel*>(nup_) : model_;
    if (table_->model() != shownModel) {
        closeEditor();
        table_->setModel(shownModel);
        // setModel gives the main table a new selection model; the frozen part, which always shows
        // the plain model, is pointed at it again.
        if (frozen_ && shownModel == model_)
            frozen_->setSelectionModel(table_->selectionModel());
    }
    // An n-up layout is never editable, whatever the view's own switch says.
    model_->setReadOnly(readOnly_ || across() > 1);
    const int n = model_->columnCount();
    QList<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // Gives the model columns in left-to-right order of their x; the sort is stable, so equal x
    // keep model order. With x values 200, 0, 100, the order is 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return model_->unitsX(a) < model_->unitsX(b); });

    const int headerHeight = ui::unitsToPixelsY(d.bandHeight[int(Band::Header)]);
    const int rowHeight = std::max(1, ui::unitsToPixelsY(d.bandHeight[int(Band::Detail)]));
    QColor background = GridModel::colour(d.color);
    if (!background.isValid())
        background = Qt::white;
    for (QTableView* t : {table_, frozen_}) {
        if (!t)
            continue;
        QHeaderView* h = t->horizontalHeader();
        // Each slot of an n-up line repeats the columns in their order; its sections stay put.
        const int perLine = t->model() == nup_ ? nup_->across() : 1;
        // In n-up the sections may not be moved or resized by the user; the modes are set only
        // when this changes.
        if (h->sectionsMovable() != (perLine == 1)) {
            h->setSectionsMovable(perLine == 1);
            h->setSectionResizeMode(perLine == 1 ? QHeaderView::Interactive : QHeaderView::Fixed);
        }
        // Section s shows model column s % n: with 3 columns and 2 slots per line, section 4 is
        // column 1. The frozen part shows only frozen columns; the main table keeps them too,
        // underneath it.
        for (int s = 0; s < n * perLine; ++s) {
            const int mc = s % n;
            const bool shown = model_->shown(mc) && (t != frozen_ || isFrozen(mc));
            h->setSectionHidden(s, !shown);
            if (model_->unitsWidth(mc) > 0)
                h->resizeSection(s, std::max(1, face_.columnPixels(model_->unitsWidth(mc))));
        }
        // Each slot's sections are moved into x order, left to right, so earlier positions are
        // already settled. With order 1, 2, 0 and i = 4, logical section 3 + 2 = 5 goes to visual
        // place 4.
        for (int i = 0; i < n * perLine; ++i) {
            const int from = h->visualIndex(i / n * n + order[i % n]);
            if (from != i)
                h->moveSection(from, i);
        }
        // A header band of height 0 hides the column headers.
        h->setVisible(headerHeight > 0);
        if (headerHeight > 0)
            h->setFixedHeight(headerHeight);
        t->verticalHeader()->setDefaultSectionSize(rowHeight);
        // The definition's colour, or white when it is no number, fills the cells' background in
        // both tables and both strips.
        QPalette pal = t->viewport()->palette();
        pal.setColor(QPalette::Base, background);
        t->viewport()->setPalette(pal);
        t->setPalette(pal);
    }
    for (GridBand* b : {summary_, footer_}) {
        QPalette pal = b->palette();
        pal.setColor(QPalette::Base, background);
        b->setPalette(pal);
        b->refresh();
    }
    layoutBusy_ = false;
    // Called only after the flag is cleared, because placeFrozen does nothing while a layout runs.
    placeFrozen();
}

void GridView::setHorizontalSplit(int units) {
    // A negative split counts as no split.
    split_ = std::max(0, units);
    // An n-up line has no columns of its own to freeze.
    if (split_ > 0 && !frozen_ && across() == 1) {
        // As a child of the table, the frozen part lies over the table's left edge; placeFrozen
        // gives it its geometry.
        frozen_ = makeTable(table_);
        frozen_->setModel(model_);
        QItemSelectionModel* own = frozen_->selectionModel();
        frozen_->setSelectionModel(table_->selectionModel());
        // setSelectionModel does not delete the old selection model, so the frozen part's own one
        // is deleted here.
        delete own;
        frozen_->setFrameShape(QFrame::NoFrame);
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Both parts show the same rows: one vertical position for both.
        connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, table_->verticalScrollBar(), &QScrollBar::setValue);
        connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
        frozen_->show();
    } else if (split_ == 0 && frozen_) {
        // The editor is closed, and the focus is moved off the frozen part, before it is deleted.
        closeEditor();
        if (frozen_->hasFocus())
            table_->setFocus();
        delete frozen_;
        frozen_ = nullptr;
    }
    applyLayout();
    syncCurrent();
}

void GridView::fitColumn(const QString& name) {
    // Only narrows, never widens. With a view width of 800, a frame of 1, a scroll bar of 17, a
    // header length of 900 and an own width of 300, room is 800 − 2 − 17 − 600 = 181, and the
    // width becomes the units for 181 pixels.
    const int mc = model_->modelColumnOf(name);
    if (!store_ || mc < 0 || across() > 1)
        return;
    const QHeaderView* h = table_->horizontalHeader();
    const int own = h->sectionSize(mc);
    const int room = width() - 2 * table_->frameWidth() -
                     table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_) - (h->length() - own);
    if (own > room)
        store_->modify(QStringLiteral("%1.width=%2").arg(name).arg(face_.columnUnits(room)));
}

void GridView::placeFrozen() {
    if (!frozen_ || layoutBusy_)
        return;
    // The frozen part is exactly as wide as its visible sections, and it is hidden when none is
    // frozen.
    const int width = across() == 1 ? frozen_->horizontalHeader()->length() : 0;
    const int f = table_->frameWidth();
    // Its height covers the main header plus the viewport, so the frozen headers and rows line up
    // with the main ones.
    const int header = table_->horizontalHeader()->isVisible() ? table_->horizontalHeader()->height() : 0;
    frozen_->setGeometry(f, f, width, table_->viewport()->height() + header);
    frozen_->setVisible(width > 0);
    frozen_->raise();
    frozen_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
}

int GridView::ownerColumn(int units) const {
    // An object of a band belongs to the column whose left edge lies at or before it.
    int best = -1;
    for (int mc = 0; mc < model_->columnCount(); ++mc)
        if (model_->shown(mc) && model_->unitsX(mc) <= units && (best < 0 || model_->unitsX(mc) > model_->unitsX(best)))
            best = mc;
    return best;
}

QStringList GridView::followers(const QHash<int, int>& newX, int resized, int width) const {
    // Builds the modify commands for band objects other than detail columns. Each follows its
    // owning column's x shift: if the owner moves from 100 to 140, an object at 120 goes to 160. A
    // header text named column plus "_t" also takes the resized width. Owners are found from the x
    // values before the change.
    QStringList changes;
    const Definition& d = store_->definition();
    for (const GridObject& o : d.objects) {
        if (model_->modelColumnOf(o.name) >= 0)
            continue;  // a field of the detail band is a column of the view itself
        const int owner = ownerColumn(o.x);
        if (owner < 0)
            continue;
        if (newX.contains(owner))
            changes << o.name + QStringLiteral(".x=") + QString::number(o.x + newX[owner] - model_->unitsX(owner));
        if (owner == resized && o.name.compare(model_->name(owner) + QStringLiteral("_t"), Qt::CaseInsensitive) == 0)
            changes << o.name + QStringLiteral(".width=") + QString::number(width);
    }
    return changes;
}

void GridView::paintHeaderPictures(const QHeaderView& h, QPainter& p) const {
    if (!store_)
        return;
    const int columns = model_->columnCount();
    // The slots per line come from the header's section count: 6 sections over 3 columns make 2.
    const int perLine = h.count() > columns && columns > 0 ? h.count() / columns : 1;
    for (const GridObject& o : store_->definition().objects) {
        if (o.band != Band::Header || o.kind != GridObject::Bitmap || !o.visible || o.width <= 0)
            continue;
        const QImage image = picture(o.text);
        if (image.isNull())
            continue;
        const Definition& d = store_->definition();
        const int owner = ownerColumn(o.x);
        const int y = ui::unitsToPixelsY(o.y);
        // With no height given, the picture fills the header from its y down.
        const int height = o.height > 0 ? ui::unitsToPixelsY(o.height) : h.height() - y;
        const int width = int(std::lround(face_.span(d, o.x, o.width)));
        for (int k = 0; k < perLine; ++k) {
            const int section = owner < 0 ? -1 : k * columns + owner;
            if (section >= 0 && h.isSectionHidden(section))
                continue;
            // An owned picture is placed relative to its column's left edge, so it follows the
            // section through moves and scrolling; with no owner, it is placed against the
            // header's scroll offset. A hidden owner section draws nothing.
            const double inside = section < 0 ? face_.x(d, o.x) - h.offset()
                                              : face_.x(d, o.x) - face_.x(d, model_->unitsX(owner));
            const int x = int(std::lround(inside)) + (section < 0 ? 0 : h.sectionViewportPosition(section));
            p.drawImage(QRect(x, y, width, std::max(1, height)), image);
        }
    }
}

int GridView::bandX(int units) const {
    // Turns a band position in units into a pixel x in view coordinates.
    const Definition empty;
    const Definition& d = store_ ? store_->definition() : empty;
    const int best = ownerColumn(units);
    const int f = table_->frameWidth();
    if (best < 0)
        return f + int(std::lround(face_.x(d, units))) - table_->horizontalScrollBar()->value();
    // Measured from the owner's section in the table that shows it, so objects over frozen columns
    // do not scroll; the frame width is added because the header's viewport starts inside the
    // frame.
    const QTableView* t = tableFor(best);
    return f + t->horizontalHeader()->sectionViewportPosition(best) +
           int(std::lround(face_.x(d, units) - face_.x(d, model_->unitsX(best))));
}

void GridView::onSectionResized(int modelColumn, int oldSize, int newSize) {
    (void)oldSize;
    // Resizes made by a layout, resizes in n-up and shrinks to nothing are not written back.
    if (layoutBusy_ || !store_ || newSize <= 0 || across() > 1)
        return;
    headerChanged_ = true;
    const int before = model_->unitsWidth(modelColumn);
    // The width the definition gives already shows so: the units stay as they are.
    if (newSize == face_.columnPixels(before))
        return;
    const int units = face_.columnUnits(newSize);
    if (units == before)
        return;
    // The columns to the right move along, so the layout the sheets store stays gap-free; the
    // header texts and summary fields go with their columns.
    const int delta = units - before;
    const int x0 = model_->unitsX(modelColumn);
    QHash<int, int> newX;
    QStringList changes{model_->name(modelColumn) + QStringLiteral(".width=") + QString::number(units)};
    for (int mc = 0; mc < model_->columnCount(); ++mc) {
        if (mc != modelColumn && model_->unitsX(mc) > x0) {
            newX.insert(mc, model_->unitsX(mc) + delta);
            changes << model_->name(mc) + QStringLiteral(".x=") + QString::number(newX[mc]);
        }
    }
    changes << followers(newX, modelColumn, units);
    store_->modify(changes.join(QLatin1Char(' ')));
}

void GridView::onSectionMoved(QHeaderView* header) {
    if (layoutBusy_ || !store_ || across() > 1)
        return;
    headerChanged_ = true;
    QList<int> shown;
    // The shown columns are collected in the header's new visual order.
    for (int v = 0; v < header->count(); ++v) {
        const int mc = header->logicalIndex(v);
        if (model_->shown(mc))
            shown << mc;
    }
    if (shown.isEmpty())
        return;
    // The columns are laid out again from the leftmost place, with the narrowest gap the
    // definition had between neighbours.
    QList<int> byX = shown;
    std::sort(byX.begin(), byX.end(), [this](int a, int b) { return model_->unitsX(a) < model_->unitsX(b); });
    int gap = INT_MAX;
    // Only non-negative gaps count, so overlapping neighbours are ignored; with no such gap, the
    // columns are packed with 0.
    for (int i = 1; i < byX.size(); ++i) {
        const int g = model_->unitsX(byX[i]) - model_->unitsX(byX[i - 1]) - model_->unitsWidth(byX[i - 1]);
        if (g >= 0)
            gap = std::min(gap, g);
    }
    if (gap == INT_MAX)
        gap = 0;
    // A at 0 width 100, B at 110 width 50 and C at 170 width 80 give a gap of 10; with C dragged
    // first, C goes to 0, A to 90 and B to 200. Only x values that change are written.
    int x = model_->unitsX(byX.first());
    QHash<int, int> newX;
    QStringList changes;
    for (int mc : shown) {
        if (model_->unitsX(mc) != x) {
            newX.insert(mc, x);
            changes << model_->name(mc) + QStringLiteral(".x=") + QString::number(x);
        }
        x += model_->unitsWidth(mc) + gap;
    }
    // A move resizes nothing, so no header text gets a new width.
    changes << followers(newX, -1, 0);
    if (!changes.isEmpty())
        store_->modify(changes.join(QLatin1Char(' ')));
}

void GridView::setReadOnly(bool on) {
    readOnly_ = on;
    // Read-only also holds while rows are shown n-up.
    model_->setReadOnly(on || across() > 1);
    if (on)
        closeEditor();
    else if (focusInside_)
        openEditor();
    table_->viewport()->update();
}

void GridView::setRedraw(bool on) {
    // With updates on again, the bands are redrawn, since their contents may have changed
    // meanwhile.
    setUpdatesEnabled(on);
    if (on) {
        invalidateBands();
        update();
    }
}

void GridView::setGridColor(int rgb) {
    // Colours outside 0..0xFFFFFF are ignored.
    if (store_ && rgb >= 0 && rgb <= 0xFFFFFF)
        store_->modify(QStringLiteral("Grid.Color=") + QString::number(rgb));
}

int GridView::gridColor() const {
    // With no store, gives 0xFFFFFF, which is white under the r + 256g + 65536b rule.
    return store_ ? store_->definition().color : 16777215;
}

QString GridView::objectAtPointer() const {
    if (pointer_.object.isEmpty())
        return {};
    // Gives the object's name and its row, separated by a tab; empty when the pointer is over no
    // object.
    return pointer_.object + QLatin1Char('\t') + QString::number(pointer_.row);
}

QRect GridView::objectRect(const QString& name, long long row) const {
    // Row 0 means the header: "amount_t" at row 0 gives the header rectangle of column "amount".
    const int mc = model_->modelColumnOf(name.endsWith(QLatin1String("_t")) && row == 0 ? name.chopped(2) : name);
    // An object that is no shown column is looked for in the visible summary and footer strips and
    // given in view coordinates.
    if (mc < 0 || !model_->shown(mc)) {
        if (!store_)
            return {};
        const int o = store_->definition().objectIndex(name);
        for (GridBand* b : {summary_, footer_})
            if (o >= 0 && b->isVisible() && store_->definition().objects[o].band == b->band())
                return b->objectRect(o).translated(b->pos());
        return {};
    }
    const QTableView* t = tableFor(mc);
    QRect r;
    if (row == 0) {
        const QHeaderView* h = t->horizontalHeader();
        r = QRect(h->sectionViewportPosition(mc), 0, h->sectionSize(mc), h->height());
        return r.translated(h->viewport()->mapTo(this, QPoint(0, 0)));
    }
    // A row past the last one, or a cell outside the viewport, gives an empty rectangle.
    if (row > model_->rowCount())
        return {};
    r = t->visualRect(cellOf(row, mc));
    if (!t->viewport()->rect().intersects(r))
        return {};
    return r.translated(t->viewport()->mapTo(this, QPoint(0, 0)));
}

}  // namespace grid
