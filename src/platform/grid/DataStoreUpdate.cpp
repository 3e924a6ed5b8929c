// update(): the changed rows written back in one transaction, each found as it was retrieved.
#include "platform/grid/DataStore.h"

#include "platform/db/Dialect.h"
#include "platform/db/EngineRows.h"
#include "platform/db/Transaction.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace grid {

DbError::Kind kindOf(const db::Failure& failure) {
    if (failure.lostServer())
        return DbError::Kind::ConnectionLost;
    switch (failure.kind) {
    case db::Failure::MissingValue: return DbError::Kind::MissingValue;
    case db::Failure::DuplicateKey: return DbError::Kind::DuplicateKey;
    case db::Failure::Locked: return DbError::Kind::Locked;
    default: return DbError::Kind::Other;
    }
}

namespace {

// A statement's shape: what it does, whether its WHERE holds the key alone, then a bit for each
// column it writes and a bit for each column of its WHERE whose value is null.
enum Verb : std::uint64_t { Delete, Update, Insert };
constexpr std::size_t kWrittenAt = 2;

std::size_t maskWords(int columns) {
    return std::size_t(columns + 63) / 64;
}

bool hasBit(const std::vector<std::uint64_t>& shape, std::size_t at, int c) {
    return (shape[at + std::size_t(c >> 6)] >> (c & 63)) & 1;
}

// Besides the key, the WHERE compares the values as retrieved of the columns an update writes,
// and of every column a deleted row could have been written in: a row that no longer holds them
// was changed by someone else since it was read, and writing it would lose what they stored.
bool inWhere(const Column& col, const std::vector<std::uint64_t>& shape, int c) {
    if (col.key)
        return true;
    if (shape[1] != 0)
        return false;
    return shape[0] == Update ? hasBit(shape, kWrittenAt, c) : shape[0] == Delete && col.updatable;
}

// The text of a statement of that shape, with the names of its host variables in the order of
// the row values: the columns written, then those of the WHERE.
QString statementText(const Definition& def, const std::vector<std::uint64_t>& shape, QStringList& names) {
    const Verb verb = Verb(shape[0]);
    const int n = int(def.columns.size());
    const std::size_t nullAt = kWrittenAt + maskWords(n);
    QString set, columns, values, where;
    for (int c = 0; c < n; ++c) {
        if (!hasBit(shape, kWrittenAt, c))
            continue;
        const Column& col = def.columns[c];
        names << QStringLiteral("v%1").arg(names.size() + 1);
        if (verb == Update) {
            set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + col.dbName + QStringLiteral(" = :") + names.last();
        } else {
            columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + col.dbName;
            values += (values.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1Char(':') + names.last();
        }
    }
    int compared = 0;
    for (int c = 0; c < n && verb != Insert; ++c) {
        const Column& col = def.columns[c];
        if (!inWhere(col, shape, c))
            continue;
        where += (where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + col.dbName;
        if (hasBit(shape, nullAt, c)) {
            where += QStringLiteral(" is null");
        } else {
            names << QStringLiteral("w%1").arg(++compared);
            where += QStringLiteral(" = :") + names.last();
        }
    }
    if (verb == Delete)
        return QStringLiteral("delete from ") + def.table + where;
    if (verb == Update)
        return QStringLiteral("update ") + def.table + QStringLiteral(" set ") + set + where;
    if (columns.isEmpty())
        return QStringLiteral("insert into ") + def.table + QStringLiteral(" default values");
    return QStringLiteral("insert into ") + def.table + QStringLiteral(" (") + columns + QStringLiteral(") values (") +
           values + QLatin1Char(')');
}

// Whether a value read now is the value retrieved, as the database holds it: a decimal at its
// places (a value written with more is rounded there), a text without the blanks that pad it to
// a fixed width, a number that is none (NaN) as itself.
bool sameAsHeld(const ColumnType& type, const QVariant& was, const QVariant& now) {
    if (was.isNull() || now.isNull())
        return was.isNull() == now.isNull();
    if (type.isNumber() && !type.isWhole()) {
        const double a = was.toDouble(), b = now.toDouble();
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) && std::isnan(b);
        if (type.kind() == ColumnType::Real)
            return a == b;
        // Half a unit of the last place, and the few units in the last bit of a double that
        // stand for the same decimal.
        const double half = 0.5 * std::pow(10.0, -type.scale());
        return std::abs(a - b) <= half + 1e-15 * std::max(std::abs(a), std::abs(b));
    }
    if (type.isText()) {
        const QString a = was.toString(), b = now.toString();
        auto end = [](const QString& s) {
            qsizetype n = s.size();
            while (n > 0 && s[n - 1] == QLatin1Char(' '))
                --n;
            return n;
        };
        return QStringView(a).left(end(a)) == QStringView(b).left(end(b));
    }
    return was == now;
}

// The database undid this write whole because another transaction was writing the same rows at
// the same moment (each waited for a row the other held): the same write run again goes through.
bool undoneByContention(const db::Transaction& t) {
    return t.backend() == db::Backend::PostgreSQL &&
           (t.sqlstate == QLatin1String("40P01") || t.sqlstate == QLatin1String("40001"));
}

}  // namespace

// The statements of one update, one for each shape of row (what it does, the columns it writes,
// the values of its WHERE that are null), each made and prepared once and run again with each
// row's values.
struct DataStore::Pending {
    struct Prepared {
        std::unique_ptr<QSqlQuery> query;
        const db::Statement* translated = nullptr;
        QString sql;
        std::vector<int> inputs;  // the row value each input of the translated statement takes
    };
    struct Write {
        std::uint32_t slot;
        Buffer buffer;
        long long row;
    };
    // A row not found as retrieved, read again as it is now.
    enum class Now { Same, Changed, Failed };

