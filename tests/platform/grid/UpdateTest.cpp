/*
 * Tests that a grid's update writes its deletions, changes and inserts to the database, on both
 * backends. Each test starts from a fresh database holding the department rows, with grid g
 * retrieved from jmgtab through transaction t. A test edits g, calls update() and then commits t
 * itself. It checks the table through codes(), and the grid through its counts, row statuses and
 * the errors recorded in events. elsewhere() writes through a second connection, so g's retrieved
 * rows no longer match the table without g knowing.
 */
#include "GridFixture.h"

#include "platform/grid/Transfer.h"

#include <QFile>
#include <QTemporaryDir>
#include <tuple>

using namespace grid;
using gridtest::define;

namespace {

// Parameterized by backend, so every TEST_P below runs once per backend that
// BACKOFFICE_BOTH_BACKENDS instantiates.
class UpdateTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        // The departments go in before the definition is set, so the retrieve below finds them.
        gridtest::addDepartments(t);
        g.setTransaction(&t);
        g.setDefinition(define(gridtest::kDepartments));
        g.setEvents(&events);
        // Rows come back as 101, 102 and 201 in that order; the tests address them as rows 1 to 3
        // on that basis.
        ASSERT_EQ(g.retrieve(), 3);
    }
    // Each row comes out as key, ms and tc joined by colons, and rows are joined by commas. A null
    // tc shows as nothing after the last colon, as in "301:新部:".
    QString codes() { return gridtest::departments(t); }
    // Another station working on the same database.
    void elsewhere(const QString& sql) {
        // This transaction lives only for this call, so the statement comes from a separate
        // session.
        db::Transaction other(QStringLiteral("other"));
        ASSERT_TRUE(other.connect(fresh.target(), false)) << other.sqlerrtext.toStdString();
        gridtest::exec(other, sql);
    }

    db::Transaction t{QStringLiteral("grid")};
    // Declared after t because it is built from t, and members are initialized in declaration
    // order.
    testdb::Fresh fresh{t};
    DataStore g;
    gridtest::Recorder events;
};
BACKOFFICE_BOTH_BACKENDS(UpdateTest);

TEST_P(UpdateTest, WritesDeletesChangesAndInsertsByTheRetrievedKey) {
    // Changing the key means the update must locate the row by the retrieved 101, not by the 150
    // now shown.
    g.setItem(1, "gz", 150);  // the key itself changes
    g.setItem(1, "ms", QStringLiteral("副食"));
    g.deleteRow(2);
    const long long row = g.insertRow(0);
    g.setItem(row, "gz", 301);
    g.setItem(row, "ms", QStringLiteral("新部"));
    g.setItem(row, "c_2", 9);  // display only: never written
    ASSERT_EQ(g.update(), 1) << g.lastError().toStdString();
    ASSERT_EQ(t.commit(), 0);
    // 150 replaces 101, 102 is gone, and 301 has a null tc, because only c_2 was given a value
    // besides gz and ms.
    EXPECT_EQ(codes(), QStringLiteral("150:副食:5,201:家电:7,301:新部:"));
    // With the default arguments, a successful update clears the statuses and takes the written
    // values as the new originals.
    EXPECT_EQ(g.modifiedCount(), 0);
    EXPECT_EQ(g.deletedCount(), 0);
    EXPECT_EQ(g.rowStatus(1), RowStatus::NotModified);

    // The next update finds the row by its new key.
    g.setItem(1, "tc", 8);
    // This succeeds only because the original key is now 150; looking for 101 would find no row.
    ASSERT_EQ(g.update(), 1);
    t.commit();
    EXPECT_EQ(codes(), QStringLiteral("150:副食:8,201:家电:7,301:新部:"));
    EXPECT_TRUE(events.dbErrors.isEmpty());
}

TEST_P(UpdateTest, OnlyChangedColumnsAreWritten) {
    // The grid still holds tc 5 for row 1, so 99 can survive only if the update writes ms alone.
    elsewhere(QStringLiteral("update jmgtab set tc = 99 where gz = 101"));
    g.setItem(1, "ms", QStringLiteral("副食"));
    ASSERT_EQ(g.update(), 1);
    t.commit();
    EXPECT_EQ(codes(), QStringLiteral("101:副食:99,102:日化:6,201:家电:7"));
}

