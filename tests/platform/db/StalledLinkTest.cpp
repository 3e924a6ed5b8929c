// A link to the PostgreSQL server that stops passing bytes while its sockets stay open: every
// wait for the server ends as a lost connection, a server still working is waited for, and a
// server out of reach is tried once in an action.
#include "platform/db/EngineRows.h"
#include "platform/db/LinkWatch.h"
#include "platform/db/Transaction.h"
#include "support/ServerRelay.h"
#include "support/TestDb.h"

#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using db::Transaction;

namespace {

struct Counter : db::RowSink {
    long long rows = 0;
    void row(const db::Field*, int) override { ++rows; }
};

class StalledLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testdb::postgresUri().isEmpty())
            GTEST_SKIP() << "BACKOFFICE_TEST_PG names no PostgreSQL server";
        if (!relay.usable())
            GTEST_SKIP() << "the test server is not reached through a socket file";
        ASSERT_TRUE(fresh.open(db::Backend::PostgreSQL));
        db::LinkTimes::setSilence(2);
        for (Transaction* t : {&main, &second})
            ASSERT_TRUE(t->connect(relay.via(fresh.target()), false)) << t->sqlerrtext.toStdString();
    }
    void TearDown() override {
        relay.resume();
        db::LinkTimes::setSilence(0);
        db::setCurrentAction(0);
        second.disconnect();
        // The fixture drops its schema over the server's own socket.
        if (main.connected())
            main.connect(fresh.target(), false);
    }
    int staffNamed(const QString& name) {
        QVariant n;
        EXPECT_EQ(main.selectValue(QStringLiteral("select count(*) into :n from jygtab where xm = :m"), {{"m", name}}, n),
                  Transaction::Success)
            << main.sqlerrtext.toStdString();
        main.commit();
        return n.toInt();
    }
    static int insertStaff(Transaction& t, int number, const QString& name) {
        return t.execute(QStringLiteral("insert into jygtab (yx#, xm) values (:n, :m)"), {{"n", number}, {"m", name}});
    }

    Transaction main{QStringLiteral("stall-main")};
    Transaction second{QStringLiteral("stall-second")};
    testdb::ServerRelay relay;
    testdb::Fresh fresh{main};
};

// The link stalls before each kind of wait, on the main and on the second server: the wait ends
// with the session lost, saying so, and nothing it was to write is stored. Once the link passes
// bytes again the next unit of work connects anew and writes once.
TEST_F(StalledLinkTest, EveryWaitOnAStalledLinkEndsAsALostConnection) {
    struct Case {
        const char* name;
        bool openBefore;                            // a transaction holds a write already
        std::function<bool(Transaction&)> stalled;  // true when it failed as it should
    };
    const auto write = [](Transaction& t) { return insertStaff(t, 9001, QStringLiteral("停顿")) == Transaction::Error; };
    const Case cases[] = {
        {"the alive check", false, [](Transaction& t) { return !t.alive(); }},
        {"a read outside a transaction", false,
         [](Transaction& t) {
             QList<db::Row> rows;
             return t.selectRows(QStringLiteral("select xm from jygtab"), {}, rows) == Transaction::Error;
         }},
        {"a grid's read", false,
         [](Transaction& t) {
             Counter sink;
             return !t.readRows(QStringLiteral("select i from generate_series(1, 1000) i"), {}, sink);
         }},
        {"the first write of a transaction", false, write},
        {"a write in an open transaction", true, write},
        {"a commit", true, [](Transaction& t) { return t.commit() == Transaction::Error; }},
    };
    for (Transaction* t : {&main, &second}) {
        for (const Case& c : cases) {
            // The second server's waits go the same way.
            if (t == &second && !QByteArray(c.name).contains("outside"))
                continue;
            SCOPED_TRACE(testing::Message() << t->name().toStdString() << ": " << c.name);
            if (c.openBefore) {
                ASSERT_EQ(insertStaff(*t, 9002, QStringLiteral("停顿")), Transaction::Success) << t->sqlerrtext.toStdString();
            }
            relay.pause();
            EXPECT_TRUE(c.stalled(*t));
            // The alive check leaves the state to the unit of work that follows it; whether a
            // commit went through is not known while the server cannot be asked.
            if (QByteArray(c.name).contains("commit")) {
                EXPECT_EQ(t->failure(), db::Failure::OutcomeUnknown) << t->sqlerrtext.toStdString();
            } else if (!QByteArray(c.name).contains("alive")) {
                EXPECT_EQ(t->failure(), db::Failure::ConnectionLost) << t->sqlerrtext.toStdString();
            }
            EXPECT_TRUE(t->lost());
            t->commit();
            relay.resume();

            ASSERT_TRUE(t->ready()) << t->sqlerrtext.toStdString();
            // A commit whose answer was lost may have gone through; nothing else was stored.
            if (!QByteArray(c.name).contains("commit")) {
                EXPECT_EQ(staffNamed(QStringLiteral("停顿")), 0);
            }
            ASSERT_NE(main.execute(QStringLiteral("delete jygtab where xm = '停顿'")), Transaction::Error);
            main.commit();
        }
    }
    ASSERT_EQ(insertStaff(second, 9001, QStringLiteral("停顿")), Transaction::Success) << second.sqlerrtext.toStdString();
    ASSERT_EQ(second.commit(), Transaction::Success) << second.sqlerrtext.toStdString();
    EXPECT_EQ(staffNamed(QStringLiteral("停顿")), 1);
}

