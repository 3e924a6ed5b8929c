/*
 * Presents a DataStore as a flat Qt table model. Model columns are the definition's data columns,
 * as 1-based store column numbers, followed by the detail band's Text and Compute objects;
 * entries_ holds that layout and names_ their names. Model row r is data row r+1. Store signals
 * are mirrored: structural changes become Qt insert, remove or reset notifications, while value
 * and selection changes become dataChanged ranges. Lists for code-table and drop-down columns are
 * built lazily per store column in Child records, which may read their own DataStore through the
 * owner's transaction.
 */
#include "platform/gridview/GridModel.h"

#include "platform/grid/DataStore.h"
#include "platform/grid/Transfer.h"
#include "platform/text/Format.h"

#include <QGuiApplication>
#include <QPalette>
#include <climits>

namespace grid {

// One record per store column whose list was asked for; it holds the entries and a lookup from
// data text to display text.
struct GridModel::Child {
    // A list that cannot be read is refused as the owning grid's own read would be: its window
    // says so (once in the action, for a lost server).
    struct Owner : GridEvents {
        QPointer<DataStore> grid;
        int column = 0;  // the owning grid's column whose list this is
        int dbError(DataStore&, const DbError& e) override {
            // Without a live owning grid that has events, the error is answered with 0 and nothing
            // is shown.
            if (!grid || !grid->events())
                return 0;
            // The box says which list could not be read, not only why.
            DbError told = e;
            // The copy is marked as coming from a drop-down list.
            told.dropDown = true;
            const QString header = grid::headerText(*grid, column);
            // When the header text is just the column name, the message leaves the name out;
            // otherwise it quotes the header.
            told.text = (header == grid->columnName(column) ? QStringLiteral("下拉列表没有读出，下次打开时会再读：\n")
                                                              : QStringLiteral("“%1”的下拉列表没有读出，下次打开时会再读：\n")
                                                                    .arg(header)) +
                        e.text;
            return grid->events()->dbError(*grid, told);
        }
    } owner;
    // The child's own data side, holding a drop-down grid's rows.
    DataStore grid;
    bool loaded = false;
    bool unread = false;  // the rows could not be read: read again when the list is asked for
    QList<EditStyle::Entry> entries;
    // For duplicate data values the first entry's display text is kept.
    QHash<QString, QString> display;  // data value as text -> display text
};

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel() = default;

DataStore* GridModel::dataStore() const {
    return store_;
}

void GridModel::setDataStore(DataStore* store) {
    // The reset brackets the whole swap so views drop every index. Old connections are cut first,
    // and the cached lists go because they belong to the old store.
    beginResetModel();
    if (store_)
        disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    children_.clear();
    rebuildEntries();
    // The row count is capped at INT_MAX because Qt models count rows in int.
    rows_ = store_ ? int(std::min<long long>(store_->rowCount(), INT_MAX)) : 0;
    if (store_) {
        connect(store_, &DataStore::definitionChanged, this, &GridModel::onDefinitionChanged);
        connect(store_, &DataStore::rowsReset, this, &GridModel::onReset);
        connect(store_, &DataStore::rowsReordered, this, &GridModel::onReset);
        connect(store_, &DataStore::rowsInserted, this, &GridModel::onInserted);
        connect(store_, &DataStore::rowsRemoved, this, &GridModel::onRemoved);
        connect(store_, &DataStore::valueChanged, this, &GridModel::onValueChanged);
        connect(store_, &DataStore::selectionChanged, this, &GridModel::allChanged);
        // If the store is destroyed, the model detaches itself and falls to zero rows and columns.
        connect(store_, &QObject::destroyed, this, [this] { setDataStore(nullptr); });
    }
    endResetModel();
}

void GridModel::rebuildEntries() {
    entries_.clear();
    names_.clear();
    if (!store_)
        return;
    const Definition& d = store_->definition();
    for (int i = 0; i < d.columns.size(); ++i) {
        // Each entry is either {store column, -1} or {0, object index}. Three columns plus a
        // detail Compute at objects[5] give (1,-1),(2,-1),(3,-1),(0,5).
        entries_.append({i + 1, -1});
        names_ << d.columns[i].name;
    }
    for (int i = 0; i < d.objects.size(); ++i) {
        const GridObject& o = d.objects[i];
        if (o.band == Band::Detail && (o.kind == GridObject::Compute || o.kind == GridObject::Text)) {
            entries_.append({0, i});
            names_ << o.name;
        }
    }
}

void GridModel::onDefinitionChanged() {
    const QStringList before = names_;
    const QList<Entry> old = entries_;
    rebuildEntries();
    // The layout counts as the same only when names and every column/object pair match; that
    // choice decides between a full reset and a repaint.
    bool same = names_ == before && old.size() == entries_.size();
    for (int i = 0; same && i < old.size(); ++i)
        same = old[i].column == entries_[i].column && old[i].object == entries_[i].object;
    if (!same) {
        // Other columns: the view must drop every index it holds before it sees the new ones.
        entries_ = old;
        names_ = before;
        beginResetModel();
        rebuildEntries();
        children_.clear();
        rows_ = store_ ? int(std::min<long long>(store_->rowCount(), INT_MAX)) : 0;
        endResetModel();
        return;
    }
    // Widths, texts, colours or expressions changed: the same cells, drawn anew. Code tables are
    // read again; a child grid keeps its rows.
    for (auto it = children_.begin(); it != children_.end();) {
        const Definition& d = store_->definition();
        // A column number now past the definition is erased; only drop-downs with a child grid
        // keep their rows.
        const bool childGrid = it->first <= d.columns.size() && d.columns[it->first - 1].edit.kind == EditStyle::DropDown &&
                               !d.columns[it->first - 1].edit.grid.isEmpty();
        it = childGrid ? std::next(it) : children_.erase(it);
    }
    if (!entries_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(entries_.size()) - 1);
    allChanged();
}

void GridModel::onReset() {
    beginResetModel();
    rows_ = store_ ? int(std::min<long long>(store_->rowCount(), INT_MAX)) : 0;
    endResetModel();
}

void GridModel::onInserted(long long row, long long count) {
    // A notification that does not fit the known rows leads to a full reset. With rows_=5,
    // inserting 2 at row 6 adds model rows 5..6 and makes rows_ 7.
    if (count <= 0 || row < 1 || row > rows_ + 1) {
        onReset();
        return;
    }
    beginInsertRows({}, int(row - 1), int(row - 1 + count - 1));
    rows_ += int(count);
    endInsertRows();
    // Suppressed repeats and aggregates below the new rows depend on them.
    if (row + count <= rows_)
        emit dataChanged(index(int(row - 1 + count), 0), index(int(row - 1 + count), std::max(0, columnCount() - 1)));
}

void GridModel::onRemoved(long long row, long long count) {
    // With rows_=5, removing 3 rows from row 4 would pass the end, so the model resets instead.
    if (count <= 0 || row < 1 || row + count - 1 > rows_) {
        onReset();
        return;
    }
    beginRemoveRows({}, int(row - 1), int(row - 1 + count - 1));
    rows_ -= int(count);
    endRemoveRows();
    // The row that moved up into the gap now has a new predecessor, so its repeat suppression is
    // redrawn.
    if (row <= rows_)
        emit dataChanged(index(int(row - 1), 0), index(int(row - 1), std::max(0, columnCount() - 1)));
}

void GridModel::onValueChanged(long long row, int column) {
    (void)column;
    // The column is ignored; the row and the one after are repainted. For the last row, row 5 of
    // 5, last is 5, so only model row 4 is repainted.
    if (row < 1 || row > rows_ || entries_.isEmpty())
        return;
    // A value may colour or protect the whole row and end a run of repeats in the next one.
    const int last = int(std::min<long long>(row + 1, rows_));
    emit dataChanged(index(int(row - 1), 0), index(last - 1, int(entries_.size()) - 1));
}

void GridModel::allChanged() {
    // The guard keeps index(-1, …) from being built on an empty model.
    if (rows_ > 0 && !entries_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_ - 1, int(entries_.size()) - 1));
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

int GridModel::storeColumn(int modelColumn) const {
    // Object entries and out-of-range columns give 0.
    return modelColumn >= 0 && modelColumn < entries_.size() ? entries_[modelColumn].column : 0;
}

int GridModel::modelColumnOf(int storeColumn) const {
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].column == storeColumn && storeColumn > 0)
            return i;
    return -1;
}

