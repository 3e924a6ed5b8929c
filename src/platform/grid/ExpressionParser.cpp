/*
 * Turns expression text into a flat Tree that is evaluated elsewhere. lex first splits the source
 * into tokens and always ends the list with an End token. The Parser then builds nodes bottom-up
 * by recursive descent, with one function per precedence level from 'or' down to primary. Nodes
 * name their children by index into tree.nodes; call arguments and case values live in tree.args,
 * case arms in tree.arms, literals in tree.constants and column names in tree.names. add appends
 * every node and checks its height, and fold replaces a pure operation on constants with its
 * value. The first failure is kept with its 1-based position, and run then returns an empty Tree.
 */
#include "platform/grid/ExpressionParser.h"

#include "platform/grid/Expression.h"

#include <algorithm>

namespace grid::expr {
namespace {

// End is both the sentinel after the last real token and the kind that tells the parser the input
// is used up.
enum class Tok : quint8 {
    End, Number, Text, Word, Plus, Minus, Star, Slash, Eq, Ne, Lt, Le, Gt, Ge, LParen, RParen, Comma
};

// pos and len cover the token's slice of the source, so describe can quote it exactly; number is
// set only for Number tokens.
struct Token {
    Tok type = Tok::End;
    int pos = 0;  // 0-based index in the source
    int len = 0;
    QString word;  // a word in lower case, or the content of a text literal
    Value number;
};

// minArgs and maxArgs are checked only after all arguments are parsed, so the error names the
// whole call.
struct FnInfo {
    const char* name;
    Fn fn;
    int minArgs;
    int maxArgs;
    bool pure;  // depends only on its arguments, so constant arguments give a constant
};

// Names are lower case because lex lowers every word, so "RGB(1,2,3)" and "rgb(1,2,3)" both find
// the Fn::Rgb entry.
constexpr FnInfo kFunctions[] = {
    {"if", Fn::If, 3, 3, true},          {"rgb", Fn::Rgb, 3, 3, true},
    {"mod", Fn::Mod, 2, 2, true},        {"getrow", Fn::GetRow, 0, 0, false},
    {"mid", Fn::Mid, 2, 3, true},        {"sign", Fn::Sign, 1, 1, true},
    {"today", Fn::Today, 0, 0, false},   {"now", Fn::Now, 0, 0, false},
    {"page", Fn::Page, 0, 0, false},     {"pagecount", Fn::PageCount, 0, 0, false},
    {"string", Fn::String, 1, 2, true},  {"number", Fn::Number, 1, 1, true},
    {"len", Fn::Len, 1, 1, true},        {"trim", Fn::Trim, 1, 1, true},
    {"abs", Fn::Abs, 1, 1, true},        {"round", Fn::Round, 1, 2, true},
    {"truncate", Fn::Truncate, 1, 2, true}, {"isnull", Fn::IsNull, 1, 1, true},
    {"integer", Fn::Integer, 1, 1, true}, {"left", Fn::Left, 2, 2, true},
    {"right", Fn::Right, 2, 2, true},    {"pos", Fn::Pos, 2, 3, true},
};

// Kept apart so call routes these to aggregate, which parses "x for all" instead of a comma list;
// the argument bounds here are not consulted there.
constexpr FnInfo kAggregates[] = {
    {"count", Fn::Count, 1, 1, false}, {"sum", Fn::Sum, 1, 1, false},
    {"avg", Fn::Avg, 1, 1, false},     {"max", Fn::Max, 1, 1, false},
    {"min", Fn::Min, 1, 1, false},
};

// Words with a meaning of their own; none of them can name a column.
constexpr const char* kReserved[] = {"and", "or", "not", "when", "then", "else", "for", "all"};

// Linear scan that returns the first entry whose name equals word, or nullptr when none does.
template <std::size_t N>
const FnInfo* lookup(const FnInfo (&table)[N], const QString& word) {
    for (const FnInfo& f : table) {
        if (word == QLatin1StringView(f.name))
            return &f;
    }
    return nullptr;
}

// Stands in for the grid while constant parts are folded: they never ask it anything.
class NoContext : public ExpressionContext {
public:
    QVariant column(const QString&) const override { return {}; }
    long long row() const override { return 0; }
    long long rowCount() const override { return 0; }
    QVariant columnAt(const QString&, long long) const override { return {}; }
};

// Single use: run consumes toks_ and moves result_ out. src_ is a reference, so the text must
// outlive the Parser.
class Parser {
public:
    explicit Parser(const QString& text) : src_(text) {}

