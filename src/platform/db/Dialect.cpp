/*
 * Translates a statement written in the system's SQL into SQL for SQLite or PostgreSQL, and lists
 * its host variables. translate makes a fresh Translator, whose run tokenizes the text, reads the
 * leading verb and then either builds a procedure call for EXECUTE or collects the statement's
 * tables, aliases and INSERT column types before rendering the parenthesis tree. Rendering turns
 * each level of nodes into Items, rewrites them in a fixed order (INSERT and IN entries, date
 * comparisons, LIKE operands, "+" chains, DELETE's FROM) and joins their text again, recursing
 * into groups and call arguments. The scope members are filled before rendering starts and only
 * read during it, so collectScope must run first.
 */
#include "platform/db/Dialect.h"

#include "platform/db/SqlHostVars.h"
#include "platform/db/SqlLiterals.h"
#include "platform/db/SqlMoments.h"
#include "platform/db/SqlTokenizer.h"

#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace db {
namespace {

using Kind = SqlToken::Kind;
using Type = Schema::Type;
using Node = SqlNode;
using Nodes = SqlNodes;

bool isText(Type t) {
    return t == Type::Text;
}
// Integer and Decimal count as numbers; the test decides LIKE casts and whether a "+" chain can be
// a text join.
bool isNumber(Type t) {
    return t == Type::Integer || t == Type::Decimal;
}
bool isTemporal(Type t) {
    return t == Type::Date || t == Type::DateTime || t == Type::Time;
}

// "null" is not listed and is handled as an operand in nameItem; "left" and "right" are listed but
// become calls when a group follows them.
bool isKeyword(const QString& lower) {
    static const QSet<QString> words{
        "select", "from",   "where",  "and",    "or",     "not",    "in",      "is",      "like",
        "between", "as",    "on",     "join",   "inner",  "left",   "right",   "outer",   "full",
        "cross",  "group",  "order",  "by",     "having", "union",  "all",     "distinct", "insert",
        "into",   "values", "update", "set",    "delete", "exists", "case",    "when",    "then",
        "else",   "end",    "asc",    "desc",   "top",    "escape", "any",     "some",    "exec",
        "execute", "with"};
    return words.contains(lower);
}

// Functions whose result is text, so that "+" next to them joins.
bool returnsText(const QString& lower) {
    static const QSet<QString> names{"upper", "lower",   "ltrim", "rtrim", "trim",    "str",     "char",
                                     "space", "replicate", "left", "right", "replace", "reverse", "stuff",
                                     "substr", "rpad",   "lpad"};
    return names.contains(lower);
}

// Every name here types its call as Decimal, count and len included, so a "+" chain holding one of
// them is never turned into a text join.
bool returnsNumber(const QString& lower) {
    static const QSet<QString> names{"count", "sum", "avg", "len", "datalength", "charindex", "patindex",
                                     "abs",   "round", "ascii", "datediff", "datepart", "floor", "ceiling"};
    return names.contains(lower);
}

// Keeps an upper-case keyword upper case when it is replaced.
QString sameCase(const QString& replacement, const QString& original) {
    // Only an original with a cased letter and no lower-case letter counts as upper case: "LIKE"
    // gives "ILIKE", while "Like" or "IsNull" give the replacement unchanged.
    return original == original.toUpper() && original != original.toLower() ? replacement.toUpper() : replacement;
}

// One unit of a rendered sequence: a token, a qualified name, a call or a group.
struct Item {
    // Operator is only + - * / %; comparisons, commas, dots and other symbols are Other, and their
    // lower-cased text sits in word.
    enum class Role { Space, Operand, Keyword, Operator, Other };
    Role role = Role::Other;
    QString out;
    QString word;  // lower-case keyword or symbol
    Type type = Type::Unknown;
    // Set only for string literals; numbers are not marked, so only quoted values are rewritten as
    // date or time literals.
    bool literal = false;
    bool column = false;    // a column of a table the statement names
    bool hostVar = false;
    bool now = false;       // getdate()
    bool valuesRow = false;  // one row of an INSERT's VALUES list
};
using Items = std::vector<Item>;

// Index of the nearest non-blank item before i, or -1; called with items.size() it finds the last
// one.
int prevSignificant(const Items& items, int i) {
    for (--i; i >= 0; --i)
        if (items[size_t(i)].role != Item::Role::Space)
            return i;
    return -1;
}

// Index of the nearest non-blank item after i, or -1; called with -1 it finds the first one.
int nextSignificant(const Items& items, int i) {
    for (++i; i < int(items.size()); ++i)
        if (items[size_t(i)].role != Item::Role::Space)
            return i;
    return -1;
}

// Drops the quotes of a quoted name and turns each doubled quote into one, then lower-cases either
// kind; a missing closing quote is tolerated.
QString unquotedName(const SqlToken& t) {
    if (t.kind != Kind::QuotedName)
        return t.text.toLower();
    QString s = t.text.mid(1);
    if (s.endsWith('"'))
        s.chop(1);
    return s.replace(QStringLiteral("\"\""), QStringLiteral("\"")).toLower();
}

// Keywords are refused so that in "from t where" the word where is not read as an alias or a
// further name part.
bool isNamePart(const SqlToken& t) {
    return t.kind == Kind::QuotedName || (t.kind == Kind::Name && !isKeyword(t.text.toLower()));
}

// One Translator serves one statement: verb_, tables_, aliases_, lastTable_ and insertTypes_ are
// filled by readVerb and collectScope and then only read while rendering.
class Translator {
public:
    Translator(Backend backend, const Schema& schema) : backend_(backend), schema_(schema) {}

