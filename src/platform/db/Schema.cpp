/*
 * Turns the built-in schema script into tables and column types, and splits scripts into
 * statements. parse reads the DDL line by line, tracking the table between its "create table" line
 * and the closing ")" line. Column lines go through parseColumn, and a "primary key" line marks
 * the columns already read. Names are stored and looked up in lower case.
 */
#include "platform/db/Schema.h"

#include <QFile>
#include <QRegularExpression>

namespace db {
namespace {

// Expects a quoted name, a type word, an optional (length[, scale]) and a remainder: "amount"
// numeric(12, 2) not null gives Decimal, 12, 2 and notNull. A line that does not match yields an
// empty name, which parse skips.
Schema::Column parseColumn(const QString& line) {
    static const QRegularExpression re(
        QStringLiteral(R"re(^"([^"]+)"\s+([a-z]+)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?(.*)$)re"),
        QRegularExpression::CaseInsensitiveOption);
    Schema::Column c;
    const auto m = re.match(line);
    if (!m.hasMatch())
        return c;
    c.name = m.captured(1).toLower();
    const QString type = m.captured(2).toLower();
    // Absent groups read as 0.
    c.length = m.captured(3).toInt();
    c.scale = m.captured(4).toInt();
    // An unlisted type word stays Unknown. Only letters are read, so "double precision" is
    // Decimal.
    if (type == "smallint" || type == "integer" || type == "int" || type == "bigint")
        c.type = Schema::Type::Integer;
    else if (type == "numeric" || type == "decimal" || type == "real" || type == "double")
        c.type = Schema::Type::Decimal;
    else if (type == "varchar" || type == "char" || type == "text")
        c.type = Schema::Type::Text;
    else if (type == "date")
        c.type = Schema::Type::Date;
    else if (type == "timestamp" || type == "datetime")
        c.type = Schema::Type::DateTime;
    else if (type == "time")
        c.type = Schema::Type::Time;
    c.notNull = m.captured(5).contains(QStringLiteral("not null"), Qt::CaseInsensitive);
    return c;
}

}  // namespace

Schema Schema::parse(const QString& ddl) {
    Schema s;
    static const QRegularExpression create(QStringLiteral(R"(^\s*create\s+table\s+([A-Za-z_][\w#]*)\s*\()"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression key(QStringLiteral(R"(^\s*primary\s+key\s*\((.*)\))"),
                                        QRegularExpression::CaseInsensitiveOption);
    Table* current = nullptr;
    for (QString line : ddl.split('\n')) {
        // Text after "--" is dropped first, so a trailing comment never reaches the patterns
        // below.
        const int comment = line.indexOf(QStringLiteral("--"));
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (auto m = create.match(line); m.hasMatch()) {
            const QString name = m.captured(1).toLower();
            s.order_ << name;
            // order_ keeps the script's table order for tables() and tableArray().
            current = &s.tables_[name];
            current->name = name;
            continue;
        }
        if (!current)
            continue;
        // Closes the table; lines until the next create are skipped.
        if (line.startsWith(')')) {
            current = nullptr;
            continue;
        }
        // Marks only columns read before this line; key lists the names either way.
        if (auto m = key.match(line); m.hasMatch()) {
            for (QString k : m.captured(1).split(',')) {
                k = k.trimmed().remove('"').toLower();
                current->key << k;
                for (auto& c : current->columns)
                    if (c.name == k)
                        c.key = true;
            }
            continue;
        }
        if (line.endsWith(','))
            line.chop(1);
        Column c = parseColumn(line);
        if (c.name.isEmpty())
            continue;
        // The first table declaring a name sets the type that typeOf(column) returns.
        if (!s.anyColumn_.contains(c.name))
            s.anyColumn_.insert(c.name, c.type);
        current->columns << c;
    }
    return s;
}

namespace {

// Empty when the resource cannot be opened, which gives no tables and no statements.
QString resourceText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

QString Schema::builtinScript() { return resourceText(QStringLiteral(":/db/schema.sql")); }

QString Schema::demoScript() { return resourceText(QStringLiteral(":/db/demo.sql")); }

QStringList Schema::statements(const QString& script) {
    // A ";" ends a statement only when just blanks follow it on its line.
    static const QRegularExpression end(QStringLiteral(";\\s*(\\n|$)"));
    QStringList out;
    for (const QString& raw : script.split(end)) {
        QStringList lines;
        // Drops whole "--" lines; a comment after code stays.
        for (const QString& l : raw.split('\n'))
            if (!l.trimmed().startsWith(QLatin1String("--")))
                lines << l;
        const QString st = lines.join('\n').trimmed();
        if (!st.isEmpty())
            out << st;
    }
    return out;
}

const Schema& Schema::builtin() {
    // Parsed on the first call only; the static keeps pointers from table() and column() valid.
    static const Schema s = parse(builtinScript());
    return s;
}

const Schema::Table* Schema::table(const QString& name) const {
    auto it = tables_.constFind(name.toLower());
    return it == tables_.constEnd() ? nullptr : &*it;
}

const Schema::Column* Schema::column(const QString& tableName, const QString& columnName) const {
    const Table* t = table(tableName);
    if (!t)
        return nullptr;
    const QString c = columnName.toLower();
    for (const auto& col : t->columns)
        if (col.name == c)
            return &col;
    return nullptr;
}

Schema::Type Schema::typeOf(const QString& columnName) const {
    return anyColumn_.value(columnName.toLower(), Type::Unknown);
}

Schema::Type Schema::typeOf(const QString& tableName, const QString& columnName) const {
    const Column* c = column(tableName, columnName);
    return c ? c->type : Type::Unknown;
}

}  // namespace db
