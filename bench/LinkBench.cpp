// A relay in this process stands before the server's socket and holds every piece of data for a
// while in each direction. At no delay a stream through it is timed against the stream straight
// to the server, so that what the link lines measure is the link and not the relay. With 5 ms
// each way, the grid is timed against libpq streaming the same rows in single-row mode, the
// fastest way over such a link: all the goods rows, and one row inside a transaction the program
// holds open, where a read stands in a savepoint of its own.
#include "LinkBench.h"
#include "RawPostgres.h"
#include "Relay.h"
#include "Rounds.h"

#include "platform/db/Dialect.h"
#include "platform/db/EngineHandle.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"

#include <QUrl>
#include <QUrlQuery>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace linkbench {
namespace {

using rounds::gridContender;
using rounds::median;
using rounds::medianRatio;
using rounds::readInRounds;
using rounds::timed;

// Half the round trip of the distant server's link.
constexpr auto kLinkDelay = std::chrono::microseconds(5000);

QString address;
grid::Definition goods;
int goodsRows = 0;

// A relay with the delay and a connection of the program through it.
struct Link {
    std::unique_ptr<Relay> relay;
    std::unique_ptr<db::Transaction> tx;
};
Link slow, instant;

void fail(const char* what, const QString& why) {
    std::fprintf(stderr, "%s: %s\n", what, why.toUtf8().constData());
    finish();
    std::exit(1);
}

// A connection of the program to the benchmark's schema, straight or through a relay's folder.
std::unique_ptr<db::Transaction> connectTo(const QString& name, const QString& folder) {
    QUrl url(address);
    if (!folder.isEmpty()) {
        QUrlQuery query(url);
        query.removeAllQueryItems(QStringLiteral("host"));
        query.addQueryItem(QStringLiteral("host"), folder);
        url.setQuery(query);
        url.setHost(QString());
    }
    auto tx = std::make_unique<db::Transaction>(name);
    if (!tx->connect(url.toString()))
        fail("connect", tx->sqlerrtext);
    return tx;
}

// The link with `delay` each way, made on first use.
Link& link(Link& l, std::chrono::microseconds delay, const QString& name) {
    if (!l.relay) {
        l.relay = std::make_unique<Relay>(serverSocket(address), delay);
        if (!l.relay->listening())
            fail("relay", serverSocket(address));
        l.tx = connectTo(name, l.relay->folder());
    }
    return l;
}

PGconn* handle(db::Transaction& tx) {
    return db::postgresHandle(tx.database());
}

QByteArray goodsSql(db::Transaction& tx, const grid::Definition& def) {
    return tx.prepareText(def.select).sql.toUtf8();
}

// Each round's times in milliseconds.
struct Figures {
    bool taken = false;
    std::vector<double> under, over;  // the contender measured against, and the measured
};
Figures relayed, overLink, inTransaction;
double roundTripMs = 0;

void record(benchmark::State& state, Figures& f, const char* under, const char* over) {
    f.taken = true;
    state.counters[under] = median(f.under);
    state.counters[over] = median(f.over);
    state.counters["ratio"] = medianRatio(f.over, f.under);
}

// libpq's stream straight to the server and through the relay at no delay, each round on new
// sessions made before the timing: a server process runs where the system placed it for the
// whole of its life, and on a virtual machine that alone can make one session a third slower
// than another for as long as it lasts, which would be taken for the relay's doing.
void BM_RetrieveThroughRelayAtNoDelay(benchmark::State& state) {
    const QString folder = link(instant, std::chrono::microseconds(0), QStringLiteral("bench-relay")).relay->folder();
    const QByteArray sql = goodsSql(*instant.tx, goods);
    bool wrong = false;
    const auto onNewSession = [&wrong, sql](std::vector<double>& into, const QString& through) {
        return [&into, &wrong, sql, through] {
            const std::unique_ptr<db::Transaction> tx = connectTo(QStringLiteral("bench-session"), through);
            // A new server process reads the rows a third slower the first time (its caches and
            // memory are filled then): the timed read is the second.
            rawpg::singleRows(handle(*tx), sql);
            timed(into, wrong, goodsRows, [&] { return rawpg::singleRows(handle(*tx), sql); })();
        };
    };
    readInRounds(state, {onNewSession(relayed.under, QString()), onNewSession(relayed.over, folder)}, wrong);
    record(state, relayed, "straight_ms", "through_ms");
}

// All the goods rows from the distant server.
void BM_RetrieveOverSlowLink(benchmark::State& state) {
    db::Transaction& tx = *link(slow, kLinkDelay, QStringLiteral("bench-link")).tx;
    const QByteArray sql = goodsSql(tx, goods);
    // The link as the program meets it: the round trip of a statement that returns at once.
    std::vector<double> trips;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        PQclear(PQexec(handle(tx), "select 1"));
        trips.push_back(rounds::seconds(t0) * 1e3);
    }
    roundTripMs = median(trips);
    bool wrong = false;
    readInRounds(state,
                 {timed(overLink.under, wrong, goodsRows, [sql, &tx] { return rawpg::singleRows(handle(tx), sql); }),
                  gridContender(tx, goods, goodsRows, overLink.over, wrong)},
                 wrong);
    record(state, overLink, "stream_ms", "grid_ms");
}