    // The order of steps matters: the verb decides whether INTO targets are taken and whether the
    // statement is a procedure call, the scope must be known before rendering types columns, and
    // host variables are numbered last on the finished text.
    Statement run(const QString& sql) {
        Statement st;
        QList<SqlToken> tokens = tokenizeSql(sql);
        readVerb(tokens, st);
        if (verb_ == Verb::Select)
            st.intos = takeIntos(tokens);
        if (verb_ == Verb::Execute) {
            st.isProcedure = true;
            st.sql = procedure(tokens);
        } else {
            collectScope(tokens);
            qsizetype i = 0;
            const Nodes root = buildSqlTree(tokens, i);
            // Only the outermost level is root; VALUES typing, UPDATE's SET tracking and DELETE's
            // added FROM apply there alone.
            Context ctx;
            ctx.root = true;
            st.sql = render(root, ctx).text;
        }
        st.sql = numberHostVars(st.sql, st.inputs);
        return st;
    }

private:
    enum class Verb { Other, Select, Insert, Update, Delete, Execute };

    struct Rendered {
        QString text;
        Type type = Type::Unknown;
        bool empty = true;  // nothing but blanks
    };

    // What the entries of a parenthesised list stand for: the columns of an INSERT, or one
    // column compared with an IN list.
    struct Context {
        QList<Type> entries;
        bool uniform = false;
        bool assign = false;
        bool root = false;
        bool valuesRow = false;
    };

    // Opening parentheses are skipped, so "(select ...) union ..." still counts as a Select; any
    // other first word leaves verb_ at Other.
    void readVerb(const QList<SqlToken>& tokens, Statement& st) {
        qsizetype i = nextToken(tokens, 0);
        while (i < tokens.size() && tokens[i].isSymbol(u"("))
            i = nextToken(tokens, i + 1);
        if (i >= tokens.size() || tokens[i].kind != Kind::Name)
            return;
        const QString w = tokens[i].text.toLower();
        if (w == "select")
            verb_ = Verb::Select;
        else if (w == "insert")
            verb_ = Verb::Insert;
        else if (w == "update")
            verb_ = Verb::Update;
        else if (w == "delete")
            verb_ = Verb::Delete;
        else if (w == "execute" || w == "exec")
            verb_ = Verb::Execute;
        st.isSelect = verb_ == Verb::Select;
    }

    // The tables a statement names, with their aliases, for the types of its columns.
    void collectScope(const QList<SqlToken>& t) {
        for (qsizetype i = nextToken(t, 0); i < t.size(); i = nextToken(t, i + 1)) {
            if (t[i].kind != Kind::Name)
                continue;
            const QString w = t[i].text.toLower();
            // FROM may list several tables separated by commas, JOIN names one; "from a x, b"
            // records a with alias x and then b.
            if (w == "from" || w == "join") {
                qsizetype p = nextToken(t, i + 1);
                while (p < t.size() && isNamePart(t[p])) {
                    p = tableAt(t, p);
                    if (w != "from" || p >= t.size() || !t[p].isSymbol(u","))
                        break;
                    p = nextToken(t, p + 1);
                }
            } else if (w == "update" || w == "delete") {
                const qsizetype p = nextToken(t, i + 1);
                if (p < t.size() && isNamePart(t[p]))
                    tableAt(t, p);
            } else if (w == "insert") {
                qsizetype p = nextToken(t, i + 1);
                if (p < t.size() && t[p].is(Kind::Name, u"into"))
                    p = nextToken(t, p + 1);
                if (p < t.size() && isNamePart(t[p]))
                    insertColumns(t, tableAt(t, p));
            }
        }
    }

    // Reads "[owner.]table [[as] alias]" at p; returns the index of the token after it.
    qsizetype tableAt(const QList<SqlToken>& t, qsizetype p) {
        QString table = unquotedName(t[p]);
        p = nextToken(t, p + 1);
        // An owner prefix is dropped: "dbo.orders o" records orders with alias o, so schema
        // lookups use the bare table name.
        if (p + 1 < t.size() && t[p].isSymbol(u".") && isNamePart(t[p + 1])) {
            table = unquotedName(t[p + 1]);
            p = nextToken(t, p + 2);
        }
        tables_ << table;
        lastTable_ = table;
        if (p < t.size() && t[p].is(Kind::Name, u"as"))
            p = nextToken(t, p + 1);
        if (p < t.size() && isNamePart(t[p])) {
            aliases_.insert(unquotedName(t[p]), table);
            p = nextToken(t, p + 1);
        }
        return p;
    }

