/*
 * Holds the rows a grid definition's select returns and the changes made to them. The rows live in
 * a RowStore of slots; order_ lists the slots in displayed order (row r is order_[r - 1]),
 * deleted_ lists slots of rows to delete in the database, flags_ keeps each slot's status and
 * selection bit, and changes_ keeps, for each changed slot, a mask of changed columns and their
 * values from before the change. retrieve fills a fresh store and swaps it in only once the read
 * succeeds, while setItem and storeValue record changes. A typed text still pending in the editor
 * is taken by takeTextFirst before rows are inserted, moved, sorted or dropped.
 */
#include "platform/grid/DataStore.h"

#include "platform/db/EngineRows.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Expression.h"

#include <algorithm>
#include <list>
#include <numeric>

namespace grid {

// A row of the grid as the definition's expressions see it; computed fields of the detail band
// can be referred to by name like columns.
class DataStore::Context : public ExpressionContext {
public:
    // depth_ counts how many computed fields are being evaluated inside one another.
    Context(const DataStore& s, long long row, int depth = 0) : s_(s), row_(row), depth_(depth) {}

    QVariant column(const QString& name) const override { return columnAt(name, row_); }
    long long row() const override { return row_; }
    long long rowCount() const override { return s_.rowCount(); }
    // A name is first looked up as a column, whose index is 0-based while item counts from 1, so
    // column 0 becomes item column 1. Row 0 or below gives null. Otherwise the name may be a grid
    // object: a text object gives its text, a compute object is evaluated on the same row one
    // level deeper, and past depth 8 the answer is null, so computed fields that refer to each
    // other in a cycle end instead of recursing without bound.
    QVariant columnAt(const QString& name, long long row) const override {
        const int c = s_.def_.columnIndex(name);
        if (c >= 0)
            return row > 0 ? s_.item(row, c + 1) : QVariant();
        const int o = s_.def_.objectIndex(name);
        if (o < 0 || depth_ > 8)
            return {};
        const GridObject& obj = s_.def_.objects[o];
        if (obj.kind != GridObject::Compute)
            return obj.kind == GridObject::Text ? QVariant(obj.text) : QVariant();
        return obj.expression.evaluate(Context(s_, row, depth_ + 1));
    }

private:
    const DataStore& s_;
    long long row_;
    int depth_;
};

namespace {

// An expression's answer as a condition: invalid or null is false, a bool is itself, any string is
// false whatever it holds, and anything else is true when it is a number other than 0.
bool truthy(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QString: return false;
    default: return v.toDouble() != 0;
    }
}

// Converts a retrieve argument to the type the definition declares for it; a missing or null
// argument stays null. A number given as text is read leniently as a real, so "abc" becomes 0, and
// true and false become 1 and 0. A date or date-time passed for a string becomes its plain text. A
// text passed for a date or date-time is parsed, giving an invalid value when it is no date; a
// date-time passed for a date keeps only its date, and a date passed for a date-time becomes the
// start of that day.
QVariant argumentValue(const Argument& a, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (a.type) {
    case Argument::Number: {
        if (v.typeId() == QMetaType::QString) {
            ColumnType real(ColumnType::Real);
            return real.fromTextLenient(v.toString());
        }
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? 1 : 0;
        return v;
    }
    case Argument::String:
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return ColumnType(ColumnType::Text).toText(v);
        // An empty text is a value, not a missing one: drivers bind a null QString as NULL.
        return v.toString().isNull() ? QStringLiteral("") : v.toString();
    case Argument::Date:
        if (v.typeId() == QMetaType::QString)
            return parseDate(v.toString());
        return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : v;
    case Argument::DateTime:
        if (v.typeId() == QMetaType::QString)
            return parseDateTime(v.toString());
        return v.typeId() == QMetaType::QDate ? QVariant(v.toDate().startOfDay()) : v;
    }
    return v;
}

}  // namespace

DataStore::DataStore(QObject* parent) : QObject(parent) {}

DataStore::~DataStore() = default;