TEST_P(UpdateTest, RowsChangingDifferentColumnsEachWriteTheirOwn) {
    // Rows that write the same columns share a prepared statement; the values stay with their row.
    g.setItem(1, "ms", QStringLiteral("副食"));
    g.setItem(2, "tc", 60);
    g.setItem(2, "ms", QStringLiteral("洗化"));
    g.setItem(3, "ms", QStringLiteral("电器"));
    // A name or tc left empty or zero means that cell is never set. 301 therefore writes gz and
    // tc, 302 writes gz and ms, and 303 writes gz and tc. 301 and 303 thus share one statement
    // shape but keep their own values.
    for (const auto& [code, name, tc] : {std::tuple(301, "", 1), std::tuple(302, "玩具", 0), std::tuple(303, "", 3)}) {
        const long long row = g.insertRow(0);
        g.setItem(row, "gz", code);
        if (*name)
            g.setItem(row, "ms", QString::fromUtf8(name));
        if (tc)
            g.setItem(row, "tc", tc);
    }
    ASSERT_EQ(g.update(), 1) << g.lastError().toStdString();
    t.commit();
    EXPECT_EQ(codes(), QStringLiteral("101:副食:5,102:洗化:60,201:电器:7,301::1,302:玩具:,303::3"));
}

TEST_P(UpdateTest, AnEmptiedTextIsWrittenAsAnEmptyTextNotNull) {
    elsewhere(QStringLiteral("delete from jmgtab"));
    // The other session removed every row, so the new row is the grid's only one.
    ASSERT_EQ(g.retrieve(), 0);  // no text held yet
    const long long row = g.insertRow(0);
    g.setItem(row, "gz", 301);
    g.setItem(row, "ms", QStringLiteral(""));
    ASSERT_EQ(g.update(), 1) << g.lastError().toStdString();
    t.commit();
    // An ms held as null would not match the equality test, so the count tells the two apart.
    EXPECT_EQ(gridtest::value(t, QStringLiteral("select count(*) from jmgtab where ms = ''")).toInt(), 1);
}

TEST_P(UpdateTest, ARowNoLongerThereIsAFailure) {
    // Row 2, key 102, vanishes behind the grid's back, so its write in the update reaches no row.
    elsewhere(QStringLiteral("delete from jmgtab where gz = 102"));
    g.setItem(1, "ms", QStringLiteral("副食"));
    g.setItem(2, "ms", QStringLiteral("洗化"));
    EXPECT_EQ(g.update(), -1);
    ASSERT_EQ(events.dbErrors.size(), 1);
    EXPECT_EQ(events.dbErrors[0].kind, DbError::Kind::RowChanged);
    EXPECT_EQ(events.dbErrors[0].row, 2);
    EXPECT_EQ(events.dbErrors[0].buffer, Buffer::Primary);
    t.commit();
    // 102 is gone through the other session, and 101 keeps its old name even though its write came
    // before the failing one.
    EXPECT_EQ(codes(), QStringLiteral("101:食品:5,201:家电:7"));  // row 1 was rolled back too
    // Both changes stay pending in the grid, ready for another save.
    EXPECT_EQ(g.modifiedCount(), 2);
}

