// update(): the changed rows written back in one transaction.
#include "platform/grid/DataStore.h"

#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>
#include <map>
#include <memory>

namespace grid {
namespace {

DbError::Kind classify(db::Backend backend, int code, const QString& state, const QString& text) {
    if (backend == db::Backend::PostgreSQL) {
        if (state == QLatin1String("23502"))
            return DbError::Kind::MissingValue;
        if (state == QLatin1String("23505"))
            return DbError::Kind::DuplicateKey;
        return DbError::Kind::Other;
    }
    // SQLite: extended result codes NOTNULL (1299), UNIQUE (2067) and PRIMARYKEY (1555); a driver
    // that reports only the primary code (19, CONSTRAINT) is told apart by the message.
    if (code == 1299)
        return DbError::Kind::MissingValue;
    if (code == 2067 || code == 1555)
        return DbError::Kind::DuplicateKey;
    if (code == 19 || code == 0) {
        if (text.contains(QLatin1String("NOT NULL constraint"), Qt::CaseInsensitive))
            return DbError::Kind::MissingValue;
        if (text.contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive))
            return DbError::Kind::DuplicateKey;
    }
    return DbError::Kind::Other;
}

}  // namespace

// The statements of one update, each prepared once and run again with new values.
struct DataStore::Pending {
    explicit Pending(db::Transaction& t) : tx(t) {}
    db::Transaction& tx;
    std::map<QString, std::pair<std::unique_ptr<QSqlQuery>, const db::Statement*>> prepared;
    DbError error;

    bool run(const QString& sql, const db::Params& params) {
        auto it = prepared.find(sql);
        if (it == prepared.end()) {
            auto q = std::make_unique<QSqlQuery>(tx.database());
            const db::Statement* st = nullptr;
            const bool ok = tx.run(*q, sql, params, &st);
            prepared.emplace(sql, std::make_pair(std::move(q), st));
            return ok;
        }
        return tx.runAgain(*it->second.first, *it->second.second, params);
    }
};

bool DataStore::writeRow(Pending& p, std::uint32_t slot, Buffer buffer, long long row) {
    const QString table = def_.table;
    db::Params params;
    QString where;
    auto addKeys = [&] {
        int k = 0;
        for (int c = 0; c < columnCount(); ++c) {
            const Column& col = def_.columns[c];
            if (!col.key)
                continue;
            const QVariant v = originalOf(slot, c);
            where += (where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + col.dbName;
            if (v.isNull()) {
                where += QStringLiteral(" is null");
            } else {
                const QString name = QStringLiteral("k%1").arg(++k);
                where += QStringLiteral(" = :") + name;
                params.insert(name, v);
            }
        }
    };

    QString sql;
    const RowStatus status = statusOf(slot);
    if (buffer == Buffer::Deleted) {
        addKeys();
        sql = QStringLiteral("delete from ") + table + where;
    } else if (status == RowStatus::DataModified) {
        QString set;
        int v = 0;
        for (int c = 0; c < columnCount(); ++c) {
            const Column& col = def_.columns[c];
            if (!col.updatable || !modified(slot, c))
                continue;
            const QString name = QStringLiteral("v%1").arg(++v);
            set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + col.dbName + QStringLiteral(" = :") + name;
            params.insert(name, store_.value(slot, c));
        }
        if (set.isEmpty())
            return true;  // only display columns changed: nothing to write
        addKeys();
        sql = QStringLiteral("update ") + table + QStringLiteral(" set ") + set + where;
    } else if (status == RowStatus::NewModified) {
        QString names, values;
        int v = 0;
        for (int c = 0; c < columnCount(); ++c) {
            const Column& col = def_.columns[c];
            if (!col.updatable || store_.isNull(slot, c))
                continue;
            const QString name = QStringLiteral("v%1").arg(++v);
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + col.dbName;
            values += (values.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1Char(':') + name;
            params.insert(name, store_.value(slot, c));
        }
        sql = names.isEmpty() ? QStringLiteral("insert into ") + table + QStringLiteral(" default values")
                              : QStringLiteral("insert into ") + table + QStringLiteral(" (") + names +
                                    QStringLiteral(") values (") + values + QLatin1Char(')');
    } else {
        return true;
    }

    const bool ok = p.run(sql, params);
    if (ok && p.tx.sqlnrows > 0)
        return true;
    DbError& e = p.error;
    e.buffer = buffer;
    e.row = row;
    e.sql = sql;
    if (ok) {
        // Nobody has this row as it was retrieved any more: another station changed or removed it.
        e.kind = DbError::Kind::RowChanged;
        e.code = 0;
        e.text = QStringLiteral("表 %1 中找不到原来的行，可能已被别人修改或删除").arg(table);
    } else {
        e.code = p.tx.sqldbcode;
        e.sqlstate = p.tx.sqlstate;
        e.text = p.tx.sqlerrtext;
        e.kind = classify(p.tx.backend(), e.code, e.sqlstate, e.text);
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
    if (!tx_ || !tx_->connected()) {
        DbError e;
        e.code = -1;
        e.text = QStringLiteral("数据库没有连接");
        raiseDbError(e);
        return -1;
    }

    // Statements of the caller that are not committed yet stay as they are when this update fails.
    const bool savepoint = tx_->inTransaction();
    if (savepoint)
        QSqlQuery(tx_->database()).exec(QStringLiteral("savepoint grid_update"));

    // The prepared statements live until the transaction is rolled back: a PostgreSQL
    // transaction that a statement aborted refuses even to free them.
    Pending p(*tx_);
    bool ok = true;
    for (std::size_t i = 0; i < deleted_.size() && ok; ++i)
        ok = writeRow(p, deleted_[i], Buffer::Deleted, static_cast<long long>(i) + 1);
    for (std::size_t i = 0; i < order_.size() && ok; ++i)
        ok = writeRow(p, order_[i], Buffer::Primary, static_cast<long long>(i) + 1);
    if (!ok) {
        const int code = tx_->sqldbcode;
        const QString state = tx_->sqlstate, text = tx_->sqlerrtext;
        if (savepoint)
            QSqlQuery(tx_->database()).exec(QStringLiteral("rollback to savepoint grid_update"));
        else
            tx_->rollback();
        p.prepared.clear();
        // The transaction's state tells the caller why, not that the rollback went well.
        tx_->sqlcode = db::Transaction::Error;
        tx_->sqldbcode = code;
        tx_->sqlstate = state;
        tx_->sqlerrtext = p.error.text.isEmpty() ? text : p.error.text;
        raiseDbError(p.error);
        return -1;
    }
    p.prepared.clear();
    if (savepoint)
        QSqlQuery(tx_->database()).exec(QStringLiteral("release savepoint grid_update"));
    if (resetFlags)
        clearStatuses();
    return 1;
}

}  // namespace grid
