/*
 * Tests db::Transaction on a real database. The parameterized fixture runs each test on the
 * backend given by GetParam(). It opens a fresh database through testdb::Fresh, which is bound to
 * t, and skips the test when that backend cannot be opened. The tests drive t with the statements
 * the application uses. They then check the return code (Success, NotFound, Error), sqlnrows,
 * sqlerrtext, sqldbcode, failure() and inTransaction(), and often read the stored rows back.
 * LostSessionTest reuses the fixture for sessions that the server ends, on PostgreSQL only. The
 * TransactionConnect tests need no fixture and check how connect fails.
 */
#include "platform/db/Transaction.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using db::Transaction;

namespace {

// Each test calls BACKOFFICE_OPEN_OR_SKIP first, so t is connected only after fresh has opened the
// backend under test.
class TransactionTest : public ::testing::TestWithParam<db::Backend> {
protected:
    // t is declared before fresh because fresh is initialized with it, and members are constructed
    // in declaration order.
    Transaction t{QStringLiteral("t")};
    testdb::Fresh fresh{t};

    // The last two columns are always 1 and 0. tzt goes through db::toDateTime, so it is bound as
    // a date-time rather than as text. The ASSERT only returns from this helper, and the calling
    // test carries on after a failed insert.
    void addMessage(int tzy, int tzb, const QString& tzt, const QString& tz) {
        ASSERT_EQ(t.execute(QStringLiteral("insert into tzygb values (:a, :b, :c, :d, 1, 0)"),
                            {{"a", tzy}, {"b", tzb}, {"c", db::toDateTime(tzt)}, {"d", tz}}),
                  Transaction::Success)
            << t.sqlerrtext.toStdString();
    }
};

// The host variable is written only when exactly one row matches. tzy 8 has one row and gives
// Success with its tz. tzy 9 has none and gives NotFound. tzy 7 has two rows and gives Error. In
// both failing cases "keep" stays.
TEST_P(TransactionTest, SingletonSelectTellsFoundNotFoundAndTooMany) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    addMessage(7, 0, "2026-01-02 10:00:00.125", QStringLiteral("第一条"));
    addMessage(7, 0, "2026-01-02 11:00:00.000", QStringLiteral("第二条"));
    addMessage(8, 1, "2026-01-03 09:00:00.000", QStringLiteral("已读"));
    t.commit();

    struct Case {
        int tzy;
        int code;
        QString text;  // what the host variable holds afterwards
    };
    for (const Case& c : {Case{8, Transaction::Success, QStringLiteral("已读")}, Case{9, Transaction::NotFound, "keep"},
                          Case{7, Transaction::Error, "keep"}}) {
        // Presetting tz to "keep" is what shows whether selectInto wrote to it at all.
        db::Params into{{"tz", QStringLiteral("keep")}};
        EXPECT_EQ(t.selectInto(QStringLiteral("select tz into :tz from tzygb where tzy = :g_yxh"), {{"g_yxh", c.tzy}}, into),
                  c.code)
            << c.tzy;
        EXPECT_EQ(into.value("tz").toString(), c.text) << c.tzy;
    }
}

// The milliseconds (.089) must survive both ways. The value read back equals the one sent, and
// bound again as a parameter it matches its row exactly once (sqlnrows 1).
TEST_P(TransactionTest, TimesRoundTripExactly) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    const QDateTime sent = db::toDateTime(QStringLiteral("2026-03-04 05:06:07.089"));
    addMessage(3, 0, db::storageText(sent), QStringLiteral("x"));
    t.commit();
    QVariant newest;
    ASSERT_EQ(t.selectValue(QStringLiteral("select max(tzt) into :t from tzygb where tzb = 0 and tzy = 3"), {}, newest),
              Transaction::Success);
    EXPECT_EQ(db::toDateTime(newest), sent);
    // The time read back finds its row again.
    EXPECT_EQ(t.execute(QStringLiteral("update tzygb set tzb = 1 where tzy = 3 and tzt = :t"), {{"t", db::toDateTime(newest)}}),
              Transaction::Success);
    EXPECT_EQ(t.sqlnrows, 1);
    t.commit();
    EXPECT_TRUE(t.now().isValid());
}

