// Bringing a database that an older version of the program set up up to date with the built-in
// schema, where that can neither lose nor block anything.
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

// "create [unique] index I on T" gives I and T.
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

// Statements in a transaction of their own: a failure leaves nothing behind and does not stop
// the connection.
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

void Transaction::bringUpToDate() {
    const QStringList statements = Schema::statements(Schema::builtinScript());
    QSqlDatabase db = database();

    // An index added to a table the database already had. Rows stored before it may not allow
    // it (a unique index over repeated values); the database then goes on without it.
    const QSet<QString> indexes =
        names(db, backend_ == Backend::SQLite
                      ? QStringLiteral("select name from sqlite_master where type = 'index'")
                      : QStringLiteral("select indexname from pg_indexes where schemaname = current_schema()"));
    for (const QString& st : statements) {
        QString index;
        QString table;
        if (indexOf(st, index, table) && !indexes.contains(index) && hasTable(table))
            tryAlone(db, {st});
    }

    if (backend_ == Backend::PostgreSQL) {
        widenLongTexts();
        installMaintenance(*this);
    }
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
