/*
 * Formats numbers, dates and times as text by display masks. A number first becomes a Decimal, a
 * string of decimal digits built by fromDouble or fromInteger, so that rounding acts on the digits
 * shown and not on the double's binary value. The mask is split into sections; one is chosen by
 * the value's sign and by whether it rounds to zero, then rendered placeholder by placeholder. A
 * date mask is cut into letter runs rendered with a Chinese locale for names and locale formats.
 * format() picks one of these paths by the QVariant's type, and roundDecimals reuses the Decimal
 * rounding.
 */
#include "platform/text/Format.h"
#include "platform/text/Number.h"

#include <QLocale>

#include <cmath>
#include <vector>

namespace text {

namespace {

// ---- decimal digits ---------------------------------------------------------------------------

// A value as decimal digits, so that rounding works on the digits the user sees and 2.675 rounds
// to 2.68 although the double holds 2.67499999...
struct Decimal {
    bool negative = false;
    QString intDigits;   // no leading zeros; empty for a zero integer part
    QString fracDigits;  // no trailing zeros
};

// Strips leading zeros from the integer part and trailing zeros from the fraction, so "007" and
// "500" become "7" and "5"; a zero ends with both parts empty, which isZero relies on.
void normalise(Decimal& d) {
    qsizetype lead = 0;
    while (lead < d.intDigits.size() && d.intDigits[lead] == u'0')
        ++lead;
    d.intDigits.remove(0, lead);
    while (!d.fracDigits.isEmpty() && d.fracDigits.back() == u'0')
        d.fracDigits.chop(1);
}

bool isZero(const Decimal& d) {
    return d.intDigits.isEmpty() && d.fracDigits.isEmpty();
}

// A double carries about 15 significant decimal digits; more would show its binary noise.
Decimal fromDouble(double v) {
    Decimal d;
    d.negative = v < 0;
    v = std::fabs(v);
    if (v == 0.0)
        return d;
    // Fourteen digits after the point give 15 significant digits; 2.675 gives mantissa
    // "267500000000000" with exponent 0, so intDigits "2" and, once normalised, fracDigits "675".
    const QString e = QLocale::c().toString(v, 'e', 14);  // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(u'e');
    QString mantissa = e.left(ePos);
    mantissa.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    if (exponent >= 0) {
        // A large exponent outruns the 15 mantissa digits: 1e20 has exponent 20 and is padded with
        // zeros to 21 integer digits.
        if (mantissa.size() < exponent + 1)
            mantissa += QString(exponent + 1 - mantissa.size(), u'0');
        d.intDigits = mantissa.left(exponent + 1);
        d.fracDigits = mantissa.mid(exponent + 1);
    } else {
        // A negative exponent puts -exponent-1 zeros before the mantissa: 0.05 has exponent -2,
        // giving fracDigits "05" after normalising.
        d.fracDigits = QString(-exponent - 1, u'0') + mantissa;
    }
    normalise(d);
    return d;
}

Decimal fromInteger(bool negative, quint64 magnitude) {
    Decimal d;
    // A zero magnitude never carries the sign, so no "-0" can come of it.
    d.negative = negative && magnitude != 0;
    d.intDigits = QString::number(magnitude);
    normalise(d);
    return d;
}

// Multiplies by 10^places.
void shift(Decimal& d, int places) {
    QString frac = d.fracDigits;
    if (frac.size() < places)
        frac += QString(places - frac.size(), u'0');
    d.intDigits += frac.left(places);
    d.fracDigits = frac.mid(places);
    normalise(d);
}

// Half away from zero: the sign is kept apart, so rounding the magnitude up is enough.
void round(Decimal& d, int places) {
    if (d.fracDigits.size() <= places)
        return;
    const bool up = d.fracDigits[places] >= u'5';
    d.fracDigits.truncate(places);
    if (up) {
        QString all = d.intDigits + d.fracDigits;
        qsizetype i = all.size() - 1;
        while (i >= 0 && all[i] == u'9') {
            all[i] = u'0';
            --i;
        }
        if (i >= 0)
            all[i] = QChar(all[i].unicode() + 1);
        else
            all.prepend(u'1');
        // fracDigits was truncated to exactly `places` digits, so the last `places` characters of
        // the carried string are the fraction again.
        d.intDigits = all.left(all.size() - places);
        d.fracDigits = all.right(places);
    }
    normalise(d);
    if (isZero(d))
        d.negative = false;
}

// A zero integer part is written as "0", so half shows as "0.5".
QString plain(const Decimal& d) {
    QString s = d.intDigits.isEmpty() ? QStringLiteral("0") : d.intDigits;
    if (!d.fracDigits.isEmpty())
        s += u'.' + d.fracDigits;
    return d.negative ? u'-' + s : s;
}

// ---- number formats ---------------------------------------------------------------------------

struct Token {
    // Zero is a '0' placeholder, which writes a digit even when none is left; Hash is '#', which
    // writes one only when a digit remains; Literal is text copied as it stands.
    enum Kind { Zero, Hash, Literal } kind;
    QString text;
};

// minDec counts fraction places up to the last '0', maxDec all of them: "0.0#" gives 1 and 2.
// empty turns false at the first token or at the decimal point.
struct Section {
    std::vector<Token> intTokens;  // everything before the decimal point
    std::vector<Token> fracTokens;
    bool grouping = false;
    bool percent = false;
    int minDec = 0;
    int maxDec = 0;
    bool hasPlaceholder = false;
    bool empty = true;
};

// Reads a quoted text or an escaped character starting at i; false when s[i] starts neither.
bool readLiteral(const QString& s, qsizetype& i, QString& out) {
    const QChar c = s[i];
    if (c == u'\\') {
        if (i + 1 < s.size())
            out = s[i + 1];
        i += 2;
        return true;
    }
    if (c == u'"' || c == u'\'') {
        const qsizetype end = s.indexOf(c, i + 1);
        const qsizetype stop = end < 0 ? s.size() : end;
        out = s.mid(i + 1, stop - i - 1);
        i = stop + 1;
        return true;
    }
    return false;
}

// Splits on ';' outside quotes and escapes, keeping the quoted text raw so that parseSection reads
// it again. "0.00;(0.00);\"zero\";\"none\"" gives four sections: positive, negative, zero and
// null.
QStringList splitSections(const QString& mask) {
    QStringList sections;
    QString current;
    for (qsizetype i = 0; i < mask.size();) {
        const qsizetype from = i;
        QString ignored;
        if (readLiteral(mask, i, ignored)) {
            current += mask.mid(from, std::min(i, mask.size()) - from);
            continue;
        }
        if (mask[i] == u';') {
            sections << current;
            current.clear();
        } else {
            current += mask[i];
        }
        ++i;
    }
    sections << current;
    return sections;
}

Section parseSection(const QString& s) {
    Section sec;
    bool inFrac = false;
    auto add = [&](Token t) {
        sec.empty = false;
        (inFrac ? sec.fracTokens : sec.intTokens).push_back(std::move(t));
    };
    for (qsizetype i = 0; i < s.size();) {
        QString literal;
        if (readLiteral(s, i, literal)) {
            add({Token::Literal, literal});
            continue;
        }
        const QChar c = s[i++];
        // Text in brackets is skipped and never shown.
        if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i);
            i = end < 0 ? s.size() : end + 1;
        } else if (c == u'0' || c == u'#') {
            sec.hasPlaceholder = true;
            if (inFrac) {
                ++sec.maxDec;
                if (c == u'0')
                    sec.minDec = sec.maxDec;
            }
            add({c == u'0' ? Token::Zero : Token::Hash, {}});
        } else if (c == u'.' && !inFrac) {
            inFrac = true;
            sec.empty = false;
        } else if (c == u',' && !inFrac && sec.hasPlaceholder) {
            sec.grouping = true;
        } else {
            if (c == u'%')
                sec.percent = true;
            add({Token::Literal, QString(c)});
        }
    }
    return sec;
}

