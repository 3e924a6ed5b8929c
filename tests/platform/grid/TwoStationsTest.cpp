#include "GridFixture.h"
#include "platform/db/EngineHandle.h"

#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>

using namespace grid;
using gridtest::define;

namespace {

// Two stations on one database, each with its own connection and its own grid of the same rows.
class TwoStationsTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        ASSERT_TRUE(other.connect(fresh.target(), false)) << other.sqlerrtext.toStdString();
        gridtest::addDepartments(t);
        here.setTransaction(&t);
        here.setEvents(&events);
        there.setTransaction(&other);
        there.setEvents(&otherEvents);
        for (DataStore* g : {&here, &there}) {
            g->setDefinition(define(gridtest::kDepartments));
            ASSERT_EQ(g->retrieve(), 3);
        }
    }
    bool postgres() const { return GetParam() == db::Backend::PostgreSQL; }

    // The other station saves its grid.
    void saveThere() {
        ASSERT_EQ(there.update(), 1) << there.lastError().toStdString();
        ASSERT_EQ(other.commit(), 0) << other.sqlerrtext.toStdString();
    }
    // This station saves; true when the rows were written and committed.
    bool saveHere() {
        const bool written = here.update() == 1;
        return t.commit() == 0 && written;
    }
    QString rows() { return gridtest::departments(t); }
    // A statement of the other station, in the database's own language.
    void native(const QString& sql) {
        QSqlQuery q(other.database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    void expectRefused(long long row, Buffer buffer = Buffer::Primary) {
        ASSERT_EQ(events.dbErrors.size(), 1);
        EXPECT_EQ(events.dbErrors[0].kind, DbError::Kind::RowChanged) << events.dbErrors[0].text.toStdString();
        EXPECT_EQ(events.dbErrors[0].row, row);
        EXPECT_EQ(events.dbErrors[0].buffer, buffer);
        events.dbErrors.clear();
    }

    // The other station's statements on its own session, in one transaction of it, committed at
    // the end. Those before the first `wait` have run when this returns; the rest are sent
    // without waiting for them, each `wait` holding them back until this station waits for a
    // row (half a minute at most).
    void sendThere(const QStringList& statements) {
        session = db::postgresHandle(other.database());
        ASSERT_NE(session, nullptr);
        QSqlQuery pid(t.database());
        ASSERT_TRUE(pid.exec(QStringLiteral("select pg_backend_pid()")) && pid.next());
        // This station looks for a deadlock a second after it began to wait (by then the other one
        // waits too), the other only after a minute: this one is undone.
        ASSERT_TRUE(QSqlQuery(t.database()).exec(QStringLiteral("set deadlock_timeout = '1s'")));
        const QString wait = QStringLiteral("do $$ begin for i in 1..3000 loop exit when exists (select 1 from pg_locks "
                                            "where pid = %1 and not granted); perform pg_sleep(0.01); end loop; end $$")
                                 .arg(pid.value(0).toInt());
        QString now = QStringLiteral("set deadlock_timeout = '60s'; begin");
        QString later;
        for (const QString& st : statements) {
            if (st == QLatin1String("wait") || !later.isEmpty())
                later += (st == QLatin1String("wait") ? wait : st) + QStringLiteral("; ");
            else
                now += QStringLiteral("; ") + st;
        }
        PGresult* r = PQexec(session, now.toUtf8().constData());
        const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        ASSERT_TRUE(done) << PQerrorMessage(session);
        ASSERT_TRUE(PQsendQuery(session, (later + QStringLiteral("commit")).toUtf8().constData()));
    }
    // Whether every statement sent went through.
    bool thereDone() {
        bool ok = true;
        while (PGresult* r = PQgetResult(session)) {
            ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        return ok;
    }

    db::Transaction t{QStringLiteral("here")};
    db::Transaction other{QStringLiteral("there")};
    testdb::Fresh fresh{t};
    DataStore here, there;
    gridtest::Recorder events, otherEvents;
    PGconn* session = nullptr;
};
BACKOFFICE_BOTH_BACKENDS(TwoStationsTest);

TEST_P(TwoStationsTest, TheSameCellSavedElsewhereIsRefusedAndNothingOfTheSaveStays) {
    there.setItem(1, "ms", QStringLiteral("副食"));
    saveThere();
    here.setItem(2, "tc", 60);  // written before row 1, undone with it
    here.setItem(1, "ms", QStringLiteral("食杂"));
    EXPECT_FALSE(saveHere());
    expectRefused(1);
    EXPECT_EQ(rows(), QStringLiteral("101:副食:5,102:日化:6,201:家电:7"));
    // The grid keeps what was typed, to be saved again after a new retrieval.
    EXPECT_EQ(here.item(1, "ms").toString(), QStringLiteral("食杂"));
    EXPECT_EQ(here.rowStatus(1), RowStatus::DataModified);
    EXPECT_EQ(here.modifiedCount(), 2);
    ASSERT_EQ(here.retrieve(), 3);
    EXPECT_EQ(here.item(1, "ms").toString(), QStringLiteral("副食"));
    here.setItem(1, "ms", QStringLiteral("食杂"));
    EXPECT_TRUE(saveHere());
    EXPECT_EQ(rows(), QStringLiteral("101:食杂:5,102:日化:6,201:家电:7"));
}

TEST_P(TwoStationsTest, DifferentColumnsOfOneRowAreBothKept) {
    there.setItem(1, "tc", 50);
    saveThere();
    here.setItem(1, "ms", QStringLiteral("食杂"));
    here.setItem(1, "xz", 4);
    EXPECT_TRUE(saveHere());
    there.setItem(1, "ms", QStringLiteral("副食"));  // over a value it never read
    EXPECT_EQ(there.update(), -1);
    other.commit();
    EXPECT_EQ(rows(), QStringLiteral("101:食杂:50,102:日化:6,201:家电:7"));
    EXPECT_TRUE(events.dbErrors.isEmpty());
}

TEST_P(TwoStationsTest, ADeleteFindsTheRowAsItWasRetrieved) {
    // Changed elsewhere, in a column the deleting station could have written: refused.
    there.setItem(2, "xz", 9);
    saveThere();
    here.deleteRow(2);
    EXPECT_FALSE(saveHere());
    expectRefused(1, Buffer::Deleted);
    EXPECT_EQ(rows(), QStringLiteral("101:食品:5,102:日化:6,201:家电:7"));
    EXPECT_EQ(here.deletedCount(), 1);

    // Removed elsewhere: refused too, whether this station deleted or changed it.
    ASSERT_EQ(here.retrieve(), 3);
    ASSERT_EQ(there.retrieve(), 3);
    there.deleteRow(3);
    saveThere();
    here.deleteRow(3);
    EXPECT_FALSE(saveHere());
    expectRefused(1, Buffer::Deleted);
    ASSERT_EQ(here.retrieve(), 2);
    native(QStringLiteral("delete from jmgtab where gz = 102"));
    here.setItem(2, "ms", QStringLiteral("洗化"));
    EXPECT_FALSE(saveHere());
    expectRefused(2);

    // A row as it was read goes, whatever happened to the others.
    ASSERT_EQ(here.retrieve(), 1);
    ASSERT_EQ(there.retrieve(), 1);
    gridtest::exec(other, QStringLiteral("insert into jmgtab (gz, ms, tc, xz) values (301, '玩具', 1, 1)"));
    there.setItem(1, "ms", QStringLiteral("副食"));  // the row this station deletes
    here.deleteRow(1);
    saveThere();
    EXPECT_FALSE(saveHere());
    expectRefused(1, Buffer::Deleted);
    ASSERT_EQ(here.retrieve(), 2);
    here.deleteRow(1);
    EXPECT_TRUE(saveHere());
    EXPECT_EQ(rows(), QStringLiteral("301:玩具:1"));
}

TEST_P(TwoStationsTest, ANullAsRetrievedIsFoundAsNull) {
    gridtest::exec(t, QStringLiteral("update jmgtab set tc = null where gz = 101"));
    ASSERT_EQ(here.retrieve(), 3);
    ASSERT_EQ(there.retrieve(), 3);
    here.setItem(1, "tc", 3);
    EXPECT_TRUE(saveHere());
    there.setItem(1, "tc", 4);
    EXPECT_EQ(there.update(), -1);
    other.commit();
    ASSERT_EQ(otherEvents.dbErrors.size(), 1);
    EXPECT_EQ(otherEvents.dbErrors[0].kind, DbError::Kind::RowChanged);
    EXPECT_EQ(rows(), QStringLiteral("101:食品:3,102:日化:6,201:家电:7"));
}

// Every kind of column, holding a value in a form the database keeps (or another program wrote)
// that the grid reads in a form of its own: found as retrieved when nobody else changed it, and
// refused when somebody did.
TEST_P(TwoStationsTest, EveryKindOfColumnComparesAsTheDatabaseHoldsIt) {
    native(QStringLiteral("create table kinds (id int primary key, i16 smallint, i32 int, i64 bigint, d2 numeric(12,2), "
                          "d4 numeric(12,4), dn numeric, r4 real, r8 double precision, vc varchar(20), fc char(8), tx text, "
                          "dt date, tsd timestamp(3), ts3 timestamp(3), ts6 timestamp(6), tm time(6))"));
    const Definition def = define(R"j({"select": "SELECT id, i16, i32, i64, d2, d4, dn, r4, r8, vc, fc, tx, dt, tsd, ts3, ts6, tm FROM kinds",
      "table": "kinds",
      "columns": [{"name": "id", "type": "long", "key": true, "update": true},
        {"name": "i16", "type": "int", "update": true}, {"name": "i32", "type": "long", "update": true},
        {"name": "i64", "type": "longlong", "update": true}, {"name": "d2", "type": "decimal(2)", "update": true},
        {"name": "d4", "type": "decimal(4)", "update": true}, {"name": "dn", "type": "real", "update": true},
        {"name": "r4", "type": "real", "update": true}, {"name": "r8", "type": "real", "update": true},
        {"name": "vc", "type": "char(20)", "update": true}, {"name": "fc", "type": "char(8)", "update": true},
        {"name": "tx", "type": "char(0)", "update": true}, {"name": "dt", "type": "date", "update": true},
        {"name": "tsd", "type": "date", "update": true}, {"name": "ts3", "type": "datetime", "update": true},
        {"name": "ts6", "type": "datetime", "update": true}, {"name": "tm", "type": "time", "update": true}]})j");
    const struct {
        const char* column;
        const char* sqlite;      // the value as stored, an SQL literal
        const char* postgres;
        const char* typed;       // this station's new value
        const char* elsewhere;   // the other station's, an SQL literal
    } kinds[] = {
        {"i16", "12", "12", "13", "14"},
        {"i32", "123456", "123456", "7", "8"},
        {"i64", "12345678901", "12345678901", "7", "8"},
        {"d2", "1234567890.12", "1234567890.12", "2.25", "2.5"},
        {"d4", "0.1234", "0.1234", "0.5", "0.25"},
        {"dn", "0.1", "1234567.123456789123", "0.5", "0.25"},  // more digits than a double keeps
        {"r4", "0.1", "0.1", "0.5", "0.25"},
        {"r8", "0.1", "0.1", "0.5", "0.25"},
        {"vc", "'abc'", "'abc'", "xyz", "'xy'"},
        {"fc", "'ab      '", "'ab'", "xyz", "'xy'"},  // padded to its width
        {"tx", "''", "''", "x", "'y'"},
        {"dt", "'2024-03-01 00:00:00'", "'2024-03-01'", "2024-04-02", "'2024-05-03'"},
        {"tsd", "'2024-03-01 08:30:00.000'", "'2024-03-01 08:30:00.000'", "2024-04-02", "'2024-03-02 08:30:00.000'"},
        {"ts3", "'2024-03-01 08:30:00.123'", "'2024-03-01 08:30:00.123'", "2024-04-02 09:00:00.5", "'2024-03-01 08:30:00.124'"},
        {"ts6", "'2024-03-01 08:30'", "'2024-03-01 08:30:00.123456'", "2024-04-02 09:00:00.5", "'2024-03-01 08:31'"},
        {"tm", "'08:30:00'", "'08:30:00.9996'", "09:00:00", "'08:45:00'"},
    };
    for (const auto& k : kinds) {
        const QString column = QString::fromLatin1(k.column);
        const QString stored = QString::fromLatin1(postgres() ? k.postgres : k.sqlite);
        for (const bool changedElsewhere : {false, true}) {
            SCOPED_TRACE(k.column + std::string(changedElsewhere ? ", changed elsewhere" : ", unchanged"));
            native(QStringLiteral("delete from kinds"));
            native(QStringLiteral("insert into kinds (id, %1) values (1, %2)").arg(column, stored));
            here.setDefinition(def);
            ASSERT_EQ(here.retrieve(), 1) << here.lastError().toStdString();
            ASSERT_FALSE(here.item(1, column).isNull());
            if (changedElsewhere)
                native(QStringLiteral("update kinds set %1 = %2 where id = 1").arg(column, QString::fromLatin1(k.elsewhere)));
            ASSERT_TRUE(here.setItem(1, column, QString::fromLatin1(k.typed)));
            const QVariant typed = here.item(1, column);
            EXPECT_EQ(saveHere(), !changedElsewhere);
            if (changedElsewhere)
                expectRefused(1);
            EXPECT_TRUE(events.dbErrors.isEmpty()) << events.dbErrors.value(0).text.toStdString();
            events.dbErrors.clear();
            // What the station typed is stored, or the other station's value stays.
            ASSERT_EQ(here.retrieve(), 1);
            EXPECT_EQ(here.item(1, column).toString().trimmed() == typed.toString(), !changedElsewhere)
                << here.item(1, column).toString().toStdString();
        }
    }
}

TEST_P(TwoStationsTest, ADecimalSavedWithMorePlacesThanItKeepsIsFoundAgain) {
    native(QStringLiteral("create table prices (id int primary key, p numeric(12,2))"));
    here.setDefinition(define(R"j({"select": "SELECT id, p FROM prices", "table": "prices",
      "columns": [{"name": "id", "type": "long", "key": true, "update": true},
                  {"name": "p", "type": "decimal(2)", "update": true}]})j"));
    native(QStringLiteral("insert into prices values (1, 1)"));
    ASSERT_EQ(here.retrieve(), 1);
    for (const char* typed : {"1.005", "2.675", "3"}) {
        SCOPED_TRACE(typed);
        here.setItem(1, "p", QString::fromLatin1(typed));
        EXPECT_TRUE(saveHere()) << here.lastError().toStdString();
    }
    EXPECT_EQ(gridtest::value(t, QStringLiteral("select p from prices")).toDouble(), 3.0);
}

}  // namespace