// The definition is installed even when loading failed. lastError_ is set after installing because
// the other overload clears it.
bool DataStore::setDefinition(const QString& name) {
    QString error;
    Definition d = Definition::load(name, &error);
    setDefinition(std::move(d));
    lastError_ = error;
    return error.isEmpty();
}

// Installing a definition drops every row and its changes, resets the sort order and puts the
// cursor on the first tab column.
void DataStore::setDefinition(Definition definition) {
    def_ = std::move(definition);
    rebuildStore();
    sortOrder_.clear();
    firstColumn();
    lastError_.clear();
    emit definitionChanged();
    emit rowsReset();
}

QList<ColumnType> DataStore::columnTypes() const {
    QList<ColumnType> types;
    for (const Column& c : def_.columns)
        types << c.type;
    return types;
}

void DataStore::rebuildStore() {
    store_.setTypes(columnTypes());
    forgetRows();
}

// Picks the visible column of nonzero width with the lowest positive tab order; among equal tab
// orders the leftmost wins. Example: tab orders 0, 20, 10 give column 3. With no such column the
// current column is 0.
void DataStore::firstColumn() {
    currentColumn_ = 0;
    int best = 0;
    for (int i = 0; i < def_.columns.size(); ++i) {
        const Column& c = def_.columns[i];
        if (c.tabOrder > 0 && c.visible && c.width > 0 && (best == 0 || c.tabOrder < best)) {
            best = c.tabOrder;
            currentColumn_ = i + 1;
        }
    }
}

void DataStore::setSelect(const QString& sql) {
    def_.select = sql;
    emit definitionChanged();
}

QString DataStore::describe(const QString& attributes) const {
    return def_.describe(attributes);
}

// True when nothing is pending, when called during an item event, or when acceptText does not
// answer -1. Otherwise the pending text was refused, and lastError_ names its row and column.
bool DataStore::takeTextFirst() {
    if (!editPending_ || inEvent_ || acceptText() != -1)
        return true;
    // The item event's own message, if any, has been shown; this one is for the caller.
    lastError_ = QStringLiteral("第 %1 行第 %2 列输入的内容没有被接受").arg(editRow_).arg(editColumn_);
    return false;
}

// Applies the changes to a copy of the definition to see whether the column being typed into would
// still exist and still take the cursor. When nothing is pending, the answer is true.
bool DataStore::keepsTextColumn(const QString& changes) const {
    if (!editPending_ || editColumn_ < 1 || editColumn_ > columnCount())
        return true;
    Definition changed = def_;
    changed.modify(changes);
    const int i = changed.columnIndex(def_.columns[editColumn_ - 1].name);
    if (i < 0)
        return false;
    const Column& c = changed.columns[i];
    return c.tabOrder > 0 && c.visible && c.width > 0;
}

// The pending text must be taken first only when the change would take its column away; if the
// text is refused, the definition is left as it was.
QString DataStore::modify(const QString& changes) {
    if (!keepsTextColumn(changes) && !takeTextFirst())
        return lastError_;
    const QString result = def_.modify(changes);
    emit definitionChanged();
    return result;
}

QString DataStore::columnName(int column) const {
    return column >= 1 && column <= columnCount() ? def_.columns[column - 1].name : QString();
}

// The error handed to the events gets the transaction's target as its server, while lastError_
// keeps only the text.
void DataStore::raiseDbError(const DbError& e) {
    lastError_ = e.text;
    DbError told = e;
    if (tx_)
        told.server = tx_->target();
    if (events_)
        events_->dbError(*this, told);
}

void DataStore::raiseFailure(const db::Failure& failure, const QString& sql) {
    DbError e;
    e.code = failure.code;
    e.sqlstate = failure.state;
    e.text = failure.text;
    e.kind = kindOf(failure);
    e.outcomeUnknown = failure.kind == db::Failure::OutcomeUnknown;
    e.sql = sql;
    raiseDbError(e);
}

void DataStore::raiseTransactionError() { raiseFailure(tx_->failure(), def_.select); }

