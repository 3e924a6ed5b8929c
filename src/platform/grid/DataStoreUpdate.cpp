// update(): the changed rows written back in one transaction.
#include "platform/grid/DataStore.h"

#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>
#include <map>
#include <memory>

namespace grid {

DbError::Kind kindOf(db::Failure failure) {
    switch (failure) {
    case db::Failure::MissingValue: return DbError::Kind::MissingValue;
    case db::Failure::DuplicateKey: return DbError::Kind::DuplicateKey;
    case db::Failure::ConnectionLost: return DbError::Kind::ConnectionLost;
    default: return DbError::Kind::Other;
    }
}

namespace {

// A statement's shape: what it does, then a bit for each column it writes and a bit for each
// key that is null.
enum Verb : std::uint64_t { Delete, Update, Insert };

std::size_t maskWords(int columns) {
    return std::size_t(columns + 63) / 64;
}

bool hasBit(const std::vector<std::uint64_t>& shape, std::size_t at, int c) {
    return (shape[at + std::size_t(c >> 6)] >> (c & 63)) & 1;
}

// The text of a statement of that shape, with the names of its host variables in the order of
// the row values: the columns written, then the keys.
QString statementText(const Definition& def, const std::vector<std::uint64_t>& shape, QStringList& names) {
    const Verb verb = Verb(shape[0]);
    const int n = int(def.columns.size());
    const std::size_t words = maskWords(n);
    QString set, columns, values, where;
    for (int c = 0; c < n; ++c) {
        if (!hasBit(shape, 1, c))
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
    int keys = 0;
    for (int c = 0; c < n && verb != Insert; ++c) {
        const Column& col = def.columns[c];
        if (!col.key)
            continue;
        where += (where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + col.dbName;
        if (hasBit(shape, 1 + words, c)) {
            where += QStringLiteral(" is null");
        } else {
            names << QStringLiteral("k%1").arg(++keys);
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

}  // namespace

// The statements of one update, one for each shape of row (what it does, the columns it writes,
// the keys that are null), each made and prepared once and run again with each row's values.
struct DataStore::Pending {
    struct Prepared {
        std::unique_ptr<QSqlQuery> query;
        const db::Statement* translated = nullptr;
        QString sql;
        std::vector<int> inputs;  // the row value each input of the translated statement takes
    };
    explicit Pending(db::Transaction& t) : tx(t) {}
    db::Transaction& tx;
    std::map<std::vector<std::uint64_t>, Prepared> prepared;
    DbError error;
    // The row at hand, kept to spare allocations.
    std::vector<std::uint64_t> shape;
    QVariantList values, bound;
};

bool DataStore::writeRow(Pending& p, std::uint32_t slot, Buffer buffer, long long row) {
    const RowStatus status = statusOf(slot);
    if (buffer == Buffer::Primary && status != RowStatus::DataModified && status != RowStatus::NewModified)
        return true;
    const Verb verb = buffer == Buffer::Deleted ? Delete : status == RowStatus::DataModified ? Update : Insert;

    // The row's shape and values: the columns written, then the keys.
    const int n = columnCount();
    const std::size_t words = maskWords(n);
    auto mark = [&](std::size_t at, int c) { p.shape[at + std::size_t(c >> 6)] |= std::uint64_t(1) << (c & 63); };
    p.shape.assign(1 + 2 * words, 0);
    p.shape[0] = verb;
    p.values.clear();
    if (verb != Delete) {
        const auto changes = changes_.constFind(slot);
        const bool anyChange = changes != changes_.constEnd() && !changes->mask.empty();
        for (int c = 0; c < n; ++c) {
            if (!def_.columns[c].updatable)
                continue;
            if (verb == Update ? !(anyChange && ((changes->mask[c >> 6] >> (c & 63)) & 1)) : store_.isNull(slot, c))
                continue;
            mark(1, c);
            p.values << store_.value(slot, c);
        }
        if (verb == Update && p.values.isEmpty())
            return true;  // only display columns changed: nothing to write
    }
    if (verb != Insert) {
        for (int c = 0; c < n; ++c) {
            if (!def_.columns[c].key)
                continue;
            QVariant v = originalOf(slot, c);
            if (v.isNull())
                mark(1 + words, c);
            else
                p.values << std::move(v);
        }
    }

    bool ok = false;
    auto it = p.prepared.find(p.shape);
    if (it == p.prepared.end()) {
        it = p.prepared.emplace(p.shape, Pending::Prepared()).first;
        Pending::Prepared& prepared = it->second;
        QStringList names;
        prepared.sql = statementText(def_, p.shape, names);
        db::Params params;
        for (int i = 0; i < names.size(); ++i)
            params.insert(names[i], p.values[i]);
        prepared.query = std::make_unique<QSqlQuery>(p.tx.database());
        ok = p.tx.run(*prepared.query, prepared.sql, params, &prepared.translated);
        for (const QString& input : prepared.translated->inputs)
            prepared.inputs.push_back(int(names.indexOf(input)));
    } else {
        p.bound.clear();
        for (int i : it->second.inputs)
            p.bound << p.values.value(i);
        ok = p.tx.runAgain(*it->second.query, p.bound);
    }
    if (ok && p.tx.sqlnrows > 0)
        return true;
    DbError& e = p.error;
    e.buffer = buffer;
    e.row = row;
    e.sql = it->second.sql;
    if (ok) {
        // Nobody has this row as it was retrieved any more: another station changed or removed it.
        e.kind = DbError::Kind::RowChanged;
        e.code = 0;
        e.text = QStringLiteral("表 %1 中找不到原来的行，可能已被别人修改或删除").arg(def_.table);
    } else {
        e.code = p.tx.sqldbcode;
        e.sqlstate = p.tx.sqlstate;
        e.text = p.tx.sqlerrtext;
        e.kind = kindOf(p.tx.failure());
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

void DataStore::resetUpdate() { clearStatuses(); }

int DataStore::update(bool accept, bool resetFlags) {
    if (accept && acceptText() != 1)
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

    // Statements of the caller that are not committed yet stay as they are when this update fails.
    db::Transaction::Savepoint part(*tx_, QStringLiteral("grid_update"));

    // The prepared statements live until the transaction is rolled back: a PostgreSQL
    // transaction that a statement aborted refuses even to free them.
    Pending p(*tx_);
    bool ok = true;
    for (std::size_t i = 0; i < deleted_.size() && ok; ++i)
        ok = writeRow(p, deleted_[i], Buffer::Deleted, static_cast<long long>(i) + 1);
    for (std::size_t i = 0; i < order_.size() && ok; ++i)
        ok = writeRow(p, order_[i], Buffer::Primary, static_cast<long long>(i) + 1);
    if (!ok) {
        // The transaction's state tells the caller why, not that the rollback went well.
        if (p.error.kind == DbError::Kind::RowChanged)
            tx_->recordFailure(p.error.text, 0);
        if (part.active())
            part.rollback();
        else
            tx_->rollbackKeepingReason();
        p.prepared.clear();
        raiseDbError(p.error);
        return -1;
    }
    p.prepared.clear();
    part.release();
    if (resetFlags)
        clearStatuses();
    return 1;
}

}  // namespace grid
