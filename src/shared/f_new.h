#pragma once
#include <QString>

// The query condition of a sheet (g_nsql) is a where-fragment: terms each beginning with
// " and ", in which every literal value stands between two quoting pairs, the backquote and the
// apostrophe ("`'"), with each apostrophe of the value written twice. Numbers stand bare.
//
//     " and xm like `'%O''Brien%`' and yx# >= 5"
//
// f_new is the one place where such a fragment becomes SQL; the pairs never reach a statement.

// Builds from g_ori (the active sheet's SELECT) and g_nsql the change of the grid's SELECT and
// leaves it in g_new, ready for the grid's definition change. An empty condition gives the
// original SELECT back; an empty g_ori gives an empty change.
void f_new();

// A value as a where-fragment literal: its apostrophes doubled, between two quoting pairs.
// Whatever the value holds (apostrophes, backquotes, the pair itself), it stays one literal.
QString pairQuoted(const QString& value);

// The fragment with each paired literal turned into an SQL string literal; text outside the
// pairs is kept as it is. An apostrophe standing alone inside a literal is taken as part of the
// value, and a literal that the fragment does not close ends with the fragment.
QString fragmentToSql(const QString& fragment);

// The SELECT with the fragment's terms in its outer WHERE, before GROUP BY, HAVING, ORDER BY and
// a UNION; a WHERE inside a sub-select is not the outer one. An existing condition is put in
// parentheses so that an "or" in it cannot swallow the new terms; without a WHERE one is added.
// The fragment must already be SQL (fragmentToSql).
QString selectWithTerms(const QString& select, const QString& sqlTerms);