// With no transaction the answer is true. Outside a transaction, alive() is called before ready()
// is asked.
bool DataStore::sessionReady() {
    if (!tx_)
        return true;
    if (!tx_->inTransaction())
        tx_->alive();
    if (tx_->ready())
        return true;
    raiseTransactionError();
    return false;
}

// Answers the row count, or -1 on failure. A transaction that is not ready leaves the current rows
// in place, while a missing definition or a missing connection clears them first.
long long DataStore::retrieve(const QVariantList& arguments) {
    // A connection known to be lost is made again before the rows go; one that cannot be made
    // leaves them. Asking the server itself is left to callers that discard rows of their own.
    if (tx_ && !tx_->ready()) {
        raiseTransactionError();
        return -1;
    }
    if (def_.select.trimmed().isEmpty() || def_.columns.isEmpty()) {
        reset();
        lastError_ = QStringLiteral("表格没有定义");
        return -1;
    }
    if (!tx_) {
        reset();
        DbError e;
        e.text = QStringLiteral("数据库没有连接");
        e.code = -1;
        e.sql = def_.select;
        raiseDbError(e);
        return -1;
    }
    // Arguments are matched to the definition's arguments by position; one the caller did not pass
    // is null.
    db::Params params;
    for (int i = 0; i < def_.arguments.size(); ++i)
        params.insert(def_.arguments[i].name, argumentValue(def_.arguments[i], arguments.value(i)));

    // Rows go from the engine straight into the store, a row at a time, into slots 0, 1, 2...
    struct Sink : db::RowSink {
        RowStore& store;
        int columns;
        Sink(RowStore& s, int n) : store(s), columns(n) {}
        // Fields beyond the definition's columns are ignored.
        void row(const db::Field* fields, int count) override {
            const std::uint32_t slot = store.addSlot();
            const int n = std::min(count, columns);
            for (int c = 0; c < n; ++c)
                store.setFromEngine(slot, c, fields[c]);
        }
    };
    // The rows on screen stay, with their changes and statuses, until the new ones have come in
    // whole: a read that breaks part-way leaves them as they were. Meanwhile the grid holds both.
    RowStore incoming(columnTypes());
    Sink sink(incoming, columnCount());
    if (!tx_->readRows(def_.select, params, sink)) {
        raiseTransactionError();
        return -1;
    }
    // Only now does the new store replace the old; the old rows end up in incoming.
    store_.swap(incoming);
    // The old rows give their memory back before the row order is made.
    incoming.clear();
    // Row order, deletions, changes, the current row and any pending text all refer to the old
    // slots, so they are dropped.
    forgetRows();
    // The row order and the statuses made once at their size, in the room of the last rows
    // unless that is much more than they take.
    const std::size_t rows = store_.slotCount();
    // Example: after 10000 rows, a read of 100 rows finds a capacity of 10000, above 200, so both
    // vectors are shrunk before resizing.
    if (order_.capacity() > 2 * rows) {
        order_.shrink_to_fit();
        flags_.shrink_to_fit();
    }
    order_.resize(rows);
    // New rows appear in the order they were read: row r is slot r - 1.
    std::iota(order_.begin(), order_.end(), std::uint32_t(0));
    flags_.assign(rows, std::uint8_t(RowStatus::NotModified));
    tx_->sqlnrows = rowCount();
    // With no rows the current row stays 0, as forgetRows left it.
    if (!order_.empty())
        currentRow_ = 1;
    emit rowsReset();
    emit currentChanged(currentRow_, currentColumn_);
    return rowCount();
}

// Unlike retrieve, also empties the store itself and gives back the vectors' memory.
void DataStore::reset() {
    forgetRows();
    store_.clear();
    order_.shrink_to_fit();
    flags_.shrink_to_fit();
    emit rowsReset();
}

// Clears every record tied to slots but not the store, whose rows the caller either swaps out or
// clears.
void DataStore::forgetRows() {
    order_.clear();
    deleted_.clear();
    flags_.clear();
    writtenIn_ = 0;
    unsettled_.reset();
    changes_.clear();
    currentRow_ = 0;
    editPending_ = false;
    editText_.clear();
}