    // With a column list, each listed column gets its type from the last table read, in list
    // order; without one, every column of that table in schema order; an unknown table leaves the
    // list empty, and then no VALUES entry is typed.
    void insertColumns(const QList<SqlToken>& t, qsizetype p) {
        insertTypes_.clear();
        if (p < t.size() && t[p].isSymbol(u"(")) {
            for (p = nextToken(t, p + 1); p < t.size() && isNamePart(t[p]); p = nextToken(t, p + 1)) {
                insertTypes_ << schema_.typeOf(lastTable_, unquotedName(t[p]));
                p = nextToken(t, p + 1);
                if (p >= t.size() || !t[p].isSymbol(u","))
                    break;
            }
        } else if (const Schema::Table* table = schema_.table(lastTable_)) {
            for (const auto& c : table->columns)
                insertTypes_ << c.type;
        }
    }

    // The type of a column of the statement's tables; else of a column of that name anywhere,
    // with `inScope` false.
    Type columnType(const QString& qualifier, const QString& column, bool* inScope = nullptr) const {
        if (inScope)
            *inScope = true;
        if (!qualifier.isEmpty()) {
            // A qualifier is looked up as an alias first and otherwise taken as the table name
            // itself.
            if (const Schema::Column* c = schema_.column(aliases_.value(qualifier, qualifier), column))
                return c->type;
        } else {
            // Unqualified, the first table of the statement that has the column decides its type.
            for (const QString& table : tables_)
                if (const Schema::Column* c = schema_.column(table, column))
                    return c->type;
        }
        if (inScope)
            *inScope = false;
        return schema_.typeOf(column);
    }

    // "execute dumptran" asks for the transaction log to be cut back; both backends keep
    // their logs themselves, so it succeeds without doing anything. Other procedures are
    // called by name and fail with the backend's message when there is no such routine.
    QString procedure(const QList<SqlToken>& t) {
        // Skips the EXECUTE or EXEC word to reach the procedure name, which may have several
        // dotted parts.
        qsizetype p = nextToken(t, nextToken(t, 0) + 1);
        QString name;
        QString last;
        while (p < t.size() && isNamePart(t[p])) {
            last = unquotedName(t[p]);
            // A bare name holding "#" is written quoted in its lower-cased form; other parts keep
            // their text as written.
            name += t[p].kind == Kind::Name && t[p].text.contains('#') ? '"' + last + '"' : t[p].text;
            p = nextToken(t, p + 1);
            if (p >= t.size() || !t[p].isSymbol(u"."))
                break;
            name += '.';
            p = nextToken(t, p + 1);
        }
        // Without a readable name the tokens are put back together unchanged, for the backend to
        // refuse.
        if (name.isEmpty()) {
            QString text;
            for (const SqlToken& token : t)
                text += token.text;
            return text;
        }
        if (last == "dumptran")
            return QStringLiteral("select 0");
        qsizetype i = p;
        // The rest of the statement is rendered as the argument list: "exec p 1, 'a'" becomes
        // "call p(1, 'a')" on PostgreSQL and "select p(1, 'a')" on SQLite.
        const QString args = render(buildSqlTree(t, i), {}).text.trimmed();
        return (backend_ == Backend::PostgreSQL ? QStringLiteral("call ") : QStringLiteral("select ")) + name + '(' +
               args + ')';
    }

    // Three passes: nodes become Items (a name may take several nodes, a group is rendered
    // recursively with a context chosen from what precedes it), the Items are rewritten, and their
    // text is joined again. joinTexts runs after the date rewrites and before addFrom, so the
    // sequence's type is taken before "from" is added.
    Rendered render(const Nodes& nodes, const Context& ctx) {
        Items items;
        for (size_t i = 0; i < nodes.size();) {
            const Node& n = nodes[i];
            if (n.group) {
                const Context inner = groupContext(items, ctx);
                items.push_back(groupItem(n, inner));
                items.back().valuesRow = inner.valuesRow;
                ++i;
            } else if (n.token.kind == Kind::Name || n.token.kind == Kind::QuotedName) {
                items.push_back(nameItem(nodes, i));
            } else {
                items.push_back(tokenItem(n.token));
                ++i;
            }
        }
        if (!ctx.entries.isEmpty())
            typeEntries(items, ctx);
        rewriteComparisons(items, ctx);
        if (backend_ == Backend::PostgreSQL)
            castLikeOperands(items);
        Rendered r;
        r.type = joinTexts(items);
        if (ctx.root && verb_ == Verb::Delete)
            addFrom(items);
        const Item* before = nullptr;
        for (const Item& it : items) {
            // A blank goes only between two adjacent items, never after a blank item.
            if (before && gluesIntoOperator(*before, it))
                r.text += ' ';
            r.text += it.out;
            if (it.role != Item::Role::Space)
                r.empty = false;
            before = &it;
        }
        return r;
    }

