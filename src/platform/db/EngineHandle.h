#pragma once
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <initializer_list>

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

}  // namespace db
