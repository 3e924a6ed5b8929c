/*
 * Checks that a DataStore reads each column type from the database as stored, on each backend the
 * test parameter names. SetUp opens a fresh database or skips, creates table vals with seven rows
 * of edge values and nulls, and binds the store to the fixture's transaction. It then gives the
 * store a 17-column definition: ten columns read straight, the rest computed by the database or
 * read into a column of another type. Further tests cover bound arguments, long results,
 * retrieving again over a changed grid, what reading does to an open transaction, and a read that
 * fails part-way.
 */
#include "GridFixture.h"

#include "platform/text/Cp936.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>

using namespace grid;
using gridtest::define;

namespace {

// Every kind of column a grid holds, and the values at the edges of each, on both backends.
class RetrievalTest : public testdb::Fixture {
protected:
    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        QSqlQuery q(t().database());
        ASSERT_TRUE(q.exec(QStringLiteral("create table vals (id integer, i16 smallint, i32 integer, i64 bigint, dec numeric(18,4), "
                                          "r double precision, txt varchar(40), d date, dt timestamp(3), tm time)")))
            << q.lastError().text().toStdString();
        for (const char* row : kRows)
            ASSERT_TRUE(q.exec(QStringLiteral("insert into vals values ") + QString::fromUtf8(row)))
                << row << ": " << q.lastError().text().toStdString();
        // The store reads through the fixture's transaction; retrieve runs the definition's select
        // on it.
        g.setTransaction(&t());
        g.setDefinition(define(kDefinition));
    }
    // Row 4 is null in every column but id, row 2 holds an empty text, and row 1 holds the largest
    // bigint and characters outside the Basic Multilingual Plane.
    static constexpr const char* kRows[] = {
        "(1, -32768, 2147483647, 9223372036854775807, 99999999999999.9999, 1e300, '𠀀表情😀', '1900-01-01', "
        "'9999-12-31 23:59:59.999', '23:59:59')",
        "(2, 32767, -2147483648, -9223372036854775807, -0.0001, -0.1, '', '2024-02-29', '2024-02-29 00:00:00', '00:00:00')",
        "(3, 0, 0, 0, 0, 0, '0', '2000-01-01', '2023-01-01 08:00:00.5', '08:30:05')",
        "(4, null, null, null, null, null, null, null, null, null)",
        "(5, 7, 100, 4294967297, 0.1, 0.1, '€和ꯍ x', '2023-12-31', '2023-12-31 23:59:59.05', '12:00:00')",
        "(6, -7, -100, -1, 1234567.89, 2.5e-7, ' 内蒙古 ', '1999-09-09', '1999-09-09 09:09:09.009', '09:09:09')",
        "(7, 1, 1, 1, 2.10, 1.0, 'plain', '2024-03-01', '2024-03-01 08:30:05.25', '08:30:05')",
    };
    // Columns 11 to 17 are filled from their "db" expressions, which the select lists in the same
    // order after the ten plain columns.
    static constexpr const char* kDefinition = R"j({
      "select": "SELECT id, i16, i32, i64, dec, r, txt, d, dt, tm, i16 * 2, dec * 2, txt || 'x', dec, i32, d, d FROM vals order by id",
      "columns": [
        {"name": "id", "type": "long"}, {"name": "i16", "type": "int"}, {"name": "i32", "type": "long"},
        {"name": "i64", "type": "longlong"}, {"name": "dec", "type": "decimal(4)"}, {"name": "r", "type": "real"},
        {"name": "txt", "type": "char(40)"}, {"name": "d", "type": "date"}, {"name": "dt", "type": "datetime"},
        {"name": "tm", "type": "time"}, {"name": "twice", "db": "i16 * 2", "type": "long"},
        {"name": "dec2", "db": "dec * 2", "type": "decimal(4)"}, {"name": "joined", "db": "txt || 'x'", "type": "char(41)"},
        {"name": "dec_as_long", "db": "dec", "type": "long"}, {"name": "i32_as_text", "db": "i32", "type": "char(12)"},
        {"name": "d_as_text", "db": "d", "type": "char(12)"}, {"name": "d_as_dt", "db": "d", "type": "datetime"}
      ],
      "objects": [{"name": "c_sum", "kind": "compute", "band": "detail", "expression": "i32 + dec"}]})j";

    testdb::Fresh fresh{t()};
    DataStore g;
};

