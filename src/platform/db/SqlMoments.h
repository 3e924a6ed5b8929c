#pragma once
#include "platform/db/Backend.h"
#include "platform/db/Schema.h"

#include <QString>

namespace db {

// "column = value" for a date, date-time or time column, as the backend's condition that finds
// every row whose value the program reads as `value`, in whatever form the database holds it:
// on SQLite a text of any of its time forms ("2024-08-01", "2024-08-01T08:00:00", with or
// without a fraction of any length), on PostgreSQL a time kept with microseconds. A fraction
// beyond milliseconds counts as the program reads it: cut on SQLite, rounded on PostgreSQL. The
// day's rows are found through an index on the column. Empty where "=" already does that (a
// PostgreSQL date). `column` and `value` are texts of the statement (a name, a host variable).
QString sameMoment(Backend backend, Schema::Type type, const QString& column, const QString& value);

}  // namespace db
