#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

namespace db {

// Column types of the store's tables, read from the schema script (db/schema.sql), so that the
// statement translation knows which "+" joins texts and which literals stand for dates.
class Schema {
public:
    enum class Type { Unknown, Integer, Decimal, Text, Date, DateTime, Time };
    struct Column {
        QString name;
        Type type = Type::Unknown;
        int length = 0;  // bytes of a text column, precision of a decimal one
        int scale = 0;
        bool key = false;
        bool notNull = false;
    };
    struct Table {
        QString name;
        QList<Column> columns;
        QStringList key;
    };

    // Parses "create table NAME ( "col" TYPE [not null], ..., primary key (...) );" statements.
    static Schema parse(const QString& ddl);
    // The schema compiled into the program.
    static const Schema& builtin();
    static QString builtinScript();
    // The demo store's data compiled into the program (db/demo.sql).
    static QString demoScript();
    // The statements of a script: separated by ";" at a line end, comment lines left out.
    static QStringList statements(const QString& script);

    const Table* table(const QString& name) const;
    const Column* column(const QString& table, const QString& column) const;
    // The type of a column of that name in whichever table has it first; Unknown when none.
    Type typeOf(const QString& column) const;
    Type typeOf(const QString& table, const QString& column) const;
    QStringList tables() const { return order_; }
    // The table names as an array literal, to bind for a PostgreSQL text[] parameter.
    QString tableArray() const { return QLatin1Char('{') + order_.join(QLatin1Char(',')) + QLatin1Char('}'); }

private:
    QHash<QString, Table> tables_;
    QHash<QString, Type> anyColumn_;
    QStringList order_;
};

}  // namespace db