namespace {

// Deleted rows go first, then changed rows by key (those that change their key after them, in
// the order of the grid), then new rows by key: every station writes shared rows in one order.
TEST_P(TwoStationsTest, RowsAreWrittenInAnOrderEveryStationShares) {
    gridtest::exec(t, QStringLiteral("insert into jmgtab (gz, ms, tc, xz) values (301, '玩具', 1, 1)"));
    gridtest::exec(t, QStringLiteral("insert into jmgtab (gz, ms, tc, xz) values (302, '文具', 1, 1)"));
    if (postgres()) {
        native(QStringLiteral("create table writes (id serial primary key, what varchar(20))"));
        native(QStringLiteral("create function log_write() returns trigger as $$ begin insert into writes (what) values "
                              "(lower(left(tg_op, 1)) || coalesce(old.gz, new.gz)); return null; end $$ language plpgsql"));
        native(QStringLiteral("create trigger log_write after insert or update or delete on jmgtab for each row "
                              "execute function log_write()"));
    } else {
        native(QStringLiteral("create table writes (id integer primary key, what varchar(20))"));
        for (const char* verb : {"delete", "update", "insert"})
            native(QStringLiteral("create trigger log_%1 after %1 on jmgtab begin insert into writes (what) values ('%2' || %3.gz); end")
                       .arg(QLatin1String(verb), QLatin1String(verb).left(1), QLatin1String(*verb == 'i' ? "new" : "old")));
    }
    ASSERT_EQ(here.retrieve(), 5);
    here.setSort(QStringLiteral("gz D"));
    here.sort();  // 302, 301, 201, 102, 101
    here.setItem(1, "gz", 402);
    here.setItem(2, "tc", 2);
    here.setItem(5, "tc", 2);
    here.deleteRow(3);
    here.deleteRow(3);
    for (int code : {502, 501}) {
        const long long row = here.insertRow(0);
        here.setItem(row, "gz", code);
    }
    ASSERT_TRUE(saveHere()) << here.lastError().toStdString();
    QList<db::Row> log;
    t.selectRows(QStringLiteral("select what from writes order by id"), {}, log);
    t.commit();
    QStringList order;
    for (const db::Row& r : log)
        order << r[0].toString();
    EXPECT_EQ(order.join(QLatin1Char(',')).toStdString(), "d102,d201,u101,u301,u302,i501,i502");
}

TEST_P(TwoStationsTest, ASaveUndoneByADeadlockRunsOnceMore) {
    if (!postgres())
        GTEST_SKIP() << "SQLite lets one station write at a time";
    sendThere({QStringLiteral("update jmgtab set xz = 8 where gz = 102"), QStringLiteral("wait"),
               QStringLiteral("update jmgtab set xz = 9 where gz = 101")});
    here.setItem(1, "tc", 50);
    here.setItem(2, "tc", 60);
    EXPECT_TRUE(saveHere()) << here.lastError().toStdString();
    EXPECT_TRUE(thereDone());
    EXPECT_TRUE(events.dbErrors.isEmpty());
    QList<db::Row> rows;
    t.selectRows(QStringLiteral("select gz, tc, xz from jmgtab order by gz"), {}, rows);
    t.commit();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (db::Row{101, 50, 9}));
    EXPECT_EQ(rows[1], (db::Row{102, 60, 8}));
}