// One goods row from the distant server, inside a transaction that a write of the program has
// opened; the stream reads it in the same transaction.
void BM_RetrieveInTransactionOverSlowLink(benchmark::State& state) {
    db::Transaction& tx = *link(slow, kLinkDelay, QStringLiteral("bench-link")).tx;
    grid::Definition one = goods;
    one.select += QStringLiteral(" WHERE sx# = %1").arg(100000 + goodsRows / 2);
    const QByteArray sql = goodsSql(tx, one);
    if (tx.execute(QStringLiteral("update jsptab set xg = xg where sx# = -1")) == db::Transaction::Error || !tx.inTransaction()) {
        state.SkipWithError("no transaction opened");
        return;
    }
    bool wrong = false;
    readInRounds(state,
                 {timed(inTransaction.under, wrong, 1, [sql, &tx] { return rawpg::singleRows(handle(tx), sql); }),
                  gridContender(tx, one, 1, inTransaction.over, wrong)},
                 wrong);
    if (!tx.inTransaction())
        state.SkipWithError("the transaction ended");
    tx.rollback();
    record(state, inTransaction, "stream_ms", "grid_ms");
}

}  // namespace

void registerBenchmarks(const QString& server, const grid::Definition& def, int rows, int count) {
    if (serverSocket(server).isEmpty())
        return;
    address = server;
    goods = def;
    goodsRows = rows;
    // The relay's check compares two readings of one stream, whose rounds differ by the sessions
    // they met more than by anything else: twice the rounds keep the median steady.
    using Run = void (*)(benchmark::State&);
    for (auto [name, run] : {std::pair<const char*, Run>{"BM_RetrieveThroughRelayAtNoDelay/PostgreSQL", BM_RetrieveThroughRelayAtNoDelay},
                             std::pair<const char*, Run>{"BM_RetrieveOverSlowLink/PostgreSQL", BM_RetrieveOverSlowLink},
                             std::pair<const char*, Run>{"BM_RetrieveInTransactionOverSlowLink/PostgreSQL", BM_RetrieveInTransactionOverSlowLink}})
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(run == BM_RetrieveThroughRelayAtNoDelay ? 2 * count : count);
}

void printSummary() {
    const long long trip = static_cast<long long>(2 * kLinkDelay.count() / 1000);
    if (relayed.taken)
        std::printf("relay at zero delay: stream through it %.1f ms, straight %.1f ms, ratio %.2f (goal <= 1.05)\n", median(relayed.over),
                    median(relayed.under), medianRatio(relayed.over, relayed.under));
    if (overLink.taken)
        std::printf("PostgreSQL retrieve over a link with %lld ms round trips: stream %.1f ms, grid %.1f ms, ratio %.2f (goal <= 1.2); "
                    "a round trip measured %.1f ms\n",
                    trip, median(overLink.under), median(overLink.over), medianRatio(overLink.over, overLink.under), roundTripMs);
    if (inTransaction.taken)
        std::printf("PostgreSQL retrieve inside a transaction over a link with %lld ms round trips: stream %.1f ms, grid %.1f ms, "
                    "ratio %.2f (goal <= 1.2)\n",
                    trip, median(inTransaction.under), median(inTransaction.over), medianRatio(inTransaction.over, inTransaction.under));
}

void finish() {
    for (Link* l : {&slow, &instant}) {
        l->tx.reset();
        l->relay.reset();
    }
}

}  // namespace linkbench