// Text shown in place of a number when a section has no placeholder.
QString literalText(const Section& sec) {
    QString out;
    for (const auto* tokens : {&sec.intTokens, &sec.fracTokens})
        for (const Token& t : *tokens)
            if (t.kind == Token::Literal)
                out += t.text;
    return out;
}

// Fills the integer places from the right; the leftmost place takes every digit left over.
QString renderInteger(const Section& sec, const QString& digits) {
    QString out;
    int emitted = 0;
    qsizetype remaining = digits.size();
    auto put = [&](QChar c) {
        if (sec.grouping && emitted > 0 && emitted % 3 == 0)
            out.prepend(u',');
        out.prepend(c);
        ++emitted;
    };
    qsizetype leftmost = -1;
    for (qsizetype i = 0; i < qsizetype(sec.intTokens.size()); ++i)
        if (sec.intTokens[i].kind != Token::Literal) {
            leftmost = i;
            break;
        }
    // With no integer placeholder, as in ".00", the integer digits are still written, ending up to
    // the right of the integer part's literals.
    if (leftmost < 0)
        while (remaining > 0)
            put(digits[--remaining]);
    for (qsizetype i = qsizetype(sec.intTokens.size()) - 1; i >= 0; --i) {
        const Token& t = sec.intTokens[i];
        if (t.kind == Token::Literal) {
            out.prepend(t.text);
        } else if (i == leftmost) {
            // A zero integer part still shows one '0' when the leftmost place is a '0'
            // placeholder, so "#,##0" on zero gives "0".
            if (remaining == 0 && t.kind == Token::Zero)
                put(u'0');
            while (remaining > 0)
                put(digits[--remaining]);
        } else if (remaining > 0) {
            put(digits[--remaining]);
        } else if (t.kind == Token::Zero) {
            put(u'0');
        }
    }
    return out;
}

