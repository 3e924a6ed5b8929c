#include "platform/grid/ColumnType.h"

#include "platform/text/Cp936.h"
#include "platform/text/Format.h"
#include "platform/text/Number.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace grid {
namespace {

bool wholeFromText(QStringView t, qlonglong& out) {
    bool ok = false;
    out = t.toLongLong(&ok);
    if (ok)
        return true;
    double d = 0;
    if (!text::readNumber(t, d))
        return false;
    if (d != std::trunc(d) || std::abs(d) > 9.0e18)
        return false;
    out = qlonglong(d);
    return true;
}

bool inRange(ColumnType::Kind kind, qlonglong v) {
    switch (kind) {
    case ColumnType::Int16: return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
    case ColumnType::Int32: return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    default: return true;
    }
}

// Whether the text takes more bytes than the limit. Counted a piece at a time and no further
// than needed, so that a value of megabytes costs no more than one a little too long.
bool longerThan(QStringView text, int limit) {
    const qsizetype piece = 2 * qsizetype(limit) + 2;
    qsizetype total = 0;
    for (qsizetype at = 0; at < text.size() && total <= limit;) {
        qsizetype n = std::min(piece, text.size() - at);
        if (at + n < text.size() && text[at + n - 1].isHighSurrogate())
            ++n;  // a pair stays whole
        total += text::byteLength(text.mid(at, n));
        at += n;
    }
    return total > limit;
}

QVariant wholeValue(ColumnType::Kind kind, qlonglong v) {
    return kind == ColumnType::Int64 ? QVariant(v) : QVariant(int(v));
}

// The date and time readers take a text of QChars or of ASCII bytes alike.
inline char16_t unit(QChar c) { return c.unicode(); }
inline char16_t unit(char c) { return char16_t(static_cast<unsigned char>(c)); }
inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

template <typename View>
int digits(View s, qsizetype from, qsizetype n, bool& ok) {
    if (from + n > qsizetype(s.size())) {
        ok = false;
        return 0;
    }
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = unit(s[i]);
        if (!isDigit(c)) {
            ok = false;
            return 0;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

// How a fraction of a second beyond milliseconds is taken: cut, as the program reads texts, or
// rounded as the PostgreSQL driver reads the server's times (Qt's ISO reading) and date-times,
// where a carry over 23:59:59.999 stays on the day for a time and goes to the next day for a
// date-time.
enum class Fraction { Cut, RoundOnDay, RoundCarry };

// The fraction's milliseconds as Qt's ISO reading takes them, floating point steps and all, so
// that every digit string ends where the driver's does (1000 when it rounds up to a second).
int roundedMsecs(std::uint64_t digits, int count) {
    return qRound(1000 * (double(digits) * std::pow(0.1, count)));
}

// "HH:mm[:ss[.zzz]]" starting at `at`; -1 when the text is not a time. A rounded fraction may
// give 86400000, the start of the next day.
template <typename View>
int timeMsecs(View s, qsizetype at, Fraction fraction = Fraction::Cut) {
    const qsizetype size = qsizetype(s.size());
    bool ok = true;
    int h = digits(s, at, 2, ok);
    if (!ok || at + 2 >= size || unit(s[at + 2]) != u':')
        return -1;
    int m = digits(s, at + 3, 2, ok);
    int sec = 0, ms = 0;
    qsizetype p = at + 5;
    if (ok && p < size && unit(s[p]) == u':') {
        sec = digits(s, p + 1, 2, ok);
        p += 3;
        if (ok && p < size && unit(s[p]) == u'.') {
            qsizetype q = p + 1;
            int scale = 100;
            std::uint64_t all = 0;
            int count = 0;
            while (q < size && isDigit(unit(s[q]))) {
                const int digit = unit(s[q]) - u'0';
                ms += digit * scale;
                scale /= 10;
                if (count < 18) {
                    all = all * 10 + std::uint64_t(digit);
                    ++count;
                }
                ++q;
            }
            if (fraction != Fraction::Cut && count > 3)
                ms = roundedMsecs(all, count);
            p = q;
        }
    }
    // A time zone suffix ("+08") from PostgreSQL text is ignored: times are local.
    if (!ok || m > 59 || sec > 59)
        return -1;
    if (fraction == Fraction::Cut) {
        if (h > 23)
            return -1;
        return ((h * 60 + m) * 60 + sec) * 1000 + ms;
    }
    // Qt's reading: a second rounded up carries over, except past the day's last second of a time;
    // 24:00:00 is the start of a day.
    if (h > 24)
        return -1;
    if (ms == 1000) {
        if (fraction == Fraction::RoundCarry || h < 23 || m < 59 || sec < 59)
            ms = 0, ++sec;
        else
            ms = 999;
    }
    const int total = ((h * 60 + m) * 60 + sec) * 1000 + ms;
    if (h == 24 && total != 86400000)
        return -1;
    return fraction == Fraction::RoundOnDay && total == 86400000 ? 0 : total;
}

// Date part of the text and the index where a time may follow; invalid date when none.
template <typename View>
QDate datePart(View s, qsizetype& next) {
    const qsizetype size = qsizetype(s.size());
    bool ok = true;
    if (size >= 10 && unit(s[4]) == u'-' && unit(s[7]) == u'-') {
        const int y = digits(s, 0, 4, ok), mo = digits(s, 5, 2, ok), d = digits(s, 8, 2, ok);
        next = 10;
        return ok ? QDate(y, mo, d) : QDate();
    }
    if (size >= 8 && isDigit(unit(s[0])) && (size == 8 || !isDigit(unit(s[8])))) {
        const int y = digits(s, 0, 4, ok), mo = digits(s, 4, 2, ok), d = digits(s, 6, 2, ok);
        next = 8;
        if (ok)
            return QDate(y, mo, d);
        ok = true;
    }
    if (size >= 8 && unit(s[2]) == u'-' && unit(s[5]) == u'-') {
        // Two-digit years as the display format "yy-mm-dd" shows them.
        const int yy = digits(s, 0, 2, ok), mo = digits(s, 3, 2, ok), d = digits(s, 6, 2, ok);
        next = 8;
        return ok ? QDate(yy < 50 ? 2000 + yy : 1900 + yy, mo, d) : QDate();
    }
    return {};
}

template <typename View>
QDate readDate(View s) {
    qsizetype next = 0;
    const QDate d = datePart(s, next);
    if (!d.isValid())
        return {};
    if (next == qsizetype(s.size()))
        return d;
    if ((unit(s[next]) == u' ' || unit(s[next]) == u'T') && timeMsecs(s, next + 1) >= 0)
        return d;
    return {};
}

template <typename View>
bool readDateTime(View s, QDate& date, int& msecsOfDay, Fraction fraction = Fraction::Cut) {
    qsizetype next = 0;
    date = datePart(s, next);
    if (!date.isValid())
        return false;
    msecsOfDay = 0;
    if (next == qsizetype(s.size()))
        return true;
    if (unit(s[next]) != u' ' && unit(s[next]) != u'T')
        return false;
    msecsOfDay = timeMsecs(s, next + 1, fraction);
    if (msecsOfDay == 86400000) {
        date = date.addDays(1);
        msecsOfDay = 0;
    }
    return msecsOfDay >= 0;
}

template <typename View>
int readTime(View s) {
    const int ms = timeMsecs(s, 0);
    if (ms >= 0)
        return ms;
    QDate d;
    int t = 0;
    return readDateTime(s, d, t) ? t : -1;
}

// A text of bytes without surrounding ASCII blanks; false when it holds anything but ASCII, which
// the QString readers take.
bool asciiTrimmed(std::string_view& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return true;
}

}  // namespace

QDate parseDate(QStringView text) {
    return readDate(text.trimmed());
}

bool parseDateTime(QStringView text, QDate& date, int& msecsOfDay) {
    return readDateTime(text.trimmed(), date, msecsOfDay);
}

QDateTime parseDateTime(QStringView text) {
    QDate d;
    int ms = 0;
    if (!parseDateTime(text, d, ms))
        return {};
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(ms));
}

QTime parseTime(QStringView text) {
    const int ms = readTime(text.trimmed());
    return ms >= 0 ? QTime::fromMSecsSinceStartOfDay(ms) : QTime();
}

QDate parseDate(std::string_view utf8) {
    return asciiTrimmed(utf8) ? readDate(utf8) : parseDate(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

bool parseDateTime(std::string_view utf8, QDate& date, int& msecsOfDay) {
    if (asciiTrimmed(utf8))
        return readDateTime(utf8, date, msecsOfDay);
    return parseDateTime(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), date, msecsOfDay);
}

int parseTime(std::string_view utf8) {
    if (asciiTrimmed(utf8))
        return readTime(utf8);
    const QTime t = parseTime(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    return t.isValid() ? t.msecsSinceStartOfDay() : -1;
}

namespace {

// The day of a date of the Gregorian calendar from the year 1 on, as QDate counts it.
std::int64_t julianDay(int y, int m, int d) {
    const int a = (14 - m) / 12;
    const std::int64_t year = y + 4800 - a;
    const int month = m + 12 * a - 3;
    return d + (153 * month + 2) / 5 + 365 * year + year / 4 - year / 100 + year / 400 - 32045;
}

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// The server's usual form of a date-time, "yyyy-MM-dd HH:mm:ss" with at most three digits of a
// fraction, which needs no rounding: read as readDateTime reads it, without building the date
// from its parts. False for any other form, which readDateTime reads.
bool readPlainServerDateTime(std::string_view s, QDate& date, int& msecsOfDay) {
    if (s.size() < 19 || s.size() == 20 || s.size() > 23 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' ||
        s[16] != ':' || (s.size() > 19 && s[19] != '.'))
        return false;
    unsigned wrong = 0;
    const auto digit = [&](std::size_t i) {
        const unsigned d = unsigned(static_cast<unsigned char>(s[i])) - unsigned('0');
        wrong |= unsigned(d > 9);
        return int(d);
    };
    const auto two = [&](std::size_t i) { return digit(i) * 10 + digit(i + 1); };
    const int y = two(0) * 100 + two(2), mo = two(5), d = two(8), h = two(11), mi = two(14), sec = two(17);
    int ms = 0;
    for (std::size_t i = 20, scale = 100; i < s.size(); ++i, scale /= 10)
        ms += digit(i) * int(scale);
    if (wrong || y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || sec > 59)
        return false;
    date = QDate::fromJulianDay(julianDay(y, mo, d));
    msecsOfDay = ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    return true;
}

}  // namespace

bool parseServerDateTime(std::string_view text, QDate& date, int& msecsOfDay) {
    return readPlainServerDateTime(text, date, msecsOfDay) || readDateTime(text, date, msecsOfDay, Fraction::RoundCarry);
}

int parseServerTime(std::string_view text) {
    return timeMsecs(text, 0, Fraction::RoundOnDay);
}

bool ColumnType::parse(const QString& name, int length, int scale, ColumnType& out) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*([a-z]+)\s*(?:\(\s*(\d+)\s*\))?\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(name);
    if (!m.hasMatch())
        return false;
    const QString base = m.captured(1).toLower();
    const int arg = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
    if (base == QLatin1String("int"))
        out = ColumnType(Int16);
    else if (base == QLatin1String("long"))
        out = ColumnType(Int32);
    else if (base == QLatin1String("longlong"))
        out = ColumnType(Int64);
    else if (base == QLatin1String("decimal"))
        out = ColumnType(Decimal, 0, arg >= 0 ? arg : scale);
    else if (base == QLatin1String("real"))
        out = ColumnType(Real);
    else if (base == QLatin1String("char"))
        out = ColumnType(Text, arg >= 0 ? arg : length);
    else if (base == QLatin1String("date"))
        out = ColumnType(Date);
    else if (base == QLatin1String("datetime"))
        out = ColumnType(DateTime);
    else if (base == QLatin1String("time"))
        out = ColumnType(Time);
    else
        return false;
    return out.length_ >= 0 && out.scale_ >= 0 && out.scale_ <= 18;
}

QString ColumnType::name() const {
    switch (kind_) {
    case Int16: return QStringLiteral("int");
    case Int32: return QStringLiteral("long");
    case Int64: return QStringLiteral("longlong");
    case Decimal: return QStringLiteral("decimal(%1)").arg(scale_);
    case Real: return QStringLiteral("real");
    case Text: return QStringLiteral("char(%1)").arg(length_);
    case Date: return QStringLiteral("date");
    case DateTime: return QStringLiteral("datetime");
    case Time: return QStringLiteral("time");
    }
    return {};
}

bool ColumnType::read(QStringView typed, int byteLimit, TextValue& out, QString* why) const {
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    out = TextValue();
    if (kind_ == Text) {
        if (byteLimit > 0 && longerThan(typed, byteLimit))
            return refuse(QStringLiteral("超过 %1 个字节").arg(byteLimit));
        out.null = false;
        out.text = typed.isNull() ? QStringView(u"") : typed;
        return true;
    }
    const QStringView t = typed.trimmed();
    if (t.isEmpty())
        return true;
    switch (kind_) {
    case Int16:
    case Int32:
    case Int64:
        if (!wholeFromText(t, out.whole))
            return refuse(QStringLiteral("不是整数"));
        if (!inRange(kind_, out.whole))
            return refuse(QStringLiteral("超出范围"));
        break;
    case Decimal:
    case Real:
        if (!text::readNumber(t, out.number))
            return refuse(QStringLiteral("不是数字"));
        out.number = held(out.number);
        break;
    case Date:
        out.date = parseDate(t);
        if (!out.date.isValid())
            return refuse(QStringLiteral("不是日期"));
        break;
    case DateTime:
        if (!parseDateTime(t, out.date, out.msecs))
            return refuse(QStringLiteral("不是日期时间"));
        break;
    case Time: {
        const QTime d = parseTime(t);
        if (!d.isValid())
            return refuse(QStringLiteral("不是时间"));
        out.msecs = d.msecsSinceStartOfDay();
        break;
    }
    case Text: break;
    }
    out.null = false;
    return true;
}

bool ColumnType::fromText(const QString& typed, int byteLimit, QVariant& out, QString* why) const {
    TextValue v;
    if (!read(typed, byteLimit, v, why))
        return false;
    if (v.null) {
        out = QVariant();
        return true;
    }
    switch (kind_) {
    case Int16:
    case Int32:
    case Int64: out = wholeValue(kind_, v.whole); break;
    case Decimal:
    case Real: out = v.number; break;
    case Text: out = typed; break;
    case Date: out = v.date; break;
    case DateTime: out = QDateTime(v.date, QTime::fromMSecsSinceStartOfDay(v.msecs)); break;
    case Time: out = QTime::fromMSecsSinceStartOfDay(v.msecs); break;
    }
    return true;
}

QVariant ColumnType::fromTextLenient(const QString& typed) const {
    QVariant v;
    if (fromText(typed, 0, v))
        return v;
    switch (kind_) {
    case Int16: return int(text::toInteger16(typed));
    case Int32: return int(text::toLong(typed));
    case Int64: return text::toLongLong(typed);
    case Decimal:
    case Real: return held(text::toDouble(typed));
    default: return {};
    }
}

bool ColumnType::fromValue(const QVariant& value, QVariant& out) const {
    if (!value.isValid() || value.isNull()) {
        out = QVariant();
        return true;
    }
    const int id = value.typeId();
    if (id == QMetaType::QString || id == QMetaType::QByteArray) {
        if (kind_ == Text) {
            out = value.toString();
            return true;
        }
        return fromText(value.toString(), 0, out);
    }
    switch (kind_) {
    case Int16:
    case Int32:
    case Int64: {
        qlonglong v = 0;
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = value.toDouble();
            if (!std::isfinite(d) || std::abs(d) > 9.0e18)
                return false;
            // Whole-number columns take a computed value as the toolkit does: rounded.
            v = qRound64(d);
        } else if (id == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
        } else {
            bool ok = false;
            v = value.toLongLong(&ok);
            if (!ok)
                return false;
        }
        if (!inRange(kind_, v))
            return false;
        out = wholeValue(kind_, v);
        return true;
    }
    case Decimal:
    case Real: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        out = held(d);
        return true;
    }
    case Text:
        out = toText(value);
        return true;
    case Date:
        if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
            out = id == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
            return true;
        }
        return false;
    case DateTime:
        if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
            out = id == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
            return true;
        }
        return false;
    case Time:
        if (id == QMetaType::QTime || id == QMetaType::QDateTime) {
            out = id == QMetaType::QTime ? value.toTime() : value.toDateTime().time();
            return true;
        }
        return false;
    }
    return false;
}

