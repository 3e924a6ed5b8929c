#pragma once
#include <QList>
#include <QString>
#include <vector>

namespace db {

// One lexical piece of a statement. Joining the texts of all tokens gives the statement back
// unchanged, so a translation can rewrite a few tokens and leave every other byte alone.
struct SqlToken {
    enum class Kind {
        Space,       // blanks, line breaks and comments
        String,      // 'text', with '' inside
        QuotedName,  // "name"
        Number,
        Name,        // words: keywords, tables, columns, functions ("yx#" without quotes)
        HostVar,     // :name, :rec.member, :arr[3]
        Symbol,      // operators and punctuation; <=, >=, <>, !=, ||, :: as one token
    };
    Kind kind;
    QString text;

    bool is(Kind k, QStringView t) const { return kind == k && text.compare(t, Qt::CaseInsensitive) == 0; }
    bool isSymbol(QStringView t) const { return kind == Kind::Symbol && text == t; }
};

// Never fails: an unterminated literal or comment runs to the end of the text.
QList<SqlToken> tokenizeSql(const QString& sql);
// The first token from `i` on that is not space; t.size() when there is none.
qsizetype nextToken(const QList<SqlToken>& t, qsizetype i);

// The tokens with each parenthesised group as one node holding its contents.
struct SqlNode {
    SqlToken token;                  // "(" for a group
    std::vector<SqlNode> children;  // of a group, without the parentheses
    bool group = false;
    bool closed = false;  // false when the text ends before the ")"
};
using SqlNodes = std::vector<SqlNode>;

// Reads from `i` to the end; very deep nesting stays flat tokens rather than risking the stack.
SqlNodes buildSqlTree(const QList<SqlToken>& tokens, qsizetype& i);

}  // namespace db
