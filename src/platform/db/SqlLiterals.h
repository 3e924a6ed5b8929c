#pragma once
#include "platform/db/Backend.h"
#include "platform/db/Schema.h"

#include <QString>
#include <optional>

namespace db {

// The backend's form of a quoted date or time of the system's SQL ('yyyymmdd', 'yyyymmdd hh:mm[:ss]',
// the same with dashes, or a bare 'hh:mm[:ss]' for a time column) meant for a column of type
// `target`: 'yyyy-MM-dd' for a date, 'yyyy-MM-dd HH:mm:ss.zzz' for a moment (a timestamp literal
// on PostgreSQL), 'HH:mm:ss' for a time; the storage forms of SQLite. dayOnly writes a date
// column's value, which keeps no time. Empty when the literal is not such a value.
std::optional<QString> temporalLiteral(const QString& quoted, Schema::Type target, bool dayOnly, Backend backend);

}  // namespace db
