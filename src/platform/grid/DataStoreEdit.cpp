// Typed text: the pending edit of the current cell and its way through itemerror and itemchanged;
// new rows appended in bulk.
#include "platform/grid/DataStore.h"
#include "platform/grid/Transfer.h"

#include <algorithm>
#include <cmath>

namespace grid {
namespace {

bool sameValue(const ColumnType& type, const QVariant& a, const QVariant& b) {
    const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
    if (type.isText())
        return (na ? QString() : a.toString()) == (nb ? QString() : b.toString());
    if (na || nb)
        return na == nb;
    if (type.isNumber())
        return a.toDouble() == b.toDouble();
    return a == b;
}

// Raises one item event with the re-entry guard set; a handler's own acceptText() then returns
// at once instead of starting the protocol again.
class EventScope {
public:
    EventScope(bool& flag, bool& cellSet) : flag_(flag) {
        flag_ = true;
        cellSet = false;
    }
    ~EventScope() { flag_ = false; }

private:
    bool& flag_;
};

// The column by its header text and the rule that the typed text breaks; a long text is quoted
// by its beginning only.
QString refusedMessage(const QString& column, const QString& typed, const QString& why) {
    constexpr int kQuoted = 40;
    const QString quoted = typed.size() > kQuoted ? typed.left(kQuoted) + QStringLiteral("…") : typed;
    return QStringLiteral("“%1”列不能放入“%2”：%3。").arg(column, quoted, why);
}

}  // namespace

void DataStore::setText(const QString& text) {
    editRow_ = currentRow_;
    editColumn_ = currentColumn_;
    editText_ = text;
    editPending_ = currentRow_ > 0 && currentColumn_ > 0;
}

int DataStore::acceptText() {
    if (!editPending_ || inEvent_)
        return 1;
    return acceptText(editRow_, editColumn_, editText_);
}

void DataStore::endKeyPress() {
    if (keyPresses_ > 0 && --keyPresses_ == 0)
        refused_.reset();
}

int DataStore::acceptText(long long row, int column, const QString& typed) {
    if (inEvent_)
        return 1;
    if (refused_ && refused_->row == row && refused_->column == column && refused_->text == typed)
        return -1;
    std::uint32_t slot = 0;
    if (column < 1 || column > columnCount() || !slotOf(row, Buffer::Primary, slot)) {
        lastError_ = QStringLiteral("没有第 %1 行第 %2 列").arg(row).arg(column);
        return -1;
    }
    const Column& c = def_.columns[column - 1];
    const bool editCell = editPending_ && row == editRow_ && column == editColumn_;
    // The typed text is settled: the cell's editor shows the cell's value again.
    auto settle = [&] {
        if (editCell && editPending_) {
            editPending_ = false;
            editText_ = itemText(row, column);
            emit textChanged();
        }
    };
    if (def_.readOnly) {
        settle();
        return -2;
    }
    const ItemEvent event{row, column, c.name, typed};
    eventRow_ = row;
    eventColumn_ = column;
    // Refused with the focus kept, also when the handler put a value of its own into the cell (a
    // name looked up into its code): the cursor stays and shows that value, and the next move,
    // with nothing typed left, goes on. A handler that wants the move to go on answers 3. The
    // same text is refused at once for the rest of the key press.
    auto refuse = [&] {
        if (keyPresses_ > 0 && editPending_ && row == editRow_ && column == editColumn_ && typed == editText_)
            refused_ = Refusal{row, column, typed};
        return -1;
    };

    QVariant value;
    QString why;
    if (!c.type.fromText(typed, c.byteLimit(), value, &why)) {
        int answer = 0;
        if (events_) {
            EventScope scope(inEvent_, eventCellSet_);
            answer = events_->itemError(*this, event);
        }
        switch (answer) {
        case 1: return refuse();
        case 2:
            storeValue(row, slot, column - 1, c.type.fromTextLenient(typed));
            settle();
            return 1;
        case 3: settle(); return -2;
        default:
            lastError_ = refusedMessage(headerText(*this, column), typed, why);
            emit textRefused(lastError_);
            return refuse();
        }
    }
    if (sameValue(c.type, store_.value(slot, column - 1), value)) {
        settle();
        return 1;
    }
    int answer = 0;
    if (events_) {
        EventScope scope(inEvent_, eventCellSet_);
        answer = events_->itemChanged(*this, event);
    }
    // The handler may have moved or removed rows; the value goes to the row it was typed into
    // only while that row is still where it was.
    std::uint32_t now = 0;
    const bool rowStill = slotOf(row, Buffer::Primary, now) && now == slot;
    switch (answer) {
    case 1: return refuse();
    case 2: settle(); return -2;
    default:
        if (rowStill && !eventCellSet_)
            storeValue(row, slot, column - 1, value);
        settle();
        return 1;
    }
}

DataStore::Appender::Appender(DataStore& grid)
    : grid_(grid), extent_(grid.store_.extent()), words_((grid.columnCount() + 63) / 64) {
    for (const Column& c : grid_.def_.columns)
        initial_ << c.initialFor();
}

DataStore::Appender::~Appender() {
    if (!done_)
        grid_.store_.truncate(extent_);
}

void DataStore::Appender::addRow() {
    slot_ = grid_.store_.addSlot();
    for (int c = 0; c < initial_.size(); ++c)
        if (initial_[c].isValid())
            grid_.store_.set(slot_, c, initial_[c]);
    masks_.resize(masks_.size() + words_, 0);
}

void DataStore::Appender::set(int column, const TextValue& value) {
    if (column < 1 || column > grid_.columnCount() || masks_.empty())
        return;
    grid_.store_.set(slot_, column - 1, value);
    masks_[masks_.size() - words_ + std::size_t(column - 1) / 64] |= std::uint64_t(1) << ((column - 1) & 63);
}

long long DataStore::Appender::commit() {
    if (done_)
        return 0;
    done_ = true;
    const std::uint32_t first = extent_.filled, end = grid_.store_.slotCount();
    if (end == first)
        return 0;
    const long long firstRow = grid_.rowCount() + 1;
    grid_.flags_.resize(end, std::uint8_t(RowStatus::New));
    grid_.order_.reserve(grid_.order_.size() + (end - first));
    grid_.changes_.reserve(grid_.changes_.size() + qsizetype(end - first));
    for (std::uint32_t slot = first; slot < end; ++slot) {
        grid_.order_.push_back(slot);
        const auto from = masks_.begin() + std::ptrdiff_t(std::size_t(slot - first) * words_);
        if (std::all_of(from, from + std::ptrdiff_t(words_), [](std::uint64_t w) { return w == 0; }))
            continue;
        grid_.setStatusOf(slot, RowStatus::NewModified);
        grid_.changes_[slot].mask.assign(from, from + std::ptrdiff_t(words_));
    }
    emit grid_.rowsInserted(firstRow, grid_.rowCount() - firstRow + 1);
    if (grid_.currentRow_ == 0) {
        grid_.currentRow_ = firstRow;
        emit grid_.currentChanged(grid_.currentRow_, grid_.currentColumn_);
    }
    return firstRow;
}

}  // namespace grid