double ColumnType::held(double value) const {
    return kind_ == Decimal ? text::roundDecimals(value, scale_) : value;
}

QString ColumnType::toText(const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return dateText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        return dateTimeText(t.date(), t.time().msecsSinceStartOfDay());
    }
    case QMetaType::QTime: return timeText(value.toTime().msecsSinceStartOfDay());
    case QMetaType::Double: return numberText(value.toDouble());
    default: return value.toString();
    }
}

namespace {

// Writes n digits of v, zero-padded, at p; returns the place after them.
char* put(char* p, int v, int n) {
    for (int i = n - 1; i >= 0; --i) {
        p[i] = char('0' + v % 10);
        v /= 10;
    }
    return p + n;
}

// "yyyy-MM-dd" of a date in the years 1 to 9999 at p; nullptr for any other date.
char* putDate(char* p, QDate date) {
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1 || y > 9999)
        return nullptr;
    p = put(p, y, 4);
    *p++ = '-';
    p = put(p, m, 2);
    *p++ = '-';
    return put(p, d, 2);
}

char* putTime(char* p, int msecs, bool millis) {
    p = put(p, msecs / 3600000, 2);
    *p++ = ':';
    p = put(p, msecs / 60000 % 60, 2);
    *p++ = ':';
    p = put(p, msecs / 1000 % 60, 2);
    if (millis) {
        *p++ = '.';
        p = put(p, msecs % 1000, 3);
    }
    return p;
}

