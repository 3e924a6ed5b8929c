#pragma once
#include "platform/grid/Definition.h"
#include "platform/grid/GridEvents.h"
#include "platform/grid/RowStore.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QVariantList>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}

namespace grid {

enum class RowStatus : std::uint8_t { NotModified, DataModified, New, NewModified };
enum class ItemStatus : std::uint8_t { NotModified, DataModified };

// The data side of a grid: a definition, the rows retrieved with it (primary and deleted
// buffers) with their statuses, selection, current cell and pending typed text, and the update
// that writes the changes back. Rows and columns are numbered from 1; row 0 means "none" (and
// "all rows" for selectRow). It shows nothing itself (its library links no widgets): a view
// listens to the signals, and tells the user what textRefused reports.
class DataStore : public QObject {
    Q_OBJECT
public:
    explicit DataStore(QObject* parent = nullptr);
    ~DataStore() override;

    // Definition. An unknown name leaves the grid without columns; false and lastError().
    bool setDefinition(const QString& name);
    void setDefinition(Definition definition);
    const Definition& definition() const { return def_; }
    QString definitionName() const { return def_.name; }

    void setTransaction(db::Transaction* transaction) { tx_ = transaction; }
    db::Transaction* transaction() const { return tx_; }
    void setEvents(GridEvents* events) { events_ = events; }
    GridEvents* events() const { return events_; }

    QString select() const { return def_.select; }
    void setSelect(const QString& sql);
    QString describe(const QString& attributes) const;
    // Applies the changes; the reasons of those not applied, empty when all were. A change that
    // takes the column of the typed text out of the cursor's reach is not applied when the text
    // is refused.
    QString modify(const QString& changes);
    QString lastError() const { return lastError_; }

    // Retrieval with the values for the declared arguments, in order; values beyond the declared
    // arguments are ignored, missing ones are null. Replaces all rows once the new ones have come
    // in whole; the row count, or -1 after dbError with the rows, their statuses and the typed
    // text as they were.
    long long retrieve(const QVariantList& arguments = {});
    // Whether the connection can start a retrieval: a session the server ended is made again.
    // False after dbError when the server cannot be reached; the rows are then left as they
    // are, so a caller that would discard them first asks this before it does.
    bool sessionReady();
    // Drops every row of both buffers without writing anything.
    void reset();

    long long rowCount() const { return static_cast<long long>(order_.size()); }
    long long deletedCount() const { return static_cast<long long>(deleted_.size()); }
    long long modifiedCount() const;
    int columnCount() const { return int(def_.columns.size()); }
    int column(const QString& name) const { return def_.columnIndex(name) + 1; }  // 0 when none
    QString columnName(int column) const;

    // A new row with the initial values before `before` (0 appends); its number, or -1 (also
    // when the typed text was refused).
    long long insertRow(long long before = 0);
    // Moves a row to the deleted buffer; a row never written is just dropped. 0: the current row.
    // False for a missing row and when the typed text of another row was refused.
    bool deleteRow(long long row = 0);
    // Drops rows first..last from the primary buffer without deleting them in the database.
    bool discardRows(long long first, long long last);

    QVariant item(long long row, int column, Buffer buffer = Buffer::Primary) const;
    QVariant item(long long row, const QString& column, Buffer buffer = Buffer::Primary) const;
    QVariant originalItem(long long row, int column, Buffer buffer = Buffer::Primary) const;
    // Converts the value to the column's type; false (nothing changed) for a missing row or
    // column or a value the column cannot hold.
    bool setItem(long long row, int column, const QVariant& value);
    bool setItem(long long row, const QString& column, const QVariant& value);
    QString itemText(long long row, int column, Buffer buffer = Buffer::Primary) const;
    // itemText() in UTF-8 appended to out: an export writes millions of values, most of them
    // without a text of their own this way.
    void appendItemUtf8(std::string& out, long long row, int column) const;
    // The same as an export writes it: a decimal column's value in plain digits with the
    // column's places, as the database holds it.
    void appendExportUtf8(std::string& out, long long row, int column) const;

    RowStatus rowStatus(long long row, Buffer buffer = Buffer::Primary) const;
    // A row the database does not hold yet: inserted, or come in by import.
    bool isNewRow(long long row) const {
        const RowStatus s = rowStatus(row);
        return s == RowStatus::New || s == RowStatus::NewModified;
    }
    ItemStatus itemStatus(long long row, int column, Buffer buffer = Buffer::Primary) const;

    // Current cell. setRow fails outside 1..rowCount; setColumn fails for a column that cannot
    // take the cursor (tab order 0, hidden, width 0, protected in the current row) and keeps the
    // old one.
    long long currentRow() const { return currentRow_; }
    int currentColumn() const { return currentColumn_; }
    bool setRow(long long row);
    bool setColumn(int column);
    bool setColumn(const QString& name);
    bool canTakeCursor(long long row, int column) const;
    bool isProtected(long long row, int column) const;