TEST_P(UpdateTest, FirstRefusalRollsBackAndLeavesEveryStatus) {
    g.deleteRow(3);
    g.setItem(1, "ms", QStringLiteral("副食"));
    const long long row = g.insertRow(0);
    // 102 is still in the table, because the deleted row 3 holds 201, so this insert collides.
    g.setItem(row, "gz", 102);  // repeats a key
    g.setItem(row, "ms", QStringLiteral("重复"));
    EXPECT_EQ(g.update(), -1);
    ASSERT_EQ(events.dbErrors.size(), 1);
    const DbError& e = events.dbErrors[0];
    EXPECT_EQ(e.kind, DbError::Kind::DuplicateKey) << e.text.toStdString();
    EXPECT_EQ(e.row, row);
    EXPECT_NE(e.code, 0);
    EXPECT_FALSE(e.sql.contains(QStringLiteral("重复")));  // values are bound, never in the text
    // The transaction's own status reflects the failure as well as the recorded event.
    EXPECT_EQ(t.sqlcode, db::Transaction::Error);

    // Committing after the refusal writes nothing of the grid's: the delete of 201 and the ms
    // change were undone with the insert.
    t.commit();
    EXPECT_EQ(codes(), QStringLiteral("101:食品:5,102:日化:6,201:家电:7"));
    EXPECT_EQ(g.deletedCount(), 1);
    EXPECT_EQ(g.modifiedCount(), 2);
    EXPECT_EQ(g.rowStatus(1), RowStatus::DataModified);
    EXPECT_EQ(g.rowStatus(row), RowStatus::NewModified);
    // The original value is kept, so a later update still finds row 1 as it was retrieved.
    EXPECT_EQ(g.originalItem(1, g.column("ms")).toString(), QStringLiteral("食品"));

    // Mended and saved again: every change is written once.
    g.setItem(row, "gz", 302);
    ASSERT_EQ(g.update(), 1);
    t.commit();
    EXPECT_EQ(codes(), QStringLiteral("101:副食:5,102:日化:6,302:重复:"));
}

TEST_P(UpdateTest, WithoutTheResetEveryStatusWaitsForTheCommit) {
    g.setItem(1, "gz", 150);  // the key itself changes
    g.deleteRow(2);
    const long long row = g.insertRow(0);
    g.setItem(row, "gz", 301);
    g.setItem(row, "ms", QStringLiteral("新部"));
    // From here t's commit fails, as the assertion two lines down relies on.
    testdb::failCommits(t, QStringLiteral("jmgtab"));
    // The second argument false keeps every status and original value after a successful update,
    // until resetUpdate() is called.
    ASSERT_EQ(g.update(true, false), 1);
    EXPECT_NE(t.commit(), 0);
    // A failed commit leaves no transaction open, so the retry starts a new one.
    EXPECT_FALSE(t.inTransaction());
    EXPECT_EQ(codes(), QStringLiteral("101:食品:5,102:日化:6,201:家电:7"));
    EXPECT_EQ(g.deletedCount(), 1);
    EXPECT_EQ(g.rowStatus(1), RowStatus::DataModified);
    EXPECT_EQ(g.rowStatus(row), RowStatus::NewModified);
    // Row 1 is still known by the retrieved 101, which lets the retry find it again.
    EXPECT_EQ(g.originalItem(1, g.column("gz")).toInt(), 101);

    testdb::allowCommits(t, QStringLiteral("jmgtab"));
    ASSERT_EQ(g.update(true, false), 1);
    ASSERT_EQ(t.commit(), 0) << t.sqlerrtext.toStdString();
    // Only now do the statuses clear and 150 become row 1's original key.
    g.resetUpdate();
    EXPECT_EQ(g.modifiedCount() + g.deletedCount(), 0);
    EXPECT_EQ(codes(), QStringLiteral("150:食品:5,201:家电:7,301:新部:"));
    // The next write finds the row by its new key.
    g.setItem(1, "tc", 8);
    ASSERT_EQ(g.update(), 1);
    t.commit();
    EXPECT_EQ(codes(), QStringLiteral("150:食品:8,201:家电:7,301:新部:"));
    EXPECT_TRUE(events.dbErrors.isEmpty());
}

TEST_P(UpdateTest, ARequiredColumnLeftEmptyIsAMissingValue) {
    // Branch prices have a two-column key: neither backend fills a missing part by itself.
    g.setDefinition(define(R"j({"select": "SELECT fhh, fdh, fsj FROM gfdjg", "table": "gfdjg",
        "columns": [{"name": "fhh", "type": "long", "key": true, "update": true},
                    {"name": "fdh", "type": "long", "key": true, "update": true},
                    {"name": "fsj", "type": "decimal(2)", "update": true}]})j"));
    // The first key part, fhh, is never set, so the insert lacks part of its key.
    ASSERT_EQ(g.retrieve(), 0);
    const long long row = g.insertRow(0);
    g.setItem(row, "fdh", 1);
    g.setItem(row, "fsj", 2.5);
    EXPECT_EQ(g.update(), -1);
    ASSERT_EQ(events.dbErrors.size(), 1);
    EXPECT_EQ(events.dbErrors[0].kind, DbError::Kind::MissingValue) << events.dbErrors[0].text.toStdString();
    // The refused row stays new and modified, so it can be completed and saved again.
    EXPECT_EQ(g.rowStatus(row), RowStatus::NewModified);
}