    // A lex failure has already recorded its error, so parsing is skipped. Input holding only
    // spaces yields just End and reports "empty expression". Leftover tokens after a complete
    // expression, as in "a b", report "unexpected 'b'".
    ParseResult run() {
        if (lex()) {
            if (peek().type == Tok::End) {
                fail(QStringLiteral("empty expression"), 0);
            } else {
                const int root = expression();
                if (root >= 0 && peek().type != Tok::End)
                    fail(QStringLiteral("unexpected %1").arg(describe(peek())), peek().pos);
                result_.tree.root = root;
            }
        }
        // Any error discards the partly built tree, so callers never see nodes from a failed
        // parse.
        if (!result_.error.isEmpty())
            result_.tree = Tree{};
        return std::move(result_);
    }

private:
    // --- lexing -------------------------------------------------------------------------------

    bool lex() {
        const int n = int(src_.size());
        int i = 0;
        while (i < n) {
            const QChar c = src_[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            // A '.' starts a number only if a digit follows, so ".5" is a number while a lone '.'
            // reaches lexOperator and is refused.
            if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(src_[i + 1]))) {
                i = lexNumber(i, t);
            } else if (c.isLetter() || c == u'_') {
                while (i < n && isWordChar(src_[i]))
                    ++i;
                t.type = Tok::Word;
                t.word = src_.mid(t.pos, i - t.pos).toLower();
            } else if (c == u'\'' || c == u'"') {
                i = lexText(i, t);
                if (i < 0)
                    return false;
            } else {
                i = lexOperator(i, t);
                if (i < 0)
                    return false;
            }
            // len is set once here for every branch because each branch returns the index just
            // past its token.
            t.len = i - t.pos;
            toks_.push_back(std::move(t));
        }
        // The End token at pos n lets peek and next run past the last token without bounds checks,
        // and gives end-of-input errors a position.
        Token end;
        end.pos = n;
        toks_.push_back(end);
        return true;
    }

    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    static bool isWordChar(QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$';
    }

    // Accepts at most one '.', so "1.2.3" lexes as 1.2 followed by the number .3, which the parser
    // then reports as "unexpected '.3'".
    int lexNumber(int i, Token& t) {
        const int n = int(src_.size());
        bool decimal = false;
        while (i < n && (isDigit(src_[i]) || (src_[i] == u'.' && !decimal))) {
            decimal = decimal || src_[i] == u'.';
            ++i;
        }
        const QStringView digits = QStringView(src_).mid(t.pos, i - t.pos);
        t.type = Tok::Number;
        bool ok = false;
        // "42" becomes Value::integer(42). A digit run too long for toLongLong fails the
        // conversion and falls through to a real below.
        if (!decimal) {
            const qlonglong v = digits.toLongLong(&ok);
            if (ok)
                t.number = Value::integer(v);
        }
        if (!ok)  // a decimal, or an integer too long to stay exact
            t.number = Value::real(digits.toDouble());
        return i;
    }

