#include "platform/db/SqlMoments.h"

namespace db {
namespace {

// The text up to the third digit of its fraction: the program cuts a longer fraction where
// SQLite's functions would round it.
QString toMillis(const QString& e) {
    return QStringLiteral("substr(%1, 1, instr(%1 || '.', '.') + 3)").arg(e);
}

QString sqlite(Schema::Type type, const QString& c, const QString& v) {
    if (type == Schema::Type::Time)
        return QStringLiteral("strftime('%H:%M:%f', %1) = strftime('%H:%M:%f', %2)").arg(toMillis(c), toMillis(v));
    // Every text form of a day starts with its date, and the index finds them in one range.
    const QString day = QStringLiteral("%1 >= substr(%2, 1, 10) and %1 < date(substr(%2, 1, 10), '+1 day')").arg(c, v);
    const QString fn = type == Schema::Type::Date ? QStringLiteral("date") : QStringLiteral("julianday");
    return QStringLiteral("(%1 and %2(%3) = %2(%4))").arg(day, fn, toMillis(c), toMillis(v));
}

QString postgres(Schema::Type type, const QString& c, const QString& v) {
    if (type == Schema::Type::Date)
        return {};
    if (type == Schema::Type::Time)
        return QStringLiteral("cast(%1 as time(3)) = cast(%2 as time(3))").arg(c, v);
    // The times that read as one millisecond, which the driver rounds to: the half-open
    // half millisecond on either side of it.
    const QString at = QStringLiteral("cast(%1 as timestamp(3))").arg(v);
    return QStringLiteral("(%1 >= %2 - interval '0.5 millisecond' and %1 < %2 + interval '0.5 millisecond')").arg(c, at);
}

}  // namespace

QString sameMoment(Backend backend, Schema::Type type, const QString& column, const QString& value) {
    if (type != Schema::Type::Date && type != Schema::Type::DateTime && type != Schema::Type::Time)
        return {};
    return backend == Backend::SQLite ? sqlite(type, column, value) : postgres(type, column, value);
}

}  // namespace db