TEST_P(TwoStationsTest, ASecondDeadlockIsToldInTheProgramsWords) {
    if (!postgres())
        GTEST_SKIP() << "SQLite lets one station write at a time";
    // A statement of this station's transaction before the save holds row 201.
    ASSERT_EQ(t.execute(QStringLiteral("update jmgtab set ms = '食杂' where gz = 201")), 0);
    sendThere({QStringLiteral("update jmgtab set xz = 8 where gz = 102"), QStringLiteral("wait"),
               QStringLiteral("update jmgtab set xz = 9 where gz = 101"), QStringLiteral("wait"),
               QStringLiteral("update jmgtab set ms = '家具' where gz = 201")});
    here.setItem(1, "tc", 50);
    here.setItem(2, "tc", 60);
    EXPECT_EQ(here.update(), -1);
    ASSERT_EQ(events.dbErrors.size(), 1);
    EXPECT_EQ(events.dbErrors[0].kind, DbError::Kind::Contended);
    EXPECT_EQ(events.dbErrors[0].text, QStringLiteral("另一个工作站正在同时存同样的行，这次没有存盘，改动都还在；再存一次盘就可以了。"));
    EXPECT_EQ(here.modifiedCount(), 2);
    t.rollback();
    EXPECT_TRUE(thereDone());
    EXPECT_EQ(rows(), QStringLiteral("101:食品:5,102:日化:6,201:家具:7"));
}

}  // namespace
