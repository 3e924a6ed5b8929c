#pragma once
#include "platform/db/Backend.h"

#include <QSqlDatabase>
#include <QString>

namespace db {

// Whether the database (on PostgreSQL the connection's schema) holds tables or views of which
// none is one of the built-in schema's: another program's database. Nothing may set our schema
// up in it or write into it; the text says so in the program's words, empty when it is ours or new.
QString othersDatabase(const QSqlDatabase& db, Backend backend);

}  // namespace db
