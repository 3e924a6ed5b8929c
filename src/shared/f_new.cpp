#include "shared/f_new.h"

#include "platform/db/SqlTokenizer.h"
#include "platform/grid/Definition.h"
#include "shared/Globals.h"

#include <QStringList>

namespace {

const QChar kBackquote = QLatin1Char('`');
const QChar kApostrophe = QLatin1Char('\'');

QString sqlLiteral(QString value) {
    return kApostrophe + value.replace(kApostrophe, QStringLiteral("''")) + kApostrophe;
}

bool isWord(const db::SqlToken& t, const char* word) {
    return t.kind == db::SqlToken::Kind::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Words that end the outer WHERE clause (or mark where a new one goes).
bool endsCondition(const QList<db::SqlToken>& tokens, qsizetype i) {
    const db::SqlToken& t = tokens[i];
    if (t.kind != db::SqlToken::Kind::Name)
        return false;
    for (const char* w : {"having", "union", "intersect", "except", "limit", "offset", "fetch", "for"})
        if (isWord(t, w))
            return true;
    if (isWord(t, "group") || isWord(t, "order")) {
        qsizetype j = i + 1;
        while (j < tokens.size() && tokens[j].kind == db::SqlToken::Kind::Space)
            ++j;
        return j < tokens.size() && isWord(tokens[j], "by");
    }
    return false;
}

// "and x = 1" without its leading "and", for a WHERE of its own.
QString withoutLeadingAnd(const QString& terms) {
    const QString t = terms.trimmed();
    if (t.size() > 3 && t.left(3).compare(QLatin1String("and"), Qt::CaseInsensitive) == 0 &&
        (t[3].isSpace() || t[3] == QLatin1Char('(')))
        return t.mid(3).trimmed();
    return t;
}

}  // namespace

QString pairQuoted(const QString& value) {
    QString doubled = value;
    doubled.replace(kApostrophe, QStringLiteral("''"));
    return QStringLiteral("`'") + doubled + QStringLiteral("`'");
}

QString fragmentToSql(const QString& fragment) {
    const qsizetype n = fragment.size();
    auto at = [&](qsizetype i) { return i < n ? fragment[i] : QChar(); };
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        if (!(fragment[i] == kBackquote && at(i + 1) == kApostrophe)) {
            out += fragment[i++];
            continue;
        }
        i += 2;
        QString value;
        while (i < n) {
            // In a well-formed value every apostrophe is doubled, so a pair followed by a third
            // apostrophe is a backquote of the value followed by an apostrophe of the value.
            if (fragment[i] == kBackquote && at(i + 1) == kApostrophe && at(i + 2) != kApostrophe) {
                i += 2;
                break;
            }
            if (fragment[i] == kApostrophe) {
                value += kApostrophe;
                i += at(i + 1) == kApostrophe ? 2 : 1;
                continue;
            }
            value += fragment[i++];
        }
        out += sqlLiteral(value);
    }
    return out;
}

QString selectWithTerms(const QString& select, const QString& sqlTerms) {
    if (sqlTerms.trimmed().isEmpty())
        return select;
    const QList<db::SqlToken> tokens = db::tokenizeSql(select);

    qsizetype where = -1;  // token index of the outer WHERE
    qsizetype from = -1;
    qsizetype end = tokens.size();  // token index that ends the condition
    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const db::SqlToken& t = tokens[i];
        if (t.isSymbol(u"(")) {
            ++depth;
            continue;
        }
        if (t.isSymbol(u")")) {
            depth = qMax(0, depth - 1);
            continue;
        }
        if (depth > 0)
            continue;
        if (from < 0 && isWord(t, "from"))
            from = i;
        else if (where < 0 && from >= 0 && isWord(t, "where"))
            where = i;
        else if (from >= 0 && endsCondition(tokens, i)) {
            end = i;
            break;
        }
    }

    // Offsets in the text: the new terms go right after the last token of the condition, so
    // that blanks, line breaks and comments before the next clause stay where they were.
    auto offsetOf = [&](qsizetype index) {
        qsizetype pos = 0;
        for (qsizetype i = 0; i < index; ++i)
            pos += tokens[i].text.size();
        return pos;
    };
    qsizetype last = end - 1;
    while (last >= 0 && tokens[last].kind == db::SqlToken::Kind::Space)
        --last;
    const qsizetype insertAt = offsetOf(last + 1);
    const QString rest = select.mid(insertAt);

    if (where < 0 || last <= where) {
        const QString head = where < 0 ? select.left(insertAt) : select.left(offsetOf(where));
        return head + QStringLiteral(" where ") + withoutLeadingAnd(sqlTerms) + rest;
    }
    const qsizetype afterWhere = offsetOf(where + 1);
    const QString condition = select.mid(afterWhere, insertAt - afterWhere).trimmed();
    return select.left(afterWhere) + QStringLiteral(" (") + condition + QLatin1Char(')') + sqlTerms + rest;
}

void f_new() {
    Globals& v = g();
    if (v.g_ori.trimmed().isEmpty()) {
        v.g_new.clear();
        return;
    }
    const QString sql = selectWithTerms(v.g_ori, fragmentToSql(v.g_nsql));
    v.g_new = QStringLiteral("Grid.Table.Select=") + grid::Definition::quote(sql);
}