// The values as the SQL literals above state them: decimals as the nearest double, like the
// literals below; a null where the database holds none.
TEST_P(RetrievalTest, ReadsEveryKindOfValueAsStored) {
    using V = QVariant;
    const V null;
    const QDateTime dt0 = QDate(9999, 12, 31).startOfDay();
    // Row 2 writes -2147483647 - 1: the literal 2147483648 has no int type, so -2147483648 would
    // be a wider integer, and the variant's type id would not match.
    const struct {
        V i16, i32, i64, dec, r, txt, d, dt, tm;
    } rows[] = {
        {-32768, 2147483647, V(9223372036854775807LL), 99999999999999.9999, 1e300, QStringLiteral("𠀀表情😀"),
         QDate(1900, 1, 1), QDateTime(dt0.date(), QTime(23, 59, 59, 999)), QTime(23, 59, 59)},
        {32767, V(-2147483647 - 1), V(-9223372036854775807LL), -0.0001, -0.1, QStringLiteral(""), QDate(2024, 2, 29),
         QDate(2024, 2, 29).startOfDay(), QTime(0, 0)},
        {0, 0, V(0LL), 0.0, 0.0, QStringLiteral("0"), QDate(2000, 1, 1), QDateTime(QDate(2023, 1, 1), QTime(8, 0, 0, 500)),
         QTime(8, 30, 5)},
        {null, null, null, null, null, null, null, null, null},
        {7, 100, V(4294967297LL), 0.1, 0.1, QStringLiteral("€和ꯍ x"), QDate(2023, 12, 31),
         QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 50)), QTime(12, 0)},
        {-7, -100, V(-1LL), 1234567.89, 2.5e-7, QStringLiteral(" 内蒙古 "), QDate(1999, 9, 9),
         QDateTime(QDate(1999, 9, 9), QTime(9, 9, 9, 9)), QTime(9, 9, 9)},
        {1, 1, V(1LL), 2.10, 1.0, QStringLiteral("plain"), QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5, 250)),
         QTime(8, 30, 5)},
    };
    ASSERT_EQ(g.retrieve(), 7) << g.lastError().toStdString();
    for (int r = 1; r <= 7; ++r) {
        SCOPED_TRACE(r);
        const auto& e = rows[r - 1];
        // Column 1 is id, which equals the row number.
        const V expected[] = {r, e.i16, e.i32, e.i64, e.dec, e.r, e.txt, e.d, e.dt, e.tm};
        for (int c = 1; c <= 10; ++c) {
            EXPECT_EQ(g.item(r, c), expected[c - 1]) << g.columnName(c).toStdString();
            // The type id is compared too, so a value read into a wider type fails the check even
            // when it compares equal.
            EXPECT_EQ(g.item(r, c).typeId(), expected[c - 1].typeId()) << g.columnName(c).toStdString();
        }
        // What the database computes, and columns of another type than the value's.
        const bool isNull = e.i16.isNull();
        EXPECT_EQ(g.item(r, "twice"), isNull ? null : V(e.i16.toInt() * 2));
        EXPECT_EQ(g.item(r, "dec2"), isNull ? null : V(e.dec.toDouble() * 2));
        EXPECT_EQ(g.item(r, "joined"), isNull ? null : V(e.txt.toString() + 'x'));
        const double dec = e.dec.toDouble();
        // Rounded, and kept whole where it is wider than the column says.
        const qlonglong rounded = qRound64(dec);
        // Row 6's 1234567.89 rounds to 1234568, which fits an int. Row 1 rounds to
        // 100000000000000, which does not fit, so a qlonglong is expected.
        EXPECT_EQ(g.item(r, "dec_as_long"), isNull ? null : rounded == int(rounded) ? V(int(rounded)) : V(rounded));
        EXPECT_EQ(g.item(r, "i32_as_text"), isNull ? null : V(e.i32.toString()));
        EXPECT_EQ(g.item(r, "d_as_text"), isNull ? null : V(e.d.toDate().toString(Qt::ISODate)));
        EXPECT_EQ(g.item(r, "d_as_dt"), isNull ? null : V(e.d.toDate().startOfDay()));
        EXPECT_EQ(g.evaluate(g.definition().objects[0].expression, r), isNull ? null : V(e.i32.toInt() + dec));
        // An export appends the same texts without making one per value.
        for (int c = 1; c <= g.columnCount(); ++c) {
            // The buffer starts with "x", so the check shows the text is appended after what is
            // already there.
            std::string appended("x");
            g.appendItemUtf8(appended, r, c);
            EXPECT_EQ(appended, 'x' + g.itemText(r, c).toStdString()) << g.columnName(c).toStdString();
        }
    }
    // Counted in code page 936 bytes as the text typed in is.
    EXPECT_EQ(text::byteLength(g.item(1, "txt").toString()), text::byteLength(QStringLiteral("𠀀表情😀")));
    // Row 3's timestamp has half a second, shown as three digits of milliseconds.
    EXPECT_EQ(g.itemText(3, 9), QStringLiteral("2023-01-01 08:00:00.500"));
    // Row 7's 2.10 is shown without the trailing zero.
    EXPECT_EQ(g.itemText(7, 5), QStringLiteral("2.1"));
}