// The fraction is padded to minDec; rounding has already cut it to at most maxDec digits. The
// point is written only when a fraction digit follows: "0.0#" writes 2.5 as "2.5" and 2.57 as
// "2.57", while "#.##" writes 3 as "3".
QString render(const Section& sec, const Decimal& d) {
    QString frac = d.fracDigits;
    if (frac.size() < sec.minDec)
        frac += QString(sec.minDec - frac.size(), u'0');
    QString out = renderInteger(sec, d.intDigits);
    if (!frac.isEmpty())
        out += u'.';
    qsizetype k = 0;
    for (const Token& t : sec.fracTokens) {
        if (t.kind == Token::Literal)
            out += t.text;
        else if (k < frac.size())
            out += frac[k++];
    }
    return out;
}

bool isGeneral(const QString& mask) {
    const QString m = mask.trimmed();
    return m.isEmpty() || m.compare(QLatin1String("[general]"), Qt::CaseInsensitive) == 0;
}

// The mask "0.00;(0.00)" writes -1.234 as "(1.23)" through its own negative section, with no minus
// added; with the one-section mask "0.00" it becomes "-1.23". Each section rounds by its own
// maxDec.
QString formatDecimal(const Decimal& value, const QString& mask) {
    if (isGeneral(mask))
        return plain(value);
    std::vector<Section> sections;
    for (const QString& s : splitSections(mask))
        sections.push_back(parseSection(s));
    // splitSections always returns at least one section. A first section with no placeholder means
    // the value is shown plainly.
    if (!sections[0].hasPlaceholder)
        return plain(value);

    auto rounded = [](Decimal d, const Section& sec) {
        if (sec.percent)
            shift(d, 2);
        round(d, sec.maxDec);
        return d;
    };
    const bool ownNegative = value.negative && sections.size() > 1 && !sections[1].empty;
    const Section* sec = ownNegative ? &sections[1] : &sections[0];
    Decimal d = rounded(value, *sec);
    if (isZero(d)) {
        // Also a negative value that rounds to nothing: no "-0.00".
        if (sections.size() > 2 && !sections[2].empty)
            return sections[2].hasPlaceholder ? render(sections[2], Decimal{}) : literalText(sections[2]);
        // Without a zero section the first section renders an unsigned zero.
        sec = &sections[0];
        d = Decimal{};
    }
    if (!sec->hasPlaceholder)
        return literalText(*sec);
    const QString body = render(*sec, d);
    return d.negative && !ownNegative ? u'-' + body : body;
}

