#include "platform/db/Maintenance.h"

#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace db {
namespace {

const char* const kProcedure = R"sql(create or replace procedure dumptran() language plpgsql as $$
declare
  t record;
begin
  for t in select tablename from pg_tables where schemaname = current_schema() loop
    execute format('reindex table %I.%I', current_schema(), t.tablename);
    execute format('analyze %I.%I', current_schema(), t.tablename);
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

bool hasProcedure(Transaction& t) {
    QSqlQuery q(t.database());
    q.prepare(QStringLiteral("select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                             "where n.nspname = current_schema() and p.proname = 'dumptran'"));
    return q.exec() && q.next();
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
        ok = (hasProcedure(t) || run(t, QString::fromUtf8(kProcedure))) && run(t, QStringLiteral("call dumptran()"));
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

}  // namespace db
