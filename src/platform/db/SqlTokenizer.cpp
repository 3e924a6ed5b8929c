/*
 * Splits SQL text into tokens and groups them by parentheses into a tree. Scanner cuts each token
 * as a slice of the input, so joining the tokens' texts gives the text back. Every scan step moves
 * at least one character, so run() ends. buildSqlTree then walks the tokens with a shared index,
 * nesting the tokens between "(" and ")".
 */
#include "platform/db/SqlTokenizer.h"

namespace db {
namespace {

using Kind = SqlToken::Kind;

bool nameStart(QChar c) {
    return c.isLetter() || c == '_' || c == '#' || c == '@';
}

bool namePart(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '#' || c == '@' || c == '$';
}

bool digit(QChar c) {
    return c >= '0' && c <= '9';
}

class Scanner {
public:
    explicit Scanner(const QString& s) : s_(s) {}

    QList<SqlToken> run() {
        QList<SqlToken> out;
        while (pos_ < s_.size()) {
            const int start = pos_;
            const Kind kind = next();
            out.append({kind, s_.mid(start, pos_ - start)});
        }
        return out;
    }

private:
    // Past the end gives a null QChar, so lookahead needs no bounds check.
    QChar at(int i) const { return i < s_.size() ? s_[i] : QChar(); }

    Kind next() {
        const QChar c = s_[pos_];
        // Blanks and comments in any mix form one Space token.
        if (c.isSpace() || (c == '-' && at(pos_ + 1) == '-') || (c == '/' && at(pos_ + 1) == '*'))
            return space();
        if (c == '\'' || c == '"')
            return quoted(c);
        if (digit(c) || (c == '.' && digit(at(pos_ + 1))))
            return number();
        if (nameStart(c)) {
            while (pos_ < s_.size() && namePart(s_[pos_]))
                ++pos_;
            return Kind::Name;
        }
        // Needs a letter or "_" after ":", so "::" casts and ":1" stay symbols.
        if (c == ':' && (at(pos_ + 1).isLetter() || at(pos_ + 1) == '_'))
            return hostVar();
        return symbol();
    }

    Kind space() {
        while (pos_ < s_.size()) {
            const QChar c = s_[pos_];
            if (c.isSpace()) {
                ++pos_;
            } else if (c == '-' && at(pos_ + 1) == '-') {
                const int end = s_.indexOf('\n', pos_);
                // A line comment takes its newline; an unclosed block comment runs to the end.
                pos_ = end < 0 ? s_.size() : end + 1;
            } else if (c == '/' && at(pos_ + 1) == '*') {
                const int end = s_.indexOf(QStringLiteral("*/"), pos_ + 2);
                pos_ = end < 0 ? s_.size() : end + 2;
            } else {
                break;
            }
        }
        return Kind::Space;
    }

    // A doubled quote character stays inside the literal or name.
    Kind quoted(QChar q) {
        ++pos_;
        while (pos_ < s_.size()) {
            // 'it''s' is one String; an unclosed quote runs to the end of the text.
            if (s_[pos_] == q) {
                if (at(pos_ + 1) != q) {
                    ++pos_;
                    break;
                }
                ++pos_;
            }
            ++pos_;
        }
        return q == '\'' ? Kind::String : Kind::QuotedName;
    }

    Kind number() {
        while (digit(at(pos_)))
            ++pos_;
        if (at(pos_) == '.') {
            ++pos_;
            while (digit(at(pos_)))
                ++pos_;
        }
        const QChar e = at(pos_);
        // An exponent counts only with digits after it: "1.5e-3" is one Number, while "1e" is
        // Number "1" then Name "e".
        if (e == 'e' || e == 'E') {
            int p = pos_ + 1;
            if (at(p) == '+' || at(p) == '-')
                ++p;
            if (digit(at(p))) {
                pos_ = p;
                while (digit(at(pos_)))
                    ++pos_;
            }
        }
        return Kind::Number;
    }

    // :name, then any number of .member and [index] parts.
    Kind hostVar() {
        ++pos_;
        auto ident = [this] {
            while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == '_' || s_[pos_] == '$' || s_[pos_] == '#'))
                ++pos_;
        };
        ident();
        for (;;) {
            if (at(pos_) == '.' && (at(pos_ + 1).isLetter() || at(pos_ + 1) == '_')) {
                ++pos_;
                ident();
            } else if (at(pos_) == '[') {
                int p = pos_ + 1;
                while (at(p).isLetterOrNumber() || at(p) == '_')
                    ++p;
                // An index must be non-empty and closed, or the variable ends before "[". So
                // ":r.items[i]" is one HostVar, while ":a[]" is ":a" then symbols.
                if (at(p) != ']' || p == pos_ + 1)
                    break;
                pos_ = p + 1;
            } else {
                break;
            }
        }
        return Kind::HostVar;
    }

    Kind symbol() {
        // Two-character operators are checked first; any other character is a one-character
        // Symbol.
        static const char* const pairs[] = {"<=", ">=", "<>", "!=", "!<", "!>", "||", "::"};
        const QStringView two = QStringView(s_).mid(pos_, 2);
        for (const char* p : pairs) {
            if (two == QLatin1String(p)) {
                pos_ += 2;
                return Kind::Symbol;
            }
        }
        ++pos_;
        return Kind::Symbol;
    }

    // A reference: the scanned string must outlive the Scanner, as it does in tokenizeSql.
    const QString& s_;
    int pos_ = 0;
};

// Bounds recursion: a "(" deeper than this stays a plain token.
constexpr int maxDepth = 200;

SqlNodes buildTree(const QList<SqlToken>& tokens, qsizetype& i, int depth) {
    SqlNodes out;
    while (i < tokens.size()) {
        const SqlToken& t = tokens[i];
        if (t.isSymbol(u"(") && depth < maxDepth) {
            SqlNode g{t, {}, true, false};
            ++i;
            g.children = buildTree(tokens, i, depth + 1);
            // A "(" still open at the end keeps closed false, and its children run to the end.
            if (i < tokens.size()) {
                g.closed = true;
                ++i;
            }
            out.push_back(std::move(g));
            continue;
        }
        // Left for the caller to consume; a ")" at depth 0 becomes a plain node.
        if (t.isSymbol(u")") && depth > 0)
            return out;
        out.push_back(SqlNode{t, {}, false, false});
        ++i;
    }
    return out;
}

}  // namespace

// Returns t.size() when only spaces remain, so callers compare against size.
qsizetype nextToken(const QList<SqlToken>& t, qsizetype i) {
    while (i < t.size() && t[i].kind == SqlToken::Kind::Space)
        ++i;
    return i;
}

QList<SqlToken> tokenizeSql(const QString& sql) {
    return Scanner(sql).run();
}

SqlNodes buildSqlTree(const QList<SqlToken>& tokens, qsizetype& i) {
    return buildTree(tokens, i, 0);
}

}  // namespace db
