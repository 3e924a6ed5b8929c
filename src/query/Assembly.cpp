/*
 * Combines the condition terms of a query's field rows into one where-fragment. assemble finds the
 * last row of each group kind, group merges the department and counter terms, and separately the
 * category terms, into parenthesised "or" terms, and the remaining non-empty terms are joined in
 * row order. descriptionLine builds the matching text in reverse row order.
 */
#include "query/Assembly.h"

#include "query/Conditions.h"

namespace query {
namespace {

// Joins the non-empty terms of the rows (0-based, -1 for none) into the first of them.
void group(QStringList& terms, const QList<qsizetype>& rows) {
    // For example, terms "a", "", "b" with rows {0, 2} become "(a or b)", "", "". A group with
    // fewer than two non-empty members is left unchanged.
    QList<qsizetype> members;
    for (qsizetype r : rows)
        if (r >= 0 && !terms[r].isEmpty())
            members << r;
    if (members.size() < 2)
        return;
    QStringList parts;
    for (qsizetype r : members) {
        parts << terms[r];
        terms[r].clear();
    }
    terms[members.first()] = QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

}  // namespace

QString descriptionLine(const QStringList& descriptions) {
    QString line;
    for (const QString& d : descriptions)
        if (!d.isEmpty())
            line = d + QLatin1Char(',') + line;
    return line;
}

QString assemble(QStringList& terms, const QList<int>& kinds) {
    // -1 means that no row has this kind; group ignores such entries.
    qsizetype department = -1, counter = -1, major = -1, middle = -1, minor = -1, sub = -1;
    for (qsizetype k = 0; k < terms.size(); ++k) {
        // value() gives 0 for a row beyond the end of kinds. A later row of the same kind
        // overwrites the index, so the last one is used.
        switch (kinds.value(k)) {
        case kind::Department: department = k; break;
        case kind::Counter: counter = k; break;
        case kind::MajorCategory: major = k; break;
        case kind::MiddleCategory: middle = k; break;
        case kind::MinorCategory: minor = k; break;
        case kind::SubCategory: sub = k; break;
        default: break;
        }
    }
    group(terms, {department, counter});
    group(terms, {major, minor, sub, middle});

    QString where;
    for (const QString& t : terms)
        if (!t.isEmpty())
            where += QStringLiteral(" and ") + t;
    return where;
}

}  // namespace query
