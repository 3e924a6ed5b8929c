// Stations saving the same staff rows at once. Each station is this program started again with
// "--station": it connects on its own, and 200 times retrieves the staff table through dw_6_yg,
// adds 1 to xsl of one to three random rows (each a row every station shares, or one of its
// own), writes them with the grid's update() and commits. A trigger records the value each
// committed change found and the value it wrote: a change that did not write one more than it
// found was made over a value its station had never read.
#include "StationsBench.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace stationsbench {
namespace {

constexpr int kSaves = 200;     // of each station
constexpr int kShared = 8;      // rows every station changes
constexpr int kOwn = 4;         // rows of each station alone
const char* const kStationArg = "--station";

// What one station counted.
struct Counts {
    long long saves = 0, refusals = 0, errors = 0, changes = 0;
};

// A figure line of one run.
struct Figures {
    QString backend;
    int stations = 0;
    Counts counts;
    long long recorded = 0, lost = 0;
    double seconds = 0;
};
std::vector<Figures> figures;

void failStation(const char* what, const QString& why) {
    std::fprintf(stderr, "station: %s: %s\n", what, why.toUtf8().constData());
    std::exit(2);
}

// The grid row of a staff number.
long long rowOf(const grid::DataStore& g, int key) {
    for (long long r = 1; r <= g.rowCount(); ++r)
        if (g.item(r, QStringLiteral("yx_")).toInt() == key)
            return r;
    return 0;
}

// One station: its index picks its own rows. It says "ready" once connected and starts at the
// line "go".
int station(const QString& target, int index) {
    db::Transaction tx(QStringLiteral("station"));
    if (!tx.connect(target, false))
        failStation("connect", tx.sqlerrtext);
    struct Refusals : grid::GridEvents {
        grid::DbError::Kind last = grid::DbError::Kind::Other;
        int dbError(grid::DataStore&, const grid::DbError& e) override {
            last = e.kind;
            return 1;
        }
    } events;
    grid::DataStore g;
    g.setTransaction(&tx);
    g.setEvents(&events);
    if (!g.setDefinition(QStringLiteral("dw_6_yg")))
        failStation("definition", g.lastError());
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);

    std::mt19937 random(std::uint32_t(1000 + index));
    Counts c;
    for (int i = 0; i < kSaves; ++i) {
        if (g.retrieve() < 0)
            failStation("retrieve", g.lastError());
        std::vector<int> keys;
        const int changes = 1 + int(random() % 3);
        while (int(keys.size()) < changes) {
            const int key = random() % 2 ? 1 + int(random() % kShared) : kShared + index * kOwn + 1 + int(random() % kOwn);
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        }
        for (int key : keys) {
            const long long row = rowOf(g, key);
            if (row == 0 || !g.setItem(row, QStringLiteral("xsl"), g.item(row, QStringLiteral("xsl")).toInt() + 1))
                failStation("change", QString::number(key));
        }
        events.last = grid::DbError::Kind::Other;
        if (g.update() == 1) {
            if (tx.commit() == db::Transaction::Success) {
                ++c.saves;
                c.changes += changes;
            } else {
                ++c.errors;
            }
            continue;
        }
        if (events.last == grid::DbError::Kind::RowChanged)
            ++c.refusals;
        else
            ++c.errors;
        tx.rollback();
    }
    std::printf("counts %lld %lld %lld %lld\n", c.saves, c.refusals, c.errors, c.changes);
    std::fflush(stdout);
    return 0;
}

// The staff rows and the trigger that records every committed change of xsl.
bool prepare(db::Transaction& tx, int stations, QString& why) {
    for (int key = 1; key <= kShared + stations * kOwn; ++key) {
        if (tx.execute(QStringLiteral("insert into jygtab (yx#, xm, gw#, xsl) values (:k, :n, 1, 0)"),
                       {{QStringLiteral("k"), key}, {QStringLiteral("n"), QStringLiteral("员工%1").arg(key)}}) != 0) {
            why = tx.sqlerrtext;
            return false;
        }
    }
    if (tx.commit() != 0) {
        why = tx.sqlerrtext;
        return false;
    }
    QStringList statements;
    if (tx.backend() == db::Backend::PostgreSQL) {
        statements << QStringLiteral("create table stations_log (id bigserial primary key, yx int, old_xsl int, new_xsl int)")
                   << QStringLiteral("create function stations_log() returns trigger as $$ begin insert into stations_log "
                                     "(yx, old_xsl, new_xsl) values (old.\"yx#\", old.xsl, new.xsl); return null; end $$ "
                                     "language plpgsql")
                   << QStringLiteral("create trigger stations_log after update on jygtab for each row execute function stations_log()");
    } else {
        statements << QStringLiteral("create table stations_log (id integer primary key, yx int, old_xsl int, new_xsl int)")
                   << QStringLiteral("create trigger stations_log after update on jygtab begin insert into stations_log "
                                     "(yx, old_xsl, new_xsl) values (old.\"yx#\", old.xsl, new.xsl); end");
    }
    for (const QString& sql : statements) {
        QSqlQuery q(tx.database());
        if (!q.exec(sql)) {
            why = q.lastError().text();
            return false;
        }
    }
    return true;
}