TEST_P(TransactionTest, CommitRollbackAndRowsAffected) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    addMessage(1, 0, "2026-01-01 00:00:00.000", "a");
    addMessage(1, 0, "2026-01-01 00:00:01.000", "b");
    // The first write opens a transaction implicitly. rollback then discards both inserts, so the
    // count is 0.
    EXPECT_TRUE(t.inTransaction());
    t.rollback();
    QVariant n;
    t.selectValue(QStringLiteral("select count(*) into :n from tzygb"), {}, n);
    EXPECT_EQ(n.toInt(), 0);

    addMessage(1, 0, "2026-01-01 00:00:00.000", "a");
    addMessage(1, 0, "2026-01-01 00:00:01.000", "b");
    EXPECT_EQ(t.commit(), Transaction::Success);
    EXPECT_EQ(t.execute(QStringLiteral("update tzygb set tzb = 1 where tzy = 1")), Transaction::Success);
    EXPECT_EQ(t.sqlnrows, 2);
    // An update or delete that touches no row reports NotFound rather than Success.
    EXPECT_EQ(t.execute(QStringLiteral("delete tzygb where tzy = 99")), Transaction::NotFound);
    t.commit();
}

// The second insert reuses j# 1 and is refused. The transaction stays usable, so the third insert
// and the commit still store two rows.
TEST_P(TransactionTest, RefusedStatementKeepsTheRestOfTheTransaction) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    ASSERT_EQ(t.execute(QStringLiteral("insert into jjwtab (j#, uig) values (1, 0)")), Transaction::Success)
        << t.sqlerrtext.toStdString();
    EXPECT_EQ(t.execute(QStringLiteral("insert into jjwtab (j#, uig) values (1, 5)")), Transaction::Error);
    EXPECT_FALSE(t.sqlerrtext.isEmpty());
    EXPECT_EQ(t.execute(QStringLiteral("insert into jjwtab (j#, uig) values (2, 0)")), Transaction::Success)
        << t.sqlerrtext.toStdString();
    EXPECT_EQ(t.commit(), Transaction::Success);
    QVariant n;
    t.selectValue(QStringLiteral("select count(*) into :n from jjwtab"), {}, n);
    EXPECT_EQ(n.toInt(), 2);
}

// Callers tidy up (commit or roll back) before they tell the user why a step failed: the reason
// of the failure stays through that, and the next statement clears it.
TEST_P(TransactionTest, AFailureKeepsItsReasonThroughTheCommitOrRollbackAfterIt) {
    // Every mix of a failed read or write with a following commit, rollback or both is tried. The
    // reason, code and kind must all survive the tidy-up. With nothing open, rollbackKeepingReason
    // returns Error and still leaves sqlerrtext as it was.
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    ASSERT_EQ(t.execute(QStringLiteral("insert into jjwtab (j#, uig) values (1, 0)")), Transaction::Success);
    ASSERT_EQ(t.commit(), Transaction::Success);
    enum Failed { Read, Write };
    enum Then { Commit, Rollback, Both };
    for (Failed failed : {Read, Write}) {
        for (Then then : {Commit, Rollback, Both}) {
            SCOPED_TRACE(testing::Message() << "failed " << failed << " then " << then);
            QVariant n;
            if (failed == Read) {
                ASSERT_EQ(t.selectValue(QStringLiteral("select count(*) into :n from nosuch"), {}, n), Transaction::Error);
            } else {
                // The successful insert of j# 2 sits in the same transaction as the refused one,
                // so whether it is kept shows what the later commit or rollback did.
                ASSERT_EQ(t.execute(QStringLiteral("insert into jjwtab (j#, uig) values (2, 0)")), Transaction::Success);
                ASSERT_EQ(t.execute(QStringLiteral("insert into jjwtab (j#, uig) values (1, 5)")), Transaction::Error);
            }
            const QString why = t.sqlerrtext;
            const int code = t.sqldbcode;
            const db::Failure kind = t.failure();
            ASSERT_FALSE(why.isEmpty());
            if (then != Rollback) {
                EXPECT_EQ(t.commit(), Transaction::Success);
            }
            if (then != Commit) {
                EXPECT_EQ(t.rollback(), Transaction::Success);
            }
            EXPECT_EQ(t.sqlerrtext, why);
            EXPECT_EQ(t.sqldbcode, code);
            EXPECT_EQ(t.failure(), kind);
            EXPECT_FALSE(t.inTransaction());
            EXPECT_EQ(t.rollbackKeepingReason(), Transaction::Error);
            EXPECT_EQ(t.sqlerrtext, why);

            EXPECT_EQ(t.selectValue(QStringLiteral("select count(*) into :n from jjwtab"), {}, n), Transaction::Success);
            // Write then Commit gives 2. Write then Both also gives 2, because the commit runs
            // before the rollback. Write then Rollback gives 1, and any Read case gives 1.
            EXPECT_EQ(n.toInt(), failed == Write && then != Rollback ? 2 : 1);
            // A successful statement clears the kept reason and resets failure to None.
            EXPECT_TRUE(t.sqlerrtext.isEmpty());
            EXPECT_EQ(t.failure(), db::Failure::None);
            // Removing j# 2 returns each pass to the single row committed before the loop.
            t.execute(QStringLiteral("delete jjwtab where j# = 2"));
            t.commit();
        }
    }
}

