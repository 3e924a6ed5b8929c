// A commit whose answer never reaches the program: the connection breaks after the COMMIT was
// sent, and the server committed it or not.
#include "platform/db/Transaction.h"
#include "support/ServerRelay.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using db::Transaction;

namespace {

class LostCommitTest : public ::testing::TestWithParam<db::Backend> {
protected:
    Transaction t{QStringLiteral("t")};
    testdb::Fresh fresh{t};

    int rows(const QString& text) {
        Transaction other(QStringLiteral("other"));
        EXPECT_TRUE(other.connect(fresh.target(), false)) << other.sqlerrtext.toStdString();
        QVariant n;
        other.selectValue(QStringLiteral("select count(*) into :n from tzygb where tz = :tz"), {{"tz", text}}, n);
        return n.toInt();
    }
    bool write(const QString& text) {
        return t.execute(QStringLiteral("insert into tzygb values (1, 0, getdate(), :tz, 1, 0)"), {{"tz", text}}) ==
               Transaction::Success;
    }
};

// Found out at once on a new session when the server can be reached: a commit the server made
// succeeds, one it did not make fails as a lost connection; when it cannot be reached the outcome
// is unknown, and found out once it can.
TEST_P(LostCommitTest, TheOutcomeIsFoundOutBeforeAnythingIsSaid) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    if (GetParam() == db::Backend::SQLite) {
        // Commits in the program's own process: nothing to find out.
        ASSERT_TRUE(write(QStringLiteral("local")));
        EXPECT_EQ(t.transactionId(), 0);
        return;
    }
    testdb::ServerRelay relay;
    if (!relay.usable())
        GTEST_SKIP() << "the test server is not reached through a socket file";
    ASSERT_TRUE(t.connect(relay.via(fresh.target()), false)) << t.sqlerrtext.toStdString();

    using Commit = testdb::ServerRelay::Commit;
    const struct {
        Commit commit;
        bool reachable;
        int code;
        db::Failure::Kind kind;
        Transaction::Outcome later;  // found out once the server can be reached again
        int stored;
    } cases[] = {
        {Commit::Pass, true, Transaction::Success, db::Failure::None, Transaction::Outcome::Committed, 1},
        {Commit::HoldBack, true, Transaction::Error, db::Failure::ConnectionLost, Transaction::Outcome::NotCommitted, 0},
        {Commit::Pass, false, Transaction::Error, db::Failure::OutcomeUnknown, Transaction::Outcome::Committed, 1},
        {Commit::HoldBack, false, Transaction::Error, db::Failure::OutcomeUnknown, Transaction::Outcome::NotCommitted, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString text = QStringLiteral("case %1").arg(++n);
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(write(text)) << t.sqlerrtext.toStdString();
        const long long id = t.transactionId();
        ASSERT_NE(id, 0);
        relay.cutAtCommit(c.commit, !c.reachable);
        EXPECT_EQ(t.commit(), c.code) << t.sqlerrtext.toStdString();
        EXPECT_TRUE(relay.commitCut());
        EXPECT_EQ(t.failure(), c.kind) << t.sqlerrtext.toStdString();
        if (c.kind == db::Failure::ConnectionLost) {
            EXPECT_TRUE(t.sqlerrtext.contains(QStringLiteral("这次的修改没有存盘"))) << t.sqlerrtext.toStdString();
        }
        if (c.kind == db::Failure::OutcomeUnknown) {
            EXPECT_TRUE(t.sqlerrtext.contains(QStringLiteral("还不知道这次的修改是否已经存盘"))) << t.sqlerrtext.toStdString();
            // Asked again while the server is still out of reach: still unknown.
            EXPECT_EQ(t.outcomeOf(id), Transaction::Outcome::Unknown);
            EXPECT_EQ(t.failure(), db::Failure::OutcomeUnknown);
            relay.refuse(false);
        }
        EXPECT_EQ(t.outcomeOf(id), c.later);
        // Once found out, the answer stays.
        EXPECT_EQ(t.outcomeOf(id), c.later);
        EXPECT_EQ(rows(text), c.stored);
        // The connection works again for the next unit of work.
        ASSERT_TRUE(write(text + QStringLiteral(" again"))) << t.sqlerrtext.toStdString();
        ASSERT_EQ(t.commit(), Transaction::Success) << t.sqlerrtext.toStdString();
    }
    ASSERT_TRUE(t.connect(fresh.target(), false));
}

// A write whose outcome was not known when the user heard of it: found out at the start of the
// next unit of work (and what the program holds besides the rows follows it); asked again, it is
// stored once. Once another write of the same statements is stored, asking again is a new write.
TEST_P(LostCommitTest, AWriteAskedAgainAfterItsAnswerWasLostIsStoredOnce) {
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    if (GetParam() == db::Backend::SQLite)
        GTEST_SKIP() << "an SQLite commit never loses its answer";
    testdb::ServerRelay relay;
    if (!relay.usable())
        GTEST_SKIP() << "the test server is not reached through a socket file";
    ASSERT_TRUE(t.connect(relay.via(fresh.target()), false)) << t.sqlerrtext.toStdString();
    using Commit = testdb::ServerRelay::Commit;
    // Written with the answer of its commit lost and the server out of reach for a while.
    const auto lose = [&](const QString& text, Commit commit, bool* stored = nullptr) {
        ASSERT_TRUE(write(text)) << t.sqlerrtext.toStdString();
        const long long id = t.transactionId();
        relay.cutAtCommit(commit, true);
        ASSERT_EQ(t.commit(), Transaction::Error);
        ASSERT_EQ(t.failure(), db::Failure::OutcomeUnknown);
        if (stored)
            t.whenStored(id, [stored] { *stored = true; });
        relay.refuse(false);
    };
    const auto again = [&](const QString& text) {
        ASSERT_TRUE(write(text)) << t.sqlerrtext.toStdString();
        ASSERT_EQ(t.commit(), Transaction::Success) << t.sqlerrtext.toStdString();
    };

    bool stored = false;
    lose(QStringLiteral("甲"), Commit::Pass, &stored);
    EXPECT_FALSE(stored);
    QList<db::Row> read;
    EXPECT_NE(t.selectRows(QStringLiteral("select tz from tzygb"), {}, read), Transaction::Error);
    EXPECT_TRUE(stored) << "found out by the read";
    again(QStringLiteral("甲"));
    EXPECT_EQ(rows(QStringLiteral("甲")), 1);
    again(QStringLiteral("甲"));
    EXPECT_EQ(rows(QStringLiteral("甲")), 2) << "heard of: a new write";

    lose(QStringLiteral("乙"), Commit::HoldBack);
    again(QStringLiteral("乙"));
    EXPECT_EQ(rows(QStringLiteral("乙")), 1) << "not stored then: stored now";

    lose(QStringLiteral("丙"), Commit::Pass);
    again(QStringLiteral("丁"));
    again(QStringLiteral("丙"));
    EXPECT_EQ(rows(QStringLiteral("丙")), 2) << "another write of its kind came between";
    ASSERT_TRUE(t.connect(fresh.target(), false));
}

BACKOFFICE_BOTH_BACKENDS(LostCommitTest);

}  // namespace
