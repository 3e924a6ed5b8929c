/*
 * Rewrites the system's quoted date and time literals into the form the backend stores, driven by
 * the target column's type.
 */
#include "platform/db/SqlLiterals.h"

#include <QDate>
#include <QTime>

namespace db {
namespace {

QTime timeOf(const QString& s) {
    // The formats are tried in turn and the first valid time wins, so "8:05" reads as 08:05:00.
    for (const char* f : {"H:mm", "H:mm:ss", "H:mm:ss.zzz"}) {
        const QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return {};
}

}  // namespace

std::optional<QString> temporalLiteral(const QString& quoted, Schema::Type target, bool dayOnly, Backend backend) {
    using Type = Schema::Type;
    if (quoted.size() < 2 || !quoted.startsWith('\'') || !quoted.endsWith('\''))
        return std::nullopt;
    const QString text = quoted.mid(1, quoted.size() - 2).trimmed();
    const qsizetype blank = text.indexOf(' ');
    const QString dayPart = blank < 0 ? text : text.left(blank);
    const QString timePart = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    QDate day = QDate::fromString(dayPart, QStringLiteral("yyyyMMdd"));
    // The dashed form is tried only on exactly ten characters.
    if (!day.isValid() && dayPart.size() == 10)
        day = QDate::fromString(dayPart, QStringLiteral("yyyy-MM-dd"));
    QTime time;
    // Without a date, only a bare time for a Time column is accepted.
    if (!day.isValid()) {
        if (target != Type::Time || blank >= 0)
            return std::nullopt;
        time = timeOf(text);
    } else if (!timePart.isEmpty()) {
        time = timeOf(timePart);
        if (!time.isValid())
            return std::nullopt;
    }
    switch (target) {
    case Type::Time:
        if (!time.isValid())
            return std::nullopt;
        // With its milliseconds, in the form the program writes times in.
        return '\'' + time.toString(QStringLiteral("HH:mm:ss.zzz")) + '\'';
    case Type::Date:
        // A Date keeps only its day unless a non-midnight time is given and dayOnly is false. It
        // then goes on as a moment: '20240801 08:00' gives '2024-08-01 08:00:00.000'.
        if (!time.isValid() || time == QTime(0, 0) || dayOnly)
            return '\'' + day.toString(QStringLiteral("yyyy-MM-dd")) + '\'';
        [[fallthrough]];
    case Type::DateTime: {
        // Formatted apart: a local QDateTime would shift a time that falls into a DST gap.
        const QString s = '\'' + day.toString(QStringLiteral("yyyy-MM-dd")) + ' ' +
                          (time.isValid() ? time : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss.zzz")) + '\'';
        // PostgreSQL gets a typed timestamp literal; SQLite keeps plain text.
        return backend == Backend::PostgreSQL ? "timestamp " + s : s;
    }
    // Other types take no conversion.
    default: return std::nullopt;
    }
}

}  // namespace db