    // PostgreSQL reads "!=-" (any run of operator characters with one of ~!@#%^&|`?) as one
    // operator: a sign never follows an operator without a blank between them.
    static bool gluesIntoOperator(const Item& before, const Item& it) {
        // Example: "a=-1" becomes "a= -1"; "a = -1" is left alone because the item before "-" is a
        // blank.
        static const QString operatorChars = QStringLiteral("+-*/<>=~!@#%^&|`?");
        if (before.role != Item::Role::Operator && before.role != Item::Role::Other)
            return false;
        if (before.out.isEmpty() || !operatorChars.contains(before.out.back()))
            return false;
        return it.out.startsWith('-') || it.out.startsWith('+');
    }

    Item tokenItem(const SqlToken& t) {
        Item it;
        it.out = t.text;
        switch (t.kind) {
        case Kind::Space: it.role = Item::Role::Space; break;
        case Kind::String:
            it.role = Item::Role::Operand;
            it.type = Type::Text;
            it.literal = true;
            break;
        case Kind::Number:
            it.role = Item::Role::Operand;
            // A number with a point or an exponent is Decimal ("1.5", "2e3"), any other is Integer
            // ("42"); host variables stay untyped.
            it.type = t.text.contains('.') || t.text.contains('e', Qt::CaseInsensitive) ? Type::Decimal : Type::Integer;
            break;
        case Kind::HostVar:
            it.role = Item::Role::Operand;
            it.hostVar = true;
            break;
        default:
            // "!<" and "!>" of the system's SQL are unknown to both backends.
            if (t.text == "!<")
                it.out = QStringLiteral(">=");
            else if (t.text == "!>")
                it.out = QStringLiteral("<=");
            it.word = it.out;
            // The other symbols (comparisons, commas, dots) are Other; their text, after the "!<"
            // and "!>" rewrite, becomes the word the later passes compare.
            it.role = t.text == "+" || t.text == "-" || t.text == "*" || t.text == "/" || t.text == "%"
                          ? Item::Role::Operator
                          : Item::Role::Other;
            break;
        }
        return it;
    }

    // An unclosed group gets no ")" back, so unbalanced input is passed through as it came; the
    // group's type is that of its content.
    Item groupItem(const Node& n, const Context& ctx) {
        const Rendered r = render(n.children, ctx);
        Item it;
        it.role = Item::Role::Operand;
        it.out = '(' + r.text + (n.closed ? QStringLiteral(")") : QString());
        it.type = r.type;
        return it;
    }

    // Chosen from the item just before the group. A group after a comma following a VALUES row is
    // another row with the same column types; a group after root INSERT's values keyword is the
    // first row; a group after "in" or "not in" whose operand is a date or time takes that single
    // type for every entry.
    Context groupContext(const Items& items, const Context& outer) const {
        Context ctx;
        const int p = prevSignificant(items, int(items.size()));
        // Every row of "values (...), (...)" stands for the same columns as the first.
        if (p >= 0 && items[size_t(p)].word == ",") {
            const int row = prevSignificant(items, p);
            if (row >= 0 && items[size_t(row)].valuesRow) {
                ctx.entries = insertTypes_;
                ctx.assign = true;
                ctx.valuesRow = true;
            }
            return ctx;
        }
        if (p < 0 || items[size_t(p)].role != Item::Role::Keyword)
            return ctx;
        const QString& w = items[size_t(p)].word;
        if (w == "values" && outer.root && verb_ == Verb::Insert) {
            ctx.entries = insertTypes_;
            ctx.assign = true;
            ctx.valuesRow = true;
        } else if (w == "in") {
            int q = prevSignificant(items, p);
            if (q >= 0 && items[size_t(q)].word == "not")
                q = prevSignificant(items, q);
            if (q >= 0 && items[size_t(q)].role == Item::Role::Operand && isTemporal(items[size_t(q)].type)) {
                ctx.entries = {items[size_t(q)].type};
                ctx.uniform = true;
            }
        }
        return ctx;
    }

