#pragma once
#include <QString>

namespace db {

// A server address names a PostgreSQL server by URI ("postgresql://" or "postgres://"); anything
// else is an SQLite file.
bool isPostgresUri(const QString& target);

// The address as it may be shown or written: every password it carries, in whatever form
// ("user:password@", a "password=" parameter of the URI, a key=value connection string), is
// replaced by "***". Everything that puts an address on the screen or in a file goes through it.
QString displayName(const QString& target);

}  // namespace db
