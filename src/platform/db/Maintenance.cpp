#include "platform/db/Maintenance.h"

#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace db {
namespace {

// dumptran() of a schema maintains the program's own tables of that schema and nothing else:
// another owner's table beside them would make the maintenance fail, and a search path resolved
// when it runs could lead it to another schema. The schema's name and the list of tables are
// fixed in the body when it is created; the body and the statement creating it are put together
// by the server's format(), so no name can end a literal. It runs with its owner's rights under
// a search path of the catalogue only.
const char* const kBody = R"sql(
declare
  t text;
begin
  for t in select c.relname from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = c.relnamespace
           where n.nspname = %1$L and c.relkind in ('r', 'p') and c.relname = any (%2$L::text[])
           order by c.relname loop
    execute pg_catalog.format('reindex table %%I.%%I', %1$L, t);
    execute pg_catalog.format('analyze %%I.%%I', %1$L, t);
  end loop;
end
)sql";
const char* const kCreate =
    "create or replace procedure %1$I.dumptran() language plpgsql security definer "
    "set search_path = pg_catalog, pg_temp as %2$L";

// The body dumptran() of the connection's schema must have, as the server writes it.
QString wantedBody(QSqlDatabase db) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select pg_catalog.format(?::text, pg_catalog.current_schema(), ?::text)"));
    q.addBindValue(QString::fromUtf8(kBody));
    q.addBindValue(Schema::builtin().tableArray());
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// The program's own tables of the file, one by one, as on PostgreSQL.
bool maintainSqlite(Transaction& t) {
    // The unit of work starts on a live session like any other; the list of tables is read
    // only then.
    if (!t.runNative(QStringLiteral("select 1")))
        return false;
    QSqlDriver* driver = t.database().driver();
    for (const QString& table : Schema::builtin().tables()) {
        if (!t.hasTable(table))
            continue;
        const QString name = driver->escapeIdentifier(table, QSqlDriver::TableName);
        if (!t.runNative(QStringLiteral("reindex ") + name) || !t.runNative(QStringLiteral("analyze ") + name))
            return false;
    }
    return true;
}

}  // namespace

int maintain(Transaction& t) {
    if (t.backend() != Backend::SQLite)
        t.runNative(QStringLiteral("call dumptran()"));
    else
        maintainSqlite(t);
    return t.sqlcode;
}

bool installMaintenance(Transaction& t) {
    QSqlDatabase db = t.database();
    const QString body = wantedBody(db);
    if (body.isEmpty())
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select p.prosrc from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on "
                               "n.oid = p.pronamespace where n.nspname = pg_catalog.current_schema() and "
                               "p.proname = 'dumptran' and p.prosecdef")))
        return false;
    if (q.next() && q.value(0).toString() == body)
        return true;
    q.finish();
    q.prepare(QStringLiteral("select pg_catalog.format(?::text, pg_catalog.current_schema(), ?::text), "
                             "pg_catalog.format('revoke execute on procedure %I.dumptran() from public', "
                             "pg_catalog.current_schema())"));
    q.addBindValue(QString::fromUtf8(kCreate));
    q.addBindValue(body);
    if (!q.exec() || !q.next())
        return false;
    const QString create = q.value(0).toString();
    const QString revoke = q.value(1).toString();
    q.finish();
    if (!db.transaction())
        return false;
    if (q.exec(create) && q.exec(revoke) && db.commit())
        return true;
    db.rollback();
    return false;
}

}  // namespace db
