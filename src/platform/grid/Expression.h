#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace grid {

// What an expression can ask of the grid it is evaluated in.
class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;
    // The value of a column (or computed column) by name in the row being evaluated;
    // an invalid QVariant when there is no such column. Names come in lower case.
    virtual QVariant column(const QString& name) const = 0;
    // 1-based row being evaluated (GetRow()); 0 outside the detail band.
    virtual long long row() const = 0;
    virtual long long rowCount() const = 0;
    // The value of a column in another row (1-based), for aggregates over all rows.
    virtual QVariant columnAt(const QString& name, long long row) const = 0;
    virtual int page() const { return 1; }
    virtual int pageCount() const { return 1; }
};

// An expression of the grid definitions, parsed once and evaluated per row:
// if(), case(x when v then r ... else r), RGB(), Mod(), GetRow(), mid(), sign(), today(), page(),
// pageCount(), count/sum/avg(col for all), + on numbers and texts, - * /, comparisons
// = <> < <= > >=, and, or, not, literals ('text', "text", numbers) and column references.
// Also now(), max/min(x for all), string(x[, format]), number(), integer(), len(), trim(), abs(),
// round(x[, places]), truncate(x[, places]), isnull(), left(), right(), pos(s, t[, start]).
// Function names and keywords ignore case; text functions count characters.
// A null column makes arithmetic null, a comparison false and a condition false; count() counts
// the rows where its operand is not null, sum() of no rows is 0, avg/max/min of no rows null.
class Expression {
public:
    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    // Copies share the parsed form.
    Expression(const Expression&);
    Expression& operator=(const Expression&);

    // False and error() naming the place when the text does not parse.
    static Expression parse(const QString& text);
    bool valid() const;
    // "position 12: missing ')' for the '(' at position 3"
    QString error() const;
    // 1-based character position of the parse error; 0 when there is none.
    int errorPosition() const;
    QString text() const;
    // No expression at all: never parsed, or blank text (which parse() reports as an error).
    bool empty() const;

    // The columns the expression reads, in lower case, in order of first use.
    QStringList columns() const;
    // Holds count/sum/avg/max/min(... for all): its value depends on every row.
    bool hasAggregate() const;
    // Depends on nothing at all, like "RGB(255,0,0)": evaluate once.
    bool constant() const;

    // Numbers come back as double or qlonglong, conditions as bool, texts as QString, dates as
    // QDate/QDateTime; null as an invalid QVariant;
    // an evaluation error gives an invalid QVariant.
    QVariant evaluate(const ExpressionContext& ctx) const;
    // The same, and on an evaluation error its message with the position ("position 5: division
    // by zero"); *error is emptied otherwise.
    QVariant evaluate(const ExpressionContext& ctx, QString* error) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> d_;
};

}  // namespace grid