TEST_P(TransactionTest, ARefusedCommitRollsTheWholeTransactionBack) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    // testdb::failCommits makes t's commits fail while tzygb holds rows written in them. The
    // returned text must appear in t's error.
    const QString why = testdb::failCommits(t, QStringLiteral("tzygb"));
    ASSERT_EQ(t.execute(QStringLiteral("insert into jjwtab (j#, uig) values (1, 0)")), Transaction::Success);
    addMessage(1, 0, "2026-01-01 00:00:00.000", "a");

    EXPECT_EQ(t.commit(), Transaction::Error);
    EXPECT_TRUE(t.sqlerrtext.contains(why)) << t.sqlerrtext.toStdString();
    // The refused commit ends the transaction. The j# 1 insert made before it is gone too, as the
    // final row list shows.
    EXPECT_FALSE(t.inTransaction());
    // Nothing stays open for the next commit, and nothing holds the database: another station
    // writes at once.
    Transaction other(QStringLiteral("other"));
    ASSERT_TRUE(other.connect(fresh.target(), false)) << other.sqlerrtext.toStdString();
    ASSERT_EQ(other.execute(QStringLiteral("insert into jjwtab (j#, uig) values (2, 0)")), Transaction::Success)
        << other.sqlerrtext.toStdString();
    EXPECT_EQ(other.commit(), Transaction::Success) << other.sqlerrtext.toStdString();

    testdb::allowCommits(t, QStringLiteral("tzygb"));
    addMessage(1, 0, "2026-01-01 00:00:01.000", "b");
    EXPECT_EQ(t.commit(), Transaction::Success) << t.sqlerrtext.toStdString();
    QList<db::Row> rows;
    // Multiplying tzy by 100 keeps the two tables' values apart in one column. Only j# 2 from
    // other and the message with tzy 1 remain, and the values are compared as sorted strings.
    t.selectRows(QStringLiteral("select j# from jjwtab union all select tzy * 100 from tzygb"), {}, rows);
    QStringList found;
    for (const db::Row& r : rows)
        found << r.value(0).toString();
    found.sort();
    EXPECT_EQ(found, (QStringList{"100", "2"}));
}

TEST_P(TransactionTest, ReaderIsNotBlockedByAnOpenWrite) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    Transaction other(QStringLiteral("other"));
    ASSERT_TRUE(other.connect(fresh.target(), false)) << other.sqlerrtext.toStdString();
    addMessage(1, 0, "2026-01-01 00:00:00.000", "a");
    ASSERT_TRUE(t.inTransaction());
    // While the writer waits (a message box, say), another station still reads.
    QVariant n = -1;
    EXPECT_EQ(other.selectValue(QStringLiteral("select count(*) into :n from tzygb"), {}, n), Transaction::Success);
    EXPECT_EQ(n.toInt(), 0);
    t.commit();
    other.selectValue(QStringLiteral("select count(*) into :n from tzygb"), {}, n);
    EXPECT_EQ(n.toInt(), 1);
}