    // Selection: row 0 selects or deselects every row.
    bool selectRow(long long row, bool selected);
    bool isSelected(long long row) const;
    long long selectedCount() const;

    // "col A,col2 D": an unknown name sorts as empty; of two entries for one column the first
    // decides. Sorting reorders the primary buffer only; false when the typed text was refused.
    void setSort(const QString& order) { sortOrder_ = order; }
    QString sortOrder() const { return sortOrder_; }
    bool sort();
    // First row in start..end (end 0: the last row) for which the expression is true; 0 when
    // none, -1 when the expression does not parse.
    long long find(const QString& expression, long long start = 1, long long end = 0) const;
    // An expression of the definition evaluated for a row (0: outside the detail band).
    QVariant evaluate(const Dynamic& expression, long long row) const;

    // Typed text. setText holds what the user is typing into the current cell; acceptText()
    // takes it through the item events. Returns 1 taken (or nothing to take), -1 refused with
    // the focus kept in the cell, -2 refused with the focus free to move.
    //
    // The typed text is a change to its row, not to a place on the screen. Whatever moves, adds
    // or removes rows (sort, insertRow, deleteRow, discardRows), or takes its column out of sight
    // (modify), first takes it into its row through the item events, as leaving the cell would;
    // when they refuse it with the focus kept, the change does not happen and fails. A row that
    // goes away takes its typed text with it, and a new retrieval (retrieve, reset, a new
    // definition) drops it.
    void setText(const QString& text);
    QString text() const { return editText_; }
    // The text that an item event is checking is not pending to that event's handler: a handler
    // that saves or reads again from inside its own check is not held back by it.
    bool textPending() const {
        return editPending_ && !(inEvent_ && editRow_ == eventRow_ && editColumn_ == eventColumn_);
    }
    // The cell the typed text belongs to; 0 when nothing is typed.
    long long textRow() const { return editPending_ ? editRow_ : 0; }
    int textColumn() const { return editPending_ ? editColumn_ : 0; }
    int acceptText();
    int acceptText(long long row, int column, const QString& text);
    // While the view handles one key press, a typed text goes through the item events once: a
    // text refused with the focus kept answers each further acceptText() of that key press as it
    // did the first time, so a handler that tries one column after another opens no pick list
    // and shows no message twice.
    void beginKeyPress() { ++keyPresses_; }
    void endKeyPress();
    // One key press, or one command of the window, for as long as it lives.
    class OneAction {
    public:
        explicit OneAction(DataStore* store) : store_(store) {
            if (store_)
                store_->beginKeyPress();
        }
        ~OneAction() {
            if (store_)
                store_->endKeyPress();
        }
        OneAction(const OneAction&) = delete;
        OneAction& operator=(const OneAction&) = delete;

    private:
        QPointer<DataStore> store_;
    };

    // Writes deleted, changed and new rows in one transaction (DELETE, UPDATE of the changed
    // columns, INSERT of the columns with values). A changed row is found by its key and by the
    // values of the columns it writes as they were retrieved, a deleted row by its key and by
    // every updatable column: a row another station has changed there meanwhile, or removed, is
    // refused (RowChanged), and so is one that cannot be told from other rows, which its
    // statement would write too (SeveralRows). 1 on success; -1 after
    // dbError, with the transaction rolled back and every row and status as before. A definition
    // without an update table is read only: update succeeds. The caller commits. With resetFlags
    // the statuses are cleared and the deleted buffer emptied at once; without, they stay until
    // resetUpdate(), which the caller runs once its commit succeeded, so that a refused commit
    // leaves every row and status as before the write.
    int update(bool accept = true, bool resetFlags = true);
    void resetUpdate();
    // The caller's commit of what update() wrote failed: the grid's database error is raised. A
    // commit whose answer was lost (Failure::OutcomeUnknown) is remembered, with what it wrote,
    // to be found out before the rows are written again.
    void commitRefused(const db::Failure& failure);
    // Before the rows are offered or written again: a commit of theirs that lost its answer is
    // found out. Committed: what it wrote counts as saved, exactly as after resetUpdate(), and
    // only what was changed since stays pending. Not committed: the rows stay to be written.
    // True either way; false after dbError while it cannot be found out. update() asks first.
    bool settleLostCommit();

    // Bytes the rows take (storage, order, statuses), for the benchmark and the status bar.
    std::size_t memoryBytes() const;

    // New rows added in bulk, as an import reads them. They join the grid only with commit(),
    // appended as new rows with the columns set marked modified (one rowsInserted); rows not
    // committed leave no trace. No item event runs; nothing else may change the grid meanwhile.
    class Appender {
    public:
        explicit Appender(DataStore& grid);
        ~Appender();
        Appender(const Appender&) = delete;
        Appender& operator=(const Appender&) = delete;

