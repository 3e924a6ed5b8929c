/*
 * Parses the text once into a shared, read-only Impl holding the text, the blank flag, any parse
 * error with its position, and the node tree. Copies share that Impl, and a default-constructed
 * Expression has none, so each accessor treats a missing Impl as an empty, invalid expression.
 * Evaluation hands the tree's root node to expr::evaluate and turns an error Value into the
 * caller's message.
 */
#include "platform/grid/Expression.h"

#include "platform/grid/ExpressionParser.h"

namespace grid {

struct Expression::Impl {
    QString text;
    QString error;
    int errorPos = 0;
    bool empty = true;
    expr::Tree tree;
};

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;

Expression Expression::parse(const QString& text) {
    auto impl = std::make_shared<Impl>();
    impl->text = text;
    // Blankness is recorded separately from the parse error, so empty() can tell "nothing written"
    // apart from "written wrong".
    impl->empty = text.trimmed().isEmpty();
    expr::ParseResult parsed = expr::parse(text);
    impl->error = std::move(parsed.error);
    impl->errorPos = parsed.errorPos;
    impl->tree = std::move(parsed.tree);
    Expression e;
    e.d_ = std::move(impl);
    return e;
}

bool Expression::valid() const {
    // A parse without an error message still counts as invalid when it produced no root node,
    // which guards every later use of tree.root.
    return d_ && d_->error.isEmpty() && d_->tree.root >= 0;
}

QString Expression::error() const {
    return d_ ? d_->error : QString();
}

int Expression::errorPosition() const {
    return d_ ? d_->errorPos : 0;
}

QString Expression::text() const {
    return d_ ? d_->text : QString();
}

bool Expression::empty() const {
    return !d_ || d_->empty;
}

QStringList Expression::columns() const {
    if (!valid())
        return {};
    return QStringList(d_->tree.names.begin(), d_->tree.names.end());
}

bool Expression::hasAggregate() const {
    return valid() && d_->tree.hasAggregate;
}

bool Expression::constant() const {
    // Only the root is checked: "1+2" has an Add root, so it is not reported as constant.
    return valid() && d_->tree.nodes[std::size_t(d_->tree.root)].op == expr::Op::Const;
}

QVariant Expression::evaluate(const ExpressionContext& ctx) const {
    return evaluate(ctx, nullptr);
}

QVariant Expression::evaluate(const ExpressionContext& ctx, QString* error) const {
    if (error)
        error->clear();
    if (!valid()) {
        if (error)
            *error = d_ ? d_->error : QStringLiteral("no expression");
        return {};
    }
    const expr::Value v = expr::evaluate(d_->tree, d_->tree.root, ctx);
    // Error values carry their message in s, so it can be passed on here before the value is
    // converted.
    if (v.isError() && error)
        *error = v.s;
    return v.toVariant();
}

}  // namespace grid