QString latin1(const char* from, const char* to) {
    return QString::fromLatin1(from, to - from);
}

}  // namespace

// By hand: the toolkit's formatting goes through the locale and costs more than an export of
// many rows can spend on each value.
char* putDateText(char* p, QDate date) {
    return date.isValid() ? putDate(p, date) : p;
}

char* putDateTimeText(char* p, QDate date, int msecsOfDay) {
    if (!date.isValid())
        return p;
    p = putDate(p, date);
    if (!p)
        return nullptr;
    *p++ = ' ';
    return putTime(p, msecsOfDay, msecsOfDay % 1000 != 0);
}

char* putTimeText(char* p, int msecsOfDay) {
    return msecsOfDay < 0 || msecsOfDay >= 86400000 ? p : putTime(p, msecsOfDay, msecsOfDay % 1000 != 0);
}

namespace {

// A value that is the double nearest to a number of `places` places (up to 9), below 1e9, written
// from that number's digits without the general formatting's cost (an export writes millions);
// nullptr for any other value.
char* putHeldDecimal(char* p, double d, int places) {
    if (places > 9 || std::abs(d) >= 1e9)
        return nullptr;
    const double scale = text::powerOfTen(places);
    const qlonglong scaled = qRound64(d * scale);
    if (double(scaled) / scale != d)
        return nullptr;
    char buf[32];
    char* b = buf + sizeof buf;
    qulonglong n = qulonglong(scaled < 0 ? -scaled : scaled);
    for (int i = 0; i < places; ++i, n /= 10)
        *--b = char('0' + n % 10);
    if (places > 0)
        *--b = '.';
    do {
        *--b = char('0' + n % 10);
        n /= 10;
    } while (n);
    if (scaled < 0)
        *--b = '-';
    const auto length = buf + sizeof buf - b;
    std::memcpy(p, b, std::size_t(length));
    return p + length;
}

// The end of a number written at p without the zeros at the end of its fraction, nor a point
// left without digits.
char* withoutTrailingZeros(char* p, char* end) {
    if (std::find(p, end, '.') == end)
        return end;
    while (end[-1] == '0')
        --end;
    return end[-1] == '.' ? end - 1 : end;
}

}  // namespace

