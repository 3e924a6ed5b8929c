/*
 * Converts grid values between Value and QVariant, turns them into text and type names for
 * messages, reads numbers from text, and rounds or truncates to decimal places. The conversions go
 * by the variant's stored type, so a variant lands in the same Kind however it was made. Rounding
 * and truncation scale the place to keep onto the units and allow a small tolerance, so that
 * near-halves and near-wholes count as the exact halves and wholes they stand for.
 */
#include "platform/grid/ExpressionTree.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace grid::expr {

// The position goes in front of the message, so an error at 7 reads "position 7: " followed by the
// text.
Value Value::error(const QString& what, int pos) {
    Value r;
    r.kind = Kind::Error;
    r.s = QStringLiteral("position %1: %2").arg(pos).arg(what);
    return r;
}

// Reads the stored value directly: going through QVariant's conversions would cost more than
// the whole evaluation of a colour expression.
Value Value::fromVariant(const QVariant& x) {
    // An invalid variant and a typed null both give a Null value, never an Error.
    if (!x.isValid() || x.isNull())
        return {};
    switch (x.typeId()) {
    case QMetaType::Bool: return boolean(x.value<bool>());
    case QMetaType::Int: return integer(x.value<int>());
    case QMetaType::LongLong: return integer(x.value<qlonglong>());
    case QMetaType::Double: return real(x.value<double>());
    case QMetaType::QString: return text(x.value<QString>());
    // The smaller integer types all fit a qlonglong, so they take the generic conversion and
    // become Int.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return integer(x.toLongLong());
    case QMetaType::ULong:
    // Unsigned 64-bit values up to the largest qlonglong stay Int; 2^63 and above become Real and
    // may lose their lowest digits.
    case QMetaType::ULongLong: {
        const qulonglong u = x.toULongLong();
        if (u <= qulonglong(std::numeric_limits<qlonglong>::max()))
            return integer(qlonglong(u));
        return real(double(u));
    }
    case QMetaType::Float: return real(x.toDouble());
    case QMetaType::QByteArray: return text(QString::fromUtf8(x.toByteArray()));
    // An invalid date, time or date-time becomes Null, not an Error, so expressions treat it like
    // an empty cell.
    case QMetaType::QDate: {
        const QDate date = x.toDate();
        return date.isValid() ? Value::date(date) : Value();
    }
    case QMetaType::QTime: {
        const QTime time = x.toTime();
        return time.isValid() ? Value::time(time) : Value();
    }
    case QMetaType::QDateTime: {
        QDateTime dateTime = x.toDateTime();
        return dateTime.isValid() ? Value::dateTime(std::move(dateTime)) : Value();
    }
    // Any other stored type falls back to its text form through QVariant's own conversion.
    default: return text(x.toString());
    }
}

// Null and Error both give an invalid QVariant, so an error message is never stored as a cell
// value; Int always comes back as a qlonglong.
QVariant Value::toVariant() const {
    switch (kind) {
    case Kind::Null:
    case Kind::Error: return {};
    case Kind::Bool: return b;
    case Kind::Int: return qlonglong(i);
    case Kind::Real: return d;
    case Kind::Text: return s;
    case Kind::Date: return toDate();
    case Kind::Time: return toTime();
    case Kind::DateTime: return toDateTime();
    }
    return {};
}

// A finite whole number below 1e15 prints without a decimal point (3.0 gives "3"); anything else
// prints with up to 15 significant digits, so 2.5 gives "2.5" and 1e15 gives "1e+15".
QString realText(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
        return QString::number(qlonglong(d));
    return QString::number(d, 'g', 15);
}

// Null and Error give an empty string.
QString toText(const Value& v) {
    switch (v.kind) {
    case Kind::Text: return v.s;
    case Kind::Int: return QString::number(v.i);
    case Kind::Real: return realText(v.d);
    case Kind::Bool: return v.b ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Date: return v.toDate().toString(Qt::ISODate);
    case Kind::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Kind::Time: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    default: return {};
    }
}

QString typeName(const Value& v) {
    switch (v.kind) {
    case Kind::Null: return QStringLiteral("null");
    case Kind::Error: return QStringLiteral("an error");
    case Kind::Bool: return QStringLiteral("a truth value");
    case Kind::Int:
    case Kind::Real: return QStringLiteral("a number");
    case Kind::Text: return QStringLiteral("a text");
    case Kind::Date: return QStringLiteral("a date");
    case Kind::DateTime: return QStringLiteral("a date and time");
    case Kind::Time: return QStringLiteral("a time");
    }
    return {};
}

// The integer reading runs first, so "42" becomes Int and only "4.2" or "1e3" become Real; on
// false, out is left as it was.
bool parseNumber(const QString& text, Value& out) {
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok) {
        out = Value::integer(i);
        return true;
    }
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        out = Value::real(d);
        return true;
    }
    return false;
}

// The last decimal place of a money amount is usually a half that binary cannot hold exactly
// (1.005 is 1.00499999...); such near-halves round away from zero as on paper.
namespace {

// Scales so that the place to keep is the units; dividing for negative places keeps 1250 at
// -2 places an exact 12.5 instead of 1250 * 0.01.
double scale(double x, int places) {
    return places >= 0 ? x * std::pow(10.0, places) : x / std::pow(10.0, -places);
}

double unscale(double x, int places) {
    return places >= 0 ? x / std::pow(10.0, places) : x * std::pow(10.0, -places);
}

// The tolerance grows with the scaled value but is never below 1e-9: for 100.5 it is 1e-9, since
// 100.5 * 4 * DBL_EPSILON is only about 9e-14.
double noise(double scaled) {
    return std::max(1e-9, std::abs(scaled) * 4 * DBL_EPSILON);
}

}  // namespace

// The last decimal place of a money amount is usually a half that binary cannot hold exactly
// (1.005 is 1.00499999...); such near-halves round away from zero as on paper.
double roundTo(double x, int places) {
    // Places beyond ±15 are clamped, because a double holds no more than about 15 significant
    // digits.
    places = std::clamp(places, -15, 15);
    const double scaled = scale(x, places);
    // A value that overflows when scaled is returned unchanged.
    if (!std::isfinite(scaled))
        return x;
    const double whole = std::floor(std::abs(scaled));
    const double frac = std::abs(scaled) - whole;
    // For 1.005 at 2 places the scaled value is about 100.49999999999999; its fraction lies within
    // the tolerance of 0.5, so it becomes 101 and the result is 1.01. The work is on the
    // magnitude, and copysign puts the sign back, so -1.005 gives -1.01.
    const double r = std::abs(frac - 0.5) < noise(scaled) ? whole + 1 : std::round(std::abs(scaled));
    return unscale(std::copysign(r, scaled), places);
}

double truncateTo(double x, int places) {
    places = std::clamp(places, -15, 15);
    double scaled = scale(x, places);
    if (!std::isfinite(scaled))
        return x;
    // A scaled value within the tolerance of a whole number is snapped to it before cutting: 0.29
    // at 2 places scales to 28.999999999999996, which becomes 29 and so gives 0.29 rather than
    // 0.28.
    const double nearest = std::round(scaled);
    if (std::abs(scaled - nearest) < noise(scaled))
        scaled = nearest;
    return unscale(std::trunc(scaled), places);
}

}  // namespace grid::expr