int GridModel::modelColumnOf(const QString& name) const {
    // Data columns come before objects in names_, so a column wins over an object with the same
    // name.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString GridModel::name(int modelColumn) const {
    // value() gives an empty string when the column is out of range.
    return names_.value(modelColumn);
}

const Column* GridModel::columnOf(int modelColumn) const {
    if (!store_ || modelColumn < 0 || modelColumn >= entries_.size() || entries_[modelColumn].column < 1)
        return nullptr;
    const Definition& d = store_->definition();
    const int c = entries_[modelColumn].column - 1;
    // An entry past the definition's current column list gives null.
    return c < d.columns.size() ? &d.columns[c] : nullptr;
}

const GridObject* GridModel::objectOf(int modelColumn) const {
    if (!store_ || modelColumn < 0 || modelColumn >= entries_.size() || entries_[modelColumn].object < 0)
        return nullptr;
    const Definition& d = store_->definition();
    const int o = entries_[modelColumn].object;
    return o < d.objects.size() ? &d.objects[o] : nullptr;
}

int GridModel::unitsX(int modelColumn) const {
    if (const Column* c = columnOf(modelColumn))
        return c->x;
    const GridObject* o = objectOf(modelColumn);
    return o ? o->x : 0;
}

int GridModel::unitsWidth(int modelColumn) const {
    if (const Column* c = columnOf(modelColumn))
        return c->width;
    const GridObject* o = objectOf(modelColumn);
    return o ? o->width : 0;
}