// A statement the server works on for longer than the link may stay silent is not cut.
TEST_F(StalledLinkTest, AStatementTheServerIsWorkingOnIsWaitedFor) {
    db::LinkTimes::setSilence(1);
    QVariant slept;
    EXPECT_EQ(main.selectValue(QStringLiteral("select 'slept' into :s from pg_sleep(2.5)"), {}, slept), Transaction::Success)
        << main.sqlerrtext.toStdString();
    EXPECT_EQ(slept.toString(), QStringLiteral("slept"));
    Counter sink;
    EXPECT_TRUE(main.readRows(QStringLiteral("select i from generate_series(1, 3) i, pg_sleep(2.5)"), {}, sink))
        << main.sqlerrtext.toStdString();
    EXPECT_EQ(sink.rows, 3);
    EXPECT_FALSE(main.lost());
}

// Once the server has been found out of reach in an action, the rest of the action does not wait
// for it again; the next action tries anew.
TEST_F(StalledLinkTest, AServerOutOfReachIsTriedOnceInAnAction) {
    QList<db::Row> rows;
    const auto read = [&] { return main.selectRows(QStringLiteral("select xm from jygtab"), {}, rows); };
    db::setCurrentAction(1);
    relay.pause();
    ASSERT_EQ(read(), Transaction::Error);
    EXPECT_TRUE(main.lost());
    // No new connection was waited for: the reason is the silence found in the read.
    ASSERT_EQ(read(), Transaction::Error);
    EXPECT_EQ(main.failure(), db::Failure::ConnectionLost);
    EXPECT_TRUE(main.sqlerrtext.contains(QStringLiteral("没有回应"))) << main.sqlerrtext.toStdString();
    const QString firstTry = main.sqlerrtext;

    db::setCurrentAction(2);
    ASSERT_EQ(read(), Transaction::Error);
    EXPECT_NE(main.sqlerrtext, firstTry) << "the second action connects anew";

    relay.resume();
    db::setCurrentAction(3);
    EXPECT_NE(read(), Transaction::Error) << main.sqlerrtext.toStdString();
}

// A session on the second host of its list: the first takes connections and never answers, as a
// server host that froze. The watch asks the server the session is on, at the address it reached,
// so a statement that server works on is waited for rather than cut for want of an answer from
// the first host (or from a name server: the watch looks no host name up).
TEST_F(StalledLinkTest, TheWatchAsksTheServerTheSessionIsOn) {
    const QUrl through(relay.via(fresh.target()));
    const int port = QUrlQuery(through).queryItemValue(QStringLiteral("port")).toInt();
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(0x7F000002);  // 127.0.0.2, the loopback too
    const bool listening = ::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(silent, 64) == 0;
    const struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{silent};
    if (!listening)
        GTEST_SKIP() << "no second loopback address to listen on";
    QUrl listed = through;
    QUrlQuery query(listed);
    query.removeAllQueryItems(QStringLiteral("host"));
    query.addQueryItem(QStringLiteral("host"), QStringLiteral("127.0.0.2,127.0.0.1"));
    listed.setQuery(query);
    Transaction t{QStringLiteral("stall-listed")};
    ASSERT_TRUE(t.connect(listed.toString(), false)) << t.sqlerrtext.toStdString();
    db::LinkTimes::setSilence(1);
    QVariant slept;
    EXPECT_EQ(t.selectValue(QStringLiteral("select 'slept' into :s from pg_sleep(2.5)"), {}, slept), Transaction::Success)
        << t.sqlerrtext.toStdString();
    EXPECT_EQ(slept.toString(), QStringLiteral("slept"));
    EXPECT_FALSE(t.lost());
    t.disconnect();
}

}  // namespace