TEST_P(UpdateTest, UncommittedStatementsOfTheCallerSurviveAFailedUpdate) {
    // This statement runs in t before the update, outside the grid.
    ASSERT_EQ(t.execute(QStringLiteral("update jmgtab set tc = 50 where gz = 201")), 0);
    const long long row = g.insertRow(0);
    g.setItem(row, "gz", 101);
    // The insert repeats key 101 and is refused. The rollback undoes only the update's own writes,
    // since the commit below still stores tc 50 for 201.
    EXPECT_EQ(g.update(), -1);
    ASSERT_EQ(t.commit(), 0);
    EXPECT_EQ(codes(), QStringLiteral("101:食品:5,102:日化:6,201:家电:50"));
}

TEST_P(UpdateTest, WithoutAnUpdateTableTheGridIsReadOnly) {
    // There is no "table" entry, so the grid has nothing to write to.
    g.setDefinition(define(R"j({"select": "SELECT gz, ms FROM jmgtab order by gz",
        "columns": [{"name": "gz", "type": "long"}, {"name": "ms", "type": "char(20)"}]})j"));
    ASSERT_EQ(g.retrieve(), 3);
    g.setItem(1, "ms", QStringLiteral("副食"));
    g.deleteRow(2);
    // The update still reports success, and afterwards no change or deletion is counted, while the
    // table is untouched.
    EXPECT_EQ(g.update(), 1);
    EXPECT_EQ(g.modifiedCount(), 0);
    EXPECT_EQ(g.deletedCount(), 0);
    t.commit();
    EXPECT_EQ(codes(), QStringLiteral("101:食品:5,102:日化:6,201:家电:7"));
}

// A decimal of six places is held, shown, exported and written rounded to them, on both backends
// alike, whichever way the value came in.
TEST_P(UpdateTest, ADecimalIsRoundedToItsPlacesHoweverItIsSet) {
    g.setDefinition(define(R"j({"select": "SELECT bly, sfl FROM yblb", "table": "yblb",
        "columns": [{"name": "bly", "type": "datetime", "key": true, "update": true, "header": "日期", "x": 9, "width": 300},
                    {"name": "sfl", "type": "decimal(6)", "update": true, "header": "商分率", "x": 318, "width": 300, "tab": 10}]})j"));
    ASSERT_EQ(g.retrieve(), 0);
    const int sfl = g.column(QStringLiteral("sfl"));
    const auto month = [](int m) { return QDateTime(QDate(2024, m, 1), QTime(0, 0)); };
    const auto add = [&](int m) {
        const long long row = g.insertRow(0);
        g.setItem(row, "bly", month(m));
        return row;
    };
    // Computed by a script, typed with halves either side of zero, imported.
    g.setItem(add(1), "sfl", 5.0 / 6.0 * 0.998057);
    // A half at the seventh place rounds away from zero on both sides: -1.0000005 becomes
    // -1.000001, and " 2.0000005", leading space included, becomes 2.000001.
    EXPECT_EQ(g.acceptText(add(2), sfl, QStringLiteral("-1.0000005")), 1);
    EXPECT_EQ(g.acceptText(add(3), sfl, QStringLiteral(" 2.0000005")), 1);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("in.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 0.12345649999 is just below a half at the seventh place, so it rounds down to 0.123456.
    file.write("bly\tsfl\r\n2024-04-01 00:00:00\t0.12345649999\r\n");
    file.close();
    QString why;
    ASSERT_EQ(importFile(g, file.fileName(), FileFormat::Text, text::Encoding::Utf8, &why), 1) << why.toStdString();

    // insertRow(0) appended each row, so rows 1 to 4 are in the order added, with the imported row
    // last.
    const QList<double> expected{0.831714, -1.000001, 2.000001, 0.123456};
    const QStringList texts{"0.831714", "-1.000001", "2.000001", "0.123456"};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(g.item(r, sfl).toDouble(), expected[r - 1]) << r;
        EXPECT_EQ(g.itemText(r, sfl), texts[r - 1]) << r;
    }
    ASSERT_EQ(exportFile(g, dir.filePath(QStringLiteral("out.txt")), FileFormat::Text, text::Encoding::Utf8), 1);
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(out.readAll());
    // Each value must appear as the last field of a line, exactly in its six-place text.
    for (const QString& t : texts)
        EXPECT_TRUE(exported.contains(u'\t' + t + QStringLiteral("\r\n"))) << exported.toStdString();

    ASSERT_EQ(g.update(), 1) << g.lastError().toStdString();
    ASSERT_EQ(t.commit(), 0);
    QList<db::Row> stored;
    t.selectRows(QStringLiteral("select sfl from yblb order by bly"), {}, stored);
    t.commit();
    ASSERT_EQ(stored.size(), 4);
    // The months 1 to 4 sort in the order the rows were added, so stored[r] lines up with
    // expected[r].
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(stored[r][0].toDouble(), expected[r]) << stored[r][0].toString().toStdString();
}