// Starts the stations, lets them go at once and waits for all of them. False with `why` when one
// of them failed.
bool runStations(const QString& target, int stations, Figures& f, QString& why) {
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < stations; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QString::fromLatin1(kStationArg), target, QString::number(i)});
        processes.push_back(std::move(p));
    }
    for (auto& p : processes) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(60000)) {
                why = QStringLiteral("a station did not start");
                return false;
            }
        p->readLine();
    }
    QElapsedTimer timer;
    timer.start();
    for (auto& p : processes) {
        p->write("go\n");
        p->waitForBytesWritten();  // now, not when this process next waits for that station
    }
    for (auto& p : processes) {
        p->waitForFinished(-1);
        const QStringList words = QString::fromLatin1(p->readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (p->exitCode() != 0 || words.size() != 5 || words[0] != QLatin1String("counts")) {
            why = QStringLiteral("a station failed");
            return false;
        }
        f.counts.saves += words[1].toLongLong();
        f.counts.refusals += words[2].toLongLong();
        f.counts.errors += words[3].toLongLong();
        f.counts.changes += words[4].toLongLong();
    }
    f.seconds = double(timer.nsecsElapsed()) / 1e9;
    return true;
}

void measure(benchmark::State& state, const QString& backend, const QString& target, int stations) {
    db::Transaction tx(QStringLiteral("stations"));
    Figures f;
    f.backend = backend;
    f.stations = stations;
    QString why;
    if (!tx.connect(target) || !prepare(tx, stations, why)) {
        state.SkipWithError((why.isEmpty() ? tx.sqlerrtext : why).toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        if (!runStations(target, stations, f, why)) {
            state.SkipWithError(why.toUtf8().constData());
            return;
        }
        state.SetIterationTime(f.seconds);
    }
    QVariant v;
    tx.selectValue(QStringLiteral("select count(*) from stations_log"), {}, v);
    f.recorded = v.toLongLong();
    tx.selectValue(QStringLiteral("select count(*) from stations_log where new_xsl <> old_xsl + 1"), {}, v);
    f.lost = v.toLongLong();
    tx.commit();
    figures.push_back(f);
    state.counters["saves"] = double(f.counts.saves);
    state.counters["lost"] = double(f.lost);
}

}  // namespace

bool runStation(int argc, char** argv, int& exitCode) {
    if (argc != 4 || qstrcmp(argv[1], kStationArg) != 0)
        return false;
    QCoreApplication app(argc, argv);
    exitCode = station(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    return true;
}

void registerBenchmarks(const QString& postgresServer) {
    for (int stations : {2, 8}) {
        benchmark::RegisterBenchmark(("BM_Stations/SQLite/" + std::to_string(stations)).c_str(), [stations](benchmark::State& state) {
            QTemporaryDir dir;
            measure(state, QStringLiteral("SQLite"), dir.filePath(QStringLiteral("stations.db")), stations);
        })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    }
    if (postgresServer.isEmpty())
        return;
    for (int stations : {2, 8, 32}) {
        benchmark::RegisterBenchmark(("BM_Stations/PostgreSQL/" + std::to_string(stations)).c_str(), [=](benchmark::State& state) {
            // A schema of its own, dropped again at the end.
            QUrl url(postgresServer);
            QUrlQuery query(url);
            const QString schema = QStringLiteral("stations_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            query.removeAllQueryItems(QStringLiteral("schema"));
            query.addQueryItem(QStringLiteral("schema"), schema);
            url.setQuery(query);
            measure(state, QStringLiteral("PostgreSQL"), url.toString(), stations);
            db::Transaction tx(QStringLiteral("stations-drop"));
            if (tx.connect(url.toString(), false))
                tx.runNative(QStringLiteral("drop schema ") + schema + QStringLiteral(" cascade"));
        })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    }
}

void printSummary() {
    for (const Figures& f : figures) {
        std::printf("stations %d on %s: saves %lld, refusals %lld, errors %lld, lost updates %lld (goal 0), %.1f saves/s",
                    f.stations, f.backend.toUtf8().constData(), f.counts.saves, f.counts.refusals, f.counts.errors, f.lost,
                    f.counts.saves / f.seconds);
        // Every change a station committed must be recorded, and nothing more.
        if (f.recorded != f.counts.changes)
            std::printf("; %lld changes committed, %lld recorded", f.counts.changes, f.recorded);
        std::printf("\n");
    }
}

}  // namespace stationsbench