    // A keyword, a (qualified) column name, or a function call; advances i past it.
    Item nameItem(const Nodes& nodes, size_t& i) {
        const SqlToken& first = nodes[i].token;
        const QString lower = first.kind == Kind::Name ? first.text.toLower() : QString();
        // left and right are JOIN keywords and also functions; a following group makes them calls.
        const bool callable = lower == "left" || lower == "right";
        if (first.kind == Kind::Name && isKeyword(lower) && !(callable && callAt(nodes, i + 1) > 0)) {
            Item it;
            it.role = Item::Role::Keyword;
            it.word = lower;
            // On PostgreSQL LIKE becomes ILIKE, matching case-insensitively, written upper case
            // when LIKE was.
            it.out = backend_ == Backend::PostgreSQL && lower == "like" ? sameCase("ilike", first.text) : first.text;
            ++i;
            return it;
        }
        Item it;
        it.role = Item::Role::Operand;
        // null is an operand of unknown type, so comparisons and "+" chains treat it as a value.
        if (lower == "null") {
            it.out = first.text;
            ++i;
            return it;
        }
        QStringList parts;
        // Collects a dotted name part by part; "t.*" ends the item at once, untyped, and a dot
        // followed by a group or a non-name ends the name before the dot.
        for (;;) {
            const SqlToken& t = nodes[i].token;
            parts << unquotedName(t);
            it.out += t.kind == Kind::Name && t.text.contains('#') ? '"' + parts.last() + '"' : t.text;
            ++i;
            if (i + 1 >= nodes.size() || nodes[i].group || !nodes[i].token.isSymbol(u".") || nodes[i + 1].group)
                break;
            const SqlToken& next = nodes[i + 1].token;
            if (next.isSymbol(u"*")) {
                it.out += QStringLiteral(".*");
                i += 2;
                return it;
            }
            if (next.kind != Kind::Name && next.kind != Kind::QuotedName)
                break;
            it.out += '.';
            ++i;
        }
        // Only a single unqualified bare name can be a call; the blanks between it and "(" are
        // kept in gap.
        if (parts.size() == 1 && first.kind == Kind::Name) {
            if (const size_t g = callAt(nodes, i); g > 0) {
                QString gap;
                for (; i < g; ++i)
                    gap += nodes[i].token.text;
                ++i;
                return callItem(lower, it.out, gap, nodes[g]);
            }
        }
        // The type comes from the last part, with the part before it as qualifier; column records
        // whether the column belongs to the statement's tables.
        it.type = parts.size() == 1 ? columnType({}, parts[0], &it.column)
                                    : columnType(parts[parts.size() - 2], parts.last(), &it.column);
        return it;
    }

    // The index of the group that follows i across blanks, 0 when none does.
    static size_t callAt(const Nodes& nodes, size_t i) {
        while (i < nodes.size() && !nodes[i].group && nodes[i].token.kind == Kind::Space)
            ++i;
        // Zero can stand for none because a call's group always follows the name, so it is never
        // at index 0.
        return i < nodes.size() && nodes[i].group ? i : 0;
    }

    // Arguments are split at commas of the group's own level; commas inside nested groups stay
    // with their argument. count is 0 for "f()", the argument count otherwise, and size_t(-1) when
    // any argument is blank ("isnull(a,)"), which keeps isnull, substring, convert and getdate
    // from being rewritten.
    Item callItem(const QString& lower, const QString& name, const QString& gap, const Node& group) {
        std::vector<Nodes> argNodes(1);
        for (const Node& n : group.children) {
            if (!n.group && n.token.isSymbol(u","))
                argNodes.emplace_back();
            else
                argNodes.back().push_back(n);
        }
        std::vector<Rendered> args;
        QString joined;
        for (const Nodes& a : argNodes) {
            args.push_back(render(a, {}));
            joined += (args.size() > 1 ? QStringLiteral(",") : QString()) + args.back().text;
        }
        // A missing argument ("isnull(a,") is left for the server to refuse.
        const bool blankArg = std::any_of(args.begin(), args.end(), [](const Rendered& a) { return a.empty; });
        const size_t count = args.size() == 1 && args[0].empty ? 0 : blankArg ? size_t(-1) : args.size();
        const QString close = group.closed ? QStringLiteral(")") : QString();
        auto call = [&](const QString& fn) { return fn + gap + '(' + joined + close; };

        Item it;
        it.role = Item::Role::Operand;
        it.out = call(name);
        // getdate() becomes the backend's clock expression typed DateTime; the now flag lets
        // convertOperand replace it with today() when it is written into a date column.
        if (lower == "getdate" && count == 0) {
            it.out = now();
            it.type = Type::DateTime;
            it.now = true;
        } else if (lower == "isnull" && count == 2) {
            it.out = call(sameCase("coalesce", name));
            it.type = args[0].type != Type::Unknown ? args[0].type : args[1].type;
        } else if (lower == "substring" && count == 3) {
            it.out = backend_ == Backend::SQLite ? call(sameCase("substr", name))
                                                 : "substring(" + asText(args[0]) + " from " + args[1].text.trimmed() +
                                                       " for " + args[2].text.trimmed() + ')';
            it.type = Type::Text;
        } else if (lower == "convert" && count == 2) {
            // When convert declines, the call keeps its original text and stays untyped.
            if (auto converted = convert(argNodes[0], args[1])) {
                it.out = converted->text;
                it.type = converted->type;
            }
        } else if (returnsText(lower)) {
            it.type = Type::Text;
        } else if (returnsNumber(lower)) {
            it.type = Type::Decimal;
        } else if ((lower == "max" || lower == "min" || lower == "coalesce") && count > 0) {
            it.type = args[0].type;
        }
        return it;
    }

    // Text operands are used as they are; anything else, unknown types included, is cast to text.
    QString asText(const Rendered& r) const {
        const QString e = r.text.trimmed();
        return isText(r.type) ? e : "cast(" + e + " as text)";
    }