    Pending(const DataStore& g, db::Transaction& t) : grid(g), tx(t) {}

    std::vector<Write> order() const;
    bool shapeRow(std::uint32_t slot, Verb verb, bool keyAlone);
    bool run();
    Now reread(std::uint32_t slot);

    const DataStore& grid;
    db::Transaction& tx;
    std::map<std::vector<std::uint64_t>, Prepared> prepared;
    DbError error;
    QString sql;  // of the statement run last
    // The row at hand, kept to spare allocations.
    std::vector<std::uint64_t> shape;
    QVariantList values, bound;
};

// The rows in the order they are written. Deleted rows go first, so that their keys are free for
// the others; changed rows before new rows, which may take a key that a changed row gives up.
// Within that, rows go by key, as every station writes them, so that two stations saving the
// same rows do not each hold one that the other waits for; rows whose key changes keep the order
// of the grid, which a chain of new keys may need.
std::vector<DataStore::Pending::Write> DataStore::Pending::order() const {
    struct Entry {
        Write write;
        int group;
        QVariantList key;
    };
    const int n = grid.columnCount();
    std::vector<Entry> entries;
    auto add = [&](std::uint32_t slot, Buffer buffer, std::size_t i, int group) {
        Entry e{{slot, buffer, static_cast<long long>(i) + 1}, group, {}};
        bool changed = false;
        for (int c = 0; c < n; ++c) {
            if (!grid.def_.columns[c].key)
                continue;
            e.key << (group == 3 ? grid.store_.value(slot, c) : grid.originalOf(slot, c));
            changed = changed || (group == 1 && grid.modified(slot, c));
        }
        e.group = changed ? 2 : group;
        entries.push_back(std::move(e));
    };
    for (std::size_t i = 0; i < grid.deleted_.size(); ++i)
        add(grid.deleted_[i], Buffer::Deleted, i, 0);
    for (std::size_t i = 0; i < grid.order_.size(); ++i) {
        const RowStatus s = grid.statusOf(grid.order_[i]);
        if (s == RowStatus::DataModified || s == RowStatus::NewModified)
            add(grid.order_[i], Buffer::Primary, i, s == RowStatus::DataModified ? 1 : 3);
    }
    auto keyLess = [](const QVariantList& a, const QVariantList& b) {
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i].isNull() != b[i].isNull())
                return a[i].isNull();
            const QPartialOrdering o = QVariant::compare(a[i], b[i]);
            if (o != QPartialOrdering::Equivalent && o != QPartialOrdering::Unordered)
                return o == QPartialOrdering::Less;
        }
        return false;
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.group != b.group)
            return a.group < b.group;
        return a.group != 2 && keyLess(a.key, b.key);
    });
    std::vector<Write> writes;
    writes.reserve(entries.size());
    for (const Entry& e : entries)
        writes.push_back(e.write);
    return writes;
}

// The row's shape and values: the columns written, then those of the WHERE. False when a
// changed row has nothing to write.
bool DataStore::Pending::shapeRow(std::uint32_t slot, Verb verb, bool keyAlone) {
    const int n = grid.columnCount();
    const std::size_t words = maskWords(n);
    auto mark = [&](std::size_t at, int c) { shape[at + std::size_t(c >> 6)] |= std::uint64_t(1) << (c & 63); };
    shape.assign(kWrittenAt + 2 * words, 0);
    shape[0] = verb;
    shape[1] = keyAlone ? 1 : 0;
    values.clear();
    if (verb != Delete) {
        const auto changes = grid.changes_.constFind(slot);
        const bool anyChange = changes != grid.changes_.constEnd() && !changes->mask.empty();
        for (int c = 0; c < n; ++c) {
            if (!grid.def_.columns[c].updatable)
                continue;
            if (verb == Update ? !(anyChange && ((changes->mask[c >> 6] >> (c & 63)) & 1)) : grid.store_.isNull(slot, c))
                continue;
            mark(kWrittenAt, c);
            values << grid.store_.value(slot, c);
        }
        if (verb == Update && values.isEmpty())
            return false;  // only display columns changed: nothing to write
    }
    for (int c = 0; c < n && verb != Insert; ++c) {
        if (!inWhere(grid.def_.columns[c], shape, c))
            continue;
        QVariant v = grid.originalOf(slot, c);
        if (v.isNull())
            mark(kWrittenAt + words, c);
        else
            values << std::move(v);
    }
    return true;
}

