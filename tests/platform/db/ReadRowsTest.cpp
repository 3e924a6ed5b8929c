#include "platform/db/EngineRows.h"
#include "platform/db/Transaction.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using db::Transaction;

namespace {

// Counts the rows handed over and runs `then` after the first one.
struct Counter : db::RowSink {
    long long rows = 0;
    long long last = 0;
    std::function<void()> then;
    void row(const db::Field* fields, int count) override {
        ++rows;
        last = count > 0 ? fields[0].whole : 0;
        if (rows == 1 && then)
            then();
    }
};

// Reading rows through the engine's own interface on the Qt connection: what the reading leaves
// behind for the program's own statements.
class ReadRowsTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override { BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam()); }

    void write(int id, const QString& text) {
        ASSERT_EQ(t.execute(QStringLiteral("insert into tzygb values (:a, 0, :c, :d, 1, 0)"),
                            {{"a", id}, {"c", QDateTime(QDate(2026, 1, 1), QTime(8, 0))}, {"d", text}}),
                  Transaction::Success)
            << t.sqlerrtext.toStdString();
    }
    QVariant qtValue(const QString& sql) {
        QSqlQuery q(t.database());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.value(0);
    }
    bool pg() const { return GetParam() == db::Backend::PostgreSQL; }

    Transaction t{QStringLiteral("t")};
    testdb::Fresh fresh{t};
};

// Many rows, more than any buffer between the server and the program holds at once (PostgreSQL).
const char* kMany = "select i, 'a longer text so that the rows fill the buffers on their way' from generate_series(1, 300000) i";

// A read that fails, before any row or in the middle of the rows, inside a transaction of the
// program or outside one: the failure is told, the transaction is as it was (its writes kept and
// committed), and the connection takes the next statements, Qt's own too.
TEST_P(ReadRowsTest, AFailedReadLeavesTheTransactionAndTheConnectionAsTheyWere) {
    // Both refuse an unknown column before the first row; PostgreSQL also divides by zero at row 3.
    QStringList failing = {QStringLiteral("select tzy, no_such_column from tzygb")};
    if (pg())
        failing << QStringLiteral("select tzy, 1 / (tzy - 3) from tzygb order by tzy");
    for (int i = 1; i <= 4; ++i)
        write(i, QStringLiteral("m%1").arg(i));
    ASSERT_EQ(t.commit(), Transaction::Success);
    int written = 4;
    for (const QString& statement : failing) {
        for (const bool inside : {true, false}) {
            SCOPED_TRACE(statement.toStdString() + (inside ? ", inside a transaction" : ", outside one"));
            if (inside)
                write(++written + 100, QStringLiteral("written before the read"));
            Counter sink;
            EXPECT_FALSE(t.readRows(statement, {}, sink));
            EXPECT_EQ(t.sqlcode, Transaction::Error);
            EXPECT_FALSE(t.sqlerrtext.isEmpty());
            EXPECT_NE(t.failure(), db::Failure::ConnectionLost);
            EXPECT_EQ(t.inTransaction(), inside);
            EXPECT_EQ(qtValue(QStringLiteral("select count(*) from tzygb")).toInt(), written);
            if (inside) {
                write(++written + 100, QStringLiteral("written after the read"));
                ASSERT_EQ(t.commit(), Transaction::Success) << t.sqlerrtext.toStdString();
            }
            Counter again;
            EXPECT_TRUE(t.readRows(QStringLiteral("select tzy from tzygb order by tzy"), {}, again)) << t.sqlerrtext.toStdString();
            EXPECT_EQ(again.rows, written);
            EXPECT_FALSE(t.inTransaction());
        }
    }
    if (pg()) {
        // Nothing of the reading stays on the server: no transaction, no savepoint to release.
        EXPECT_EQ(qtValue(QStringLiteral("select xact_start = query_start from pg_stat_activity where pid = pg_backend_pid()")).toBool(),
                  true);
    }
}

// A read inside a transaction of the program sees the transaction's own writes, takes its host
// variables, and leaves the transaction open with them, to be committed.
TEST_P(ReadRowsTest, AReadInsideATransactionSeesItsWritesAndKeepsItOpen) {
    for (int i = 1; i <= 5; ++i)
        write(i, QStringLiteral("m%1").arg(i));
    ASSERT_TRUE(t.inTransaction());
    Counter sink;
    EXPECT_TRUE(t.readRows(QStringLiteral("select tzy from tzygb where tzy > :low and tz <> :text order by tzy"),
                           {{"low", 2}, {"text", QStringLiteral("m4")}}, sink))
        << t.sqlerrtext.toStdString();
    EXPECT_EQ(sink.rows, 2);
    EXPECT_EQ(sink.last, 5);
    EXPECT_TRUE(t.inTransaction());
    ASSERT_EQ(t.commit(), Transaction::Success) << t.sqlerrtext.toStdString();
    Transaction other{QStringLiteral("other")};
    ASSERT_TRUE(other.connect(fresh.target())) << other.sqlerrtext.toStdString();
    QVariant count;
    ASSERT_EQ(other.selectValue(QStringLiteral("select count(*) from tzygb"), {}, count), Transaction::Success);
    EXPECT_EQ(count.toInt(), 5);
}