    // convert(char(n), e) is a fixed-length char in the system's SQL: blanks on the right up
    // to n, cut at n. PostgreSQL drops trailing blanks when char(n) turns into text,
    // so the padding is built on text there too.
    std::optional<Rendered> convert(const Nodes& typeSpec, const Rendered& value) const {
        QString typeName;
        int length = -1;
        for (const Node& n : typeSpec) {
            // The type spec must be a name followed by at most one group holding exactly one
            // number between 1 and 8000; any other token, a second group or an empty length
            // declines the conversion.
            if (n.group) {
                if (typeName.isEmpty() || length >= 0)
                    return std::nullopt;
                const auto nonBlank = std::count_if(n.children.begin(), n.children.end(),
                                                    [](const Node& c) { return c.group || c.token.kind != Kind::Space; });
                auto num = std::find_if(n.children.begin(), n.children.end(),
                                        [](const Node& c) { return !c.group && c.token.kind == Kind::Number; });
                bool ok = false;
                length = num == n.children.end() || nonBlank != 1 ? 0 : num->token.text.toInt(&ok);
                if (!ok || length <= 0 || length > 8000)
                    return std::nullopt;
            } else if (n.token.kind == Kind::Name && typeName.isEmpty()) {
                typeName = n.token.text.toLower();
            } else if (n.token.kind != Kind::Space) {
                return std::nullopt;
            }
        }
        const QString e = value.text.trimmed();
        // Without a length the width is 30. convert(char(5), x) gives "rpad(cast(x as text), 5)"
        // on PostgreSQL, which pads and cuts to 5, and on SQLite "substr(x || '     ', 1, 5)" with
        // five blanks, where x is cast to text unless it is known text.
        const QString n = QString::number(length < 0 ? 30 : length);
        const bool pg = backend_ == Backend::PostgreSQL;
        Rendered r;
        if (typeName == "char" || typeName == "nchar") {
            r.type = Type::Text;
            r.text = pg ? "rpad(" + asText(value) + ", " + n + ')'
                        : "substr(" + asText(value) + " || '" + QString(n.toInt(), ' ') + "', 1, " + n + ')';
        } else if (typeName == "varchar" || typeName == "nvarchar") {
            r.type = Type::Text;
            r.text = pg ? "cast(" + e + " as varchar(" + n + "))" : "substr(" + asText(value) + ", 1, " + n + ')';
        } else if (length < 0 && (typeName == "smallint" || typeName == "int" || typeName == "integer" ||
                                  typeName == "tinyint" || typeName == "bigint")) {
            // The system's SQL truncates toward zero and reads numbers in text; PostgreSQL's cast
            // of a decimal rounds and refuses "12.0", so it goes through numeric and trunc.
            r.type = Type::Integer;
            const QString target = typeName == "bigint" ? QStringLiteral("bigint")
                                   : typeName == "int" || typeName == "integer" ? QStringLiteral("integer")
                                                                                : QStringLiteral("smallint");
            // SQLite casts every integer type to integer; on PostgreSQL an Integer value is cast
            // directly, and anything else, "12.7" for instance, goes through numeric and trunc to
            // give 12.
            if (!pg)
                r.text = "cast(" + e + " as integer)";
            else if (value.type == Type::Integer)
                r.text = "cast(" + e + " as " + target + ')';
            else
                r.text = "cast(trunc(cast(" + e + " as numeric)) as " + target + ')';
        } else {
            return std::nullopt;
        }
        r.empty = false;
        return r;
    }

    // getdate() reads the clock at each statement, also inside a long transaction, with
    // milliseconds, in the form of the timestamp columns.
    QString now() const {
        return backend_ == Backend::SQLite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now','localtime')")
                                           : QStringLiteral("cast(statement_timestamp() as timestamp(3))");
    }

    // The date part of the same statement clock, used when getdate() is written into a date
    // column.
    QString today() const {
        return backend_ == Backend::SQLite ? QStringLiteral("date('now','localtime')")
                                           : QStringLiteral("cast(statement_timestamp() as date)");
    }