// Runs the statement of the row at hand: made and prepared at the first row of its shape.
bool DataStore::Pending::run() {
    auto it = prepared.find(shape);
    if (it != prepared.end()) {
        sql = it->second.sql;
        bound.clear();
        for (int i : it->second.inputs)
            bound << values.value(i);
        return tx.runAgain(*it->second.query, bound);
    }
    Prepared& made = prepared.emplace(shape, Prepared()).first->second;
    QStringList names;
    made.sql = sql = statementText(grid.def_, shape, names);
    db::Params params;
    for (int i = 0; i < names.size(); ++i)
        params.insert(names[i], values[i]);
    made.query = std::make_unique<QSqlQuery>(tx.database());
    const bool ok = tx.run(*made.query, made.sql, params, &made.translated);
    for (const QString& input : made.translated->inputs)
        made.inputs.push_back(int(names.indexOf(input)));
    return ok;
}

// The row at hand, which its statement did not find as retrieved, read by its key as a
// retrieval reads it: whether every row of that key still holds the retrieved values of the
// columns the WHERE compares. The WHERE compares as the database does, and a value can read as
// the retrieved one while the database holds it in another form (a decimal stored rounded, a
// text padded to its width, a time of a table the schema does not name, which the statement
// compares as written). PostgreSQL keeps the row locked for the write that follows; on SQLite
// this transaction holds the database since the statement.
DataStore::Pending::Now DataStore::Pending::reread(std::uint32_t slot) {
    const Definition& def = grid.def_;
    QString columns, where;
    QList<ColumnType> types;
    std::vector<int> compared;
    db::Params params;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const Column& col = def.columns[c];
        if (col.key) {
            where += (where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + col.dbName;
            const QVariant v = grid.originalOf(slot, c);
            if (v.isNull()) {
                where += QStringLiteral(" is null");
            } else {
                const QString name = QStringLiteral("k%1").arg(params.size() + 1);
                params.insert(name, v);
                where += QStringLiteral(" = :") + name;
            }
        } else if (inWhere(col, shape, c)) {
            columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + col.dbName;
            types << col.type;
            compared.push_back(c);
        }
    }
    // Found by its key alone, it is gone; without a key, a write by the key alone would reach
    // every row.
    if (compared.empty() || where.isEmpty())
        return Now::Changed;
    QString text = QStringLiteral("select ") + columns + QStringLiteral(" from ") + def.table + where;
    if (tx.backend() == db::Backend::PostgreSQL)
        text += QStringLiteral(" for update");
    struct Sink : db::RowSink {
        RowStore store;
        explicit Sink(const QList<ColumnType>& t) : store(t) {}
        void row(const db::Field* fields, int count) override {
            const std::uint32_t slot = store.addSlot();
            for (int c = 0; c < count && c < store.columnCount(); ++c)
                store.setFromEngine(slot, c, fields[c]);
        }
    } now(types);
    if (!tx.readRows(text, params, now))
        return Now::Failed;
    if (now.store.slotCount() == 0)
        return Now::Changed;
    for (std::uint32_t s = 0; s < now.store.slotCount(); ++s)
        for (std::size_t i = 0; i < compared.size(); ++i)
            if (!sameAsHeld(types[qsizetype(i)], grid.originalOf(slot, compared[i]), now.store.value(s, int(i))))
                return Now::Changed;
    return Now::Same;
}