char* putNumberText(char* p, double d) {
    // A double column of the server may hold them; the import reads these forms back.
    if (!std::isfinite(d)) {
        const char* form = std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf";
        const std::size_t n = std::strlen(form);
        std::memcpy(p, form, n);
        return p + n;
    }
    if (d == std::trunc(d) && std::abs(d) < 1e15)
        return std::to_chars(p, p + 20, qlonglong(d)).ptr;
    // Prices and quantities have a few decimals: when the value is exactly the double nearest to
    // a number of four decimals, that number reads back to it, and it is written without the
    // general formatting's cost. Any other value is written in the shortest form that reads back
    // to the same double: 15 significant digits are not always enough, and the largest double
    // would read back as no number at all.
    if (char* end = putHeldDecimal(p, d, 4))
        return withoutTrailingZeros(p, end);
    return std::to_chars(p, p + kPlainTextRoom, d).ptr;
}

char* putDecimalText(char* p, double d, int places) {
    if (!std::isfinite(d))
        return putNumberText(p, d);
    places = std::max(places, 0);
    if (char* end = putHeldDecimal(p, d, places))
        return end;
    // More places than the column keeps, as another program may have stored: rounded at them as
    // the database rounds.
    d = text::roundDecimals(d, places);
    if (char* end = putHeldDecimal(p, d, places))
        return end;
    const auto [end, error] = std::to_chars(p, p + kPlainTextRoom, d, std::chars_format::fixed, places);
    if (error != std::errc())
        return nullptr;
    // A value that rounds to 0 at the places has no sign.
    if (*p == '-' && std::all_of(p + 1, end, [](char c) { return c == '0' || c == '.'; })) {
        std::memmove(p, p + 1, std::size_t(end - p - 1));
        return end - 1;
    }
    return end;
}

QString decimalText(double value, int places) {
    char buf[kPlainTextRoom];
    char* end = putDecimalText(buf, value, places);
    if (!end)
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buf, withoutTrailingZeros(buf, end) - buf);
}

QString dateText(QDate date) {
    char buf[kPlainTextRoom];
    const char* end = putDateText(buf, date);
    return end ? latin1(buf, end) : date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString dateTimeText(QDate date, int msecsOfDay) {
    char buf[kPlainTextRoom];
    const char* end = putDateTimeText(buf, date, msecsOfDay);
    return end ? latin1(buf, end)
               : QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecsOfDay))
                     .toString(msecsOfDay % 1000 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                 : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString timeText(int msecsOfDay) {
    char buf[kPlainTextRoom];
    return latin1(buf, putTimeText(buf, msecsOfDay));
}

QString numberText(double d) {
    char buf[kPlainTextRoom];
    return latin1(buf, putNumberText(buf, d));
}

}  // namespace grid
