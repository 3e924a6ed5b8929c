/*
 * Decides whether a freshly opened connection may be used and, on PostgreSQL, which schema it
 * works in. othersDatabase lists the tables and views of the SQLite file or of PostgreSQL's
 * current schema, and returns a refusal message only when there are some and none is a table of
 * the built-in schema. keepToOurSchema finds the search-path schema that holds the system's tables
 * and pins search_path to it. An empty result means the connection may go on.
 */
#include "platform/db/Foreign.h"

#include "platform/db/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace db {

QString othersDatabase(const QSqlDatabase& db, Backend backend) {
    QSqlQuery q(db);
    // The escaped "_" leaves out only SQLite's own "sqlite_" tables; the relkinds take in tables,
    // partitioned tables, views, materialized views and foreign tables.
    const bool read =
        backend == Backend::SQLite
            ? q.exec(QStringLiteral("select name from sqlite_master where type in ('table', 'view') and name not like "
                                    "'sqlite\\_%' escape '\\'"))
            : q.exec(QStringLiteral("select c.relname from pg_catalog.pg_class c join pg_catalog.pg_namespace n on "
                                    "n.oid = c.relnamespace where n.nspname = pg_catalog.current_schema() and "
                                    "c.relkind in ('r', 'p', 'v', 'm', 'f')"));
    // A listing that fails raises no objection.
    if (!read)
        return {};
    bool any = false;
    const Schema& ours = Schema::builtin();
    while (q.next()) {
        // One of our tables among any others is enough to accept the database.
        if (ours.table(q.value(0).toString()))
            return {};
        any = true;
    }
    // An empty file or schema is a new database and is accepted.
    if (!any)
        return {};
    return backend == Backend::SQLite
               ? QStringLiteral("这个文件里已有别的表，却没有本系统的表，不是本系统的数据库；为了不改动它，"
                                "没有使用它。请指定本系统的数据库文件，或者一个新的（空的）文件")
               : QStringLiteral("这个模式里已有别的表，却没有本系统的表，不是本系统的数据库；为了不改动它，"
                                "没有使用它。请指定本系统的数据库，或者用 ?schema= 指定一个新的模式");
}

QString keepToOurSchema(const QSqlDatabase& db) {
    QSqlQuery q(db);
    // current_schemas(false) leaves out implicit schemas such as pg_catalog, and the order keeps
    // the search path's order.
    q.prepare(QStringLiteral(
        "select n.nspname from pg_catalog.pg_namespace n where n.nspname = any (pg_catalog.current_schemas(false)) "
        "and exists (select 1 from pg_catalog.pg_class c where c.relnamespace = n.oid and "
        "c.relkind in ('r', 'p', 'v', 'm', 'f') and c.relname = any (?::text[])) "
        "order by pg_catalog.array_position(pg_catalog.current_schemas(false), n.nspname)"));
    q.addBindValue(Schema::builtin().tableArray());
    if (!q.exec())
        return q.lastError().databaseText();
    QStringList ours;
    while (q.next())
        ours << q.value(0).toString();
    if (ours.size() > 1)
        return QStringLiteral("模式 %1 里都有本系统的表，不知道该用哪一个；为了不用错，没有连接。请用 ?schema= 指定模式")
            .arg(ours.join(QStringLiteral("、")));
    QString schema = ours.value(0);
    if (schema.isEmpty()) {
        // A new database: our tables will be made where the server makes tables.
        if (!q.exec(QStringLiteral("select pg_catalog.current_schema()")) || !q.next())
            return q.lastError().databaseText();
        schema = q.value(0).toString();
        if (schema.isEmpty())
            return {};  // no schema on the path at all: making the tables will say so
    }
    // quote_ident keeps a name with capitals or odd characters exact, and false makes the setting
    // last for the session, not just the transaction.
    q.prepare(QStringLiteral("select pg_catalog.set_config('search_path', pg_catalog.quote_ident(?), false)"));
    q.addBindValue(schema);
    return q.exec() ? QString() : q.lastError().databaseText();
}

}  // namespace db
