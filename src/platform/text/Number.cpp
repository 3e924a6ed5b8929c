#include "platform/text/Number.h"

#include <QLocale>

#include <charconv>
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

// [+-]? (digits [.] digits* | . digits) ([eE] [+-]? digits)? -- checked by hand, as imports
// read numbers by the hundred thousand. Whether the text is digits only, after the sign.
bool syntax(QStringView t, bool& digitsOnly) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    const qsizetype whole = digits();
    digitsOnly = whole > 0 && i == n;
    if (i < n && t[i] == u'.') {
        ++i;
        if (digits() == 0 && whole == 0)
            return false;
    } else if (whole == 0) {
        return false;
    }
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

// A text of the syntax above converted as QLocale::c() does (both round correctly), without
// its cost; false for a long text or a value out of range, which QLocale then judges.
bool fastDouble(QStringView t, double& value) {
    char buf[64];
    if (t.size() >= qsizetype(sizeof buf))
        return false;
    qsizetype n = 0;
    for (QChar c : t)
        if (c != u'+')
            buf[n++] = char(c.unicode());
    const auto [end, error] = std::from_chars(buf, buf + n, value);
    return error == std::errc() && end == buf + n;
}

Parsed parse(QStringView text) {
    const QStringView t = text.trimmed();
    Parsed p;
    bool digitsOnly = false;
    if (!syntax(t, digitsOnly))
        return p;
    bool ok = false;
    if (!fastDouble(t, p.value)) {
        p.value = QLocale::c().toDouble(t, &ok);
        // QLocale reports an underflow ("1e-400") as a failure with the value 0, which is right.
        if (!std::isfinite(p.value))
            return p;
    }
    p.ok = true;
    if (digitsOnly) {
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

bool readNumber(QStringView text, double& value) {
    const Parsed p = parse(text);
    if (p.ok)
        value = p.value;
    return p.ok;
}

double toDouble(const QString& text) {
    const Parsed p = parse(text);
    return p.ok ? p.value : 0.0;
}

}  // namespace text
