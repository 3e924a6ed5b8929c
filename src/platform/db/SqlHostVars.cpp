/*
 * Pulls the output host variables out of a token list and rewrites a statement with positional "?"
 * markers.
 */
#include "platform/db/SqlHostVars.h"

namespace db {

using Kind = SqlToken::Kind;

QStringList takeIntos(QList<SqlToken>& t) {
    QStringList intos;
    int depth = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].isSymbol(u"("))
            ++depth;
        else if (t[i].isSymbol(u")"))
            --depth;
        // Only an "into" at parenthesis depth 0 that is followed by a host variable counts, so
        // "insert into t" and intos inside subqueries stay.
        if (depth != 0 || !t[i].is(Kind::Name, u"into"))
            continue;
        qsizetype j = nextToken(t, i + 1);
        if (j >= t.size() || t[j].kind != Kind::HostVar)
            continue;
        qsizetype last = j;
        for (;;) {
            intos << t[j].text.mid(1);
            last = j;
            const qsizetype comma = nextToken(t, j + 1);
            if (comma >= t.size() || !t[comma].isSymbol(u","))
                break;
            const qsizetype k = nextToken(t, comma + 1);
            if (k >= t.size() || t[k].kind != Kind::HostVar)
                break;
            j = k;
        }
        // Removes everything from the space before "into" through the last variable, so "select a
        // into :x, :y from t" becomes "select a from t". The loop then resumes at from.
        const qsizetype from = i > 0 && t[i - 1].kind == Kind::Space ? i - 1 : i;
        t.remove(from, last - from + 1);
        i = from - 1;
    }
    return intos;
}

QString numberHostVars(const QString& sql, QStringList& names) {
    QString out;
    out.reserve(sql.size());
    for (const SqlToken& t : tokenizeSql(sql)) {
        if (t.kind == Kind::HostVar) {
            // Names lose their ":" and are kept in order, repeats included, one per "?".
            names << t.text.mid(1);
            out += QLatin1Char('?');
        } else {
            out += t.text;
        }
    }
    return out;
}

}  // namespace db