// Counts only rows still in order_; deleted rows are not counted.
long long DataStore::modifiedCount() const {
    long long n = 0;
    for (std::uint32_t slot : order_) {
        const RowStatus s = statusOf(slot);
        n += s == RowStatus::DataModified || s == RowStatus::NewModified;
    }
    return n;
}

// before 0 appends; 1 to rowCount inserts before that row. The new slot goes at the store's end,
// and flags_ gets one byte for it, keeping flags_ indexed by slot. Initial values go straight into
// the store, so they count as neither changed nor original, and the row is New. Example: with 5
// rows and row 3 current, insertRow(2) answers 2 and row 4 becomes current.
long long DataStore::insertRow(long long before) {
    if (before < 0 || before > rowCount() || def_.columns.isEmpty() || !takeTextFirst())
        return -1;
    const std::uint32_t slot = store_.addSlot();
    flags_.push_back(std::uint8_t(RowStatus::New));
    for (int c = 0; c < columnCount(); ++c) {
        const QVariant v = def_.columns[c].initialFor();
        if (v.isValid())
            store_.set(slot, c, v);
    }
    const long long row = before == 0 ? rowCount() + 1 : before;
    order_.insert(order_.begin() + (row - 1), slot);
    emit rowsInserted(row, 1);
    if (currentRow_ >= row) {
        ++currentRow_;
        emit currentChanged(currentRow_, currentColumn_);
    } else if (currentRow_ == 0) {
        currentRow_ = row;
        emit currentChanged(currentRow_, currentColumn_);
    }
    if (editPending_ && editRow_ >= row)
        ++editRow_;
    return row;
}

bool DataStore::deleteRow(long long row) {
    // Row 0 means the current row.
    if (row == 0)
        row = currentRow_;
    std::uint32_t slot = 0;
    if (!slotOf(row, Buffer::Primary, slot))
        return false;
    // Any other pending text is taken first, and the row's slot is looked up again afterwards, so
    // the slot removed is the one at that row as it stands then.
    if (editPending_ && editRow_ == row)
        editPending_ = false;  // the row goes with what was typed into it
    else if (!takeTextFirst() || !slotOf(row, Buffer::Primary, slot))
        return false;
    order_.erase(order_.begin() + (row - 1));
    const RowStatus s = statusOf(slot);
    // A slot listed as inserted in unsettled_ is parked and also listed for deletion. A New row
    // was never written, so only its changes go and its slot stays unused in the store. Any other
    // row is listed in deleted_ for the database.
    if (unsettled_ && unsettled_->inserted.contains(slot)) {
        unsettled_->parked.insert(slot);
        deleted_.push_back(slot);
    } else if (s == RowStatus::New || s == RowStatus::NewModified) {
        changes_.remove(slot);  // never written: nothing to delete in the database
    } else {
        deleted_.push_back(slot);
    }
    if (editPending_ && editRow_ > row)
        --editRow_;
    emit rowsRemoved(row, 1);
    // Example: with 5 rows and row 5 current, deleting row 5 makes row 4 current; with row 4
    // current, deleting row 2 makes row 3 current. When the current row itself goes, the next row
    // takes its number.
    if (currentRow_ > row || currentRow_ > rowCount()) {
        currentRow_ = std::min(currentRow_ - (currentRow_ > row ? 1 : 0), rowCount());
        emit currentChanged(currentRow_, currentColumn_);
    }
    return true;
}

// Drops rows from view without listing them for deletion in the database, and forgets their
// changes.
bool DataStore::discardRows(long long first, long long last) {
    if (first < 1 || last < first || last > rowCount())
        return false;
    if (editPending_ && editRow_ >= first && editRow_ <= last)
        editPending_ = false;
    else if (!takeTextFirst() || last > rowCount())
        return false;
    for (long long r = first; r <= last; ++r)
        changes_.remove(order_[r - 1]);
    order_.erase(order_.begin() + (first - 1), order_.begin() + last);
    if (editPending_ && editRow_ > last)
        editRow_ -= last - first + 1;
    emit rowsRemoved(first, last - first + 1);
    // Example: with 10 rows, discarding rows 3 to 5 moves current row 7 to 4, while current row 4
    // becomes row 3.
    if (currentRow_ >= first) {
        currentRow_ = currentRow_ > last ? currentRow_ - (last - first + 1) : std::min(first, rowCount());
        emit currentChanged(currentRow_, currentColumn_);
    }
    return true;
}