        // A row with the columns' initial values; the values set next go into it.
        void addRow();
        void set(int column, const TextValue& value);
        // The number of the first row appended; 0 when there was none.
        long long commit();

    private:
        DataStore& grid_;
        RowStore::Extent extent_;
        QList<QVariant> initial_;
        std::size_t words_;
        std::vector<std::uint64_t> masks_;  // the columns set, words_ a row
        std::uint32_t slot_ = 0;
        bool done_ = false;
    };

signals:
    void rowsReset();
    void rowsInserted(long long row, long long count);
    void rowsRemoved(long long row, long long count);
    void valueChanged(long long row, int column);
    void rowsReordered();
    void selectionChanged();
    void currentChanged(long long row, int column);
    void textChanged();
    void definitionChanged();
    // A typed text refused with the grid's own message (no itemerror handler took it); raised
    // before acceptText() returns, so the view shows the message while the cell keeps the focus.
    void textRefused(const QString& message);

private:
    struct Changes {
        std::vector<std::uint64_t> mask;  // modified columns
        QHash<int, QVariant> original;    // retrieved values of modified columns
    };
    class Context;
    friend class Context;

    static constexpr std::uint8_t kStatusMask = 3;
    static constexpr std::uint8_t kSelected = 4;

    const std::vector<std::uint32_t>& buffer(Buffer b) const { return b == Buffer::Primary ? order_ : deleted_; }
    bool slotOf(long long row, Buffer b, std::uint32_t& slot) const;
    RowStatus statusOf(std::uint32_t slot) const { return RowStatus(flags_[slot] & kStatusMask); }
    void setStatusOf(std::uint32_t slot, RowStatus s) { flags_[slot] = std::uint8_t((flags_[slot] & ~kStatusMask) | std::uint8_t(s)); }
    bool modified(std::uint32_t slot, int col) const;
    void storeValue(long long row, std::uint32_t slot, int col, const QVariant& typed);
    QList<ColumnType> columnTypes() const;
    void rebuildStore();
    // Both buffers, the statuses, the changes, the current row and the typed text forgotten;
    // the store is left to the caller.
    void forgetRows();
    void firstColumn();
    // The typed text taken into its row before the rows or its column change; false, with
    // lastError(), when the item events refused it and kept the focus in its cell.
    bool takeTextFirst();
    // Whether the definition change leaves the typed text's column where the cursor can be.
    bool keepsTextColumn(const QString& changes) const;
    void raiseDbError(const DbError& e);
    // The transaction's last failure as the grid's database error.
    void raiseTransactionError();
    QVariant originalOf(std::uint32_t slot, int col) const;

    // update
    struct Pending;
    bool writeRow(Pending& p, std::uint32_t slot, Buffer buffer, long long row);
    bool writeAll(DbError& error);
    bool writeAllRetried(DbError& error);
    void clearStatuses();
    void raiseFailure(const db::Failure& failure, const QString& sql);

    // A write whose commit lost its answer: the rows as it wrote them, by slot.
    struct Unsettled {
        long long transaction = 0;
        std::vector<std::uint32_t> deleted;
        QHash<std::uint32_t, QList<QVariant>> rows;  // every column's value at the write
        QSet<std::uint32_t> inserted;
        // Rows it inserted that the user deleted before it was found out: they may be stored,
        // so they wait among the deleted rows.
        QSet<std::uint32_t> parked;
    };
    void rememberUnsettled();
    void takeAsStored(const Unsettled& written);
    void forgetParked(const Unsettled& written);
    // Deleted rows that no statement needs to delete any more.
    void forgetDeleted(const QSet<std::uint32_t>& gone);

    Definition def_;
    RowStore store_;
    std::vector<std::uint32_t> order_;    // primary buffer: row - 1 -> slot
    std::vector<std::uint32_t> deleted_;  // deleted buffer
    std::vector<std::uint8_t> flags_;     // by slot: status and selection
    QHash<std::uint32_t, Changes> changes_;
    db::Transaction* tx_ = nullptr;
    GridEvents* events_ = nullptr;
    QString lastError_;
    QString sortOrder_;
    long long currentRow_ = 0;
    int currentColumn_ = 0;
    QString editText_;
    bool editPending_ = false;
    long long editRow_ = 0;
    int editColumn_ = 0;
    bool inEvent_ = false;
    long long eventRow_ = 0;
    int eventColumn_ = 0;
    bool eventCellSet_ = false;
    int keyPresses_ = 0;  // a modal window opened by a key may nest another
    struct Refusal {
        long long row = 0;
        int column = 0;
        QString text;
    };
    std::optional<Refusal> refused_;  // the refusal of the key press under way
    long long writtenIn_ = 0;  // the transaction of update()'s last write, until resetUpdate()
    std::optional<Unsettled> unsettled_;
};

}  // namespace grid
