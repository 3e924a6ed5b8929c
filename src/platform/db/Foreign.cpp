#include "platform/db/Foreign.h"

#include "platform/db/Schema.h"

#include <QSqlQuery>

namespace db {

QString othersDatabase(const QSqlDatabase& db, Backend backend) {
    QSqlQuery q(db);
    const bool read =
        backend == Backend::SQLite
            ? q.exec(QStringLiteral("select name from sqlite_master where type in ('table', 'view') and name not like "
                                    "'sqlite\\_%' escape '\\'"))
            : q.exec(QStringLiteral("select c.relname from pg_catalog.pg_class c join pg_catalog.pg_namespace n on "
                                    "n.oid = c.relnamespace where n.nspname = pg_catalog.current_schema() and "
                                    "c.relkind in ('r', 'p', 'v', 'm', 'f')"));
    if (!read)
        return {};
    bool any = false;
    const Schema& ours = Schema::builtin();
    while (q.next()) {
        if (ours.table(q.value(0).toString()))
            return {};
        any = true;
    }
    if (!any)
        return {};
    return backend == Backend::SQLite
               ? QStringLiteral("这个文件里已有别的表，却没有本系统的表，不是本系统的数据库；为了不改动它，"
                                "没有使用它。请指定本系统的数据库文件，或者一个新的（空的）文件")
               : QStringLiteral("这个模式里已有别的表，却没有本系统的表，不是本系统的数据库；为了不改动它，"
                                "没有使用它。请指定本系统的数据库，或者用 ?schema= 指定一个新的模式");
}

}  // namespace db