TEST_P(RetrievalTest, TakesTheArgumentsAsBoundValues) {
    g.setDefinition(define(R"j({
      "select": "SELECT id, txt FROM vals where (id > :n and d < :day and txt <> '?' and txt <> :s) or id = :none order by id",
      "arguments": [{"name": "n", "type": "number"}, {"name": "day", "type": "date"}, {"name": "s", "type": "string"},
                    {"name": "none", "type": "number"}],
      "columns": [{"name": "id", "type": "long"}, {"name": "txt", "type": "char(40)"}]})j"));
    // :none gets no value and adds no row. Of ids 3 to 7, id 3 drops out by its text "0", id 4 by
    // its nulls and id 7 by its date, which leaves 5 and 6. The '?' inside quotes is compared as
    // text.
    ASSERT_EQ(g.retrieve({2, QDate(2024, 1, 1), QStringLiteral("0")}), 2) << g.lastError().toStdString();
    EXPECT_EQ(g.item(1, 1).toInt(), 5);
    EXPECT_EQ(g.item(2, 1).toInt(), 6);
    // id > 2.5 gives ids 3 to 7. Of these, only 3 and 6 are dated before 2000-01-02, and neither
    // has the text "plain"; id = 7 adds row 7, so three rows come back. The date argument is given
    // as a string here.
    EXPECT_EQ(g.retrieve({2.5, QStringLiteral("2000-01-02"), QStringLiteral("plain"), 7}), 3);
}

// Long results, read to their last row.
TEST_P(RetrievalTest, ReadsEveryRowOfLongResults) {
    for (int rows : {3999, 4000, 4001}) {
        // The recursive query yields 1 to :last, so row i holds i and 2i; each count is read
        // through to its last row.
        g.setDefinition(define(R"j({
          "select": "with recursive n(i) as (select 1 union all select i + 1 from n where i < :last) select i, i * 2 from n",
          "arguments": [{"name": "last", "type": "number"}],
          "columns": [{"name": "i", "type": "long"}, {"name": "twice", "type": "long"}]})j"));
        ASSERT_EQ(g.retrieve({rows}), rows);
        EXPECT_EQ(g.item(rows, 1).toInt(), rows);
        EXPECT_EQ(g.item(rows, 2).toInt(), rows * 2);
    }
}