    // A quote inside a text is written twice: 'it''s'.
    int lexText(int i, Token& t) {
        // The opening quote, ' or ", must also close the text; the other kind inside is ordinary
        // content. An unclosed text fails at the opening quote, and -1 stops lex.
        const QChar quote = src_[i];
        const int n = int(src_.size());
        ++i;
        QString content;
        for (;;) {
            if (i >= n) {
                fail(QStringLiteral("text is not closed"), t.pos);
                return -1;
            }
            if (src_[i] == quote) {
                // A doubled quote adds one quote and skips both, so 'it''s' yields the content
                // it's.
                if (i + 1 < n && src_[i + 1] == quote) {
                    content += quote;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            content += src_[i++];
        }
        t.type = Tok::Text;
        t.word = std::move(content);
        return i;
    }

    int lexOperator(int i, Token& t) {
        const QChar c = src_[i];
        // At the end of input d is a null QChar, which matches none of the second characters
        // tested below.
        const QChar d = i + 1 < int(src_.size()) ? src_[i + 1] : QChar();
        switch (c.unicode()) {
        case u'+': t.type = Tok::Plus; return i + 1;
        case u'-': t.type = Tok::Minus; return i + 1;
        case u'*': t.type = Tok::Star; return i + 1;
        case u'/': t.type = Tok::Slash; return i + 1;
        case u'=': t.type = Tok::Eq; return i + 1;
        case u'(': t.type = Tok::LParen; return i + 1;
        case u')': t.type = Tok::RParen; return i + 1;
        case u',': t.type = Tok::Comma; return i + 1;
        case u'<':
            if (d == u'>') { t.type = Tok::Ne; return i + 2; }
            if (d == u'=') { t.type = Tok::Le; return i + 2; }
            t.type = Tok::Lt;
            return i + 1;
        case u'>':
            if (d == u'=') { t.type = Tok::Ge; return i + 2; }
            t.type = Tok::Gt;
            return i + 1;
        // Any other character, '!' included, fails; not-equal is written "<>".
        default:
            fail(QStringLiteral("unexpected character '%1'").arg(c), i);
            return -1;
        }
    }

    // --- parsing: one function per precedence level, lowest first -------------------------------

    int expression() { return disjunction(); }

    // Left-associative loop. "or" binds more loosely than "and", so "a or b and c" reads as a or
    // (b and c). A -1 from any part is passed up, because fail has already recorded the error.
    int disjunction() {
        int left = conjunction();
        while (left >= 0 && isWord(peek(), "or")) {
            const int pos = next().pos;
            const int right = conjunction();
            if (right < 0)
                return -1;
            left = binary(Op::Or, left, right, pos);
        }
        return left;
    }

    int conjunction() {
        int left = negation();
        while (left >= 0 && isWord(peek(), "and")) {
            const int pos = next().pos;
            const int right = negation();
            if (right < 0)
                return -1;
            left = binary(Op::And, left, right, pos);
        }
        return left;
    }

    // "not" covers a whole comparison, so "not a = b" is not (a = b). Each nested "not" goes
    // through enter, so long chains hit kMaxNesting.
    int negation() {
        if (!isWord(peek(), "not"))
            return comparison();
        const int pos = next().pos;
        if (!enter(pos))
            return -1;
        const int operand = negation();
        --depth_;
        return operand < 0 ? -1 : unaryNode(Op::Not, operand, pos);
    }

    // Not associative: "a < b < c" is refused rather than read as comparing a truth with c.
    int comparison() {
        const int left = additive();
        if (left < 0)
            return -1;
        Op op;
        switch (peek().type) {
        case Tok::Eq: op = Op::Eq; break;
        case Tok::Ne: op = Op::Ne; break;
        case Tok::Lt: op = Op::Lt; break;
        case Tok::Le: op = Op::Le; break;
        case Tok::Gt: op = Op::Gt; break;
        case Tok::Ge: op = Op::Ge; break;
        // Returning without consuming leaves a second operator, as in "a < b < c", for run to
        // report as unexpected.
        default: return left;
        }
        const int pos = next().pos;
        const int right = additive();
        return right < 0 ? -1 : binary(op, left, right, pos);
    }

    // "a - b - c" builds Sub(Sub(a, b), c). Holding t by reference is valid because toks_ is not
    // changed after lex.
    int additive() {
        int left = multiplicative();
        while (left >= 0 && (peek().type == Tok::Plus || peek().type == Tok::Minus)) {
            const Token& t = next();
            const Op op = t.type == Tok::Plus ? Op::Add : Op::Sub;
            const int right = multiplicative();
            if (right < 0)
                return -1;
            left = binary(op, left, right, t.pos);
        }
        return left;
    }

    int multiplicative() {
        int left = unary();
        while (left >= 0 && (peek().type == Tok::Star || peek().type == Tok::Slash)) {
            const Token& t = next();
            const Op op = t.type == Tok::Star ? Op::Mul : Op::Div;
            const int right = unary();
            if (right < 0)
                return -1;
            left = binary(op, left, right, t.pos);
        }
        return left;
    }

    // A leading '+' builds no node and returns its operand. A '-' adds Neg, which unaryNode folds
    // when the operand is constant, so "-5" ends as one Const node.
    int unary() {
        if (peek().type != Tok::Minus && peek().type != Tok::Plus)
            return primary();
        const Token& t = next();
        if (!enter(t.pos))
            return -1;
        const int operand = unary();
        --depth_;
        if (operand < 0 || t.type == Tok::Plus)
            return operand;
        return unaryNode(Op::Neg, operand, t.pos);
    }

    // Parentheses add no node; the inner expression's index is returned as it is.
    int primary() {
        const Token& t = next();
        switch (t.type) {
        case Tok::Number:
            return constant(t.number, t.pos);
        case Tok::Text:
            return constant(Value::text(t.word), t.pos);
        case Tok::LParen: {
            if (!enter(t.pos))
                return -1;
            const int inner = expression();
            if (inner < 0 || !close(t))
                return -1;
            --depth_;
            return inner;
        }
        case Tok::Word:
            if (t.word == u"true" || t.word == u"false")
                return constant(Value::boolean(t.word == u"true"), t.pos);
            // A following '(' is tested before the reserved words, so "and(1)" is reported as an
            // unknown function.
            if (peek().type == Tok::LParen)
                return call(t);
            if (std::any_of(std::begin(kReserved), std::end(kReserved),
                            [&](const char* w) { return t.word == QLatin1StringView(w); }))
                return fail(QStringLiteral("unexpected %1").arg(describe(t)), t.pos);
            return column(t);
        case Tok::End:
            return fail(QStringLiteral("the expression ends too early"), t.pos);
        default:
            return fail(QStringLiteral("unexpected %1").arg(describe(t)), t.pos);
        }
    }

    // 'case' is tested first because it is in neither table. On every failure path depth_ is not
    // restored; the -1 ends the parse anyway, since every caller passes it up.
    int call(const Token& name) {
        const Token& open = next();
        if (!enter(name.pos))
            return -1;
        int node;
        if (name.word == u"case") {
            node = caseOf(name, open);
        } else if (const FnInfo* agg = lookup(kAggregates, name.word)) {
            node = aggregate(*agg, name, open);
        } else if (const FnInfo* f = lookup(kFunctions, name.word)) {
            node = function(*f, name, open);
        } else {
            return fail(QStringLiteral("unknown function %1").arg(describe(name)), name.pos);
        }
        --depth_;
        return node;
    }

    // Empty "()" gives zero arguments. Each argument is a full expression, so "if(a or b, 1, 2)"
    // works. Argument nodes are added before the Call node, so a child always has a lower index
    // than its parent.
    int function(const FnInfo& f, const Token& name, const Token& open) {
        std::vector<int> args;
        if (peek().type == Tok::RParen) {
            next();
        } else {
            for (;;) {
                const int arg = expression();
                if (arg < 0)
                    return -1;
                args.push_back(arg);
                if (peek().type == Tok::Comma) {
                    next();
                    continue;
                }
                // At the end of input, close records the message that points back at the '(' of
                // this call.
                if (peek().type == Tok::End) {
                    close(open);
                    return -1;
                }
                if (peek().type != Tok::RParen)
                    return fail(QStringLiteral("expected ',' or ')', found %1").arg(describe(peek())),
                                peek().pos);
                next();
                break;
            }
        }
        const int n = int(args.size());
        // For example "mid(x)" gives one argument against the bounds 2 and 3, and reports "'mid'
        // takes 2 or 3 arguments".
        if (n < f.minArgs || n > f.maxArgs)
            return fail(QStringLiteral("%1 takes %2").arg(describe(name), argumentCount(f)), name.pos);
        Node node;
        node.op = Op::Call;
        node.fn = f.fn;
        node.pos = name.pos + 1;
        node.first = int(result_.tree.args.size());
        node.count = n;
        // Arguments are stored contiguously in tree.args, from first to first + count.
        result_.tree.args.insert(result_.tree.args.end(), args.begin(), args.end());
        const int id = add(node);
        // Only pure functions fold, so today(), now(), page() and getrow() are kept as calls and
        // evaluated each time.
        if (id >= 0 && f.pure)
            fold(id);
        return id;
    }

    // round gives "1 or 2 arguments", left gives "2 arguments" and today gives "no arguments".
    static QString argumentCount(const FnInfo& f) {
        if (f.maxArgs == 0)
            return QStringLiteral("no arguments");
        if (f.minArgs == f.maxArgs)
            return f.minArgs == 1 ? QStringLiteral("1 argument")
                                  : QStringLiteral("%1 arguments").arg(f.minArgs);
        return QStringLiteral("%1 or %2 arguments").arg(f.minArgs).arg(f.maxArgs);
    }

    // case(x when v1 then r1 when v2, v3 then r2 else r)
    int caseOf(const Token& name, const Token& open) {
        const int subject = expression();
        if (subject < 0)
            return -1;
        if (!isWord(peek(), "when"))
            return fail(QStringLiteral("expected 'when', found %1").arg(describe(peek())), peek().pos);
        std::vector<int> values;
        std::vector<CaseArm> arms;
        while (isWord(peek(), "when")) {
            next();
            CaseArm arm{int(values.size()), 0, -1};
            for (;;) {
                const int v = expression();
                if (v < 0)
                    return -1;
                values.push_back(v);
                ++arm.valueCount;
                if (peek().type != Tok::Comma)
                    break;
                next();
            }
            if (!isWord(peek(), "then"))
                return fail(QStringLiteral("expected 'then', found %1").arg(describe(peek())), peek().pos);
            next();
            arm.result = expression();
            if (arm.result < 0)
                return -1;
            arms.push_back(arm);
        }
        // Without else, node.b stays -1.
        int otherwise = -1;
        if (isWord(peek(), "else")) {
            next();
            otherwise = expression();
            if (otherwise < 0)
                return -1;
        }
        if (!close(open))
            return -1;
        Tree& tree = result_.tree;
        // Values are appended only once parsing has fully succeeded, and base shifts each arm's
        // start. If tree.args already held 4 entries, the arms above start at 4 and 6. Case nodes
        // are never folded.
        const int base = int(tree.args.size());
        tree.args.insert(tree.args.end(), values.begin(), values.end());
        Node node;
        node.op = Op::Case;
        node.pos = name.pos + 1;
        node.a = subject;
        node.b = otherwise;
        node.first = int(tree.arms.size());
        node.count = int(arms.size());
        for (CaseArm& arm : arms) {
            arm.firstValue += base;
            tree.arms.push_back(arm);
        }
        return add(node);
    }

    // count(x for all): x is evaluated in every row of the grid.
    int aggregate(const FnInfo& f, const Token& name, const Token& open) {
        if (inAggregate_)
            return fail(QStringLiteral("%1 cannot stand inside another aggregate").arg(describe(name)),
                        name.pos);
        inAggregate_ = true;
        const int operand = expression();
        inAggregate_ = false;
        if (operand < 0)
            return -1;
        // "for" and then "all" must follow the operand in that order, each checked and consumed in
        // turn.
        for (const char* word : {"for", "all"}) {
            if (!isWord(peek(), word))
                return fail(QStringLiteral("expected 'for all', found %1").arg(describe(peek())), peek().pos);
            next();
        }
        if (!close(open))
            return -1;
        Node node;
        node.op = Op::Aggregate;
        node.fn = f.fn;
        node.pos = name.pos + 1;
        node.a = operand;
        // Marks the tree as holding an aggregate; aggregates are never folded.
        result_.tree.hasAggregate = true;
        return add(node);
    }

    // --- building the tree --------------------------------------------------------------------

    int constant(const Value& v, int pos) {
        // Every literal gets its own slot in constants, even when it repeats an earlier value;
        // node.a is that slot.
        Node node;
        node.op = Op::Const;
        node.pos = pos + 1;
        node.a = int(result_.tree.constants.size());
        result_.tree.constants.push_back(v);
        return add(node);
    }

    // Names are shared: "a + a" gives two Column nodes that both have a = 0, with names ["a"]. A
    // new name's index equals names.size() before the push_back.
    int column(const Token& t) {
        std::vector<QString>& names = result_.tree.names;
        const auto it = std::find(names.begin(), names.end(), t.word);
        Node node;
        node.op = Op::Column;
        node.pos = t.pos + 1;
        node.a = int(it - names.begin());
        if (it == names.end())
            names.push_back(t.word);
        return add(node);
    }

    int unaryNode(Op op, int operand, int pos) {
        Node node;
        node.op = op;
        node.pos = pos + 1;
        node.a = operand;
        const int id = add(node);
        if (id >= 0)
            fold(id);
        return id;
    }

    int binary(Op op, int left, int right, int pos) {
        Node node;
        node.op = op;
        node.pos = pos + 1;
        node.a = left;
        node.b = right;
        const int id = add(node);
        if (id >= 0)
            fold(id);
        return id;
    }

    // A node's height is 1 more than its tallest child. For Const and Column, a is a table index
    // rather than a node, so it is skipped. A Case node also counts the values and result of each
    // arm. heights_ runs parallel to tree.nodes, and fold leaves a replaced node's height as it
    // was built.
    int add(const Node& node) {
        const Tree& tree = result_.tree;
        int height = 0;
        auto see = [&](int child) {
            if (child >= 0)
                height = std::max(height, heights_[std::size_t(child)]);
        };
        if (node.op != Op::Const && node.op != Op::Column) {
            see(node.a);
            see(node.b);
        }
        if (node.op == Op::Call) {
            for (int k = 0; k < node.count; ++k)
                see(tree.args[std::size_t(node.first + k)]);
        } else if (node.op == Op::Case) {
            for (int k = 0; k < node.count; ++k) {
                const CaseArm& arm = tree.arms[std::size_t(node.first + k)];
                for (int v = 0; v < arm.valueCount; ++v)
                    see(tree.args[std::size_t(arm.firstValue + v)]);
                see(arm.result);
            }
        }
        if (height + 1 > kMaxHeight)
            return fail(QStringLiteral("the expression is nested too deeply"), node.pos - 1);
        result_.tree.nodes.push_back(node);
        heights_.push_back(height + 1);
        return int(result_.tree.nodes.size()) - 1;
    }

    // Replaces an operation on constants by its value, so "RGB(255,255,200)" costs nothing per row.
    // A failing one stays, to report its error where it is evaluated.
    void fold(int id) {
        Tree& tree = result_.tree;
        const Node node = tree.nodes[std::size_t(id)];
        auto isConst = [&](int child) { return child < 0 || tree.nodes[std::size_t(child)].op == Op::Const; };
        bool all = isConst(node.a) && isConst(node.b);
        if (node.op == Op::Call) {
            for (int k = 0; k < node.count; ++k)
                all = all && isConst(tree.args[std::size_t(node.first + k)]);
        }
        if (!all)
            return;
        const Value v = evaluate(tree, id, NoContext());
        if (v.isError())
            return;
        Node folded;
        folded.op = Op::Const;
        folded.pos = node.pos;
        folded.a = int(tree.constants.size());
        tree.constants.push_back(v);
        tree.nodes[std::size_t(id)] = folded;
    }

    // --- helpers ------------------------------------------------------------------------------

    const Token& peek() const { return toks_[at_]; }
    // Never moves past End, so repeated calls at the end of input keep returning End.
    const Token& next() {
        const Token& t = toks_[at_];
        if (at_ + 1 < toks_.size())
            ++at_;
        return t;
    }

    static bool isWord(const Token& t, const char* w) {
        return t.type == Tok::Word && t.word == QLatin1StringView(w);
    }

    // Quotes the token's source text, so errors read like "unexpected ')'".
    QString describe(const Token& t) const {
        if (t.type == Tok::End)
            return QStringLiteral("the end of the expression");
        return u'\'' + src_.mid(t.pos, t.len) + u'\'';
    }

    // Reaching the end reports the 1-based position of the matching '('; any other token is quoted
    // instead.
    bool close(const Token& open) {
        if (peek().type == Tok::RParen) {
            next();
            return true;
        }
        if (peek().type == Tok::End)
            fail(QStringLiteral("missing ')' for the '(' at position %1").arg(open.pos + 1), peek().pos);
        else
            fail(QStringLiteral("expected ')', found %1").arg(describe(peek())), peek().pos);
        return false;
    }

    // depth_ counts open parentheses, calls, unary signs and nots. Each caller must decrement it
    // after a successful enter. This bounds the parser's recursion, while add separately bounds
    // the height of the tree.
    bool enter(int pos) {
        if (++depth_ > kMaxNesting) {
            fail(QStringLiteral("the expression is nested too deeply"), pos);
            return false;
        }
        return true;
    }

    // The first error wins, so the enclosing levels that call fail again while unwinding keep it.
    // Returning -1 lets callers write "return fail(...)".
    int fail(const QString& what, int pos) {
        if (result_.error.isEmpty()) {
            result_.errorPos = pos + 1;
            result_.error = QStringLiteral("position %1: %2").arg(pos + 1).arg(what);
        }
        return -1;
    }

    const QString& src_;
    std::vector<Token> toks_;
    // Index of the next unread token; next never moves it past End.
    std::size_t at_ = 0;
    int depth_ = 0;
    bool inAggregate_ = false;
    std::vector<int> heights_;
    ParseResult result_;
};

}  // namespace

// The temporary Parser lives until run returns, so its reference to text stays valid throughout.
ParseResult parse(const QString& text) {
    return Parser(text).run();
}

}  // namespace grid::expr
