// Setting up the store's tables on a database: whatever the built-in schema has and the database
// lacks is created; what an older version of the program left behind is brought up to date
// where that cannot lose or block anything.
#include "platform/db/Transaction.h"

#include "platform/db/Maintenance.h"
#include "platform/db/Schema.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

namespace db {
namespace {

// "create table T" gives T; "create [unique] index I on T" gives I and T.
QString createdTable(const QString& statement) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*create\s+table\s+(\w+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(statement);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool indexOf(const QString& statement, QString& index, QString& table) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*create\s+(?:unique\s+)?index\s+(\w+)\s+on\s+(\w+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(statement);
    if (!m.hasMatch())
        return false;
    index = m.captured(1).toLower();
    table = m.captured(2).toLower();
    return true;
}

QSet<QString> names(QSqlDatabase db, const QString& sql) {
    QSet<QString> out;
    QSqlQuery q(db);
    if (q.exec(sql))
        while (q.next())
            out.insert(q.value(0).toString().toLower());
    return out;
}

// A statement on its own: a failure leaves nothing behind and is not an error of the set-up.
bool tryAlone(QSqlDatabase db, const QStringList& statements) {
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    for (const QString& st : statements) {
        if (!q.exec(st)) {
            db.rollback();
            return false;
        }
    }
    if (db.commit())
        return true;
    db.rollback();
    return false;
}

}  // namespace

bool Transaction::setUpSchema() {
    const QStringList statements = Schema::statements(Schema::builtinScript());
    QSqlDatabase db = database();

    // Missing tables with their indexes, all or none.
    QSet<QString> created;
    bool began = false;
    for (const QString& st : statements) {
        QString table = createdTable(st);
        QString index;
        if (!table.isEmpty()) {
            if (hasTable(table))
                continue;
            created.insert(table);
        } else if (!indexOf(st, index, table) || !created.contains(table)) {
            continue;
        }
        if (!began)
            began = db.transaction();
        QSqlQuery q(db);
        if (!q.exec(st)) {
            fail(QString(), -1, q.lastError().text());
            if (began)
                db.rollback();
            return false;
        }
    }
    if (began && !db.commit()) {
        fail(QString(), -1, db.lastError().text());
        return false;
    }

    // An index added to a table that the database already has. Rows stored before it may not
    // allow it (a unique index over repeated values); the database then goes on without it.
    const QSet<QString> indexes =
        names(db, backend_ == Backend::SQLite
                      ? QStringLiteral("select name from sqlite_master where type = 'index'")
                      : QStringLiteral("select indexname from pg_indexes where schemaname = current_schema()"));
    for (const QString& st : statements) {
        QString index;
        QString table;
        if (indexOf(st, index, table) && !created.contains(table) && !indexes.contains(index) && hasTable(table))
            tryAlone(db, {st});
    }

    if (backend_ == Backend::PostgreSQL) {
        widenLongTexts();
        installMaintenance(*this);
    }
    return true;
}

// A column the schema declares "text" that an older version created as a varchar of limited
// length becomes text: PostgreSQL changes only the declaration, rewrites no row and keeps every
// value. A table busy elsewhere is left for a later connection rather than waited for.
void Transaction::widenLongTexts() {
    const Schema& schema = Schema::builtin();
    QSqlDatabase db = database();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select table_name, column_name from information_schema.columns where "
                               "table_schema = current_schema() and data_type = 'character varying'")))
        return;
    QList<std::pair<QString, QString>> narrow;
    while (q.next()) {
        const Schema::Column* c = schema.column(q.value(0).toString(), q.value(1).toString());
        if (c && c->type == Schema::Type::Text && c->length == 0)
            narrow.append({q.value(0).toString(), q.value(1).toString()});
    }
    q.finish();
    QSqlDriver* driver = db.driver();
    for (const auto& [table, column] : narrow) {
        tryAlone(db, {QStringLiteral("set local lock_timeout = '5s'"),
                      QStringLiteral("alter table %1 alter column %2 type text")
                          .arg(driver->escapeIdentifier(table, QSqlDriver::TableName),
                               driver->escapeIdentifier(column, QSqlDriver::FieldName))});
    }
}

}  // namespace db
