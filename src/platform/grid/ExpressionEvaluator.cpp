/*
 * Walks a parsed Tree recursively, with each node yielding a Value. Errors travel as Values of
 * kind Error and are returned as soon as any operand produces one. Nulls mostly propagate:
 * arithmetic gives null, and comparisons and conditions give false. Comparisons rely on one
 * ordering routine that mixes numbers, texts and dates, and arithmetic stays in 64-bit integers
 * until a division or an overflow forces double. Aggregates re-evaluate their operand once per row
 * through a RowContext that wraps the caller's context.
 */
#include "platform/grid/Expression.h"
#include "platform/grid/ExpressionTree.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>
#include <cmath>
#include <limits>

namespace grid::expr {
namespace {

// Unknown marks a null side and makes a comparison false; Incomparable marks mismatched kinds and
// becomes an error.
enum class Order { Less, Equal, Greater, Unknown, Incomparable };

template <typename T>
Order orderOf(const T& x, const T& y) {
    // Only operator< is needed: two values where neither is less count as Equal.
    return x < y ? Order::Less : (y < x ? Order::Greater : Order::Equal);
}

// Bool counts as 0 or 1 and text goes through parseNumber. Dates, times, null and errors are not
// numeric.
bool numeric(const Value& v, Value& out) {
    switch (v.kind) {
    case Kind::Int:
    case Kind::Real: out = v; return true;
    case Kind::Bool: out = Value::integer(v.b ? 1 : 0); return true;
    case Kind::Text: return parseNumber(v.s, out);
    default: return false;
    }
}

// Amounts are doubles here; a sum that is a cent on paper must still equal that cent.
Order orderNumbers(const Value& a, const Value& b) {
    // Two integers compare exactly, because converting values beyond 2^53 to double could make
    // distinct integers equal.
    if (a.kind == Kind::Int && b.kind == Kind::Int)
        return orderOf(a.i, b.i);
    const double x = a.number();
    const double y = b.number();
    if (std::isnan(x) || std::isnan(y))
        return Order::Incomparable;
    // The tolerance is relative, with a floor of 1.0. For x = 0.1+0.2 (0.30000000000000004) and y
    // = 0.3, the difference of about 5.6e-17 is below 1e-12, so they are Equal. For values near
    // 1e6 the allowed gap grows to 1e-6.
    const double tolerance = 1e-12 * std::max({1.0, std::abs(x), std::abs(y)});
    if (std::abs(x - y) <= tolerance)
        return Order::Equal;
    return x < y ? Order::Less : Order::Greater;
}

bool isTemporal(Kind k) {
    return k == Kind::Date || k == Kind::DateTime || k == Kind::Time;
}

Order order(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull())
        return Order::Unknown;
    const bool aText = a.kind == Kind::Text;
    const bool bText = b.kind == Kind::Text;
    if (aText && bText) {
        // QString::compare is case-sensitive and orders by UTF-16 code unit, so "B" sorts before
        // "a".
        const int c = a.s.compare(b.s);
        return c < 0 ? Order::Less : (c > 0 ? Order::Greater : Order::Equal);
    }
    if (isTemporal(a.kind) && isTemporal(b.kind)) {
        if (a.kind == Kind::Time || b.kind == Kind::Time) {
            // A time of day compares only with another time; mixing it with a date is an error.
            return a.kind == b.kind ? orderOf(a.i, b.i) : Order::Incomparable;
        }
        if (a.kind == Kind::Date && b.kind == Kind::Date)
            return orderOf(a.i, b.i);
        // A date compared with a date-time is converted with toDateTime so both sides share one
        // scale.
        return orderOf(a.toDateTime(), b.toDateTime());
    }
    if (aText || bText) {
        // A number held as text ("5") compares as a number; any other text compares as text.
        Value x, y;
        if (numeric(a, x) && numeric(b, y))
            return orderNumbers(x, y);
        // This is reached only when one side is text that does not parse as a number. If the other
        // side is a number or a date, both are compared as text. Any other pairing, such as a bool
        // against "abc", is Incomparable.
        if (a.isNumber() || b.isNumber() || isTemporal(a.kind) || isTemporal(b.kind))
            return order(Value::text(toText(a)), Value::text(toText(b)));
        return Order::Incomparable;
    }
    // Neither side is text or temporal here, so the only pairs that pass are numbers and bools,
    // with a bool counting as 0 or 1.
    Value x, y;
    if (numeric(a, x) && numeric(b, y))
        return orderNumbers(x, y);
    return Order::Incomparable;
}

enum class Truth { False, True, Invalid };

// Null is false, so a null condition takes the else branch. Texts, dates and other kinds are
// Invalid, and callers turn that into an error.
Truth truth(const Value& v) {
    switch (v.kind) {
    case Kind::Null: return Truth::False;
    case Kind::Bool: return v.b ? Truth::True : Truth::False;
    case Kind::Int: return v.i != 0 ? Truth::True : Truth::False;
    case Kind::Real: return v.d != 0 ? Truth::True : Truth::False;
    default: return Truth::Invalid;
    }
}

const char* symbol(Op op) {
    switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Eq: return "=";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::And: return "and";
    case Op::Or: return "or";
    case Op::Not: return "not";
    default: return "?";
    }
}