    // Splits the items at commas into entries; an entry made of exactly one significant item is
    // converted to its column's type, while an entry holding an expression is left alone. In a
    // uniform context every entry takes the first type; entries beyond the known types get Unknown
    // and are not touched.
    void typeEntries(Items& items, const Context& ctx) {
        int entry = 0;
        int only = -1;
        int count = 0;
        auto finish = [&] {
            const Type target = ctx.uniform ? ctx.entries.first() : entry < ctx.entries.size() ? ctx.entries[entry] : Type::Unknown;
            if (count == 1)
                convertOperand(items[size_t(only)], target, ctx.assign);
            ++entry;
            only = -1;
            count = 0;
        };
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].role == Item::Role::Space)
                continue;
            if (items[i].role == Item::Role::Other && items[i].word == ",") {
                finish();
                continue;
            }
            only = int(i);
            ++count;
        }
        finish();
    }

    // Date literals compared with, or written into, a date or time column take the backend's
    // form; an IN list was handled when its group was rendered.
    void rewriteComparisons(Items& items, const Context& ctx) {
        static const QSet<QString> compare{"=", "<>", "!=", "<", "<=", ">", ">="};
        bool inSet = false;
        for (int i = 0; i < int(items.size()); ++i) {
            Item& it = items[size_t(i)];
            // Inside a root UPDATE, the text between SET and WHERE or FROM holds assignments, so
            // an "=" there writes into its left column.
            if (it.role == Item::Role::Keyword && ctx.root && verb_ == Verb::Update) {
                if (it.word == "set")
                    inSet = true;
                else if (it.word == "where" || it.word == "from")
                    inSet = false;
            }
            if (it.role == Item::Role::Other && compare.contains(it.word)) {
                const int p = prevSignificant(items, i);
                const int n = nextSignificant(items, i);
                if (p < 0 || n < 0)
                    continue;
                Item& left = items[size_t(p)];
                Item& right = items[size_t(n)];
                // Outside SET, a date or time column compared by "=" with a host variable is
                // handed to sameMoment and skipped here when it rewrites the comparison.
                if (!inSet && it.word == "=" && (sameMoment(items, p, n) || sameMoment(items, n, p)))
                    continue;
                // The left side's type wins when both are temporal; only a typed left side in a
                // SET assignment converts as a write.
                if (left.role == Item::Role::Operand && isTemporal(left.type))
                    convertOperand(right, left.type, inSet && it.word == "=");
                else if (right.role == Item::Role::Operand && isTemporal(right.type))
                    convertOperand(left, right.type, false);
            } else if (it.role == Item::Role::Keyword && it.word == "between") {
                int p = prevSignificant(items, i);
                if (p >= 0 && items[size_t(p)].word == "not")
                    p = prevSignificant(items, p);
                const int low = nextSignificant(items, i);
                const int andAt = low < 0 ? -1 : nextSignificant(items, low);
                const int high = andAt < 0 ? -1 : nextSignificant(items, andAt);
                // The bounds must be single items with "and" between them; in "d between '...' + 1
                // and ..." nothing is converted.
                if (p < 0 || high < 0 || items[size_t(andAt)].word != "and")
                    continue;
                const Type t = items[size_t(p)].type;
                if (items[size_t(p)].role == Item::Role::Operand && isTemporal(t)) {
                    convertOperand(items[size_t(low)], t, false);
                    convertOperand(items[size_t(high)], t, false);
                }
            }
        }
    }

    // A date or time column compared with a host variable finds the rows that hold that moment in
    // any form, as the program reads them (another program may have written them).
    bool sameMoment(Items& items, int column, int value) const {
        Item& c = items[size_t(column)];
        Item& v = items[size_t(value)];
        if (!c.column || !isTemporal(c.type) || !v.hostVar)
            return false;
        // Only a comparison standing alone: "a + tzt = :t" compares something else.
        auto alone = [&](int at) {
            return at < 0 || items[size_t(at)].role == Item::Role::Keyword || items[size_t(at)].word == ",";
        };
        // The whole comparison becomes the condition in its first item; the items after it are
        // emptied and turned into blanks so the later passes skip them.
        const int from = std::min(column, value), to = std::max(column, value);
        if (!alone(prevSignificant(items, from)) || !alone(nextSignificant(items, to)))
            return false;
        const QString condition = db::sameMoment(backend_, c.type, c.out, v.out);
        // An empty condition from db::sameMoment leaves the comparison for the ordinary literal
        // rewrite.
        if (condition.isEmpty())
            return false;
        Item& first = items[size_t(from)];
        first.out = condition;
        first.type = Type::Unknown;
        first.column = first.hostVar = false;
        for (int i = from + 1; i <= to; ++i) {
            items[size_t(i)].out.clear();
            items[size_t(i)].role = Item::Role::Space;
        }
        return true;
    }

    // Only date or time targets change anything: a string literal takes temporalLiteral's form
    // when one is returned, and getdate() written into a date column becomes today(); other
    // operands stay as they are.
    void convertOperand(Item& it, Type target, bool assign) const {
        if (!isTemporal(target))
            return;
        if (it.literal) {
            if (auto s = temporalLiteral(it.out, target, assign, backend_))
                it.out = *s;
        } else if (it.now && assign && target == Type::Date) {
            it.out = today();
        }
    }

    // LIKE compares text; the system's SQL turns a number or date into text for it. A backslash in
    // a pattern is a plain character there, not PostgreSQL's default escape.
    void castLikeOperands(Items& items) {
        for (int i = 0; i < int(items.size()); ++i) {
            if (items[size_t(i)].word != "like")
                continue;
            int p = prevSignificant(items, i);
            if (p >= 0 && items[size_t(p)].word == "not")
                p = prevSignificant(items, p);
            if (p < 0)
                continue;
            Item& left = items[size_t(p)];
            const int before = prevSignificant(items, p);
            // A number or date operand is cast to text, unless an operator precedes it and it is
            // the last part of an expression such as "a + b like ...".
            if (left.role == Item::Role::Operand && (isNumber(left.type) || isTemporal(left.type)) &&
                (before < 0 || items[size_t(before)].role != Item::Role::Operator))
                left.out = "cast(" + left.out + " as text)";
            const int pattern = nextSignificant(items, i);
            const int after = pattern < 0 ? -1 : nextSignificant(items, pattern);
            // The pattern gets "escape ''" unless an operator follows it or it already has an
            // ESCAPE: "name like 'a\_%'" becomes "name ilike 'a\_%' escape ''".
            if (pattern >= 0 && items[size_t(pattern)].role == Item::Role::Operand &&
                (after < 0 || (items[size_t(after)].role != Item::Role::Operator && items[size_t(after)].word != "escape")))
                items[size_t(pattern)].out += " escape ''";
        }
    }

    // One additive operand: factors counts the operands joined to it by "*", "/" or "%", and unary
    // marks a leading sign.
    struct Term {
        int factors = 0;
        bool unary = false;
        Type type = Type::Unknown;
    };

    // Finds the chains of "+" and "-" and turns a chain of "+" between texts into "||": the
    // chain joins when one of its operands is known text and none is known to be anything else.
    // Returns the type of the sequence when it is one expression.
    Type joinTexts(Items& items) {
        enum class State { Start, Operand, Add, Multiply };
        State state = State::Start;
        bool unary = false;
        std::vector<Term> terms;
        std::vector<size_t> ops;
        int chains = 0;
        bool single = true;
        Type type = Type::Unknown;
        // Two operands with nothing between them ("a b"), or any keyword or other symbol, end a
        // chain; the sequence has a type only when it is one chain with no such break.
        auto finish = [&] {
            if (!terms.empty()) {
                ++chains;
                type = chainType(items, terms, ops);
            }
            terms.clear();
            ops.clear();
            state = State::Start;
            unary = false;
        };
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            switch (it.role) {
            case Item::Role::Space: break;
            case Item::Role::Operand:
                // After "*", "/" or "%" the operand joins the current term instead of starting a
                // new one.
                if (state == State::Multiply) {
                    ++terms.back().factors;
                } else {
                    if (state == State::Operand) {
                        finish();
                        single = false;
                    }
                    terms.push_back({1, unary, it.type});
                }
                unary = false;
                state = State::Operand;
                break;
            case Item::Role::Operator:
                if (state == State::Operand) {
                    if (it.word == "+" || it.word == "-") {
                        ops.push_back(i);
                        state = State::Add;
                    } else {
                        state = State::Multiply;
                    }
                } else if (it.word == "+" || it.word == "-") {
                    unary = true;
                } else {
                    finish();
                    single = false;
                }
                break;
            default:
                finish();
                single = false;
                break;
            }
        }
        finish();
        return single && chains == 1 ? type : Type::Unknown;
    }

    static Type chainType(Items& items, const std::vector<Term>& terms, const std::vector<size_t>& ops) {
        auto plain = [](const Term& t) { return t.factors == 1 && !t.unary; };
        // A lone term keeps its type only when plain; "-x" or "a * b" are typed Decimal.
        if (ops.empty())
            return plain(terms[0]) ? terms[0].type : Type::Decimal;
        // A trailing "+" with no operand after it gives a chain whose type cannot be told.
        if (ops.size() + 1 != terms.size())
            return Type::Unknown;
        bool allPlus = true;
        for (size_t op : ops)
            allPlus = allPlus && items[op].word == "+";
        bool anyText = false;
        bool textOrUnknown = true;
        bool anyNumber = false;
        for (const Term& t : terms) {
            if (!plain(t) || isNumber(t.type))
                anyNumber = true;
            if (!plain(t) || (t.type != Type::Text && t.type != Type::Unknown))
                textOrUnknown = false;
            else if (isText(t.type))
                anyText = true;
        }
        // "'Mr ' + name" with name of type Text becomes "'Mr ' || name", typed Text; "'a' + 1" has
        // a number, so it is not joined and is typed Decimal; "a + b" with both unknown stays "+"
        // and untyped.
        if (allPlus && anyText && textOrUnknown) {
            for (size_t op : ops)
                items[op].out = QStringLiteral("||");
            return Type::Text;
        }
        return anyNumber || !allPlus ? Type::Decimal : Type::Unknown;
    }

    // "delete T where ..." of the system's SQL needs its FROM on both backends.
    void addFrom(Items& items) {
        // Only a sequence that begins with delete is changed; in "delete from t" the item after
        // delete is a keyword, so nothing is added.
        const int verb = nextSignificant(items, -1);
        if (verb < 0 || items[size_t(verb)].word != "delete")
            return;
        const int target = nextSignificant(items, verb);
        if (target >= 0 && items[size_t(target)].role == Item::Role::Operand)
            items[size_t(target)].out = "from " + items[size_t(target)].out;
    }

    Backend backend_;
    const Schema& schema_;
    Verb verb_ = Verb::Other;
    // Every table the statement names, in order, possibly repeated; columnType searches them in
    // this order.
    QStringList tables_;
    // The most recent table read, which insertColumns looks up.
    QString lastTable_;
    // Lower-cased alias mapped to the table it names.
    QHash<QString, QString> aliases_;
    // Column types of the INSERT's target in list order; read by the VALUES rows.
    QList<Type> insertTypes_;
};

}  // namespace

// A new Translator for each call keeps the scope of one statement from reaching the next.
Statement translate(const QString& systemSql, Backend backend, const Schema& schema) {
    return Translator(backend, schema).run(systemSql);
}

}  // namespace db
