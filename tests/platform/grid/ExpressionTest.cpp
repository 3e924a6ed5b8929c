/*
 * Exercises grid::Expression end to end: each test parses a text with Expression::parse and
 * evaluates it against FakeGrid, an ExpressionContext whose rows are hashes of column values and
 * whose current row, page and page count are plain fields the tests set. Results are checked by
 * expectSame, which demands the same QVariant type as well as the same value, so every case also
 * fixes whether a result comes out as a whole number, a double, a text, a boolean or no value.
 * Further tests cover parse errors and their positions, refusal of deep nesting, the description
 * queries and the messages of evaluation errors.
 */
#include "platform/grid/Expression.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using grid::Expression;
using grid::ExpressionContext;

namespace {

// A few rows of named columns; the current row is what column() answers for.
class FakeGrid : public ExpressionContext {
public:
    // One hash per row; row numbers are 1-based, so row r lives at index r-1.
    std::vector<QVariantHash> rows;
    // The 1-based row that column() and row() answer for; tests move it to walk the rows or to
    // show that an aggregate leaves it alone.
    long long current = 1;
    int pageNo = 1;
    int pages = 1;

    QVariant column(const QString& name) const override { return columnAt(name, current); }
    long long row() const override { return current; }
    long long rowCount() const override { return (long long)rows.size(); }
    // A row number outside 1..rowCount gives an invalid QVariant, and so does a name the row's
    // hash lacks, so a missing row and a missing column both read as no value.
    QVariant columnAt(const QString& name, long long r) const override {
        if (r < 1 || r > rowCount())
            return {};
        return rows[std::size_t(r - 1)].value(name);
    }
    int page() const override { return pageNo; }
    int pageCount() const override { return pages; }
};

// A single row, which is then the current row since current starts at 1.
FakeGrid oneRow(const QVariantHash& row) {
    FakeGrid g;
    g.rows.push_back(row);
    return g;
}

// Type name plus text, so a failure message tells qlonglong 5 from double 5.
std::string show(const QVariant& v) {
    if (!v.isValid())
        return "<invalid>";
    return std::string(v.typeName()) + " " + v.toString().toStdString();
}

// Same type and value; doubles within rounding noise.
void expectSame(const QVariant& actual, const QVariant& expected) {
    // An invalid expected value stands for "no value"; the actual must then be invalid too, and a
    // typed null such as kRow's empty is still valid and would not pass.
    if (!expected.isValid()) {
        EXPECT_FALSE(actual.isValid()) << show(actual);
        return;
    }
    // ASSERT leaves only this helper; comparing type ids first is what makes 6/2 giving double 3.0
    // differ from 3LL. Doubles then get a tolerance so results like round(2.345,2) compare within
    // 1e-9, and other types compare by their shown text.
    ASSERT_EQ(actual.typeId(), expected.typeId()) << show(actual) << " expected " << show(expected);
    if (expected.typeId() == QMetaType::Double)
        EXPECT_NEAR(actual.toDouble(), expected.toDouble(), 1e-9);
    else
        EXPECT_EQ(show(actual), show(expected));
}

// Records a failure on a text that does not parse but still evaluates it, so the case also reports
// what the invalid expression yields.
QVariant eval(const QString& text, const ExpressionContext& ctx) {
    const Expression e = Expression::parse(text);
    EXPECT_TRUE(e.valid()) << e.error().toStdString();
    return e.evaluate(ctx);
}

// Default-constructed, hence invalid: the expected value for cases that must yield no value at
// all.
const QVariant kNull;

struct Case {
    const char* text;
    QVariant expected;
};

// The row shared by EvaluatesEachConstruct and EvaluationErrorsNameTheirPosition; empty holds a
// QVariant typed int with no value, the form a database null takes, which differs from a key
// absent from the hash.
const QVariantHash kRow{
    {"yx_", 5},           {"c_5", 2.5},       {"xm", QStringLiteral("张三丰")},
    {"empty", QVariant(QMetaType::fromType<int>())},  // a null from the database
    {"rq", QDate(2024, 3, 5)}, {"t", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
};

TEST(ExpressionTest, EvaluatesEachConstruct) {
    const FakeGrid grid = oneRow(kRow);
    // Each case is one text and the exact QVariant it must produce. Worked numbers:
    // RGB(255,255,200) is expected as 255 + 255*256 + 200*65536 = 13172735, so red sits in the
    // lowest byte, as rgb(128,0,0) = 128 confirms; 7/2 gives double 3.5 and even 6/2 gives double
    // 3.0; 9223372036854775807+1 no longer fits a qlonglong and is expected as a double, while
    // -9223372036854775807-1 still fits and stays whole.
    const Case cases[] = {
        // literals
        {"42", 42LL}, {"3.25", 3.25}, {".5", 0.5}, {"'共计'", QStringLiteral("共计")},
        {"\"双引号\"", QStringLiteral("双引号")}, {"'it''s'", QStringLiteral("it's")},
        {"TRUE", true}, {"99999999999999999999", 1e20},
        // columns, looked up in lower case whatever the writing
        {"yx_", 5LL}, {"XM", QStringLiteral("张三丰")}, {"c_5 * 2", 5.0}, {"nosuch", kNull},
        // precedence and associativity
        {"1+2*3", 7LL}, {"(1+2)*3", 9LL}, {"10-4-3", 3LL}, {"-2*3", -6LL}, {"2*-3", -6LL},
        {"-(1+2)", -3LL}, {"+4", 4LL}, {"7/2", 3.5}, {"6/2", 3.0}, {"2+6/2*3", 11.0},
        {"false and false or true", true}, {"not 1=2", true}, {"not (1=1 and 2=2)", false},
        {"1+1=2 and 'a'+'b'='ab'", true},
        // exact integers until they would overflow
        {"9223372036854775807+1", 9223372036854775808.0}, {"-9223372036854775807-1", (qlonglong)(-9223372036854775807LL - 1)},
        // texts
        {"'a'+1", QStringLiteral("a1")}, {"1+'a'", QStringLiteral("1a")}, {"'x'+7/2", QStringLiteral("x3.5")},
        {"'x'+6/2", QStringLiteral("x3")}, {"'第'+c_5", QStringLiteral("第2.5")},
        // comparisons
        {"2<10", true}, {"'2'<'10'", false}, {"2=2.0", true}, {"0.1+0.2=0.3", true}, {"3<=3", true},
        {"3>=4", false}, {"'abc'<>'abd'", true}, {"yx_='5'", true}, {"yx_>'10'", false},
        {"rq>'2024-01-01'", true}, {"rq<t", true}, {"xm='张三丰'", true},
        // short circuit: the division is never evaluated
        {"1=1 or 1/0=1", true}, {"1=2 and 1/0=1", false},
        // functions, any case
        {"RGB(255,255,200)", 13172735LL}, {"rgb(128,0,0)", 128LL}, {"Mod(7,4)", 3LL}, {"MOD(-7,4)", -3LL},
        {"mod(7.5,2)", 1.5}, {"sign(-3)", -1LL}, {"sign(0)", 0LL}, {"sign(2.5)", 1LL},
        {"IF(TRUE,1,2)", 1LL}, {"if(0,1,2)", 2LL}, {"GetRow()", 1LL},
        {"mid(xm,2)", QStringLiteral("三丰")}, {"mid(xm,2,1)", QStringLiteral("三")},
        {"mid(xm,1,1)", QStringLiteral("张")}, {"mid(xm,0,1)", QString()}, {"mid(xm,4)", QString()},
        {"mid(xm,3,9)", QStringLiteral("丰")}, {"mid(12345,2,2)", QStringLiteral("23")},
        {"left(xm,2)", QStringLiteral("张三")}, {"right(xm,5)", QStringLiteral("张三丰")}, {"left(xm,-1)", QString()},
        {"len(xm)", 3LL}, {"trim('  a b　')", QStringLiteral("a b")}, {"pos('abcabc','c')", 3LL},
        {"pos('abcabc','c',4)", 6LL}, {"pos('abc','x')", 0LL}, {"pos('abc','a',9)", 0LL},
        {"abs(-3)", 3LL}, {"abs(-2.5)", 2.5}, {"round(2.345,2)", 2.35}, {"round(1.005,2)", 1.01},
        {"round(-2.5)", -3.0}, {"round(1250,-2)", 1300LL}, {"truncate(1.15,2)", 1.15}, {"truncate(-2.7,0)", -2.0},
        {"integer('12')", 12LL}, {"integer(3.9)", 3LL}, {"integer(-3.9)", -3LL}, {"number('3.5')", 3.5},
        {"number(' 12 ')", 12LL}, {"isnull(empty)", true}, {"isnull(yx_)", false},
        {"string(5)", QStringLiteral("5")}, {"string(1234.5,'#,##0.00')", QStringLiteral("1,234.50")},
        {"string(-0.5,'#0.00')", QStringLiteral("-0.50")}, {"string(0.125,'#0.##')", QStringLiteral("0.13")},
        {"string(2,'##0.00####')", QStringLiteral("2.00")}, {"string(1234567,'#,##0')", QStringLiteral("1,234,567")},
        {"string(-3,'#0;(#0)')", QStringLiteral("(3)")}, {"string(0.256,'0.0%')", QStringLiteral("25.6%")},
        {"string(1.5,'###0.00##')", QStringLiteral("1.50")}, {"string(2.12345,'#0.###')", QStringLiteral("2.123")},
        {"string(rq,'yyyy-mm-dd')", QStringLiteral("2024-03-05")}, {"string(t,'yy-mm-dd hh:mm')", QStringLiteral("24-03-05 14:07")},
        {"string(rq,'yyyy年mm月dd日')", QStringLiteral("2024年03月05日")},
        {"string(t,'yyyy/mm/dd hh:mm:ss')", QStringLiteral("2024/03/05 14:07:09")},
        {"case(3 when 1 then 'a' when 2, 3 then 'b' else 'c')", QStringLiteral("b")},
        {"case(9 when 1 then 'a' else 'c')", QStringLiteral("c")}, {"case(9 when 1 then 'a')", kNull},
        {"case(xm when '张三丰' then 1 else 0)", 1LL},
        // null: arithmetic null, comparison false, condition false
        {"empty", kNull}, {"empty+1", kNull}, {"'a'+empty", kNull}, {"-empty", kNull},
        {"empty=1", false}, {"empty<>1", false}, {"if(empty,1,2)", 2LL}, {"if(empty>0,1,2)", 2LL},
        {"not empty", true}, {"mid(empty,1,1)", kNull}, {"string(empty)", kNull}, {"round(empty,2)", kNull},
        // evaluation errors give no value
        {"1/0", kNull}, {"Mod(1,0)", kNull}, {"'a'*2", kNull}, {"if('x',1,2)", kNull}, {"-'a'", kNull},
        {"mid('abc','x')", kNull}, {"number('abc')", kNull}, {"rq+1", kNull}, {"rq=1", kNull},
        {"1+2*(3-'x')", kNull},
    };
    // SCOPED_TRACE puts the expression text into any failure, since one test body covers every
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectSame(eval(QString::fromUtf8(c.text), grid), c.expected);
    }
}

// today() must equal the current date and now() must be a QDateTime within two seconds of the
// clock read right after.
TEST(ExpressionTest, TodayAndNowAreTheClock) {
    const FakeGrid grid;
    expectSame(eval("today()", grid), QDate::currentDate());
    const QVariant now = eval("now()", grid);
    ASSERT_EQ(now.typeId(), QMetaType::QDateTime);
    EXPECT_LE(qAbs(now.toDateTime().secsTo(QDateTime::currentDateTime())), 2);
}

// The expressions of the grid definitions, each against rows that take every branch.
TEST(ExpressionTest, EvaluatesTheDefinitionsExpressions) {
    // A typed null text, as a null char column arrives, used for xm to show that a null is neither
    // equal to '' nor starts with '*'.
    const QVariant null = QVariant(QMetaType::fromType<QString>());
    // Expected colours as RGB yields them: RGB(255,0,0) is 255, RGB(128,0,0) is 128 and RGB(0,0,0)
    // is 0, which is why some expressions can write the else value as a plain 0.
    const qlonglong red = 255, darkRed = 128, black = 0;
    struct Row {
        const char* text;
        QVariantHash row;
        QVariant expected;
    };
    // Values are chosen to hit both ends of each range and the points just outside it, for example
    // q_ 2 and 5 inside, 1 and 6 outside, and 7 through the or branch.
    const Row cases[] = {
        {"if(xm<>'',1,0)", {{"xm", QStringLiteral("张三")}}, 1LL},
        {"if(xm<>'',1,0)", {{"xm", QString("")}}, 0LL},
        {"if(xm<>'',1,0)", {{"xm", null}}, 0LL},
        {"if(mid(xm,1,1)='*',RGB(255,0,0),RGB(0,0,0))", {{"xm", QStringLiteral("*李四")}}, red},
        {"if(mid(xm,1,1)='*',RGB(255,0,0),RGB(0,0,0))", {{"xm", QStringLiteral("李*")}}, black},
        {"if(mid(xm,1,1)='*',RGB(255,0,0),RGB(0,0,0))", {{"xm", null}}, black},
        {"if((q_>=2 and q_<=5) or q_=7,1,0)", {{"q_", 1}}, 0LL},
        {"if((q_>=2 and q_<=5) or q_=7,1,0)", {{"q_", 2}}, 1LL},
        {"if((q_>=2 and q_<=5) or q_=7,1,0)", {{"q_", 5}}, 1LL},
        {"if((q_>=2 and q_<=5) or q_=7,1,0)", {{"q_", 6}}, 0LL},
        {"if((q_>=2 and q_<=5) or q_=7,1,0)", {{"q_", 7}}, 1LL},
        {"if((d_>=151 and d_<=159) or d_=164 or d_=165,1,0)", {{"d_", 155}}, 1LL},
        {"if((d_>=151 and d_<=159) or d_=164 or d_=165,1,0)", {{"d_", 160}}, 0LL},
        {"if((d_>=151 and d_<=159) or d_=164 or d_=165,1,0)", {{"d_", 165}}, 1LL},
        {"if((d_>=1 and d_<=6) or (d_>=51 and d_<=54),1,0)", {{"d_", 6}}, 1LL},
        {"if((d_>=1 and d_<=6) or (d_>=51 and d_<=54),1,0)", {{"d_", 7}}, 0LL},
        {"if((d_>=1 and d_<=6) or (d_>=51 and d_<=54),1,0)", {{"d_", 54}}, 1LL},
        {"if(bz<3 or bz>=17,1,0)", {{"bz", 50}}, 1LL},
        {"if(bz<3 or bz>=17,1,0)", {{"bz", 10}}, 0LL},
        {"if(bz<3 or (bz>=17 and bz<100),1,0)", {{"bz", 50}}, 1LL},
        {"if(bz<3 or (bz>=17 and bz<100),1,0)", {{"bz", 100}}, 0LL},
        {"case(bzt when 1 then RGB(128,0,0) when 0 then 0 else RGB(255,0,0))", {{"bzt", 1}}, darkRed},
        {"case(bzt when 1 then RGB(128,0,0) when 0 then 0 else RGB(255,0,0))", {{"bzt", 0}}, black},
        {"case(bzt when 1 then RGB(128,0,0) when 0 then 0 else RGB(255,0,0))", {{"bzt", 2}}, red},
        {"case(sign(thh) when -1 then RGB(128,0,0) when 1 then RGB(255,0,0) else RGB(0,0,0))", {{"thh", -5}}, darkRed},
        {"case(sign(thh) when -1 then RGB(128,0,0) when 1 then RGB(255,0,0) else RGB(0,0,0))", {{"thh", 7.5}}, red},
        {"case(sign(thh) when -1 then RGB(128,0,0) when 1 then RGB(255,0,0) else RGB(0,0,0))", {{"thh", 0}}, black},
        {"if(fsj<=0 or jj>=fsj,RGB(255,0,0),0)", {{"fsj", 10.5}, {"jj", 8.0}}, black},
        {"if(fsj<=0 or jj>=fsj,RGB(255,0,0),0)", {{"fsj", 10.5}, {"jj", 10.5}}, red},
        {"if(fsj<=0 or jj>=fsj,RGB(255,0,0),0)", {{"fsj", 0}, {"jj", 1}}, red},
        {"if(e1<0,RGB(255,0,0),0)", {{"e1", -0.01}}, red},
        {"if(c_7<0,RGB(255,0,0),0)", {{"c_7", 3}}, black},
        {"if(czr>0 or jdh>0,1,0)", {{"czr", 0}, {"jdh", 2}}, 1LL},
        {"if(czr>0 or e2<>0 or jdh>0,1,0)", {{"czr", 0}, {"e2", 0.0}, {"jdh", 0}}, 0LL},
        {"if(czr>0 or e1<>0 or jdh>0,1,0)", {{"czr", 0}, {"e1", 12.5}, {"jdh", 0}}, 1LL},
        {"if(cdh>0,1,0)", {{"cdh", QVariant(QMetaType::fromType<int>())}}, 0LL},
        {"if(cdh>0,1,0)", {{"cdh", 3}}, 1LL},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh grid per case, holding only the columns that case names.
        const FakeGrid grid = oneRow(c.row);
        expectSame(eval(QString::fromUtf8(c.text), grid), c.expected);
    }
}

TEST(ExpressionTest, TintsEveryFourthRow) {
    FakeGrid grid;
    // Nine empty rows suffice because the tint reads only GetRow(): rows 4 and 8 take the light
    // colour and the rest white.
    grid.rows.resize(9);
    const Expression tint = Expression::parse("if(Mod(GetRow(),4)=0,RGB(255,255,200),RGB(255,255,255))");
    ASSERT_TRUE(tint.valid());
    // The result depends on the row, so it cannot be evaluated once and reused.
    EXPECT_FALSE(tint.constant());
    for (grid.current = 1; grid.current <= 9; ++grid.current) {
        SCOPED_TRACE(grid.current);
        // 16777215 is RGB(255,255,255): 255 + 255*256 + 255*65536.
        const qlonglong expected = grid.current % 4 == 0 ? 13172735 : 16777215;
        expectSame(tint.evaluate(grid), expected);
    }
}

TEST(ExpressionTest, PageCounterJoinsTextsAndNumbers) {
    FakeGrid grid;
    grid.pageNo = 2;
    grid.pages = 15;
    // A number added to a text is joined to it, left to right, so the page count 15 and page 2
    // land between the literal pieces.
    expectSame(eval("'共'+pageCount()+'页第'+page()+'页'", grid), QStringLiteral("共15页第2页"));
}

TEST(ExpressionTest, AggregatesRunOverAllRows) {
    FakeGrid grid;
    // A typed null double, so cje has a null in row 2 that the aggregates must skip.
    const QVariant nullNumber(QMetaType::fromType<double>());
    grid.rows = {
        {{"zy", QStringLiteral("甲")}, {"cje", 1.5}, {"tc", 2}},
        {{"zy", QStringLiteral("乙")}, {"cje", nullNumber}, {"tc", 3}},
        {{"zy", QVariant(QMetaType::fromType<QString>())}, {"cje", 2.25}, {"tc", 4}},
        {{"zy", QStringLiteral("丁")}, {"cje", 3}, {"tc", 6}},
    };
    // Row 2 is current while aggregates run, so tc+sum(tc for all) is 3 + (2+3+4+6) = 18, which
    // needs tc to read row 2 again after the aggregate has walked every row.
    grid.current = 2;
    // Worked values: count(zy) is 3 because row 3's zy is null; sum(cje) is 1.5+2.25+3 = 6.75;
    // avg(tc) is 15/4 = 3.75; max(cje) is 3LL because the whole number 3 is largest and keeps its
    // type; sum(GetRow()) is 1+2+3+4 = 10.
    const Case cases[] = {
        {"count(zy for all)", 3LL},     {"count(cje for all)", 3LL},   {"sum(cje for all)", 6.75},
        {"sum(tc for all)", 15LL},      {"avg(tc for all)", 3.75},     {"max(cje for all)", 3LL},
        {"min(cje for all)", 1.5},      {"max(zy for all)", QStringLiteral("甲")},
        {"sum(cje*2 for all)", 13.5},   {"sum(GetRow() for all)", 10LL},
        {"sum(if(tc>3,tc,0) for all)", 10LL}, {"SUM(tc FOR ALL)", 15LL},
        {"'合计'+count(zy for all)+'笔'", QStringLiteral("合计3笔")},
        // the current row is untouched by the aggregate
        {"tc+sum(tc for all)", 18LL},
        {"sum(zy for all)", kNull}, {"sum(tc/0 for all)", kNull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectSame(eval(QString::fromUtf8(c.text), grid), c.expected);
    }
    // hasAggregate finds an aggregate nested inside a text concatenation, not only at the top.
    EXPECT_TRUE(Expression::parse("'n='+count(zy for all)").hasAggregate());
    EXPECT_FALSE(Expression::parse("tc+1").hasAggregate());

    // With no rows, count and sum give 0 while avg and max give no value, there being nothing to
    // average or compare.
    const FakeGrid noRows;
    expectSame(eval("count(zy for all)", noRows), 0LL);
    expectSame(eval("sum(cje for all)", noRows), 0LL);
    expectSame(eval("avg(tc for all)", noRows), kNull);
    expectSame(eval("max(tc for all)", noRows), kNull);
}

TEST(ExpressionTest, ReportsWhereTheTextDoesNotParse) {
    struct Bad {
        const char* text;
        int position;
        const char* says;
    };
    // Positions are 1-based characters; an empty or blank text reports 1, and an unclosed bracket
    // reports one past the end, e.g. "(1+2" has four characters and reports 5, "if(a=1,2,3" has
    // ten and reports 11.
    const Bad cases[] = {
        {"", 1, "empty"},
        {"   ", 1, "empty"},
        {"if(a=1,2,3", 11, "missing ')' for the '(' at position 3"},
        {"(1+2", 5, "missing ')' for the '(' at position 1"},
        {"case(x when 1 then 2", 21, "missing ')'"},
        {"1+2)", 4, "unexpected ')'"},
        {"1 2", 3, "unexpected '2'"},
        {"xm yx_", 4, "unexpected 'yx_'"},
        {"a < b < c", 7, "unexpected '<'"},
        {"foo(1)", 1, "unknown function 'foo'"},
        {"1 + Nosuch()", 5, "unknown function 'Nosuch'"},
        {"'abc", 1, "text is not closed"},
        {"xm = \"abc", 6, "text is not closed"},
        {"1 + @", 5, "unexpected character '@'"},
        {"Mod(1)", 1, "'Mod' takes 2 arguments"},
        {"GetRow(1)", 1, "takes no arguments"},
        {"mid('a')", 1, "takes 2 or 3 arguments"},
        {"if(1,2 3)", 8, "expected ',' or ')', found '3'"},
        {"count(xm)", 9, "expected 'for all'"},
        {"count(xm for)", 13, "expected 'for all', found ')'"},
        {"sum(count(xm for all) for all)", 5, "aggregate"},
        {"case(x 1)", 8, "expected 'when'"},
        {"case(x when 1 'a')", 15, "expected 'then'"},
        {"1 +", 4, "ends too early"},
        {"if(,1,2)", 4, "unexpected ','"},
        {"and", 1, "unexpected 'and'"},
        {"x = then", 5, "unexpected 'then'"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        const Expression e = Expression::parse(QString::fromUtf8(c.text));
        EXPECT_FALSE(e.valid());
        EXPECT_EQ(e.errorPosition(), c.position);
        const QString error = e.error();
        // Every message must start with "position N: " for the same N that errorPosition returns.
        EXPECT_TRUE(error.startsWith(QStringLiteral("position %1: ").arg(c.position))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        // A text that failed to parse yields no value instead of evaluating part of itself.
        EXPECT_FALSE(e.evaluate(FakeGrid()).isValid());
    }
}

TEST(ExpressionTest, RefusesDeepNestingWithoutCrashing) {
    // Twenty thousand levels of brackets, signs, nots, chained operators, ifs and calls must each
    // be refused with a message rather than crash, while the 40 levels below stay accepted.
    const int n = 20000;
    const std::function<QString()> deep[] = {
        [&] { return QString(n, '(') + "1" + QString(n, ')'); },
        [&] { return QString(n, '-') + "1"; },
        [&] { return QString("not ").repeated(n) + "true"; },
        [&] { return "1" + QString("+1").repeated(n); },
        [&] { return "1" + QString("*1").repeated(n); },
        [&] { return QString("x=1 or ").repeated(n) + "x=2"; },
        [&] { return QString("if(x=1,1,").repeated(n) + "0" + QString(n, ')'); },
        [&] { return QString("abs(").repeated(n) + "1"; },
    };
    for (const auto& make : deep) {
        const QString text = make();
        SCOPED_TRACE(text.left(20).toStdString());
        const Expression e = Expression::parse(text);
        EXPECT_FALSE(e.valid());
        EXPECT_TRUE(e.error().contains("nested too deeply")) << e.error().toStdString();
    }
    const int ok = 40;
    // 40 brackets around 1 followed by forty "+1" evaluates to 1 + 40 = 41.
    const Expression fine = Expression::parse(QString(ok, '(') + "1" + QString(ok, ')') +
                                              QString("+1").repeated(ok));
    EXPECT_TRUE(fine.valid()) << fine.error().toStdString();
    expectSame(fine.evaluate(FakeGrid()), qlonglong(ok + 1));
}

TEST(ExpressionTest, DescribesItself) {
    // A default expression is empty and not valid, and evaluates to no value.
    const Expression none;
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.valid());
    EXPECT_FALSE(none.evaluate(FakeGrid()).isValid());
    const Expression blank = Expression::parse("  ");
    EXPECT_TRUE(blank.empty());
    EXPECT_FALSE(blank.valid());

    const Expression e = Expression::parse("if(XM<>'',yx_,xm+Sum(c_5 for all))");
    ASSERT_TRUE(e.valid());
    EXPECT_FALSE(e.empty());
    EXPECT_EQ(e.text(), "if(XM<>'',yx_,xm+Sum(c_5 for all))");
    // Column names come back lower-cased, each once, in order of first appearance: XM and xm count
    // once, and c_5 inside the aggregate counts too.
    EXPECT_EQ(e.columns(), QStringList({"xm", "yx_", "c_5"}));

    EXPECT_TRUE(Expression::parse("RGB(255,0,0)").constant());
    // Texts built from literals, operators and RGB are constant; page() and today() are not,
    // though they name no column.
    EXPECT_TRUE(Expression::parse("-(2*3)+'a'").constant());
    EXPECT_FALSE(Expression::parse("today()").constant());
    EXPECT_FALSE(Expression::parse("page()").constant());

    // A copy keeps the parsed result as well as the text.
    const Expression copy = e;
    EXPECT_TRUE(copy.valid());
    EXPECT_EQ(copy.columns(), e.columns());
}

TEST(ExpressionTest, EvaluationErrorsNameTheirPosition) {
    const FakeGrid grid = oneRow(kRow);
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 + 1/0", "position 6: division by zero"},
        {"yx_ * xm", "position 5: '*' needs numbers, not a number and a text"},
        {"if(xm, 1, 2)", "position 1: 'if' needs a condition, not a text"},
        {"mid(xm, 'a')", "position 1: argument 2 must be a whole number, not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Seeded with a stale text so the checks show evaluate replaces the message on failure and
        // clears it on success.
        QString error = "stale";
        // The position points at the failing operator or at the function name, e.g. the '/' in "1
        // + 1/0" is character 6 and the '*' in "yx_ * xm" is character 5.
        EXPECT_FALSE(Expression::parse(c.text).evaluate(grid, &error).isValid());
        EXPECT_EQ(error.toStdString(), c.message);
    }
    QString error = "stale";
    EXPECT_TRUE(Expression::parse("yx_").evaluate(grid, &error).isValid());
    EXPECT_TRUE(error.isEmpty());
}

}  // namespace