bool DataStore::writeRow(Pending& p, std::uint32_t slot, Buffer buffer, long long row) {
    const Verb verb = buffer == Buffer::Deleted               ? Delete
                      : statusOf(slot) == RowStatus::DataModified ? Update
                                                                  : Insert;
    if (!p.shapeRow(slot, verb, false))
        return true;
    bool ok = p.run();
    bool found = ok && p.tx.sqlnrows > 0;
    if (ok && !found && verb != Insert) {
        const Pending::Now now = p.reread(slot);
        ok = now != Pending::Now::Failed;
        if (now == Pending::Now::Same) {
            p.shapeRow(slot, verb, true);
            ok = p.run();
            found = ok && p.tx.sqlnrows > 0;
        }
    }
    const long long reached = found ? p.tx.sqlnrows : 0;
    if (found && reached == 1)
        return true;
    DbError& e = p.error;
    e.buffer = buffer;
    e.row = row;
    e.sql = p.sql;
    if (reached > 1) {
        // The row cannot be told from others that hold the same key as the grid reads it (a
        // table without a unique key, or times that differ by less than a millisecond): what
        // the statement wrote to them is undone with the rest.
        e.kind = DbError::Kind::SeveralRows;
        e.code = 0;
        e.text = QStringLiteral("表 %1 中有 %2 行与这一行的键相同（或时间只差不到一毫秒），分不出要存哪一行；这次没有存盘，改动都还在。")
                     .arg(def_.table)
                     .arg(reached);
    } else if (ok) {
        // Nobody has this row as it was retrieved any more: another station changed or removed it.
        e.kind = DbError::Kind::RowChanged;
        e.code = 0;
        e.text = QStringLiteral("表 %1 中找不到原来的行，可能已被别人修改或删除").arg(def_.table);
    } else {
        e.code = p.tx.sqldbcode;
        e.sqlstate = p.tx.sqlstate;
        e.text = p.tx.sqlerrtext;
        e.kind = undoneByContention(p.tx) ? DbError::Kind::Contended : kindOf(p.tx.failure());
        // The whole save is undone, not only this row: said as a save, in the program's words.
        if (e.kind == DbError::Kind::Locked)
            e.text = db::lockHolder(p.tx.backend()) +
                     QStringLiteral("；这次没有存盘，改动都还在。等它做完后再存一次盘就可以了。");
    }
    return false;
}

void DataStore::clearStatuses() {
    deleted_.clear();
    for (std::uint32_t slot : order_) {
        const RowStatus s = statusOf(slot);
        if (s == RowStatus::DataModified || s == RowStatus::NewModified)
            setStatusOf(slot, RowStatus::NotModified);
    }
    changes_.clear();
}

void DataStore::resetUpdate() {
    writtenIn_ = 0;
    clearStatuses();
}

// Every pending row written, or none: at the first refusal what was written is undone and
// `error` says why.
bool DataStore::writeAll(DbError& error) {
    // Freeing the prepared statements at the end is a round trip to the server too.
    const db::Transaction::Waiting waiting(*tx_);
    // Statements of the caller that are not committed yet stay as they are when this write fails.
    db::Transaction::Savepoint part(*tx_, QStringLiteral("grid_update"));

    // The prepared statements live until the transaction is rolled back: a PostgreSQL
    // transaction that a statement aborted refuses even to free them.
    Pending p(*this, *tx_);
    bool ok = true;
    for (const Pending::Write& w : p.order()) {
        ok = writeRow(p, w.slot, w.buffer, w.row);
        if (!ok)
            break;
    }
    if (ok) {
        p.prepared.clear();
        part.release();
        return true;
    }
    // The transaction's state tells the caller why, not that the rollback went well.
    if (p.error.kind == DbError::Kind::RowChanged || p.error.kind == DbError::Kind::SeveralRows)
        tx_->recordFailure(p.error.text, 0);
    if (part.active())
        part.rollback();
    else
        tx_->rollbackKeepingReason();
    p.prepared.clear();
    error = p.error;
    return false;
}

// Two stations saving the same rows at the same moment may each wait for a row the other has
// written; the database then undoes one of the writes whole. That write runs once more before
// anyone is told, after a moment in which the other station's save takes the rows it waited for:
// at once, it could take them back first and meet the other station again.
bool DataStore::writeAllRetried(DbError& error) {
    if (writeAll(error))
        return true;
    if (error.kind != DbError::Kind::Contended)
        return false;
    QThread::msleep(100 + QRandomGenerator::global()->bounded(200u));
    if (writeAll(error))
        return true;
    if (error.kind == DbError::Kind::Contended)
        error.text = QStringLiteral("另一个工作站正在同时存同样的行，这次没有存盘，改动都还在；再存一次盘就可以了。");
    return false;
}

int DataStore::update(bool accept, bool resetFlags) {
    if (accept && acceptText() != 1)
        return -1;
    if (!settleLostCommit())
        return -1;
    bool pending = !deleted_.empty();
    for (std::size_t i = 0; i < order_.size() && !pending; ++i) {
        const RowStatus s = statusOf(order_[i]);
        pending = s == RowStatus::DataModified || s == RowStatus::NewModified;
    }
    if (def_.table.isEmpty() || !pending) {
        if (resetFlags)
            clearStatuses();
        return 1;
    }
    if (!tx_) {
        DbError e;
        e.code = -1;
        e.text = QStringLiteral("数据库没有连接");
        raiseDbError(e);
        return -1;
    }
    DbError error;
    if (!writeAllRetried(error)) {
        raiseDbError(error);
        return -1;
    }
    writtenIn_ = tx_->transactionId();
    if (resetFlags)
        clearStatuses();
    return 1;
}

}  // namespace grid
