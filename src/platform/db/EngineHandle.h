#pragma once
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <initializer_list>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {

// The driver's handle of the connection (sqlite3*, PGconn*), by the names its type is registered
// under; null when the connection has none of them.
template <typename Handle>
Handle handleOf(const QSqlDatabase& db, std::initializer_list<const char*> typeNames) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    for (const char* name : typeNames)
        if (h.isValid() && qstrcmp(h.typeName(), name) == 0)
            return *static_cast<Handle const*>(h.constData());
    return nullptr;
}

inline PGconn* postgresHandle(const QSqlDatabase& db) { return handleOf<PGconn*>(db, {"PGconn*", "pg_conn*"}); }
inline sqlite3* sqliteHandle(const QSqlDatabase& db) { return handleOf<sqlite3*>(db, {"sqlite3*"}); }

}  // namespace db