// A grid retrieved again holds the new rows only, whatever was done to the ones before, and no
// more room than they take.
TEST_P(RetrievalTest, ARetrievalAgainHoldsTheNewRowsOnly) {
    g.setDefinition(define(R"j({
      "select": "with recursive n(i) as (select 1 union all select i + 1 from n where i < :last) select i, 'name ' || i, i * 0.5 from n",
      "arguments": [{"name": "last", "type": "number"}],
      "columns": [{"name": "i", "type": "long"}, {"name": "name", "type": "char(20)"}, {"name": "half", "type": "decimal(1)"}]})j"));
    ASSERT_EQ(g.retrieve({60000}), 60000);
    // The room the 60000 rows take, for comparing once fewer rows replace them.
    const std::size_t many = g.memoryBytes();
    // Sorting, a change, a deletion and an insert leave the grid with every kind of pending change
    // before it retrieves again.
    g.setSort(QStringLiteral("i D"));
    ASSERT_TRUE(g.sort());
    ASSERT_TRUE(g.setItem(1, 2, QStringLiteral("改过的名字")));
    ASSERT_TRUE(g.deleteRow(2));
    ASSERT_EQ(g.insertRow(1), 1);
    // The small read comes first, to show the old rows' room is given back; the full 60000 are
    // then read once more.
    for (int rows : {5, 60000}) {
        ASSERT_EQ(g.retrieve({rows}), rows);
        EXPECT_EQ(g.deletedCount(), 0);
        EXPECT_EQ(g.modifiedCount(), 0);
        for (long long row : {1LL, 2LL, (long long)rows}) {
            EXPECT_EQ(g.item(row, 1).toLongLong(), row);
            EXPECT_EQ(g.item(row, 2).toString(), QStringLiteral("name %1").arg(row));
            EXPECT_DOUBLE_EQ(g.item(row, 3).toDouble(), row * 0.5);
            EXPECT_EQ(g.rowStatus(row), RowStatus::NotModified);
        }
        if (rows == 5) {
            // Five rows take less than a quarter of what 60000 took.
            EXPECT_LT(g.memoryBytes(), many / 4);
        }
    }
    // The rows retrieved again take sorting, changes and new rows as the first ones did.
    ASSERT_TRUE(g.sort());
    EXPECT_EQ(g.item(1, 1).toLongLong(), 60000);
    ASSERT_TRUE(g.setItem(1, 2, QStringLiteral("改过的名字")));
    EXPECT_EQ(g.item(1, 2).toString(), QStringLiteral("改过的名字"));
    EXPECT_EQ(g.item(2, 2).toString(), QStringLiteral("name 59999"));
    // insertRow(0) appends, so the new row is 60001.
    ASSERT_EQ(g.insertRow(0), 60001);
    ASSERT_TRUE(g.setItem(60001, 1, 7));
    EXPECT_EQ(g.item(60001, 1).toLongLong(), 7);
    // The changed row and the new row with a value set count as two.
    EXPECT_EQ(g.modifiedCount(), 2);
}

// Reading leaves the connection as it found it: a transaction of the program goes on with what it
// wrote, and a reading outside one leaves none open behind it.
TEST_P(RetrievalTest, LeavesTheTransactionAsItWas) {
    g.setDefinition(define(R"j({"select": "SELECT id FROM vals order by id", "columns": [{"name": "id", "type": "long"}]})j"));
    // This insert runs in t()'s open transaction; the retrieve that follows reads through the same
    // transaction and sees row 8 before any commit.
    ASSERT_EQ(t().execute(QStringLiteral("insert into vals (id) values (8)")), db::Transaction::Success);
    ASSERT_TRUE(t().inTransaction());
    EXPECT_EQ(g.retrieve(), 8);
    ASSERT_EQ(t().execute(QStringLiteral("insert into vals (id) values (9)")), db::Transaction::Success);
    EXPECT_EQ(t().commit(), db::Transaction::Success) << t().sqlerrtext.toStdString();
    // After the commit, reading sees all 9 rows and leaves no transaction open.
    EXPECT_EQ(g.retrieve(), 9);
    EXPECT_FALSE(t().inTransaction());
    if (GetParam() == db::Backend::PostgreSQL) {
        QSqlQuery q(t().database());
        // xact_start equals query_start only when the transaction running this query began with
        // it, so the earlier reads left none open.
        ASSERT_TRUE(q.exec(QStringLiteral("select xact_start = query_start from pg_stat_activity where pid = pg_backend_pid()")));
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.value(0).toBool()) << "a transaction stayed open";
    }
    // The other connection sees every row: nothing holds them back.
    EXPECT_EQ(gridtest::value(t(), QStringLiteral("select count(*) from vals")).toInt(), 9);
}

