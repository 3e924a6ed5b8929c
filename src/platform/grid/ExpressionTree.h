#pragma once
// The parsed form of a grid expression, shared by the parser and the evaluator.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>
#include <vector>

namespace grid {
class ExpressionContext;
}

namespace grid::expr {

enum class Kind : quint8 { Null, Error, Bool, Int, Real, Text, Date, DateTime, Time };

// An intermediate value, cheap to make and drop while nothing but numbers is involved.
struct Value {
    Kind kind = Kind::Null;
    bool b = false;
    qlonglong i = 0;  // Int; Date as its Julian day; Time as milliseconds since midnight
    double d = 0;
    QString s;        // Text, or the message of an Error
    std::optional<QDateTime> dt;

    static Value boolean(bool x) { Value r; r.kind = Kind::Bool; r.b = x; return r; }
    static Value integer(qlonglong x) { Value r; r.kind = Kind::Int; r.i = x; return r; }
    static Value real(double x) { Value r; r.kind = Kind::Real; r.d = x; return r; }
    static Value text(QString x) { Value r; r.kind = Kind::Text; r.s = std::move(x); return r; }
    static Value date(QDate x) { Value r; r.kind = Kind::Date; r.i = x.toJulianDay(); return r; }
    static Value time(QTime x) { Value r; r.kind = Kind::Time; r.i = x.msecsSinceStartOfDay(); return r; }
    static Value dateTime(QDateTime x) { Value r; r.kind = Kind::DateTime; r.dt = std::move(x); return r; }
    static Value error(const QString& what, int pos);
    static Value fromVariant(const QVariant& x);

    bool isNull() const { return kind == Kind::Null; }
    bool isError() const { return kind == Kind::Error; }
    bool isNumber() const { return kind == Kind::Int || kind == Kind::Real; }
    double number() const { return kind == Kind::Int ? double(i) : d; }
    QDate toDate() const { return QDate::fromJulianDay(i); }
    QTime toTime() const { return QTime::fromMSecsSinceStartOfDay(int(i)); }
    // A date counts as its midnight.
    QDateTime toDateTime() const { return kind == Kind::Date ? toDate().startOfDay() : dt.value_or(QDateTime()); }
    QVariant toVariant() const;
};

enum class Op : quint8 {
    Const, Column, Neg, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Call, Case, Aggregate
};

enum class Fn : quint8 {
    None, If, Rgb, Mod, GetRow, Mid, Sign, Today, Now, Page, PageCount, String, Number, Len, Trim,
    Abs, Round, Truncate, IsNull, Integer, Left, Right, Pos, Count, Sum, Avg, Max, Min
};

struct Node {
    Op op = Op::Const;
    Fn fn = Fn::None;
    int pos = 0;    // 1-based, for the messages of evaluation errors
    int a = -1;     // Const: constant; Column: name; unary, binary, Aggregate: operand; Case: subject
    int b = -1;     // binary: right operand; Case: else branch or -1
    int first = 0;  // Call: first index in args; Case: first index in arms
    int count = 0;
};

struct CaseArm {
    int firstValue;  // index in args
    int valueCount;
    int result;
};

struct Tree {
    std::vector<Node> nodes;
    std::vector<int> args;
    std::vector<CaseArm> arms;
    std::vector<Value> constants;
    std::vector<QString> names;  // lower case, each once
    int root = -1;
    bool hasAggregate = false;
};

// Deep enough for any real definition, shallow enough that parsing and evaluating by recursion
// stays far from the end of the stack.
constexpr int kMaxNesting = 100;
constexpr int kMaxHeight = 200;

Value evaluate(const Tree& tree, int node, const ExpressionContext& ctx);

QString toText(const Value& v);
QString realText(double d);
QString typeName(const Value& v);  // for messages: "a text", "a number"
// Integer text gives Int, decimal text Real; false when the text is no number.
bool parseNumber(const QString& text, Value& out);
double roundTo(double x, int places);  // half away from zero
double truncateTo(double x, int places);
// A display format of the definitions: "#,##0.00", "#0", "yyyy-mm-dd hh:mm".
QString formatValue(const Value& v, const QString& format);

}  // namespace grid::expr
