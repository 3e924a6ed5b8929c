#include "platform/text/Number.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace text {

namespace {

struct Parsed {
    bool ok = false;
    bool integral = false;  // digits only: exact in 64 bits, never rounded through a double
    qint64 whole = 0;
    double value = 0.0;
};

Parsed parse(const QString& text) {
    static const QRegularExpression syntax(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    Parsed p;
    if (!syntax.match(t).hasMatch())
        return p;
    bool ok = false;
    p.value = QLocale::c().toDouble(t, &ok);
    // QLocale reports an underflow ("1e-400") as a failure with the value 0, which is right.
    if (!std::isfinite(p.value))
        return p;
    p.ok = true;
    if (digitsOnly.match(t).hasMatch()) {
        p.whole = t.toLongLong(&ok);
        p.integral = ok;  // beyond 64 bits: only the double is left, and it is out of every range
    }
    return p;
}

template <typename T>
T toWhole(const QString& text) {
    const Parsed p = parse(text);
    if (!p.ok)
        return 0;
    if (p.integral) {
        if (p.whole < qint64(std::numeric_limits<T>::min()) || p.whole > qint64(std::numeric_limits<T>::max()))
            return 0;
        return T(p.whole);
    }
    const double cut = std::trunc(p.value);
    // Both bounds are exact doubles; max() + 1 is, max() itself is not for 64 bits.
    const double low = double(std::numeric_limits<T>::min());
    const double high = double(std::numeric_limits<T>::max()) + 1.0;
    if (cut < low || cut >= high)
        return 0;
    return T(cut);
}

}  // namespace

bool isNumber(const QString& text) {
    return parse(text).ok;
}

qint16 toInteger16(const QString& text) {
    return toWhole<qint16>(text);
}

qint32 toLong(const QString& text) {
    return toWhole<qint32>(text);
}

quint32 toULong(const QString& text) {
    return toWhole<quint32>(text);
}

qint64 toLongLong(const QString& text) {
    return toWhole<qint64>(text);
}

double toDouble(const QString& text) {
    const Parsed p = parse(text);
    return p.ok ? p.value : 0.0;
}

}  // namespace text
