#include "platform/db/Maintenance.h"

#include "platform/db/Transaction.h"

#include <QSqlError>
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

bool run(Transaction& t, const QString& sql) {
    QSqlQuery q(t.database());
    if (q.exec(sql))
        return true;
    const QSqlError e = q.lastError();
    t.sqlcode = Transaction::Error;
    t.sqlstate = e.nativeErrorCode();
    t.sqldbcode = t.sqlstate.toInt();
    t.sqlerrtext = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    t.sqlnrows = 0;
    return false;
}

}  // namespace

int maintain(Transaction& t) {
    if (!t.connected()) {
        t.sqlcode = Transaction::Error;
        t.sqldbcode = -1;
        t.sqlstate.clear();
        t.sqlerrtext = QStringLiteral("数据库没有连接");
        return t.sqlcode;
    }
    bool ok = false;
    if (t.backend() == Backend::SQLite) {
        ok = run(t, QStringLiteral("reindex")) && run(t, QStringLiteral("analyze"));
    } else {
        ok = run(t, QStringLiteral("call dumptran()"));
    }
    if (ok) {
        t.sqlcode = Transaction::Success;
        t.sqldbcode = 0;
        t.sqlstate.clear();
        t.sqlerrtext.clear();
        t.sqlnrows = 0;
    }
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
