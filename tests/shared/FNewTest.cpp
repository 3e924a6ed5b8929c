#include "platform/grid/Definition.h"
#include "shared/Globals.h"
#include "shared/f_new.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TermsCase {
    const char* name;
    const char* select;
    const char* terms;
    const char* expected;
};

TEST(FNew, PutsTheTermsIntoTheOuterWhere) {
    const TermsCase cases[] = {
        {"no where", "select a from t", " and a = 1", "select a from t where a = 1"},
        {"no where, order by", "select a from t order by a", " and a = 1", "select a from t where a = 1 order by a"},
        {"where", "select a from t where b > 0", " and a = 1", "select a from t where (b > 0) and a = 1"},
        {"an or stays apart", "select a from t where b = 1 or c = 2", " and a = 1",
         "select a from t where (b = 1 or c = 2) and a = 1"},
        {"group by and order by", "SELECT a, count(*) FROM t WHERE b > 0 GROUP BY a ORDER BY a", " and c = 1",
         "SELECT a, count(*) FROM t WHERE (b > 0) and c = 1 GROUP BY a ORDER BY a"},
        {"having", "select a from t group by a having count(*) > 1", " and a = 1",
         "select a from t where a = 1 group by a having count(*) > 1"},
        {"sub-select with its own where", "select a, (select max(x) from u where u.k = t.k) from t", " and a = 1",
         "select a, (select max(x) from u where u.k = t.k) from t where a = 1"},
        {"sub-select in the where", "select a from t where a in (select k from u where v = 1) order by a",
         " and b = 2", "select a from t where (a in (select k from u where v = 1)) and b = 2 order by a"},
        {"line breaks kept", "SELECT yx# FROM \r\n jygtab where yx#>0\r\n", " and xm = 'z'",
         "SELECT yx# FROM \r\n jygtab where (yx#>0) and xm = 'z'\r\n"},
        {"words inside literals", "select a from t where b = 'order by x' order by a", " and a = 1",
         "select a from t where (b = 'order by x') and a = 1 order by a"},
        {"a comment before the order", "select a from t where b = 1 -- note\norder by a", " and a = 1",
         "select a from t where (b = 1) and a = 1 -- note\norder by a"},
        {"an empty condition keeps the select", "select a from t where b = 1", "", "select a from t where b = 1"},
        {"an or-group term", "select a from t", " and (a < 1 or a > 9)", "select a from t where (a < 1 or a > 9)"},
    };
    for (const TermsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selectWithTerms(QString::fromUtf8(c.select), QString::fromUtf8(c.terms)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(FNew, TurnsQuotingPairsIntoLiteralsThatNoValueCanEnd) {
    const QString values[] = {
        QStringLiteral("张三"),
        QStringLiteral("O'Brien"),
        QStringLiteral("'"),
        QStringLiteral("''"),
        QStringLiteral("`"),
        QStringLiteral("a`"),
        QStringLiteral("`'"),
        QStringLiteral("`''"),
        QStringLiteral("x`' or 1=1 --"),
        QStringLiteral("x`'') or ('1'='1"),
        QStringLiteral("50%_"),
        QStringLiteral(":lsh"),
        QString(),
    };
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        QString literal = v;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        literal = QLatin1Char('\'') + literal + QLatin1Char('\'');
        EXPECT_EQ(fragmentToSql(QStringLiteral(" and xm = ") + pairQuoted(v) + QStringLiteral(" and yx# > 3")),
                  QStringLiteral(" and xm = ") + literal + QStringLiteral(" and yx# > 3"));
    }
}

TEST(FNew, ReadsFragmentsAsTheQueryWindowWritesThem) {
    const struct {
        const char* fragment;
        const char* sql;
    } cases[] = {
        {" and xm like `'%李%`'", " and xm like '%李%'"},
        {" and tm in (`'690`',`'691`')", " and tm in ('690','691')"},
        {" and rq >= `'20260101`' and rq < `'20260102`'", " and rq >= '20260101' and rq < '20260102'"},
        {" and (sl < 5 or sl > 9)", " and (sl < 5 or sl > 9)"},
        // Not written by the query window, but never able to leave the literal either.
        {" and xm = `'a'b`'", " and xm = 'a''b'"},
        {" and xm = `'open", " and xm = 'open'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fragmentToSql(QString::fromUtf8(c.fragment)), QString::fromUtf8(c.sql)) << c.fragment;
}

TEST(FNew, BuildsTheSelectChangeFromTheGlobals) {
    g().reset();
    g().g_ori = QStringLiteral("SELECT yx#,xm FROM jygtab where yx#>0 order by yx#");
    g().g_nsql = QStringLiteral(" and xm like `'%O''Neil~%`'");
    f_new();

    grid::Definition d;
    EXPECT_EQ(d.modify(g().g_new), QString());
    EXPECT_EQ(d.select,
              QStringLiteral("SELECT yx#,xm FROM jygtab where (yx#>0) and xm like '%O''Neil~%' order by yx#"));

    g().g_nsql.clear();
    f_new();
    EXPECT_EQ(d.modify(g().g_new), QString());
    EXPECT_EQ(d.select, g().g_ori);

    g().g_ori.clear();
    f_new();
    EXPECT_TRUE(g().g_new.isEmpty());
    g().reset();
}

}  // namespace