bool GridModel::shown(int modelColumn) const {
    if (const Column* c = columnOf(modelColumn))
        return c->visible && c->width > 0;
    const GridObject* o = objectOf(modelColumn);
    return o && o->visible && o->width > 0;
}

QString GridModel::headerText(int modelColumn) const {
    if (!store_ || modelColumn < 0 || modelColumn >= names_.size())
        return {};
    const Definition& d = store_->definition();
    // The header is the Header-band Text object named after the column plus "_t": column amount
    // reads amount_t. Any other object gives an empty header.
    const int o = d.objectIndex(names_[modelColumn] + QStringLiteral("_t"));
    if (o < 0 || d.objects[o].kind != GridObject::Text || d.objects[o].band != Band::Header)
        return {};
    return d.objects[o].text;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return headerText(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

bool GridModel::canEdit(long long row, int modelColumn) const {
    const Column* c = columnOf(modelColumn);
    // Check boxes are toggled, never edited; the model's or the definition's read-only flag blocks
    // both. A non-null column implies a store.
    if (!c || readOnly_ || store_->definition().readOnly || c->edit.kind == EditStyle::CheckBox)
        return false;
    return store_->canTakeCursor(row, entries_[modelColumn].column);
}

bool GridModel::canToggle(long long row, int modelColumn) const {
    const Column* c = columnOf(modelColumn);
    if (!c || readOnly_ || store_->definition().readOnly || c->edit.kind != EditStyle::CheckBox)
        return false;
    return store_->canTakeCursor(row, entries_[modelColumn].column);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Model rows are 0-based and data rows 1-based.
    if (canEdit(index.row() + 1, index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

GridModel::Child& GridModel::child(int storeColumn, bool forList) const {
    // children_ is a mutable cache, filled on first request from the const methods.
    auto& slot = children_[storeColumn];
    if (!slot)
        slot = std::make_unique<Child>();
    Child& ch = *slot;
    // Painting never reads again: only a list the user asks for does, and says why it cannot.
    if ((ch.loaded && !(ch.unread && forList)) || !store_)
        return ch;
    ch.loaded = true;
    ch.unread = false;
    ch.entries.clear();
    ch.display.clear();
    const Definition& d = store_->definition();
    // An out-of-range column is marked loaded with no entries.
    if (storeColumn < 1 || storeColumn > d.columns.size())
        return ch;
    const Column& c = d.columns[storeColumn - 1];
    // Code tables, and drop-downs without a child grid, use the fixed values of the definition.
    if (c.edit.kind == EditStyle::CodeTable || (c.edit.kind == EditStyle::DropDown && c.edit.grid.isEmpty())) {
        ch.entries = c.edit.values;
    } else if (c.edit.kind == EditStyle::DropDown) {
        ch.grid.setDefinition(c.edit.grid);
        ch.grid.setTransaction(store_->transaction());
        ch.owner.grid = store_;
        ch.owner.column = storeColumn;
        // Errors are reported only for a list request, so painting reads silently.
        ch.grid.setEvents(forList ? &ch.owner : nullptr);
        const int shownCol = ch.grid.column(c.edit.displayColumn);
        const int dataCol = ch.grid.column(c.edit.dataColumn);
        // Rows are read only when both named columns exist in the child grid. A negative count is
        // a failed read and marks the list for another read.
        const long long rows = shownCol > 0 && dataCol > 0 ? ch.grid.retrieve() : 0;
        ch.unread = rows < 0;
        if (rows > 0) {
            for (long long r = 1; r <= ch.grid.rowCount(); ++r) {
                QVariant data;
                // Child rows whose data does not convert to the owning column's type are skipped.
                if (!c.type.fromValue(ch.grid.item(r, dataCol), data))
                    continue;
                ch.entries.append({ch.grid.itemText(r, shownCol), data});
            }
        }
    }
    // Display texts are keyed by the text form of the data, so lookups compare texts rather than
    // raw variants.
    for (const EditStyle::Entry& e : ch.entries)
        if (!ch.display.contains(c.type.toText(e.data)))
            ch.display.insert(c.type.toText(e.data), e.display);
    return ch;
}

QList<EditStyle::Entry> GridModel::choices(int storeColumn) const {
    // Asking for the list makes a failed read happen again.
    return child(storeColumn, true).entries;
}

QString GridModel::cellText(long long row, int modelColumn) const {
    if (const Column* c = columnOf(modelColumn)) {
        const int col = entries_[modelColumn].column;
        const QVariant v = store_->item(row, col);
        switch (c->edit.kind) {
        // Check boxes show no text; their check state draws them.
        case EditStyle::CheckBox: return {};
        case EditStyle::CodeTable:
        case EditStyle::DropDown: {
            const Child& ch = child(col);
            auto it = ch.display.constFind(c->type.toText(v));
            // A value with no list entry shows its own formatted value.
            return it != ch.display.constEnd() ? *it : text::format(v, c->format);
        }
        default: return text::format(v, c->format);
        }
    }
    const GridObject* o = objectOf(modelColumn);
    if (!o)
        return {};
    if (o->kind == GridObject::Text)
        return o->text;
    // Compute objects are evaluated for the given row.
    return text::format(store_->evaluate(o->expression, row), o->format);
}

QString GridModel::displayText(long long row, int modelColumn) const {
    return cellText(row, modelColumn);
}

bool GridModel::repeats(long long row, int modelColumn) const {
    const Column* c = columnOf(modelColumn);
    // The first row never repeats.
    if (!c || !c->suppressRepeats || row < 2)
        return false;
    const int col = entries_[modelColumn].column;
    // Raw values of the row and the one above are compared.
    return store_->item(row, col) == store_->item(row - 1, col);
}

QColor GridModel::colour(const QVariant& rgb) {
    if (!rgb.isValid() || rgb.isNull())
        return {};
    bool ok = false;
    const qlonglong v = rgb.toLongLong(&ok);
    if (!ok && !rgb.canConvert<double>())
        return {};
    const qlonglong n = ok ? v : qlonglong(rgb.toDouble());
    if (n < 0 || n > 0xFFFFFF)
        return {};
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

QVariant GridModel::background(long long row, int modelColumn) const {
    // The order is the selection highlight, then the cell's own background expression, then the
    // definition's row colour, else none, which leaves the view's default.
    if (store_->isSelected(row))
        return QGuiApplication::palette().color(QPalette::Highlight);
    const Column* c = columnOf(modelColumn);
    const GridObject* o = objectOf(modelColumn);
    const Dynamic* own = c ? &c->background : o ? &o->background : nullptr;
    if (own && !own->isEmpty()) {
        const QColor q = colour(store_->evaluate(*own, row));
        if (q.isValid())
            return q;
    }
    const Dynamic& tint = store_->definition().rowColor;
    if (!tint.isEmpty()) {
        const QColor q = colour(store_->evaluate(tint, row));
        if (q.isValid())
            return q;
    }
    return {};
}

QVariant GridModel::foreground(long long row, int modelColumn) const {
    // There is no row-level fallback for the text colour, only the cell's own.
    if (store_->isSelected(row))
        return QGuiApplication::palette().color(QPalette::HighlightedText);
    const Column* c = columnOf(modelColumn);
    const GridObject* o = objectOf(modelColumn);
    const Dynamic* own = c ? &c->color : o ? &o->color : nullptr;
    if (own && !own->isEmpty()) {
        const QColor q = colour(store_->evaluate(*own, row));
        if (q.isValid())
            return q;
    }
    return {};
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // Counts calls only; the result does not depend on it.
    ++dataCalls_;
    if (!store_ || !index.isValid() || index.row() >= rows_ || index.column() >= entries_.size())
        return {};
    const long long row = index.row() + 1;
    // Guards against a store that shrank before the model was told.
    if (row > store_->rowCount())
        return {};
    const int mc = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Repeats show blank in DisplayRole; FullTextRole keeps the text for the top row on
        // screen.
        return repeats(row, mc) ? QString() : cellText(row, mc);
    case FullTextRole:
        return cellText(row, mc);
    case Qt::EditRole:
        // Editing starts from the store's text of the raw value; object columns have none.
        return columnOf(mc) ? store_->itemText(row, entries_[mc].column) : QVariant();
    case Qt::CheckStateRole:
        if (const Column* c = columnOf(mc); c && c->edit.kind == EditStyle::CheckBox) {
            const QVariant v = store_->item(row, entries_[mc].column);
            QVariant on;
            // A box is checked when the value's text equals the text of edit.on converted to the
            // column type; a null value, or an on-value that cannot be converted, leaves it
            // unchecked.
            const bool checked = c->type.fromValue(c->edit.on, on) && v.isValid() && !v.isNull() &&
                                 c->type.toText(v) == c->type.toText(on);
            return checked ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case CheckBoxRole: {
        const Column* c = columnOf(mc);
        return c && c->edit.kind == EditStyle::CheckBox;
    }
    case Qt::TextAlignmentRole: {
        const Column* c = columnOf(mc);
        // Numbers align right unless they are shown through a list, whose display text is a label.
        const bool number = c && c->type.isNumber() && c->edit.kind != EditStyle::CodeTable &&
                            c->edit.kind != EditStyle::DropDown;
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    case Qt::BackgroundRole:
        return background(row, mc);
    case Qt::ForegroundRole:
        return foreground(row, mc);
    default:
        return {};
    }
}

}  // namespace grid