// Months that another program wrote in the forms it writes them (SQLite's own datetime(), a day
// alone, a "T", microseconds that a PostgreSQL column keeps) are found by their moment, whichever
// statement writes them; a changed month keeps the form it was written in.
TEST_P(UpdateTest, ARowIsFoundByItsMomentInWhateverFormTheDatabaseHoldsIt) {
    const bool pg = GetParam() == db::Backend::PostgreSQL;
    if (pg) {
        // A timestamp(6) keeps the microseconds of the last two months, which the grid's own form
        // would not carry.
        ASSERT_TRUE(t.runNative(QStringLiteral("alter table yblb alter column bly type timestamp(6)"))) << t.sqlerrtext.toStdString();
    }
    const QStringList months = pg ? QStringList{"'2024-08-01 00:00:00'", "'2030-02-01'", "'2030-03-01T08:00:00.000499'",
                                                "'2030-04-01 08:00:00.123456'"}
                                  : QStringList{"datetime('2024-08-01')", "'2030-02-01'", "'2030-03-01T08:00:00'",
                                                "'2030-04-01 08:00:00.123456'"};
    // In the database's own language: this program's would write its own form of the time.
    for (const QString& month : months) {
        // Each insert gives sfl 0.000001, which QString::number prints as "1e-06" in the listing.
        ASSERT_TRUE(t.runNative(QStringLiteral("insert into yblb (bly, sfl) values (%1, 0.000001)").arg(month)));
    }
    const auto stored = [&] {
        QList<db::Row> rows;
        t.selectRows(QStringLiteral("select cast(bly as text), sfl from yblb order by bly"), {}, rows);
        t.commit();
        QStringList out;
        for (const db::Row& r : rows)
            out << r[0].toString() + QLatin1Char('=') + QString::number(r[1].toDouble());
        return out.join(QLatin1Char(','));
    };
    const QString before = stored();
    ASSERT_TRUE(g.setDefinition(QStringLiteral("d_yblb")));
    // Ascending by month, rows 1 to 4 are 2024-08, 2030-02, 2030-03 and 2030-04.
    g.setSort(QStringLiteral("bly A"));
    ASSERT_EQ(g.retrieve(), 4);
    g.sort();
    g.setItem(1, "sfl", 0.25);
    g.setItem(3, "sfl", 0.5);
    // Row 4 is deleted before row 2, so deleting it does not shift the row numbered 2.
    g.deleteRow(4);
    g.deleteRow(2);
    ASSERT_EQ(g.update(), 1) << events.dbErrors.value(0).text.toStdString();
    ASSERT_EQ(t.commit(), 0);
    EXPECT_TRUE(events.dbErrors.isEmpty());
    // Rows 1 and 3 must keep their stored text form unchanged; only their sfl differs.
    QStringList kept = before.split(QLatin1Char(','));
    kept[0].replace(QStringLiteral("=1e-06"), QStringLiteral("=0.25"));
    kept[2].replace(QStringLiteral("=1e-06"), QStringLiteral("=0.5"));
    EXPECT_EQ(stored(), kept[0] + QLatin1Char(',') + kept[2]);
}

