#pragma once
#include "platform/db/Backend.h"

#include <QSqlDatabase>
#include <QString>

namespace db {

// Whether the database (on PostgreSQL the connection's schema) holds tables or views of which
// none is one of the built-in schema's: another program's database. Nothing may set our schema
// up in it or write into it; the text says so in the program's words, empty when it is ours or new.
QString othersDatabase(const QSqlDatabase& db, Backend backend);

// On PostgreSQL, for an address without a schema: the server finds the tables through the search
// path (the login's own schema, then "public"); the connection then keeps to the one schema that
// holds ours, or where they will be made, so that a schema made later, or a table of one of our
// names in another schema, cannot take their place. The text of the refusal when two schemas on
// the path hold tables of ours; empty when the connection keeps to its schema.
QString keepToOurSchema(const QSqlDatabase& db);

}  // namespace db