// Errors win over nulls, and the left error wins over the right. Null then beats everything, so
// null + 'x' is null rather than text. Any text operand makes + a concatenation of both sides'
// toText, while - * / with text is an error.
Value arithmetic(Op op, const Value& a, const Value& b, int pos) {
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    if (a.isNull() || b.isNull())
        return {};
    if (op == Op::Add && (a.kind == Kind::Text || b.kind == Kind::Text))
        return Value::text(toText(a) + toText(b));
    if (!a.isNumber() || !b.isNumber())
        return Value::error(QStringLiteral("'%1' needs numbers, not %2 and %3")
                                .arg(QLatin1StringView(symbol(op)), typeName(a), typeName(b)),
                            pos);
    // Division always gives a double, so 7/2 is 3.5, not 3.
    if (op == Op::Div) {
        if (b.number() == 0)
            return Value::error(QStringLiteral("division by zero"), pos);
        return Value::real(a.number() / b.number());
    }
    if (a.kind == Kind::Int && b.kind == Kind::Int) {
        long long r = 0;
        // Div has already returned, so op is Add, Sub or Mul here. On overflow, for example 9e18 +
        // 9e18, the result falls through to double arithmetic instead of wrapping.
        const bool overflow = op == Op::Add   ? __builtin_add_overflow(a.i, b.i, &r)
                              : op == Op::Sub ? __builtin_sub_overflow(a.i, b.i, &r)
                                              : __builtin_mul_overflow(a.i, b.i, &r);
        if (!overflow)
            return Value::integer(r);
    }
    const double x = a.number();
    const double y = b.number();
    return Value::real(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
}

Value negate(const Value& a, int pos) {
    switch (a.kind) {
    case Kind::Null:
    case Kind::Error: return a;
    case Kind::Int:
        // Negating the smallest 64-bit integer has no integer result, so a double is returned
        // instead.
        if (a.i == std::numeric_limits<qlonglong>::min())
            return Value::real(-double(a.i));
        return Value::integer(-a.i);
    case Kind::Real: return Value::real(-a.d);
    default: return Value::error(QStringLiteral("'-' needs a number, not %1").arg(typeName(a)), pos);
    }
}

Value compare(Op op, const Value& a, const Value& b, int pos) {
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    const Order o = order(a, b);
    // A null side makes every operator false, including <>, so both null = 1 and null <> 1 are
    // false.
    if (o == Order::Unknown)
        return Value::boolean(false);
    if (o == Order::Incomparable)
        return Value::error(QStringLiteral("cannot compare %1 with %2").arg(typeName(a), typeName(b)), pos);
    switch (op) {
    case Op::Eq: return Value::boolean(o == Order::Equal);
    case Op::Ne: return Value::boolean(o != Order::Equal);
    case Op::Lt: return Value::boolean(o == Order::Less);
    // Le is "not Greater". The default case serves Ge as "not Less", since compare() is only
    // called with the six comparison ops.
    case Op::Le: return Value::boolean(o != Order::Greater);
    case Op::Gt: return Value::boolean(o == Order::Greater);
    default: return Value::boolean(o != Order::Less);
    }
}

// Whole-number arguments accept an Int, or a finite Real under 9e18 in magnitude truncated toward
// zero: 2.9 gives 2 and -2.9 gives -2. Text and bool are refused.
bool integerArg(const Value& v, qlonglong& out) {
    if (v.kind == Kind::Int) {
        out = v.i;
        return true;
    }
    if (v.kind == Kind::Real && std::isfinite(v.d) && std::abs(v.d) < 9e18) {
        out = qlonglong(v.d);
        return true;
    }
    return false;
}

// Row-by-row view of the grid for the operand of an aggregate.
class RowContext : public ExpressionContext {
public:
    // The aggregate loop writes row_ directly before each evaluation, and column lookups then read
    // that row through columnAt.
    explicit RowContext(const ExpressionContext& grid) : grid_(grid) {}
    QVariant column(const QString& name) const override { return grid_.columnAt(name, row_); }
    long long row() const override { return row_; }
    long long rowCount() const override { return grid_.rowCount(); }
    QVariant columnAt(const QString& name, long long row) const override {
        return grid_.columnAt(name, row);
    }
    int page() const override { return grid_.page(); }
    int pageCount() const override { return grid_.pageCount(); }

    long long row_ = 0;

private:
    const ExpressionContext& grid_;
};

class Evaluator {
public:
    explicit Evaluator(const Tree& tree) : t_(tree) {}

    // Node ids index t_.nodes. n.a and n.b are child ids, except for Const and Column, where n.a
    // indexes constants and names.
    Value eval(int id, const ExpressionContext& ctx) const {
        const Node& n = t_.nodes[std::size_t(id)];
        switch (n.op) {
        case Op::Const: return t_.constants[std::size_t(n.a)];
        case Op::Column: return Value::fromVariant(ctx.column(t_.names[std::size_t(n.a)]));
        case Op::Neg: return negate(eval(n.a, ctx), n.pos);
        case Op::Not: {
            const Value v = eval(n.a, ctx);
            if (v.isError())
                return v;
            const Truth t = truth(v);
            if (t == Truth::Invalid)
                return notTruth(n, v);
            return Value::boolean(t == Truth::False);
        }
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div: return arithmetic(n.op, eval(n.a, ctx), eval(n.b, ctx), n.pos);
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: return compare(n.op, eval(n.a, ctx), eval(n.b, ctx), n.pos);
        case Op::And:
        case Op::Or: return logical(n, ctx);
        // if() is routed apart from other calls so that only the chosen branch is evaluated;
        // call() evaluates every argument first.
        case Op::Call: return n.fn == Fn::If ? ifThen(n, ctx) : call(n, ctx);
        case Op::Case: return caseOf(n, ctx);
        case Op::Aggregate: return aggregate(n, ctx);
        }
        return {};
    }

private:
    int arg(const Node& n, int k) const { return t_.args[std::size_t(n.first + k)]; }

    static Value notTruth(const Node& n, const Value& v) {
        return Value::error(QStringLiteral("'%1' needs a condition, not %2")
                                .arg(QLatin1StringView(symbol(n.op)), typeName(v)),
                            n.pos);
    }

    // Short-circuits: "and" stops at the first false side, "or" at the first true one, so "1 or
    // 'x'" is true and 'x' is never examined. When neither side stops, "and" is true and "or" is
    // false. A null side counts as false, and a text side that is reached is an error.
    Value logical(const Node& n, const ExpressionContext& ctx) const {
        const Truth stopAt = n.op == Op::And ? Truth::False : Truth::True;
        for (int side : {n.a, n.b}) {
            const Value v = eval(side, ctx);
            if (v.isError())
                return v;
            const Truth t = truth(v);
            if (t == Truth::Invalid)
                return notTruth(n, v);
            if (t == stopAt)
                return Value::boolean(t == Truth::True);
        }
        return Value::boolean(stopAt == Truth::False);
    }

    Value ifThen(const Node& n, const ExpressionContext& ctx) const {
        const Value cond = eval(arg(n, 0), ctx);
        if (cond.isError())
            return cond;
        const Truth t = truth(cond);
        if (t == Truth::Invalid)
            return Value::error(QStringLiteral("'if' needs a condition, not %1").arg(typeName(cond)), n.pos);
        return eval(arg(n, t == Truth::True ? 1 : 2), ctx);
    }

    // Arms are tried in order, and each arm's values are tried left to right; the first value that
    // orders Equal to the subject picks its result. Matching uses order(), so a null subject never
    // matches, and an incomparable value is skipped instead of raising an error. A negative n.b
    // means there is no else, giving null.
    Value caseOf(const Node& n, const ExpressionContext& ctx) const {
        const Value subject = eval(n.a, ctx);
        if (subject.isError())
            return subject;
        for (int k = 0; k < n.count; ++k) {
            const CaseArm& arm = t_.arms[std::size_t(n.first + k)];
            for (int j = 0; j < arm.valueCount; ++j) {
                const Value v = eval(t_.args[std::size_t(arm.firstValue + j)], ctx);
                if (v.isError())
                    return v;
                if (order(subject, v) == Order::Equal)
                    return eval(arm.result, ctx);
            }
        }
        return n.b >= 0 ? eval(n.b, ctx) : Value();
    }

    // Evaluates the operand for rows 1..rowCount. Null results are skipped and not counted. Sum
    // and Avg start from integer 0, so a sum over no rows is 0 and goes through arithmetic(),
    // which switches to double on overflow. Max and Min take the first non-null value, and on ties
    // keep the earlier row. Example: 1, 2, null gives count 2, sum 3, avg 1.5.
    Value aggregate(const Node& n, const ExpressionContext& ctx) const {
        RowContext row(ctx);
        const long long rows = ctx.rowCount();
        long long count = 0;
        Value acc = n.fn == Fn::Sum || n.fn == Fn::Avg ? Value::integer(0) : Value();
        for (row.row_ = 1; row.row_ <= rows; ++row.row_) {
            Value v = eval(n.a, row);
            if (v.isError())
                return v;
            if (v.isNull())
                continue;
            ++count;
            switch (n.fn) {
            case Fn::Sum:
            case Fn::Avg:
                if (!v.isNumber())
                    return Value::error(QStringLiteral("cannot sum %1").arg(typeName(v)), n.pos);
                acc = arithmetic(Op::Add, acc, v, n.pos);
                break;
            case Fn::Max:
            case Fn::Min: {
                if (acc.isNull()) {
                    acc = std::move(v);
                    break;
                }
                const Order o = order(v, acc);
                if (o == Order::Incomparable)
                    return Value::error(QStringLiteral("cannot compare %1 with %2")
                                            .arg(typeName(v), typeName(acc)),
                                        n.pos);
                if (o == (n.fn == Fn::Max ? Order::Greater : Order::Less))
                    acc = std::move(v);
                break;
            }
            default: break;
            }
        }
        if (n.fn == Fn::Count)
            return Value::integer(count);
        if (n.fn == Fn::Avg)
            return count == 0 ? Value() : Value::real(acc.number() / double(count));
        return acc;
    }

    // The fixed array of three assumes the parser never gives a call more than three arguments.
    // All arguments are evaluated up front and the first error is returned. isnull() is decided
    // before the null rule below, which makes any other function null when an argument is null.
    Value call(const Node& n, const ExpressionContext& ctx) const {
        std::array<Value, 3> a;
        for (int k = 0; k < n.count; ++k) {
            a[std::size_t(k)] = eval(arg(n, k), ctx);
            if (a[std::size_t(k)].isError())
                return a[std::size_t(k)];
        }
        switch (n.fn) {
        case Fn::GetRow: return Value::integer(ctx.row());
        case Fn::Page: return Value::integer(ctx.page());
        case Fn::PageCount: return Value::integer(ctx.pageCount());
        case Fn::Today: return Value::date(QDate::currentDate());
        case Fn::Now: return Value::dateTime(QDateTime::currentDateTime());
        case Fn::IsNull: return Value::boolean(a[0].isNull());
        default: break;
        }
        for (int k = 0; k < n.count; ++k) {
            if (a[std::size_t(k)].isNull())
                return {};
        }
        return apply(n, a);
    }

    static Value badArgument(const Node& n, int k, const Value& v, const char* wanted) {
        return Value::error(QStringLiteral("argument %1 must be %2, not %3")
                                .arg(k + 1)
                                .arg(QLatin1StringView(wanted), typeName(v)),
                            n.pos);
    }

    static Value apply(const Node& n, const std::array<Value, 3>& a) {
        qlonglong i1 = 0, i2 = 0;
        switch (n.fn) {
        case Fn::Rgb: {
            for (int k = 0; k < 3; ++k) {
                if (!a[std::size_t(k)].isNumber())
                    return badArgument(n, k, a[std::size_t(k)], "a number");
            }
            // The value is red + 256·green + 65536·blue, so RGB(255,0,0) is 255 and RGB(0,0,255)
            // is 16711680. It stays integer only when all three arguments are Int and the result
            // is below 9e15, where a double holds it exactly.
            const double v = a[0].number() + 256.0 * a[1].number() + 65536.0 * a[2].number();
            const bool exact = a[0].kind == Kind::Int && a[1].kind == Kind::Int && a[2].kind == Kind::Int;
            return exact && std::abs(v) < 9e15 ? Value::integer(qlonglong(v)) : Value::real(v);
        }
        case Fn::Mod: {
            if (!a[0].isNumber())
                return badArgument(n, 0, a[0], "a number");
            if (!a[1].isNumber())
                return badArgument(n, 1, a[1], "a number");
            if (a[1].number() == 0)
                return Value::error(QStringLiteral("division by zero"), n.pos);
            if (a[0].kind == Kind::Int && a[1].kind == Kind::Int)
                return Value::integer(a[1].i == -1 ? 0 : a[0].i % a[1].i);
            return Value::real(std::fmod(a[0].number(), a[1].number()));
        }
        case Fn::Sign:
        case Fn::Abs:
            if (!a[0].isNumber())
                return badArgument(n, 0, a[0], "a number");
            if (n.fn == Fn::Sign)
                return Value::integer(a[0].number() > 0 ? 1 : (a[0].number() < 0 ? -1 : 0));
            // abs() of the smallest integer overflows, so that value goes through double.
            if (a[0].kind == Kind::Int && a[0].i != std::numeric_limits<qlonglong>::min())
                return Value::integer(std::abs(a[0].i));
            return Value::real(std::abs(a[0].number()));
        case Fn::Round:
        case Fn::Truncate:
            return roundOrTruncate(n, a);
        case Fn::Integer: {
            Value x;
            if (!numeric(a[0], x))
                return badArgument(n, 0, a[0], "a number");
            // numeric() accepts bools and numeric text, and integerArg truncates, so integer(2.9)
            // is 2.
            if (!integerArg(x, i1))
                return Value::error(QStringLiteral("%1 is too large for an integer").arg(toText(x)), n.pos);
            return Value::integer(i1);
        }
        case Fn::Number: {
            Value x;
            // Bool is refused explicitly even though numeric() would turn it into 0 or 1.
            if (a[0].kind == Kind::Bool || !numeric(a[0], x))
                return badArgument(n, 0, a[0], "a number");
            return x;
        }
        case Fn::String:
            if (n.count == 2) {
                if (a[1].kind != Kind::Text)
                    return badArgument(n, 1, a[1], "a format text");
                return Value::text(formatValue(a[0], a[1].s));
            }
            return Value::text(toText(a[0]));
        default: break;
        }

        // The text functions count characters, not bytes: a Chinese name is one character a sign.
        if (a[0].kind != Kind::Text && !a[0].isNumber())
            return badArgument(n, 0, a[0], "a text");
        // Arguments after the first must be whole numbers, stored in i1 and i2, except pos()'s
        // second, which must be text. A numeric first argument is converted with toText.
        for (int k = 1; k < n.count; ++k) {
            const bool wantsText = n.fn == Fn::Pos && k == 1;
            if (wantsText ? a[std::size_t(k)].kind != Kind::Text
                          : !integerArg(a[std::size_t(k)], k == 1 ? i1 : i2))
                return badArgument(n, k, a[std::size_t(k)], wantsText ? "a text" : "a whole number");
        }
        const QString s = toText(a[0]);
        const qlonglong size = s.size();
        switch (n.fn) {
        case Fn::Len: return Value::integer(size);
        case Fn::Trim: return Value::text(s.trimmed());
        // A count of zero or less gives empty text, and counts past the end are clamped, so
        // left("abc", 5) is "abc".
        case Fn::Left: return Value::text(i1 <= 0 ? QString() : s.left(qsizetype(std::min(i1, size))));
        case Fn::Right: return Value::text(i1 <= 0 ? QString() : s.right(qsizetype(std::min(i1, size))));
        case Fn::Mid: {
            // The start is 1-based. A start outside 1..size, or a given length of zero or less,
            // gives empty text. mid("hello",2,3) is "ell", and without a length the rest of the
            // text is returned.
            if (i1 < 1 || i1 > size || (n.count == 3 && i2 <= 0))
                return Value::text(QString());
            const qlonglong length = n.count == 3 ? std::min(i2, size) : size;
            return Value::text(s.mid(qsizetype(i1 - 1), qsizetype(length)));
        }
        case Fn::Pos: {
            // The start is raised to at least 1, and a start past size+1 gives 0. indexOf's -1 for
            // "not found" becomes 0 after adding 1, and pos("hello","l") is 3.
            const qlonglong from = n.count == 3 ? std::max<qlonglong>(i2, 1) : 1;
            if (from > size + 1)
                return Value::integer(0);
            return Value::integer(s.indexOf(a[1].s, qsizetype(from - 1)) + 1);
        }
        default: return Value::error(QStringLiteral("function not available"), n.pos);
        }
    }

    static Value roundOrTruncate(const Node& n, const std::array<Value, 3>& a) {
        if (!a[0].isNumber())
            return badArgument(n, 0, a[0], "a number");
        qlonglong places = 0;
        if (n.count == 2 && !integerArg(a[1], places))
            return badArgument(n, 1, a[1], "a whole number");
        // An integer with zero or positive places is already exact. Negative places still go
        // through roundTo/truncateTo and are rounded back to an integer.
        if (a[0].kind == Kind::Int && places >= 0)
            return a[0];
        // Places are clamped to ±15 before rounding, so round(x, 40) behaves like round(x, 15).
        const int p = int(std::clamp<qlonglong>(places, -15, 15));
        const double r = n.fn == Fn::Round ? roundTo(a[0].number(), p) : truncateTo(a[0].number(), p);
        if (a[0].kind == Kind::Int)
            return Value::integer(std::llround(r));
        return Value::real(r);
    }

    // Only a reference is held: the Tree must outlive the Evaluator, which evaluate() ensures by
    // building one per call.
    const Tree& t_;
};

}  // namespace

// A fresh Evaluator is built for each call; the node passed is usually the tree's root.
Value evaluate(const Tree& tree, int node, const ExpressionContext& ctx) {
    return Evaluator(tree).eval(node, ctx);
}

}  // namespace grid::expr