// Rows count from 1 in the chosen buffer's list of slots.
bool DataStore::slotOf(long long row, Buffer b, std::uint32_t& slot) const {
    const auto& buf = buffer(b);
    if (row < 1 || row > static_cast<long long>(buf.size()))
        return false;
    slot = buf[row - 1];
    return true;
}

// The mask holds 64 columns per word: column 70 is bit 6 of word 1.
bool DataStore::modified(std::uint32_t slot, int col) const {
    auto it = changes_.constFind(slot);
    if (it == changes_.constEnd() || it->mask.empty())
        return false;
    return (it->mask[col >> 6] >> (col & 63)) & 1;
}

// A column with no recorded original answers its current value.
QVariant DataStore::originalOf(std::uint32_t slot, int col) const {
    auto it = changes_.constFind(slot);
    if (it != changes_.constEnd()) {
        auto o = it->original.constFind(col);
        if (o != it->original.constEnd())
            return *o;
    }
    return store_.value(slot, col);
}

QVariant DataStore::item(long long row, int column, Buffer buffer) const {
    std::uint32_t slot = 0;
    if (column < 1 || column > columnCount() || !slotOf(row, buffer, slot))
        return {};
    return store_.value(slot, column - 1);
}

QVariant DataStore::item(long long row, const QString& column, Buffer buffer) const {
    return item(row, this->column(column), buffer);
}

QVariant DataStore::originalItem(long long row, int column, Buffer buffer) const {
    std::uint32_t slot = 0;
    if (column < 1 || column > columnCount() || !slotOf(row, buffer, slot))
        return {};
    return originalOf(slot, column - 1);
}

QString DataStore::itemText(long long row, int column, Buffer buffer) const {
    std::uint32_t slot = 0;
    if (column < 1 || column > columnCount() || !slotOf(row, buffer, slot))
        return {};
    return store_.plainText(slot, column - 1);
}

void DataStore::appendItemUtf8(std::string& out, long long row, int column) const {
    std::uint32_t slot = 0;
    if (column >= 1 && column <= columnCount() && slotOf(row, Buffer::Primary, slot))
        store_.appendPlainUtf8(out, slot, column - 1);
}

// The same as appendItemUtf8, with appendPlainUtf8's last argument set to true.
void DataStore::appendExportUtf8(std::string& out, long long row, int column) const {
    std::uint32_t slot = 0;
    if (column >= 1 && column <= columnCount() && slotOf(row, Buffer::Primary, slot))
        store_.appendPlainUtf8(out, slot, column - 1, true);
}

// The value is converted to the column's type first; a value the type cannot hold leaves the cell
// unchanged and sets lastError_.
bool DataStore::setItem(long long row, int column, const QVariant& value) {
    std::uint32_t slot = 0;
    if (column < 1 || column > columnCount() || !slotOf(row, Buffer::Primary, slot)) {
        lastError_ = QStringLiteral("没有第 %1 行第 %2 列").arg(row).arg(column);
        return false;
    }
    QVariant typed;
    if (!def_.columns[column - 1].type.fromValue(value, typed)) {
        lastError_ = QStringLiteral("“%1”不能放入列 %2").arg(value.toString(), def_.columns[column - 1].name);
        return false;
    }
    storeValue(row, slot, column - 1, typed);
    return true;
}

// column() answers 0 for an unknown name.
bool DataStore::setItem(long long row, const QString& column, const QVariant& value) {
    const int c = this->column(column);
    if (c == 0) {
        lastError_ = QStringLiteral("没有列 %1").arg(column);
        return false;
    }
    return setItem(row, c, value);
}

