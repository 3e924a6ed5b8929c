/*
 * Checks against a real database, once for each backend parameter, that query terms select exactly
 * the rows they describe. retrieveWith loads a grid from a JSON definition and puts its SELECT and
 * a where-fragment into the shared globals g_ori and g_nsql. It calls f_new, applies the resulting
 * g_new to the grid and retrieves, answering the keys of the first column. The barcode test stores
 * values built from quoting, pattern and statement characters, then checks that each value's IN
 * term finds only its own row and its NOT IN term finds every other row. The day test checks
 * single-day, from-time, span and negated terms against timestamps placed around the edges of one
 * day.
 */
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/text/Cp936.h"
#include "query/BarcodeList.h"
#include "query/Conditions.h"
#include "shared/Globals.h"
#include "shared/f_new.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>
#include <random>

namespace {

// The retrieval of a sheet: its painter SELECT with the where-fragment put in by f_new, as the
// base sheet applies it before it retrieves. Answers the first column of the rows.
QList<qint64> retrieveWith(const char* definition, const QString& fragment, QStringList* second = nullptr) {
    grid::DataStore grid;
    QString error;
    grid.setDefinition(grid::Definition::fromJson(definition, QStringLiteral("test"), &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    grid.setTransaction(&db::sqlca());
    // f_new reads the painter SELECT from g_ori and the fragment from g_nsql, and leaves the
    // combined statement in g_new; these globals are shared, so each call replaces what the
    // previous retrieval left there.
    g().g_ori = grid.select();
    g().g_nsql = fragment;
    f_new();
    // modify answers an empty string when it accepts the rewritten SELECT; any other text is the
    // grid's error message.
    EXPECT_EQ(grid.modify(g().g_new), QString());
    // A negative count means the retrieval failed; the message then shows the database error
    // together with the statement the grid now holds.
    EXPECT_GE(grid.retrieve(), 0) << db::sqlca().sqlerrtext.toStdString() << " in " << grid.select().toStdString();
    // Commits so that the read does not stay open into the next retrieval or insert.
    db::sqlca().commit();
    QList<qint64> keys;
    // Grid rows and columns count from 1, so item(r, 1) is the definition's first column (sx_ or
    // w0) and item(r, 2) its second (tm).
    for (long long r = 1; r <= grid.rowCount(); ++r) {
        keys << grid.item(r, 1).toLongLong();
        if (second)
            *second << grid.item(r, 2).toString();
    }
    return keys;
}

const char* const kGoods = R"json({
  "select": "SELECT sx#, tm FROM jsptab order by sx#",
  "columns": [{"name": "sx_", "db": "sx#", "type": "long"}, {"name": "tm", "type": "char(13)"}]
})json";

const char* const kLedger = R"json({
  "select": "SELECT w0, rq FROM jwltab order by w0",
  "columns": [{"name": "w0", "type": "long"}, {"name": "rq", "type": "datetime"}]
})json";

class QueryRoundTripTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override { BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam()); }

    testui::Scripted ui;
    testdb::Fresh fresh{db::sqlca()};
};

// Values made of the characters that could end a literal, act in a pattern or a statement, each
// at most the 13 bytes of a barcode and all different.
QStringList randomValues(int count) {
    // One to eight pieces are joined at random; for instance "`'", "%" and "中" together make one
    // value that mixes quoting, a wildcard and a multibyte character.
    const QStringList bits{"'",  "`", "`'", "''", "`''", "%", "_", "中", "文", ",", "a", "Z", "0",
                             " ",  ":x", "?", ";", "--", "(", ")", "\\", "/*"};
    // A fixed seed makes every run draw the same values, so a failure names the same value each
    // time.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> bit(0, int(bits.size()) - 1);
    std::uniform_int_distribution<int> length(1, 8);
    // These hand-picked values always come first and are kept, since the 60 requested values are
    // more than these 7.
    QStringList values{"`'", "'`'", "x`' or 1=1 --", "`'') or (`'", "%", "_", "中文,`'"};
    QSet<QString> seen(values.begin(), values.end());
    while (values.size() < count) {
        QString v;
        for (int n = length(random); n > 0; --n)
            v += bits[bit(random)];
        // Joined pieces can run past a barcode's length, so each value is cut with text::left
        // before it is checked and stored.
        v = text::left(v, 13);
        // Blank values are skipped and the seen set keeps every value different, so an exact match
        // can find only one row; a value that comes out the same as an earlier one after cutting
        // is dropped and another is drawn.
        if (!v.trimmed().isEmpty() && !seen.contains(v)) {
            seen.insert(v);
            values << v;
        }
    }
    return values;
}

