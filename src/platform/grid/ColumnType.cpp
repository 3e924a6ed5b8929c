#include "platform/grid/ColumnType.h"

#include "platform/text/Cp936.h"
#include "platform/text/Number.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace grid {
namespace {

bool wholeFromText(const QString& t, qlonglong& out) {
    bool ok = false;
    out = t.toLongLong(&ok);
    if (ok)
        return true;
    if (!text::isNumber(t))
        return false;
    const double d = text::toDouble(t);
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

QVariant wholeValue(ColumnType::Kind kind, qlonglong v) {
    return kind == ColumnType::Int64 ? QVariant(v) : QVariant(int(v));
}

int digits(QStringView s, qsizetype from, qsizetype n, bool& ok) {
    if (from + n > s.size()) {
        ok = false;
        return 0;
    }
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') {
            ok = false;
            return 0;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "HH:mm[:ss[.zzz]]" starting at `at`; -1 when the text is not a time.
int timeMsecs(QStringView s, qsizetype at) {
    bool ok = true;
    const int h = digits(s, at, 2, ok);
    if (!ok || at + 2 >= s.size() || s[at + 2] != u':')
        return -1;
    const int m = digits(s, at + 3, 2, ok);
    int sec = 0, ms = 0;
    qsizetype p = at + 5;
    if (ok && p < s.size() && s[p] == u':') {
        sec = digits(s, p + 1, 2, ok);
        p += 3;
        if (ok && p < s.size() && s[p] == u'.') {
            qsizetype q = p + 1;
            int scale = 100;
            while (q < s.size() && s[q].isDigit()) {
                ms += (s[q].unicode() - u'0') * scale;
                scale /= 10;
                ++q;
            }
            p = q;
        }
    }
    // A time zone suffix ("+08") from PostgreSQL text is ignored: times are local.
    if (!ok || h > 23 || m > 59 || sec > 59)
        return -1;
    return ((h * 60 + m) * 60 + sec) * 1000 + ms;
}

// Date part of the text and the index where a time may follow; invalid date when none.
QDate datePart(QStringView s, qsizetype& next) {
    bool ok = true;
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
        const int y = digits(s, 0, 4, ok), mo = digits(s, 5, 2, ok), d = digits(s, 8, 2, ok);
        next = 10;
        return ok ? QDate(y, mo, d) : QDate();
    }
    if (s.size() >= 8 && s[0].isDigit() && (s.size() == 8 || !s[8].isDigit())) {
        const int y = digits(s, 0, 4, ok), mo = digits(s, 4, 2, ok), d = digits(s, 6, 2, ok);
        next = 8;
        if (ok)
            return QDate(y, mo, d);
        ok = true;
    }
    if (s.size() >= 8 && s[2] == u'-' && s[5] == u'-') {
        // Two-digit years as the display format "yy-mm-dd" shows them.
        const int yy = digits(s, 0, 2, ok), mo = digits(s, 3, 2, ok), d = digits(s, 6, 2, ok);
        next = 8;
        return ok ? QDate(yy < 50 ? 2000 + yy : 1900 + yy, mo, d) : QDate();
    }
    return {};
}

}  // namespace

QDate parseDate(QStringView text) {
    const QStringView s = text.trimmed();
    qsizetype next = 0;
    const QDate d = datePart(s, next);
    if (!d.isValid())
        return {};
    if (next == s.size())
        return d;
    if ((s[next] == u' ' || s[next] == u'T') && timeMsecs(s, next + 1) >= 0)
        return d;
    return {};
}

bool parseDateTime(QStringView text, QDate& date, int& msecsOfDay) {
    const QStringView s = text.trimmed();
    qsizetype next = 0;
    date = datePart(s, next);
    if (!date.isValid())
        return false;
    msecsOfDay = 0;
    if (next == s.size())
        return true;
    if (s[next] != u' ' && s[next] != u'T')
        return false;
    msecsOfDay = timeMsecs(s, next + 1);
    return msecsOfDay >= 0;
}

QDateTime parseDateTime(QStringView text) {
    QDate d;
    int ms = 0;
    if (!parseDateTime(text, d, ms))
        return {};
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(ms));
}

QTime parseTime(QStringView text) {
    const QStringView s = text.trimmed();
    int ms = timeMsecs(s, 0);
    if (ms < 0) {
        const QDateTime t = parseDateTime(s);
        return t.isValid() ? t.time() : QTime();
    }
    return QTime::fromMSecsSinceStartOfDay(ms);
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

bool ColumnType::fromText(const QString& typed, int byteLimit, QVariant& out, QString* why) const {
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (kind_ == Text) {
        if (byteLimit > 0 && text::byteLength(typed) > byteLimit)
            return refuse(QStringLiteral("超过 %1 个字节").arg(byteLimit));
        out = typed;
        return true;
    }
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        out = QVariant();
        return true;
    }
    switch (kind_) {
    case Int16:
    case Int32:
    case Int64: {
        qlonglong v = 0;
        if (!wholeFromText(t, v))
            return refuse(QStringLiteral("不是整数"));
        if (!inRange(kind_, v))
            return refuse(QStringLiteral("超出范围"));
        out = wholeValue(kind_, v);
        return true;
    }
    case Decimal:
    case Real:
        if (!text::isNumber(t))
            return refuse(QStringLiteral("不是数字"));
        out = text::toDouble(t);
        return true;
    case Date: {
        const QDate d = parseDate(t);
        if (!d.isValid())
            return refuse(QStringLiteral("不是日期"));
        out = d;
        return true;
    }
    case DateTime: {
        const QDateTime d = parseDateTime(t);
        if (!d.isValid())
            return refuse(QStringLiteral("不是日期时间"));
        out = d;
        return true;
    }
    case Time: {
        const QTime d = parseTime(t);
        if (!d.isValid())
            return refuse(QStringLiteral("不是时间"));
        out = d;
        return true;
    }
    case Text: break;
    }
    return false;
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
    case Real: return text::toDouble(typed);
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
        out = d;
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

QString ColumnType::toText(const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        return t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    default: return value.toString();
    }
}

}  // namespace grid