// The mask is sized on the first change to a slot: 70 columns take 2 words. An original is
// recorded only the first time a column changes, and only for rows read from the database; a new
// row has none, so its original is its current value. A NotModified row becomes DataModified, and
// a New row becomes NewModified.
void DataStore::storeValue(long long row, std::uint32_t slot, int col, const QVariant& typed) {
    Changes& ch = changes_[slot];
    if (ch.mask.empty())
        ch.mask.assign((columnCount() + 63) / 64, 0);
    const std::uint64_t bit = std::uint64_t(1) << (col & 63);
    const RowStatus s = statusOf(slot);
    if (!(ch.mask[col >> 6] & bit)) {
        ch.mask[col >> 6] |= bit;
        if (s == RowStatus::NotModified || s == RowStatus::DataModified)
            ch.original.insert(col, store_.value(slot, col));
    }
    store_.set(slot, col, typed);
    if (s == RowStatus::NotModified)
        setStatusOf(slot, RowStatus::DataModified);
    else if (s == RowStatus::New)
        setStatusOf(slot, RowStatus::NewModified);
    // Marks that the item event's own cell was set during the event.
    if (inEvent_ && row == eventRow_ && col + 1 == eventColumn_)
        eventCellSet_ = true;
    if (editPending_ && row == editRow_ && col + 1 == editColumn_) {
        // The editor of the cell shows what a script put into it.
        editPending_ = false;
        editText_ = def_.columns[col].type.toText(typed);
        emit textChanged();
    }
    emit valueChanged(row, col + 1);
}

// A row outside the buffer answers NotModified.
RowStatus DataStore::rowStatus(long long row, Buffer buffer) const {
    std::uint32_t slot = 0;
    return slotOf(row, buffer, slot) ? statusOf(slot) : RowStatus::NotModified;
}

ItemStatus DataStore::itemStatus(long long row, int column, Buffer buffer) const {
    std::uint32_t slot = 0;
    if (column < 1 || column > columnCount() || !slotOf(row, buffer, slot))
        return ItemStatus::NotModified;
    return modified(slot, column - 1) ? ItemStatus::DataModified : ItemStatus::NotModified;
}

bool DataStore::setRow(long long row) {
    if (row < 1 || row > rowCount())
        return false;
    if (row != currentRow_) {
        currentRow_ = row;
        emit currentChanged(currentRow_, currentColumn_);
    }
    return true;
}

// A column with no protect expression is never protected; otherwise the expression is evaluated on
// that row and its truthy answer decides.
bool DataStore::isProtected(long long row, int column) const {
    if (column < 1 || column > columnCount() || row < 1 || row > rowCount())
        return false;
    const Column& c = def_.columns[column - 1];
    return !c.protect.isEmpty() && truthy(evaluate(c.protect, row));
}

bool DataStore::canTakeCursor(long long row, int column) const {
    if (column < 1 || column > columnCount())
        return false;
    const Column& c = def_.columns[column - 1];
    return c.tabOrder > 0 && c.visible && c.width > 0 && !isProtected(row, column);
}

// The check uses the current row; when that is 0, isProtected answers false, so only tab order,
// visibility and width decide.
bool DataStore::setColumn(int column) {
    if (!canTakeCursor(currentRow_, column))
        return false;
    if (column != currentColumn_) {
        currentColumn_ = column;
        emit currentChanged(currentRow_, currentColumn_);
    }
    return true;
}

bool DataStore::setColumn(const QString& name) {
    return setColumn(column(name));
}

// Row 0 selects or clears every row in view. The selection bit shares each slot's flag byte with
// its status.
bool DataStore::selectRow(long long row, bool selected) {
    auto mark = [&](std::uint32_t slot) {
        flags_[slot] = selected ? std::uint8_t(flags_[slot] | kSelected) : std::uint8_t(flags_[slot] & ~kSelected);
    };
    if (row == 0) {
        for (std::uint32_t slot : order_)
            mark(slot);
    } else {
        std::uint32_t slot = 0;
        if (!slotOf(row, Buffer::Primary, slot))
            return false;
        mark(slot);
    }
    emit selectionChanged();
    return true;
}