// The null text is the fourth section's literal text; its placeholders are ignored.
QString nullText(const QString& mask) {
    if (isGeneral(mask))
        return {};
    const QStringList sections = splitSections(mask);
    return sections.size() > 3 ? literalText(parseSection(sections[3])) : QString();
}

// ---- date formats -----------------------------------------------------------------------------

struct DateToken {
    QChar letter;  // y m d h s, 'n' for minutes, 0 for text
    int count = 0;
    QString text;
};

// Built once on first use and shared by every date rendering.
const QLocale& chinese() {
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

// Letters are matched in either case and a run of one letter becomes one token with its count:
// "yyyy-mm-dd" gives y4, '-', m2, '-', d2. Bracketed names are kept lowercased.
std::vector<DateToken> tokenizeDate(const QString& mask) {
    std::vector<DateToken> tokens;
    for (qsizetype i = 0; i < mask.size();) {
        QString literal;
        if (readLiteral(mask, i, literal)) {
            tokens.push_back({QChar(), 0, literal});
            continue;
        }
        const QChar c = mask[i].toLower();
        if (c == u'[') {
            const qsizetype end = mask.indexOf(u']', i);
            const qsizetype stop = end < 0 ? mask.size() : end;
            tokens.push_back({u'[', 0, mask.mid(i + 1, stop - i - 1).toLower()});
            i = stop + 1;
        } else if (QStringView(u"ymdhs").contains(c)) {
            qsizetype n = 1;
            while (i + n < mask.size() && mask[i + n].toLower() == c)
                ++n;
            tokens.push_back({c, int(n), {}});
            i += n;
        } else {
            tokens.push_back({QChar(), 0, QString(mask[i])});
            ++i;
        }
    }
    // "mm" is minutes right after an hour or right before seconds.
    for (size_t i = 0; i < tokens.size(); ++i) {
        DateToken& t = tokens[i];
        if (t.letter != u'm' || t.count > 2)
            continue;
        QChar before, after;
        for (size_t j = i; j-- > 0;)
            if (!tokens[j].letter.isNull()) {
                before = tokens[j].letter;
                break;
            }
        for (size_t j = i + 1; j < tokens.size(); ++j)
            if (!tokens[j].letter.isNull()) {
                after = tokens[j].letter;
                break;
            }
        // Only the nearest letter tokens on either side count, literals skipped: in "hh:mm" the h
        // before turns mm into minutes, while in "mm/dd" it stays the month. Runs of three or more
        // m always stay month names.
        if (before == u'h' || after == u's')
            t.letter = u'n';
    }
    return tokens;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// One letter writes the number unpadded, two or more pad it to two digits.
QString number(int n, int count) {
    return count >= 2 ? twoDigits(n) : QString::number(n);
}

QString renderDate(const QDateTime& v, const QString& mask) {
    const QDate date = v.date();
    const QTime time = v.time();
    QString out;
    for (const DateToken& t : tokenizeDate(mask)) {
        switch (t.letter.unicode()) {
        case 0:
            out += t.text;
            break;
        // An unknown bracketed name writes nothing.
        case u'[':
            if (t.text == u"shortdate" || t.text == u"date")
                out += chinese().toString(date, QLocale::ShortFormat);
            else if (t.text == u"longdate")
                out += chinese().toString(date, QLocale::LongFormat);
            else if (t.text == u"time")
                out += time.toString(QStringLiteral("HH:mm:ss"));
            break;
        case u'y':
            // Three or more y write a four-digit, zero-padded year; one or two write its last two
            // digits.
            out += t.count >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                                : twoDigits(date.year() % 100);
            break;
        case u'm':
            // Three m give the short month name, four or more the long one; days of the week
            // follow the same rule with d.
            if (t.count >= 3)
                out += chinese().monthName(date.month(), t.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                out += number(date.month(), t.count);
            break;
        case u'd':
            if (t.count >= 3)
                out += chinese().dayName(date.dayOfWeek(), t.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                out += number(date.day(), t.count);
            break;
        case u'h':
            out += number(time.hour(), t.count);
            break;
        case u'n':
            out += number(time.minute(), t.count);
            break;
        case u's':
            out += number(time.second(), t.count);
            break;
        }
    }
    return out;
}

}  // namespace

QString formatNumber(double value, const QString& mask) {
    // NaN and infinity format as empty text.
    if (!std::isfinite(value))
        return {};
    return formatDecimal(fromDouble(value), mask);
}

double roundDecimals(double value, int places) {
    // From 1e15 on, the 15 significant digits of fromDouble leave no fraction digits to round, so
    // the value comes back unchanged.
    if (!std::isfinite(value) || places < 0 || std::abs(value) >= 1e15)
        return value;
    // A value that is already the double nearest to a number of so many decimals is asked
    // without text: an import asks it of every value it reads.
    if (places <= 15) {
        const double scale = powerOfTen(places);
        const double scaled = std::round(value * scale);
        // 1.25 at 2 places scales to 125 and back to 1.25, so it is returned as it is. 2.675
        // scales to 267.49999…, rounds to 267 and gives 2.67, which differs, so the digit path
        // returns 2.68. The 9e15 bound keeps the scaled value an integer that a double holds
        // exactly.
        if (std::abs(scaled) < 9e15 && scaled / scale == value)
            return value;
    }
    Decimal d = fromDouble(value);
    round(d, places);
    return plain(d).toDouble();
}

QString formatDate(const QDateTime& value, const QString& mask) {
    if (!value.isValid())
        return {};
    // A general mask falls back to the full date and time.
    return renderDate(value, isGeneral(mask) ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : mask);
}

QString formatDate(const QDate& value, const QString& mask) {
    if (!value.isValid())
        return {};
    return renderDate(QDateTime(value, QTime(0, 0)), isGeneral(mask) ? QStringLiteral("yyyy-mm-dd") : mask);
}

QString formatTime(const QTime& value, const QString& mask) {
    if (!value.isValid())
        return {};
    // A time alone stands on the toolkit's day zero.
    return renderDate(QDateTime(QDate(1900, 1, 1), value), isGeneral(mask) ? QStringLiteral("hh:mm:ss") : mask);
}

QString format(const QVariant& value, const QString& mask) {
    // A null value of any type shows the mask's null section.
    if (value.isNull())
        return nullText(mask);
    switch (value.typeId()) {
    case QMetaType::Bool:
        // A bool formats as the integer 1 or 0.
        return formatDecimal(fromInteger(false, value.toBool() ? 1 : 0), mask);
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qint64 n = value.toLongLong();
        // The magnitude is taken in unsigned arithmetic, so the smallest qint64 gives
        // 9223372036854775808 without overflow.
        const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
        return formatDecimal(fromInteger(n < 0, magnitude), mask);
    }
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return formatDecimal(fromInteger(false, value.toULongLong()), mask);
    case QMetaType::Float:
    case QMetaType::Double:
        return formatNumber(value.toDouble(), mask);
    case QMetaType::QDate:
        return formatDate(value.toDate(), mask);
    case QMetaType::QDateTime:
        return formatDate(value.toDateTime(), mask);
    case QMetaType::QTime:
        return formatTime(value.toTime(), mask);
    default:
        // Any other type is shown by its own conversion, without the mask.
        return value.toString();
    }
}

}  // namespace text