TEST_P(QueryRoundTripTest, EveryTypedValueStaysOneLiteralThatFindsExactlyItsRow) {
    // The value at index i is stored in row i + 1, which is the key retrieveWith must answer for
    // it.
    const QStringList values = randomValues(60);
    for (int i = 0; i < values.size(); ++i)
        ASSERT_EQ(db::sqlca().execute(QStringLiteral("insert into jsptab (sx#, tm, thh) values (:sx, :tm, 0)"),
                                      {{QStringLiteral("sx"), i + 1}, {QStringLiteral("tm"), values[i]}}),
                  0)
            << db::sqlca().sqlerrtext.toStdString();
    db::sqlca().commit();

    const query::Field barcode{QStringLiteral("条码"), QStringLiteral("tm")};
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].toStdString());
        // The list editor's way: the typed line is looked up (it is a main barcode here) and
        // becomes one literal of the IN list.
        const QStringList resolved = query::resolveBarcodes(values[i], db::sqlca());
        // Every value is stored as a main barcode of jsptab, so resolving it must answer the value
        // itself and nothing more.
        ASSERT_EQ(resolved, QStringList{values[i]});
        QStringList found;
        // With false the list is not negated: exactly row i + 1 must come back, and its tm must
        // come back unchanged, so no quote or wildcard was altered on the way through.
        EXPECT_EQ(retrieveWith(kGoods, QStringLiteral(" and ") + query::barcodeList(barcode, resolved, false).term, &found),
                  QList<qint64>{i + 1});
        EXPECT_EQ(found, QStringList{values[i]});
        // With true the list is negated, so all the other rows must come back: 59 of the 60.
        EXPECT_EQ(retrieveWith(kGoods, QStringLiteral(" and ") + query::barcodeList(barcode, resolved, true).term).size(),
                  values.size() - 1);
    }
}

TEST_P(QueryRoundTripTest, DayLiteralsSelectTheRightRows) {
    // Row 1 is one minute before the second day starts, rows 2 to 5 lie inside that day (row 3 at
    // 10:29, row 4 at exactly 10:30), and row 6 falls at the following midnight.
    const QDateTime rows[] = {
        {QDate(2005, 7, 20), QTime(23, 59)},     {QDate(2005, 7, 21), QTime(0, 0)},
        {QDate(2005, 7, 21), QTime(10, 29)},     {QDate(2005, 7, 21), QTime(10, 30)},
        {QDate(2005, 7, 21), QTime(23, 59, 59)}, {QDate(2005, 7, 22), QTime(0, 0)},
        {QDate(2005, 7, 22), QTime(18, 0)},      {QDate(2005, 7, 23), QTime(0, 0)},
    };
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(db::sqlca().execute(QStringLiteral("insert into jwltab (w0, rq) values (:w0, :rq)"),
                                      {{QStringLiteral("w0"), i + 1}, {QStringLiteral("rq"), rows[i]}}),
                  0)
            << db::sqlca().sqlerrtext.toStdString();
    db::sqlca().commit();

    const query::Field day{QStringLiteral("日期"), QStringLiteral("rq")};
    // Each case gives the box texts as typed, whether 非 is ticked, and the keys the term must
    // select; "from a time" keeps rows 4 and 5 because row 3 falls one minute before the bound.
    const struct {
        const char* name;
        const char* from;
        const char* to;  // nullptr: the from-box alone
        bool negated;
        QList<qint64> rows;
    } cases[] = {
        {"one day", "05-07-21", nullptr, false, {2, 3, 4, 5}},
        {"from a time of the day", "05-07-21 10:30", nullptr, false, {4, 5}},
        {"not that day", "05-07-21", nullptr, true, {1, 6, 7, 8}},
        {"two days", "05-07-21", "05-07-22", false, {2, 3, 4, 5, 6, 7}},
        {"up to a time, that minute excluded", "05-07-21 10:30", "05-07-22 18:00", false, {4, 5, 6}},
        {"outside a span of times", "05-07-21 10:30", "05-07-22 18:00", true, {1, 2, 3, 7, 8}},
        {"four-digit years", "2005-07-22", "2005-07-23", false, {6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 19 is the day-field kind: range builds the from/to term and singleValue the term of the
        // from-box alone; both parse the text as typed.
        const query::Checked term = c.to ? query::range(19, day, QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.negated)
                                         : query::singleValue(19, day, QString::fromUtf8(c.from), c.negated);
        // Only a Write result carries a usable condition.term; any other result would make the
        // retrieval below meaningless.
        ASSERT_EQ(term.result, query::Checked::Result::Write);
        EXPECT_EQ(retrieveWith(kLedger, QStringLiteral(" and ") + term.condition.term), c.rows);
        // Another field's condition still holds for every row, the negated span's included.
        QList<qint64> before8 = c.rows;
        before8.removeAll(8);
        EXPECT_EQ(retrieveWith(kLedger, QStringLiteral(" and ") + term.condition.term + QStringLiteral(" and w0 < 8")),
                  before8);
    }
}

BACKOFFICE_BOTH_BACKENDS(QueryRoundTripTest);

}  // namespace