bool DataStore::isSelected(long long row) const {
    std::uint32_t slot = 0;
    return slotOf(row, Buffer::Primary, slot) && (flags_[slot] & kSelected);
}

long long DataStore::selectedCount() const {
    long long n = 0;
    for (std::uint32_t slot : order_)
        n += (flags_[slot] & kSelected) != 0;
    return n;
}

// sortOrder_ is a comma-separated list of "name [direction]" entries, and a direction starting
// with D or d sorts descending. Example: "price D, name" gives two keys.
bool DataStore::sort() {
    if (!takeTextFirst())
        return false;
    std::vector<RowStore::SortKey> keys;
    // A std::list keeps each vector at its address while more are added, because every key points
    // into one.
    std::list<std::vector<QVariant>> computed;  // values of the computed fields sorted by, by slot
    for (const QString& entry : sortOrder_.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.simplified().split(QLatin1Char(' '));
        if (parts.isEmpty() || parts[0].isEmpty())
            continue;
        RowStore::SortKey k;
        k.descending = parts.size() > 1 && parts[1].startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
        k.column = def_.columnIndex(parts[0]);
        if (k.column < 0) {
            const int o = def_.objectIndex(parts[0]);
            if (o < 0 || def_.objects[o].kind != GridObject::Compute || def_.objects[o].band != Band::Detail)
                continue;  // an unknown name sorts every row alike
            // Values are stored by slot, so the store's sort can find them whatever the row order.
            std::vector<QVariant>& values = computed.emplace_back(store_.slotCount());
            for (long long r = 1; r <= rowCount(); ++r)
                values[order_[r - 1]] = evaluate(def_.objects[o].expression, r);
            k.computed = &values;
        }
        keys.push_back(k);
    }
    // With no usable key, the order is left as it was.
    if (keys.empty())
        return true;
    // The current row and a text typed during an item event go with their rows.
    auto slotAt = [this](long long row) { return row > 0 && row <= rowCount() ? order_[row - 1] : 0; };
    // A linear search for the slot's new row, counting from 1.
    auto rowOf = [this](std::uint32_t slot) { return (std::find(order_.begin(), order_.end(), slot) - order_.begin()) + 1; };
    const std::uint32_t current = slotAt(currentRow_);
    const std::uint32_t edited = editPending_ ? slotAt(editRow_) : 0;
    store_.sort(order_, keys);
    if (currentRow_ > 0)
        currentRow_ = rowOf(current);
    if (editPending_ && editRow_ > 0 && editRow_ <= rowCount())
        editRow_ = rowOf(edited);
    emit rowsReordered();
    emit currentChanged(currentRow_, currentColumn_);
    return true;
}

// Answers -1 when the expression cannot be made or is empty, and 0 when no row matches. start is
// raised to at least 1, and an end of 0 or below, or past the last row, means the last row.
// Example: find(expr, 0, 0) searches every row.
long long DataStore::find(const QString& expression, long long start, long long end) const {
    Dynamic d;
    if (!Dynamic::make(expression, d) || d.isEmpty())
        return -1;
    if (end <= 0 || end > rowCount())
        end = rowCount();
    for (long long r = std::max(1LL, start); r <= end; ++r)
        if (truthy(evaluate(d, r)))
            return r;
    return 0;
}

QVariant DataStore::evaluate(const Dynamic& expression, long long row) const {
    return expression.evaluate(Context(*this, row));
}

// An estimate: vector capacities, 8 bytes per mask word, and a fixed allowance per recorded
// original.
std::size_t DataStore::memoryBytes() const {
    std::size_t total = store_.memoryBytes() + order_.capacity() * sizeof(std::uint32_t) +
                        deleted_.capacity() * sizeof(std::uint32_t) + flags_.capacity();
    for (const Changes& c : changes_)
        total += sizeof(Changes) + c.mask.capacity() * 8 + std::size_t(c.original.size()) * (sizeof(QVariant) + 16);
    return total;
}

}  // namespace grid