// A statement meant for one row that reaches more (rows the key does not tell apart) writes
// nothing: what the update wrote before it is undone, and every row keeps its change and status.
TEST_P(UpdateTest, AWriteThatWouldReachSeveralRowsIsUndone) {
    // No primary key, so two rows can share id 2.
    ASSERT_TRUE(t.runNative(QStringLiteral("create table twins (id int, v int)")));
    gridtest::exec(t, QStringLiteral("insert into twins values (1, 20), (2, 10), (2, 10)"));
    // id is the key but is never written; the second id-2 row is identical to the first.
    g.setDefinition(define(R"j({"select": "SELECT id, v FROM twins order by id", "table": "twins",
        "columns": [{"name": "id", "type": "long", "key": true}, {"name": "v", "type": "long", "update": true}]})j"));
    const auto rows = [&] {
        return gridtest::value(t, QStringLiteral("select count(*) from twins where id = 1 and v = 20")).toString() + QLatin1Char('/') +
               gridtest::value(t, QStringLiteral("select count(*) from twins where id = 2 and v = 10")).toString();
    };
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "delete" : "update");
        events.dbErrors.clear();
        ASSERT_EQ(g.retrieve(), 3);
        g.setItem(1, "v", 21);  // written before the twin's update, after its delete
        if (remove)
            g.deleteRow(2);
        else
            g.setItem(2, "v", 11);
        EXPECT_EQ(g.update(), -1);
        t.commit();
        ASSERT_EQ(events.dbErrors.size(), 1);
        EXPECT_EQ(events.dbErrors[0].kind, DbError::Kind::SeveralRows);
        EXPECT_TRUE(events.dbErrors[0].text.contains(QStringLiteral("表 twins 中有 2 行"))) << events.dbErrors[0].text.toStdString();
        // "1/2" means row 1 still holds 20 and both twins are intact, so row 1's write was undone
        // too.
        EXPECT_EQ(rows(), QStringLiteral("1/2"));
        // On delete, row 1 is counted as modified and the twin as deleted; on update, both are
        // counted as modified.
        EXPECT_EQ(g.modifiedCount(), remove ? 1 : 2);
        EXPECT_EQ(g.deletedCount(), remove ? 1 : 0);
    }
}

TEST_P(UpdateTest, StaffRowsAreWrittenThroughTheirDefinition) {
    // dw_6_yg: database names with "#", three server-computed columns that are never written.
    ASSERT_TRUE(g.setDefinition(QStringLiteral("dw_6_yg")));
    // The definition's select finds no rows yet.
    ASSERT_EQ(g.retrieve(), 0);
    const long long row = g.insertRow(0);
    g.setItem(row, "yx_", 9);
    g.setItem(row, "xm", QStringLiteral("赵六"));
    g.setItem(row, "gw_", 7);
    g.setItem(row, "c_5", 2);
    ASSERT_EQ(g.update(), 1) << g.lastError().toStdString();
    t.commit();
    ASSERT_EQ(g.retrieve(), 1);
    EXPECT_EQ(g.item(1, "xm").toString(), QStringLiteral("赵六"));
    EXPECT_EQ(g.item(1, "ysn").toInt(), 1);  // initial value
    EXPECT_EQ(g.item(1, "c_5").toInt(), 0);  // from ybm, which the sheet packs, not from c_5
    g.setItem(1, "yx_", 10);
    g.setItem(1, "gw_", 5);
    ASSERT_EQ(g.update(), 1) << g.lastError().toStdString();
    t.commit();
    EXPECT_EQ(gridtest::value(t, QStringLiteral("select gw# from jygtab where yx# = 10")).toInt(), 5);
    // The second update found the row by its retrieved yx# 9 and moved it to 10, leaving no row at
    // 9.
    EXPECT_TRUE(gridtest::value(t, QStringLiteral("select count(*) from jygtab where yx# = 9")).toInt() == 0);
}

}  // namespace