// A database that an older version set up lacks what the schema has since gained; connecting
// adds it where the stored rows allow and never refuses the connection for it.
TEST_P(TransactionTest, ConnectingBringsAnOlderDatabaseUpToDate) {
    // Builds an older database by hand. It drops the index and, on PostgreSQL, narrows tz to 32767
    // characters and remakes dumptran without prosecdef. Two fee rows with the same chs and cx#
    // but different cdh then keep the index from being rebuilt.
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    const bool pg = GetParam() == db::Backend::PostgreSQL;
    const auto plain = [this](const QString& sql) {
        // A plain QSqlQuery on t's database bypasses Transaction. The ASSERT returns only from
        // this lambda.
        QSqlQuery q(t.database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    };
    plain(QStringLiteral("drop index c_hsfyb_chs_cx"));
    if (pg) {
        plain(QStringLiteral("alter table tzygb alter column tz type varchar(32767)"));
        plain(QStringLiteral("drop procedure dumptran()"));
        plain(QStringLiteral("create procedure dumptran() language plpgsql as $$ begin end $$"));
    }
    const QString fee = QStringLiteral("insert into c_hsfyb (chs, cx#, cdh) values (3, 6, :cdh)");
    ASSERT_EQ(t.execute(fee, {{"cdh", 0}}), Transaction::Success);
    ASSERT_EQ(t.execute(fee, {{"cdh", 999999999}}), Transaction::Success);
    t.commit();
    const QString target = fresh.target();

    // Repeated fee numbers do not allow the unique index yet.
    Transaction again(QStringLiteral("again"));
    // This first connect happens while the duplicates exist. It must still succeed, leaving the
    // index out.
    ASSERT_TRUE(again.connect(target, false)) << again.sqlerrtext.toStdString();
    ASSERT_EQ(again.execute(QStringLiteral("delete c_hsfyb where cdh = 0")), Transaction::Success);
    again.commit();
    // After the cdh 0 row is deleted, reconnecting adds the index. Another fee with chs 3 and cx#
    // 6 is then refused.
    ASSERT_TRUE(again.connect(target, false)) << again.sqlerrtext.toStdString();
    EXPECT_EQ(again.execute(fee, {{"cdh", 5}}), Transaction::Error);
    again.rollback();

    // 40000 characters exceed the 32767 set on PostgreSQL above. Storing and reading them back
    // whole shows that connecting widened tz.
    const QString longText(40000, QChar(u'货'));
    addMessage(1, 0, "2026-01-01 00:00:00.000", longText);
    ASSERT_EQ(t.commit(), Transaction::Success) << t.sqlerrtext.toStdString();
    QVariant stored;
    again.selectValue(QStringLiteral("select tz into :tz from tzygb where tzy = 1"), {}, stored);
    EXPECT_EQ(stored.toString(), longText);
    if (pg) {
        QVariant definer;
        again.selectValue(QStringLiteral("select prosecdef into :d from pg_proc where proname = 'dumptran' and "
                                         "pronamespace = current_schema()::regnamespace"),
                          {}, definer);
        EXPECT_TRUE(definer.toBool());
    }
}

// Another station's open write holds a table whose index the database still lacks: connecting
// waits for it no longer than a write would, goes on without the index, and a later connection
// adds it.
TEST_P(TransactionTest, ConnectingWhileAnotherStationWritesLeavesAMissingIndexForLater) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    // The check looks in sqlite_master or pg_indexes, depending on again's backend. On PostgreSQL
    // it is limited to the current schema.
    const auto indexed = [](Transaction& at) {
        QVariant n;
        at.selectValue(at.backend() == db::Backend::SQLite
                           ? QStringLiteral("select count(*) into :n from sqlite_master where name = 'c_hsfyb_chs_cx'")
                           : QStringLiteral("select count(*) into :n from pg_indexes where indexname = 'c_hsfyb_chs_cx' "
                                            "and schemaname = current_schema()"),
                       {}, n);
        return n.toInt() == 1;
    };
    Transaction again(QStringLiteral("again"));
    {
        // other is given t, and its hold runs an insert into c_hsfyb that it keeps open. again
        // must connect within this block anyway and leave the index missing.
        testdb::HeldLock other(t);
        ASSERT_TRUE(QSqlQuery(t.database()).exec(QStringLiteral("drop index c_hsfyb_chs_cx")));
        other.hold(QStringLiteral("insert into c_hsfyb (chs, cx#, cdh) values (3, 6, 1)"));
        ASSERT_TRUE(again.connect(fresh.target(), false)) << again.sqlerrtext.toStdString();
        EXPECT_FALSE(indexed(again));
    }
    // Leaving the block destroys other. The next connect is then expected to add the index.
    ASSERT_TRUE(again.connect(fresh.target(), false)) << again.sqlerrtext.toStdString();
    EXPECT_TRUE(indexed(again));
}

