#pragma once
#include <QString>
#include <QVariant>
#include <memory>

namespace grid {

// What an expression can ask of the grid it is evaluated in.
class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;
    // The value of a column (or computed column) by name in the row being evaluated;
    // an invalid QVariant when there is no such column.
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
class Expression {
public:
    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // False and error() naming the place when the text does not parse.
    static Expression parse(const QString& text);
    bool valid() const;
    QString error() const;
    QString text() const;
    bool empty() const;

    // Numbers come back as double or qlonglong, texts as QString, dates as QDate/QDateTime;
    // an evaluation error gives an invalid QVariant.
    QVariant evaluate(const ExpressionContext& ctx) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> d_;
};

}  // namespace grid