// The session's settings are the program's: a reading changes none of them, inside a transaction
// of the program or outside one.
TEST_P(ReadRowsTest, KeepsEverySettingOfTheSession) {
    if (!pg())
        GTEST_SKIP() << "SQLite has no session settings";
    const QString settings = QStringLiteral("select string_agg(name || '=' || setting, ',' order by name) from pg_settings");
    ASSERT_TRUE(QSqlQuery(t.database()).exec(QStringLiteral("set cursor_tuple_fraction to 0.5")));
    ASSERT_TRUE(QSqlQuery(t.database()).exec(QStringLiteral("set work_mem to '3MB'")));
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside a transaction" : "outside one");
        if (inside)
            write(1, QStringLiteral("opens the transaction"));
        const std::string before = qtValue(settings).toString().toStdString();
        Counter sink;
        EXPECT_TRUE(t.readRows(QString::fromLatin1(kMany), {}, sink)) << t.sqlerrtext.toStdString();
        EXPECT_EQ(sink.rows, 300000);
        EXPECT_EQ(qtValue(settings).toString().toStdString(), before);
        EXPECT_EQ(t.inTransaction(), inside);
        EXPECT_EQ(t.commit(), Transaction::Success) << t.sqlerrtext.toStdString();
        EXPECT_EQ(qtValue(QStringLiteral("show cursor_tuple_fraction")).toString().toStdString(), "0.5");
        EXPECT_EQ(qtValue(QStringLiteral("show work_mem")).toString().toStdString(), "3MB");
    }
}

// The server ends the session while the rows come: rows already handed over are not read again
// on a new session and the read fails as lost, whether or not a transaction of the program was
// open; a session that had ended before the read is made again and the read goes through.
TEST_P(ReadRowsTest, ASessionEndedInTheMiddleOfTheRowsFailsTheRead) {
    if (!pg())
        GTEST_SKIP() << "an SQLite file has no session to end";
    const QString many = QString::fromLatin1(kMany);
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside a transaction" : "outside one");
        if (inside)
            write(1, QStringLiteral("lost with the session"));
        const int pid = qtValue(QStringLiteral("select pg_backend_pid()")).toInt();
        Counter sink;
        sink.then = [pid] {
            testdb::Admin server{QString()};
            server.exec(QStringLiteral("select pg_terminate_backend(%1, 10000)").arg(pid));
        };
        EXPECT_FALSE(t.readRows(many, {}, sink));
        EXPECT_EQ(t.failure(), db::Failure::ConnectionLost);
        // A read on its own says that it broke off; inside a transaction the writes went with it.
        EXPECT_TRUE(t.sqlerrtext.startsWith(inside ? QStringLiteral("与数据库服务器的连接已经中断")
                                                   : QStringLiteral("与数据库服务器的连接在读数据时中断")))
            << t.sqlerrtext.toStdString();
        EXPECT_EQ(t.sqlerrtext.contains(QStringLiteral("没有存盘")), inside) << t.sqlerrtext.toStdString();
        EXPECT_GE(sink.rows, 1);
        EXPECT_LT(sink.rows, 300000);
        if (inside) {
            EXPECT_EQ(t.commit(), Transaction::Error);
        }
        // The next unit of work runs on a new session, Qt's statements too.
        Counter again;
        EXPECT_TRUE(t.readRows(QStringLiteral("select count(*) from tzygb"), {}, again)) << t.sqlerrtext.toStdString();
        EXPECT_EQ(again.last, 0);
        EXPECT_NE(qtValue(QStringLiteral("select pg_backend_pid()")).toInt(), pid);
    }
    testdb::endSession(t);
    Counter sink;
    EXPECT_TRUE(t.readRows(many, {}, sink)) << t.sqlerrtext.toStdString();
    EXPECT_EQ(sink.rows, 300000);
    EXPECT_EQ(sink.last, 300000);
}

// A sink that throws part-way through many rows, where they are stored on a thread of their own:
// the reading gives what it threw to the caller once the rows have all come, and the session,
// inside a transaction of the program or outside one, takes the next statements.
TEST_P(ReadRowsTest, WhatTheSinkThrowsComesBackToTheCaller) {
    if (!pg())
        GTEST_SKIP() << "SQLite's rows are read on the calling thread";
    struct Throwing : db::RowSink {
        long long rows = 0;
        void row(const db::Field*, int) override {
            if (++rows == 100000)
                throw std::runtime_error("full");
        }
    };
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside a transaction" : "outside one");
        if (inside)
            write(1, QStringLiteral("kept"));
        Throwing sink;
        EXPECT_THROW(t.readRows(QString::fromLatin1(kMany), {}, sink), std::runtime_error);
        EXPECT_EQ(sink.rows, 100000);
        EXPECT_EQ(t.inTransaction(), inside);
        Counter again;
        EXPECT_TRUE(t.readRows(QStringLiteral("select count(*) from tzygb"), {}, again)) << t.sqlerrtext.toStdString();
        EXPECT_EQ(again.last, inside ? 1 : 0);
        EXPECT_EQ(t.commit(), Transaction::Success) << t.sqlerrtext.toStdString();
    }
}

BACKOFFICE_BOTH_BACKENDS(ReadRowsTest);

}  // namespace