// A new database gets its first rows with the schema, in one transaction; an existing one never.
TEST_P(TransactionTest, FirstRowsGoOnlyIntoADatabaseThatWasJustCreated) {
    // A PostgreSQL run needs a server named in BACKOFFICE_TEST_PG, just as the fixture does when
    // it opens.
    if (GetParam() == db::Backend::PostgreSQL && testdb::postgresUri().isEmpty())
        GTEST_SKIP() << "BACKOFFICE_TEST_PG names no PostgreSQL server";
    // prepare gives a target without creating its schema, so the first-rows script is offered on
    // the next connect in create mode.
    const QString target = fresh.prepare(GetParam());
    int asked = 0;
    const auto script = [&asked](const QString& rows) {
        // rows is captured by value because the returned callback outlives this call. asked is
        // captured by reference so that the test can count how often connect asks for the rows.
        return Transaction::FirstRows([&asked, rows](QString& error) {
            ++asked;
            // An empty script sets the error text, and connect must fail showing it.
            if (rows.isEmpty())
                error = QStringLiteral("密码设置不全");
            return rows;
        });
    };
    const QString station = QStringLiteral("insert into jjwtab (\"j#\", \"uig\") values (7, 0);\n");

    EXPECT_FALSE(t.connect(target, true, script(QString())));
    EXPECT_TRUE(t.sqlerrtext.contains(QStringLiteral("密码设置不全"))) << t.sqlerrtext.toStdString();
    // A script whose second statement names a missing table fails as a whole. Since the later
    // connect still asks for rows, neither failure left the schema behind.
    EXPECT_FALSE(t.connect(target, true, script(station + QStringLiteral("insert into nosuch values (1);\n"))));
    // Neither failure left a table behind: the database is still new.
    ASSERT_TRUE(t.connect(target, true, script(station))) << t.sqlerrtext.toStdString();
    EXPECT_EQ(asked, 3);
    t.disconnect();
    // Connecting to the now-existing database does not call the callback (asked stays 3). The
    // count of 1 shows the station row was not inserted twice.
    ASSERT_TRUE(t.connect(target, true, script(station)));
    EXPECT_EQ(asked, 3);
    QVariant n;
    t.selectValue(QStringLiteral("select count(*) into :n from jjwtab"), {}, n);
    EXPECT_EQ(n.toInt(), 1);
}

BACKOFFICE_BOTH_BACKENDS(TransactionTest);

// Sessions that the PostgreSQL server ends (a restart, a terminated backend).
class LostSessionTest : public TransactionTest {};

// Each unit of work (a read on its own, the first write of a transaction) starts on a live
// session; inside an open transaction nothing is made again and the failure says why in words.
TEST_P(LostSessionTest, AUnitOfWorkStartsOnANewSessionAndAnOpenTransactionFailsInWords) {
    // endSession ends t's server session between units of work. The next update reconnects and
    // succeeds, and marked() reconnects again to read tzb 1.
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    addMessage(1, 0, "2026-01-01 00:00:00.000", "a");
    ASSERT_EQ(t.commit(), Transaction::Success);
    const auto marked = [&] {
        QVariant read;
        EXPECT_EQ(t.selectValue(QStringLiteral("select tzb into :b from tzygb where tzy = 1"), {}, read),
                  Transaction::Success)
            << t.sqlerrtext.toStdString();
        return read.toInt();
    };

    testdb::endSession(t);
    EXPECT_EQ(t.execute(QStringLiteral("update tzygb set tzb = 1 where tzy = 1")), Transaction::Success)
        << t.sqlerrtext.toStdString();
    EXPECT_EQ(t.commit(), Transaction::Success);
    testdb::endSession(t);
    EXPECT_EQ(marked(), 1);

    ASSERT_EQ(t.execute(QStringLiteral("update tzygb set tzb = 2 where tzy = 1")), Transaction::Success);
    // Here the session ends inside an open transaction holding tzb 2. The next write fails with
    // ConnectionLost and sqldbcode -1 instead of reconnecting. The commit fails too, and tzb stays
    // 1.
    testdb::endSession(t);
    EXPECT_EQ(t.execute(QStringLiteral("update tzygb set tzb = 3 where tzy = 1")), Transaction::Error);
    EXPECT_TRUE(t.lost());
    EXPECT_EQ(t.failure(), db::Failure::ConnectionLost);
    EXPECT_TRUE(t.sqlerrtext.startsWith(QStringLiteral("与数据库服务器的连接已经中断"))) << t.sqlerrtext.toStdString();
    EXPECT_EQ(t.sqldbcode, -1);
    EXPECT_EQ(t.commit(), Transaction::Error);
    EXPECT_EQ(t.failure(), db::Failure::ConnectionLost);
    EXPECT_EQ(marked(), 1);
}

