#include "platform/db/Maintenance.h"

#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace db {
namespace {

// The search path of the creating session is kept with the procedure, so that it works on the
// schema it was created in whoever calls it; catalogue names are qualified, so nothing a caller
// can create shadows them.
const char* const kProcedure = R"sql(create or replace procedure dumptran()
language plpgsql security definer set search_path from current as $$
declare
  t record;
begin
  for t in select tablename from pg_catalog.pg_tables where schemaname = pg_catalog.current_schema() loop
    execute pg_catalog.format('reindex table %I.%I', pg_catalog.current_schema(), t.tablename);
    execute pg_catalog.format('analyze %I.%I', pg_catalog.current_schema(), t.tablename);
  end loop;
end
$$)sql";

}  // namespace

int maintain(Transaction& t) {
    if (t.backend() != Backend::SQLite)
        t.runNative(QStringLiteral("call dumptran()"));
    else if (t.runNative(QStringLiteral("reindex")))
        t.runNative(QStringLiteral("analyze"));
    return t.sqlcode;
}

bool installMaintenance(Transaction& t) {
    QSqlDatabase db = t.database();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select p.prosecdef from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on "
                               "n.oid = p.pronamespace where n.nspname = pg_catalog.current_schema() and "
                               "p.proname = 'dumptran'")))
        return false;
    if (q.next() && q.value(0).toBool())
        return true;
    q.finish();
    if (!db.transaction())
        return false;
    if (q.exec(QString::fromUtf8(kProcedure)) && q.exec(QStringLiteral("revoke execute on procedure dumptran() from public")) &&
        db.commit())
        return true;
    db.rollback();
    return false;
}

}  // namespace db
