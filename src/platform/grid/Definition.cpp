/*
 * Helpers for a grid definition: compiling and evaluating its dynamic expressions, converting its
 * enum kinds to lowercase names and back, looking up a code table's display text, giving a
 * column's initial value, finding columns and objects by name, and quoting text with tilde
 * escapes. Each name-to-kind function tries the names the matching kind-to-name function gives,
 * ignoring case, so the two round-trip. On no match they return false and leave `out` as it was.
 */
#include "platform/grid/Definition.h"

#include "platform/grid/Expression.h"

#include <QDate>
#include <QRegularExpression>

namespace grid {

QVariant Dynamic::evaluate(const ExpressionContext& ctx) const {
    // Nothing compiled (empty text) and a failed parse both give a null value.
    if (!compiled || !compiled->valid())
        return {};
    return compiled->evaluate(ctx);
}

bool Dynamic::make(const QString& text, Dynamic& out, QString* error) {
    // The result is built apart and moved into `out` only on success, so a failed parse leaves
    // `out` untouched and only fills `error` when one is passed.
    Dynamic d;
    d.text = text;
    if (!d.isEmpty()) {
        auto e = std::make_shared<Expression>(Expression::parse(text));
        if (!e->valid()) {
            if (error)
                *error = e->error();
            return false;
        }
        d.compiled = std::move(e);
    }
    out = std::move(d);
    return true;
}

QString EditStyle::kindName(Kind k) {
    switch (k) {
    case Edit: return QStringLiteral("edit");
    case Mask: return QStringLiteral("mask");
    case CodeTable: return QStringLiteral("codetable");
    case CheckBox: return QStringLiteral("checkbox");
    case DropDown: return QStringLiteral("dropdown");
    }
    return {};
}

bool EditStyle::kindFromName(const QString& name, Kind& out) {
    for (Kind k : {Edit, Mask, CodeTable, CheckBox, DropDown}) {
        if (name.compare(kindName(k), Qt::CaseInsensitive) == 0) {
            out = k;
            return true;
        }
    }
    return false;
}

QString EditStyle::displayOf(const QVariant& data, const QString& plain) const {
    // A drop-down without values shows the plain text as it is.
    if (kind == CodeTable || (kind == DropDown && !values.isEmpty())) {
        for (const Entry& e : values) {
            // A null value matches only an entry whose data is null too. With plain "" an entry
            // holding an empty, non-null string is skipped, so null and empty can show
            // differently. The first matching entry wins.
            if (e.data.toString() == plain && !(data.isNull() && !e.data.isNull()))
                return e.display;
        }
    }
    return plain;
}

bool Column::isTableColumn() const {
    // A plain identifier such as "emp_id" or "qty#2" counts as a table column; a name such as
    // "a.b" or "upper(x)" does not.
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_#]*$)"));
    return plain.match(dbName).hasMatch();
}

QVariant Column::initialFor() const {
    switch (initial) {
    case Initial::None: return {};
    // Text columns start as an empty string, other types as null.
    case Initial::Empty: return type.isText() ? QVariant(QString()) : QVariant();
    case Initial::Today:
        if (type.kind() == ColumnType::Date)
            return QDate::currentDate();
        if (type.kind() == ColumnType::DateTime)
            return QDateTime(QDate::currentDate(), QTime(0, 0));
        return {};
    case Initial::Value: {
        QVariant v;
        // A stored initial value that the column type cannot take gives null rather than failing.
        return type.fromValue(initialValue, v) ? v : QVariant();
    }
    }
    return {};
}

QString bandName(Band b) {
    switch (b) {
    case Band::Header: return QStringLiteral("header");
    case Band::Detail: return QStringLiteral("detail");
    case Band::Summary: return QStringLiteral("summary");
    case Band::Footer: return QStringLiteral("footer");
    }
    return {};
}

bool bandFromName(const QString& name, Band& out) {
    for (Band b : {Band::Header, Band::Detail, Band::Summary, Band::Footer}) {
        if (name.compare(bandName(b), Qt::CaseInsensitive) == 0) {
            out = b;
            return true;
        }
    }
    return false;
}

QString GridObject::kindName(Kind k) {
    switch (k) {
    case Text: return QStringLiteral("text");
    case Compute: return QStringLiteral("compute");
    case Bitmap: return QStringLiteral("bitmap");
    case Line: return QStringLiteral("line");
    case Report: return QStringLiteral("report");
    }
    return {};
}

bool GridObject::kindFromName(const QString& name, Kind& out) {
    for (Kind k : {Text, Compute, Bitmap, Line, Report}) {
        if (name.compare(kindName(k), Qt::CaseInsensitive) == 0) {
            out = k;
            return true;
        }
    }
    return false;
}

QString Argument::typeName(Type t) {
    switch (t) {
    case Number: return QStringLiteral("number");
    case String: return QStringLiteral("string");
    case Date: return QStringLiteral("date");
    case DateTime: return QStringLiteral("datetime");
    }
    return {};
}

bool Argument::typeFromName(const QString& name, Type& out) {
    for (Type t : {Number, String, Date, DateTime}) {
        if (name.compare(typeName(t), Qt::CaseInsensitive) == 0) {
            out = t;
            return true;
        }
    }
    return false;
}

int Definition::columnIndex(const QString& name) const {
    // "#3" names the third column, giving index 2. "#0", a number past the last column, or a
    // non-number after '#' gives -1.
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        return ok && n >= 1 && n <= columns.size() ? n - 1 : -1;
    }
    // An exact match is tried over all columns before any case-insensitive one, so "Name" finds a
    // column "Name" even when an earlier column is "NAME".
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return i;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Definition::objectIndex(const QString& name) const {
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].name == name)
            return i;
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Definition::keyColumns() const {
    QStringList keys;
    for (const Column& c : columns)
        if (c.key)
            keys << c.name;
    return keys;
}

QString Definition::quote(const QString& value, QChar quoteChar) {
    QString out;
    out.reserve(value.size() + 2);
    out += quoteChar;
    for (QChar c : value) {
        // A tilde, ' or " is prefixed by a tilde and then kept, so a'b becomes 'a~'b' with
        // quoteChar '.
        if (c == QLatin1Char('~') || c == QLatin1Char('\'') || c == QLatin1Char('"'))
            out += QLatin1Char('~');
        // Tab, newline and carriage return are written as ~t, ~n and ~r, so the quoted text stays
        // on one line.
        if (c == QLatin1Char('\t'))
            out += QStringLiteral("~t");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("~n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("~r");
        else
            out += c;
    }
    out += quoteChar;
    return out;
}

}  // namespace grid