TEST_P(LostSessionTest, WritesOfATransactionOpenWhenTheSessionEndedAreReportedLostNotHalfCommitted) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    addMessage(1, 0, "2026-01-01 00:00:00.000", "before");
    ASSERT_TRUE(t.inTransaction());
    // The session ends with "before" uncommitted. After an explicit reconnect, "after" goes in on
    // the new session, but the commit must fail and store neither row.
    testdb::endSession(t);
    ASSERT_TRUE(t.reconnect()) << t.sqlerrtext.toStdString();
    addMessage(2, 0, "2026-01-01 00:00:01.000", "after");
    EXPECT_EQ(t.commit(), Transaction::Error);
    EXPECT_TRUE(t.sqlerrtext.contains(QStringLiteral("未提交的修改已经丢失"))) << t.sqlerrtext.toStdString();
    QVariant n;
    t.selectValue(QStringLiteral("select count(*) into :n from tzygb"), {}, n);
    EXPECT_EQ(n.toInt(), 0);
    // Reported once: the next save goes through.
    addMessage(3, 0, "2026-01-01 00:00:02.000", "again");
    EXPECT_EQ(t.commit(), Transaction::Success);
    t.selectValue(QStringLiteral("select count(*) into :n from tzygb"), {}, n);
    EXPECT_EQ(n.toInt(), 1);
}

// Only PostgreSQL is instantiated here, since endSession ends a server session.
INSTANTIATE_TEST_SUITE_P(Backends, LostSessionTest, ::testing::Values(db::Backend::PostgreSQL), testdb::backendName);

// Each case must fail with the same message, leave t unconnected and refuse a later statement. The
// cases are a missing file without create, a garbage file and a directory with create, an
// unreachable socket directory, and an empty URI.
TEST(TransactionConnect, BadServersGiveAClearMessageAndTouchNothing) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath("garbage.db");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QString readOnly = dir.filePath("readonly.db");
    {
        // The scope closes this connection before the permissions are changed.
        Transaction t(QStringLiteral("ro"));
        ASSERT_TRUE(t.connect(readOnly));
    }
    QFile::setPermissions(readOnly, QFile::ReadOwner);

    struct Case {
        QString target;
        bool create;
    };
    const QList<Case> cases{
        {dir.filePath("missing.db"), false},
        {garbage, true},
        {dir.path(), true},
        {QStringLiteral("postgresql://nobody@/nodb?host=/nonexistent&port=1"), false},
        {QStringLiteral("postgresql://"), false},
    };
    for (const Case& c : cases) {
        Transaction t(QStringLiteral("bad"));
        EXPECT_FALSE(t.connect(c.target, c.create)) << c.target.toStdString();
        EXPECT_EQ(t.sqlcode, Transaction::Error);
        EXPECT_TRUE(t.sqlerrtext.contains(QStringLiteral("无法连接数据库服务器"))) << t.sqlerrtext.toStdString();
        EXPECT_FALSE(t.connected());
        // A statement on a failed connection is refused, not a crash.
        EXPECT_EQ(t.execute(QStringLiteral("delete tzygb where tzy = 1")), Transaction::Error);
    }
    // The failed connects created no missing.db and left the garbage bytes untouched.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db")));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'x'));
    // The superuser ignores permission bits, so the read-only refusal is only checked for other
    // users.
    if (geteuid() != 0) {
        Transaction t(QStringLiteral("ro"));
        EXPECT_FALSE(t.connect(readOnly));
    }
}

// The password in the URI must not appear in the connect error text.
TEST(TransactionConnect, PasswordInUriIsNotShown) {
    Transaction t(QStringLiteral("pw"));
    EXPECT_FALSE(t.connect(QStringLiteral("postgresql://clerk:s3cret@/nodb?host=/nonexistent&port=1")));
    EXPECT_FALSE(t.sqlerrtext.contains(QStringLiteral("s3cret"))) << t.sqlerrtext.toStdString();
}

}  // namespace