// A read that fails part-way, after some rows have come, leaves the rows that were there with
// their changes, statuses and typed text; the connection takes the next statement.
TEST_P(RetrievalTest, AFailureOnTheWayLeavesTheRowsAsTheyWereAndTheConnectionReady) {
    gridtest::Recorder events;
    // The recorder collects the store's events; the failing read must raise exactly one database
    // error.
    g.setEvents(&events);
    g.setDefinition(define(R"j({"select": "SELECT id, txt FROM vals order by id",
                               "columns": [{"name": "id", "type": "long", "width": 50, "tab": 10},
                                           {"name": "txt", "type": "char(40)", "width": 100, "tab": 20}]})j"));
    ASSERT_EQ(g.retrieve(), 7);
    ASSERT_TRUE(g.setItem(1, 2, QStringLiteral("改过")));
    ASSERT_TRUE(g.deleteRow(2));
    // After deleting row 2, six rows are left, so the appended row is row 7.
    ASSERT_EQ(g.insertRow(0), 7);
    ASSERT_TRUE(g.setItem(7, 1, 70));
    ASSERT_TRUE(g.setRow(3));
    // Text typed into row 3 but not yet accepted is part of the state that must survive the failed
    // read.
    g.setText(QStringLiteral("打了一半"));
    ASSERT_TRUE(g.textPending());
    // Lists each row's id, text and status, then the deleted count, current row and typed text, so
    // one comparison covers all of them.
    const auto state = [&] {
        QStringList out;
        for (long long row = 1; row <= g.rowCount(); ++row)
            out << QStringLiteral("%1 %2 %3").arg(g.item(row, 1).toString(), g.item(row, 2).toString()).arg(int(g.rowStatus(row)));
        out << QStringLiteral("deleted %1, current %2, typed %3").arg(g.deletedCount()).arg(g.currentRow()).arg(g.text());
        return out;
    };
    const QStringList before = state();

    // Three rows come before the fourth fails: an integer overflow on SQLite, a division by zero
    // on PostgreSQL.
    g.setSelect(GetParam() == db::Backend::PostgreSQL
                    ? QStringLiteral("SELECT id, 'x' || (1 / (id - 4)) FROM vals order by id")
                    : QStringLiteral("SELECT id, case when id = 4 then abs(-9223372036854775807 - 1) else 'x' end FROM vals "
                                     "order by id"));
    // -1 marks a failed retrieve.
    EXPECT_EQ(g.retrieve(), -1);
    ASSERT_EQ(events.dbErrors.size(), 1);
    EXPECT_FALSE(events.dbErrors[0].text.isEmpty());
    // The rows that arrived before the failure are dropped, and the grid keeps its earlier rows,
    // changes and statuses.
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(g.textPending());
    EXPECT_FALSE(t().inTransaction());

    g.setSelect(QStringLiteral("SELECT id, txt FROM vals order by id"));
    // A successful read replaces the rows and clears the deletions, the changes and the typed
    // text.
    EXPECT_EQ(g.retrieve(), 7);
    EXPECT_EQ(g.deletedCount(), 0);
    EXPECT_EQ(g.modifiedCount(), 0);
    EXPECT_FALSE(g.textPending());
    // The connection still takes a write and a commit after the failed read.
    ASSERT_EQ(t().execute(QStringLiteral("update vals set i32 = 5 where id = 1")), db::Transaction::Success);
    EXPECT_EQ(t().commit(), db::Transaction::Success) << t().sqlerrtext.toStdString();
}

BACKOFFICE_BOTH_BACKENDS(RetrievalTest);

}  // namespace
