/*
 * Turns what a user typed for one query field into an SQL term with a readable description, or
 * into a refusal naming the box at fault (1 for the from box, 2 for the to box) and a message.
 * editorFor and pickerFor choose the input editor for a kind code. numberLiteral, parseDate,
 * parseDay, timeOfDay and monthDay check and normalise the input. singleValue and range build
 * terms for one value or for a from/to pair, and choice, numberList, barcodeList and codeList
 * build the list conditions. Typed text reaches a term either as a checked number or through
 * pairQuoted.
 */
#include "query/Conditions.h"

#include "platform/text/Number.h"
#include "shared/f_new.h"

#include <QRegularExpression>
#include <QTime>

namespace query {
namespace {

// The same operator appears in both the term and its description.
QString op(bool negated) { return negated ? QStringLiteral("!=") : QStringLiteral("="); }

Checked write(const QString& term, const QString& description) {
    Checked c;
    c.result = Checked::Result::Write;
    c.condition = {term, description};
    return c;
}

Checked refuse(int box, const QString& message) {
    Checked c;
    c.result = Checked::Result::Refuse;
    c.box = box;
    c.message = message;
    return c;
}

// Column >= from and column < to (the span), or its complement in parentheses, so that the
// complement stays one condition between the assembly's " and ".
QString span(const QString& column, const QString& from, const QString& to, bool negated) {
    // Plain: "c>=a and c<b". Negated: "(c<a or c>=b)".
    if (negated)
        return QLatin1Char('(') + column + QLatin1Char('<') + from + QStringLiteral(" or ") + column +
               QStringLiteral(">=") + to + QLatin1Char(')');
    return column + QStringLiteral(">=") + from + QStringLiteral(" and ") + column + QLatin1Char('<') + to;
}

// "8:00" and "08:00" as "08:00"; empty when the text is no time of day.
QString timeOfDay(const QString& text) {
    // "8:5" does not match, because minutes need two digits. "24:00" matches, but QTime rejects
    // it, so it gives empty.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return {};
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt());
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

// "12-1" and "12-01" as "12-01"; any day that some year has (02-29 included).
QString monthDay(const QString& text) {
    // Year 2000 is a leap year, so "2-29" passes. "13-1" makes an invalid QDate and gives empty.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})-(\\d{1,2})$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return {};
    const QDate d(2000, m.captured(1).toInt(), m.captured(2).toInt());
    return d.isValid() ? d.toString(QStringLiteral("MM-dd")) : QString();
}

const QString kNotNumber = QStringLiteral("请输入数字。");
const QString kNotDay =
    QStringLiteral("日期不对，请按“年-月-日”输入，如 05-07-21；要加时间时空一格再输入“时:分”，如 05-07-21 10:30。");

}  // namespace

Editor editorFor(int k) {
    switch (k) {
    case kind::Number:
    case kind::MonthDay:
    case kind::Day:
    case kind::Time: return Editor::Range;
    case kind::Contains:
    case kind::StartsWith: return Editor::Text;
    case kind::Sex:
    case kind::Flag:
    case kind::Flag2: return Editor::Choice;
    case kind::NumberList:
    case kind::BarcodeList: return Editor::List;
    // Any other kind gets Picker when pickerFor names a picker, and None otherwise.
    default: return pickerFor(k).isEmpty() ? Editor::None : Editor::Picker;
    }
}

// A code not listed here returns empty, which editorFor turns into Editor::None.
QString pickerFor(int k) {
    switch (k) {
    case 5: return QStringLiteral("dw_bm_0");
    case 6: return QStringLiteral("dw_gz_0");
    case 7: return QStringLiteral("dw_zl_0");
    case 8: return QStringLiteral("d_crfs_0");
    case 9: return QStringLiteral("dw_fs_0");
    case 10: return QStringLiteral("dw_gw_0");
    case 11: return QStringLiteral("dw_xz_0");
    case 12: return QStringLiteral("dw_yg_0");
    case 13: return QStringLiteral("dw_dl_0");
    case 14: return QStringLiteral("dw_xl_0");
    case 15: return QStringLiteral("dw_0l_0");
    case 17: return QStringLiteral("dw_hs_0");
    case 18: return QStringLiteral("dw_kh_0");
    case 23: return QStringLiteral("dw_hsl_0");
    case 26: return QStringLiteral("dw_hl_0");
    case 27: return QStringLiteral("dw_sn_0");
    default: return {};
    }
}

std::optional<QString> numberLiteral(const QString& typed) {
    // The text is trimmed, and a leading plus sign is removed: " +7 " becomes "7". text::isNumber
    // decides what counts as a number.
    QString t = typed.trimmed();
    if (!text::isNumber(t))
        return std::nullopt;
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    return t;
}

QDate parseDate(const QString& dayPart) {
    // The separated form needs two or four year digits and the same separator both times, through
    // the backreference \2; mixing "-" with "/" fails. The compact form needs exactly eight
    // digits.
    static const QRegularExpression separated(QStringLiteral("^(\\d{2}|\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    int y = 0, m = 0, d = 0;
    QString year;
    if (const auto s = separated.match(dayPart); s.hasMatch()) {
        year = s.captured(1);
        m = s.captured(3).toInt();
        d = s.captured(4).toInt();
    } else if (const auto c = compact.match(dayPart); c.hasMatch()) {
        year = c.captured(1);
        m = c.captured(2).toInt();
        d = c.captured(3).toInt();
    } else {
        return {};
    }
    y = year.toInt();
    // Two-digit years pivot at 50: "49" becomes 2049 and "50" becomes 1950.
    if (year.size() == 2)
        y += y < 50 ? 2000 : 1900;
    // A four-digit year below 1000, such as "0999", is refused.
    if (y < 1000)
        return {};
    // A month or day out of range makes an invalid QDate, which parseDay turns into nullopt.
    return QDate(y, m, d);
}

std::optional<TypedDay> parseDay(const QString& typed) {
    const QString text = typed.trimmed();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString dayPart = blank < 0 ? text : text.left(blank);
    // The blank and at most five characters after it; what follows them is dropped.
    const QString suffix = blank < 0 ? QString() : text.mid(blank + 1, 5).trimmed();
    TypedDay day;
    day.date = parseDate(dayPart);
    if (!day.date.isValid())
        return std::nullopt;
    // A suffix that is not a time of day refuses the whole entry, including a valid day.
    if (!suffix.isEmpty()) {
        day.time = timeOfDay(suffix);
        if (day.time.isEmpty())
            return std::nullopt;
    }
    // The day part stays as typed while the time is normalised; "8:05" is shown as "08:05".
    day.boxText = day.time.isEmpty() ? dayPart : dayPart + QLatin1Char(' ') + day.time;
    return day;
}

QString TypedDay::from() const {
    // The form is yyyyMMdd, with " HH:mm" added when a time was given.
    const QString d = date.toString(QStringLiteral("yyyyMMdd"));
    return time.isEmpty() ? d : d + QLatin1Char(' ') + time;
}

QString TypedDay::dayAfter() const { return date.addDays(1).toString(QStringLiteral("yyyyMMdd")); }

// Without a time the end is the following day, so the exclusive span still covers the whole last
// day. With a time, it is that exact moment.
QString TypedDay::until() const { return time.isEmpty() ? dayAfter() : from(); }

Checked singleValue(int k, const Field& f, const QString& value, bool negated) {
    // An empty value returns a default Checked with no term.
    if (value.isEmpty())
        return {};
    const QString describe = f.caption + op(negated);
    switch (k) {
    case kind::Number: {
        const auto n = numberLiteral(value);
        if (!n)
            return refuse(1, kNotNumber);
        return write(f.column + op(negated) + *n, describe + *n);
    }
    case kind::Contains:
    case kind::StartsWith: {
        // Contains wraps the value as %value%; StartsWith appends only %.
        const QString pattern = k == kind::Contains ? QLatin1Char('%') + value + QLatin1Char('%') : value + QLatin1Char('%');
        const QString like = negated ? QStringLiteral(" not like ") : QStringLiteral(" like ");
        return write(f.column + like + pairQuoted(pattern), describe + value);
    }
    case kind::Day: {
        const auto d = parseDay(value);
        if (!d)
            return refuse(1, kNotDay);
        // One day spans from its start up to, but not including, the next day. fromText holds the
        // box text as parseDay normalised it.
        Checked c = write(span(f.column, pairQuoted(d->from()), pairQuoted(d->dayAfter()), negated), describe + d->boxText);
        c.fromText = d->boxText;
        return c;
    }
    default: return {};
    }
}

Checked range(int k, const Field& f, const QString& from, const QString& to, bool negated) {
    // Both ends are needed; if either is empty, the result has no term.
    if (from.isEmpty() || to.isEmpty())
        return {};
    const QString describe = f.caption + op(negated);
    switch (k) {
    case kind::Number: {
        const auto a = numberLiteral(from);
        if (!a)
            return refuse(1, kNotNumber);
        const auto b = numberLiteral(to);
        if (!b)
            return refuse(2, kNotNumber);
        // Number ranges include both ends, unlike span's exclusive end; the negated form is "(c<a
        // or c>b)".
        const QString term =
            negated ? QLatin1Char('(') + f.column + QLatin1Char('<') + *a + QStringLiteral(" or ") + f.column +
                          QLatin1Char('>') + *b + QLatin1Char(')')
                    : f.column + QStringLiteral(">=") + *a + QStringLiteral(" and ") + f.column + QStringLiteral("<=") + *b;
        return write(term, describe + *a + QLatin1Char(',') + *b);
    }
    case kind::Day: {
        const auto a = parseDay(from);
        if (!a)
            return refuse(1, kNotDay);
        const auto b = parseDay(to);
        if (!b)
            return refuse(2, kNotDay);
        // With no times given, the span runs from day a up to the day after b, so all of day b is
        // included.
        Checked c = write(span(f.column, pairQuoted(a->from()), pairQuoted(b->until()), negated),
                          describe + a->boxText + QLatin1Char(',') + b->boxText);
        c.fromText = a->boxText;
        c.toText = b->boxText;
        return c;
    }
    case kind::Time:
    case kind::MonthDay: {
        const bool time = k == kind::Time;
        const QString a = time ? timeOfDay(from.trimmed()) : monthDay(from.trimmed());
        const QString b = time ? timeOfDay(to.trimmed()) : monthDay(to.trimmed());
        const QString form = time ? QStringLiteral("时间不对，请按“时:分”输入，从 00:00 到 23:59。")
                                  : QStringLiteral("月日不对，请按“月-日”输入，从 01-01 到 12-31。");
        if (a.isEmpty())
            return refuse(1, form);
        if (b.isEmpty())
            return refuse(2, form);
        // Both texts have a fixed width, so string order matches time order: "08:00" < "10:30",
        // although "8:00" > "10:30" would hold.
        if (a > b)
            return refuse(1, time ? QStringLiteral("起始时间不能晚于结束时间。") : QStringLiteral("起始月日不能晚于结束月日。"));
        // Here the upper bound is exclusive, as span makes it.
        Checked c = write(span(f.column, pairQuoted(a), pairQuoted(b), negated), describe + a + QLatin1Char(',') + b);
        c.fromText = a;
        c.toText = b;
        return c;
    }
    default: return {};
    }
}

Condition choice(const Field& f, int value) {
    // The value is not checked. The description adds the digit to the caption with no "=" between
    // them.
    const QString digit = QString::number(value);
    return {f.column + QLatin1Char('=') + digit, f.caption + digit};
}

Condition numberList(const Field& f, const QString& text, bool negated, QStringList* dropped) {
    QString joined = text;
    // "\r\n" is replaced first, so a Windows line break becomes one comma, not two.
    joined.replace(QLatin1String("\r\n"), QLatin1String(","));
    joined.replace(QLatin1Char('\n'), QLatin1Char(','));
    joined.replace(QLatin1Char('\r'), QLatin1Char(','));
    QStringList numbers;
    // Blank entries, such as the one between ",,", are skipped silently. Other non-numbers are
    // reported only when dropped is given.
    for (const QString& entry : joined.split(QLatin1Char(','))) {
        if (const auto n = numberLiteral(entry))
            numbers << *n;
        else if (dropped && !entry.trimmed().isEmpty())
            *dropped << entry.trimmed();
    }
    // When no entry is a valid number, the Condition is left empty.
    if (numbers.isEmpty())
        return {};
    const QString list = numbers.join(QLatin1Char(','));
    return {f.column + (negated ? QStringLiteral(" not in (") : QStringLiteral(" in (")) + list + QLatin1Char(')'),
            f.caption + op(negated) + list};
}

Condition barcodeList(const Field& f, const QStringList& barcodes, bool negated) {
    if (barcodes.isEmpty())
        return {};
    QStringList literals;
    for (const QString& b : barcodes)
        literals << pairQuoted(b);
    // The description shows the list as the term holds it, between its outer quoting pairs.
    const QString quoted = literals.join(QLatin1Char(','));
    return {f.column + (negated ? QStringLiteral(" not in (") : QStringLiteral(" in (")) + quoted + QLatin1Char(')'),
            f.caption + op(negated) + quoted.mid(2, quoted.size() - 4)};
}

Condition codeList(const Field& f, const QList<qint64>& codes, bool negated) {
    if (codes.isEmpty())
        return {};
    QStringList list;
    for (qint64 c : codes)
        list << QString::number(c);
    // The codes are joined in the order given; duplicates are kept.
    const QString joined = list.join(QLatin1Char(','));
    return {f.column + (negated ? QStringLiteral(" not in (") : QStringLiteral(" in (")) + joined + QLatin1Char(')'),
            f.caption + op(negated) + joined};
}

}  // namespace query
