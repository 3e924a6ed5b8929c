// The grid's data side on a generated store of 100 000 goods rows of 25 columns: retrieval against
// bare Qt SQL code and against the engine's own interface doing the same work, update against bare
// Qt SQL code, on SQLite and on a PostgreSQL server when one is named, there also over a link
// with 10 ms round trips (LinkBench.cpp); sorting 100 000 and 400 000 rows, memory against the raw
// data, and opening a view on the rows (SQLite). `--benchmark_filter=Retrieve` runs the retrievals
// alone, in a process that has held no grid before, as when a user first opens a sheet.
// Build with -DBACKOFFICE_BENCH=ON and run bench/grid_bench [postgresql://...]; the last lines
// sum the figures up, after the processor they ran on. The export and import figures come from
// TransferBench.cpp.
#include "LinkBench.h"
#include "RawPostgres.h"
#include "Rounds.h"
#include "StationsBench.h"
#include "TransferBench.h"

#include "platform/db/Dialect.h"
#include "platform/db/EngineHandle.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/grid/StoreMemory.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <algorithm>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>
#include <map>
#include <memory>
#include <vector>

namespace {

using rounds::gridContender;
using rounds::inTurn;
using rounds::median;
using rounds::medianRatio;
using rounds::readInRounds;
using rounds::seconds;
using rounds::timed;

constexpr int kRows = 100000;
constexpr int kSortRows = 400000;  // the larger store the sort is timed on besides
constexpr int kChanged = 10000;
// Rounds of each comparison: the bare code and the grid run one after the other in each round,
// so that both see the same load on the machine, and the medians are compared.
constexpr int kRounds = 10;

const char* kGoods = R"j({
  "select": "SELECT sx#,tm,dl,z0,na,gg,cd,dw,hz,jj,dj,lsj,bp,xg,zjt,xgt,hw,thh,up,sx,xx,tr,ry,pp,bzt FROM jsptab",
  "table": "jsptab",
  "columns": [
    {"name": "sx_", "db": "sx#", "type": "long", "key": true, "update": true, "x": 9, "width": 200, "tab": 10},
    {"name": "tm", "type": "char(13)", "update": true, "x": 218, "width": 300, "tab": 20},
    {"name": "dl", "type": "long", "update": true, "x": 527, "width": 200},
    {"name": "z0", "type": "char(13)", "update": true, "x": 736, "width": 300},
    {"name": "na", "type": "char(50)", "update": true, "x": 1045, "width": 600, "tab": 30},
    {"name": "gg", "type": "char(20)", "update": true, "x": 1654, "width": 300},
    {"name": "cd", "type": "char(10)", "update": true, "x": 1963, "width": 200},
    {"name": "dw", "type": "char(2)", "update": true, "x": 2172, "width": 100},
    {"name": "hz", "type": "decimal(2)", "update": true, "x": 2281, "width": 150},
    {"name": "jj", "type": "decimal(4)", "update": true, "x": 2440, "width": 200},
    {"name": "dj", "type": "decimal(2)", "update": true, "x": 2649, "width": 200},
    {"name": "lsj", "type": "decimal(2)", "update": true, "x": 2858, "width": 200, "tab": 40},
    {"name": "bp", "type": "decimal(4)", "update": true, "x": 3067, "width": 200},
    {"name": "xg", "type": "long", "update": true, "x": 3276, "width": 150},
    {"name": "zjt", "type": "datetime", "update": true, "x": 3435, "width": 300},
    {"name": "xgt", "type": "datetime", "update": true, "x": 3744, "width": 300},
    {"name": "hw", "type": "char(13)", "update": true, "x": 4053, "width": 300},
    {"name": "thh", "type": "long", "update": true, "x": 4362, "width": 150},
    {"name": "up", "type": "long", "update": true, "x": 4521, "width": 100},
    {"name": "sx", "type": "long", "update": true, "x": 4630, "width": 100},
    {"name": "xx", "type": "long", "update": true, "x": 4739, "width": 100},
    {"name": "tr", "type": "long", "update": true, "x": 4848, "width": 100},
    {"name": "ry", "type": "long", "update": true, "x": 4957, "width": 100},
    {"name": "pp", "type": "char(10)", "update": true, "x": 5066, "width": 200},
    {"name": "bzt", "type": "long", "update": true, "x": 5275, "width": 100}
  ]})j";

const char* kKinds[] = {"纯牛奶", "酸奶", "面包", "苏打饼干", "矿泉水", "可乐", "啤酒", "白酒", "洗发水", "牙膏", "香皂", "毛巾", "大米", "食用油", "酱油"};
const char* kBrands[] = {"光明", "伊利", "蒙牛", "康师傅", "统一", "农夫山泉", "青岛", "海天"};

// The goods rows on one backend: an SQLite file in a temporary folder, or a schema of its own
// on a PostgreSQL server, dropped again at the end.
struct Fixture {
    explicit Fixture(const char* name, int count = kRows)
        : backend(name), rows(count), tx(QStringLiteral("bench-") + QString::fromLatin1(name) + QString::number(count)) {}
    const char* backend;
    int rows;
    QTemporaryDir dir;
    db::Transaction tx;
    QString schema;
    grid::Definition def;
    std::size_t rawBytes = 0;
};

Fixture* sqliteFixture = nullptr;
Fixture* sortFixture = nullptr;
Fixture* postgresFixture = nullptr;
QString postgresAddress;  // the address of postgresFixture's schema

void dropSchema() {
    linkbench::finish();
    if (!postgresFixture || postgresFixture->schema.isEmpty() || !postgresFixture->tx.connected())
        return;
    postgresFixture->tx.rollback();
    QSqlQuery(postgresFixture->tx.database()).exec(QStringLiteral("drop schema ") + postgresFixture->schema + QStringLiteral(" cascade"));
    postgresFixture->schema.clear();
}

void fail(const char* what, const QString& why) {
    std::fprintf(stderr, "%s: %s\n", what, why.toUtf8().constData());
    dropSchema();
    std::exit(1);
}

// Fills jsptab in one transaction; returns the size of the values as the database holds them:
// 4 bytes a whole number, 8 a decimal or a time, the UTF-8 bytes of a text.
std::size_t generate(db::Transaction& tx, int rows) {
    const db::Statement& st = tx.prepareText(QStringLiteral(
        "insert into jsptab (sx#,tm,dl,z0,na,gg,cd,dw,hz,jj,dj,lsj,bp,xg,zjt,xgt,hw,thh,up,sx,xx,tr,ry,pp,bzt) values "
        "(:a1,:a2,:a3,:a4,:a5,:a6,:a7,:a8,:a9,:a10,:a11,:a12,:a13,:a14,:a15,:a16,:a17,:a18,:a19,:a20,:a21,:a22,:a23,:a24,:a25)"));
    QSqlDatabase db = tx.database();
    db.transaction();
    QSqlQuery q(db);
    if (!q.prepare(st.sql))
        fail("prepare", q.lastError().text());
    const QDateTime base(QDate(2023, 1, 1), QTime(8, 0));
    std::size_t raw = 0;
    for (int i = 0; i < rows; ++i) {
        const QString brand = QString::fromUtf8(kBrands[i % 8]);
        const QVariantList v = {
            100000 + i,
            QString::number(6900000000000LL + i * 7919LL),
            10000000 + i % 5000,
            QStringLiteral("Z%1").arg(i, 8, 10, QLatin1Char('0')),
            brand + QString::fromUtf8(kKinds[(i / 8) % 15]) + QString::number(i % 1000),
            QStringLiteral("%1ml×%2").arg(250 + i % 4 * 250).arg(6 + i % 3 * 6),
            i % 2 ? QStringLiteral("上海") : QStringLiteral("内蒙古"),
            QStringLiteral("盒"),
            24.0,
            1.25 + (i % 100) / 100.0,
            2.5,
            3.5 + (i % 50) / 10.0,
            2.1,
            101 + i % 20,
            db::storageText(base.addSecs(i * 60LL)),
            db::storageText(base.addDays(i % 365)),
            i % 3 ? QString() : QStringLiteral("合同%1").arg(i),
            i % 7 - 3,
            0, 100, 10, 1, 7,
            brand,
            i % 3,
        };
        for (int c = 0; c < v.size(); ++c) {
            q.bindValue(c, v[c]);
            switch (v[c].typeId()) {
            case QMetaType::Int: raw += 4; break;
            case QMetaType::Double: raw += 8; break;
            default: raw += (c == 14 || c == 15) ? 8 : std::size_t(v[c].toString().toUtf8().size());
            }
        }
        if (!q.exec())
            fail("insert", q.lastError().text());
    }
    if (!db.commit())
        fail("commit", db.lastError().text());
    return raw;
}

// Connects, fills jsptab and reads the goods definition.
void fill(Fixture& f, const QString& target) {
    if (!f.tx.connect(target))
        fail("connect", f.tx.sqlerrtext);
    f.rawBytes = generate(f.tx, f.rows);
    QString error;
    f.def = grid::Definition::fromJson(QByteArray(kGoods), QStringLiteral("goods.json"), &error);
    if (!error.isEmpty())
        fail("definition", error);
}

// The SQLite store, made on first use.
Fixture& fixture() {
    if (!sqliteFixture) {
        sqliteFixture = new Fixture("SQLite");
        fill(*sqliteFixture, sqliteFixture->dir.filePath(QStringLiteral("bench.db")));
    }
    return *sqliteFixture;
}

// The larger SQLite store for the sort, made on first use.
Fixture& largeFixture() {
    if (!sortFixture) {
        sortFixture = new Fixture("SQLite", kSortRows);
        fill(*sortFixture, sortFixture->dir.filePath(QStringLiteral("bench400.db")));
    }
    return *sortFixture;
}

// The store on a PostgreSQL server, in a schema of its own whatever schema the address names.
void makePostgresFixture(const QString& server) {
    QUrl url(server);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("schema"));
    postgresFixture = new Fixture("PostgreSQL");
    postgresFixture->schema = QStringLiteral("grid_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    query.addQueryItem(QStringLiteral("schema"), postgresFixture->schema);
    url.setQuery(query);
    postgresAddress = url.toString();
    fill(*postgresFixture, postgresAddress);
}

// One comparison: the bare code's, the engine's own interface's (retrieval) and the grid's times
// of each round, in milliseconds.
struct Comparison {
    std::vector<double> bare, grid;
    // The engine's own interface by each way it reads (libpq has several); the fastest counts.
    std::vector<std::pair<std::string, std::vector<double>>> raws;
    std::size_t fastest() const {
        std::size_t best = 0;
        for (std::size_t i = 1; i < raws.size(); ++i)
            if (median(raws[i].second) < median(raws[best].second))
                best = i;
        return best;
    }
    const std::vector<double>& raw() const {
        static const std::vector<double> none;
        return raws.empty() ? none : raws[fastest()].second;
    }
    double bareMs() const { return median(bare); }
    double rawMs() const { return median(raw()); }
    double gridMs() const { return median(grid); }
    double ratio() const { return medianRatio(grid, bare); }
    double rawRatio() const { return medianRatio(grid, raw()); }
};
std::map<std::string, Comparison> comparisons;  // by "retrieve/SQLite" and the like

long long bareRetrieve(Fixture& f) {
    const db::Statement& st = f.tx.prepareText(f.def.select);
    QSqlQuery q(f.tx.database());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    q.prepare(st.sql);
    q.exec();
    const int n = q.record().count();
    long long rows = 0;
    while (q.next()) {
        for (int c = 0; c < n; ++c) {
            QVariant v = q.value(c);
            benchmark::DoNotOptimize(v);
        }
        ++rows;
    }
    return rows;
}

// Every value read through SQLite's own interface, by its type, as the engine holds it.
long long rawSqlite(const QByteArray& sql, sqlite3* h) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
        return -1;
    const int n = sqlite3_column_count(s);
    long long rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(s, c)); break;
            case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(s, c)); break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(s, c));
                break;
            default: break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(s);
    return rows;
}

sqlite3* sqliteHandle(Fixture& f) { return db::sqliteHandle(f.tx.database()); }

// The bare Qt loop, the engine's own interface (on PostgreSQL each way libpq reads) and the grid,
// in an order that turns from round to round.
void BM_Retrieve(benchmark::State& state, Fixture* f) {
    Comparison c;
    const QByteArray sql = f->tx.prepareText(f->def.select).sql.toUtf8();
    if (sqliteHandle(*f))
        c.raws.push_back({"sqlite3_step", {}});
    if (db::postgresHandle(f->tx.database()))
        for (const rawpg::Way& way : rawpg::kWays)
            c.raws.push_back({way.name, {}});
    bool wrong = false;
    std::vector<std::function<void()>> contenders{timed(c.bare, wrong, kRows, [f] { return bareRetrieve(*f); }),
                                                  gridContender(f->tx, f->def, kRows, c.grid, wrong)};
    for (std::size_t i = 0; i < c.raws.size(); ++i) {
        contenders.push_back(timed(c.raws[i].second, wrong, kRows, [f, sql, i] {
            if (sqlite3* h = sqliteHandle(*f))
                return rawSqlite(sql, h);
            return rawpg::kWays[i].read(db::postgresHandle(f->tx.database()), sql);
        }));
    }
    readInRounds(state, contenders, wrong);
    state.counters["bare_ms"] = c.bareMs();
    state.counters["raw_ms"] = c.rawMs();
    state.counters["grid_ms"] = c.gridMs();
    state.counters["ratio"] = c.rawRatio();
    comparisons[std::string("retrieve/") + f->backend] = c;
}

// Both sides change the same two columns of the same 10 000 rows, with new values each round.
void BM_Update(benchmark::State& state, Fixture* f) {
    grid::DataStore g;
    g.setTransaction(&f->tx);
    g.setDefinition(f->def);
    g.retrieve();
    const db::Statement& st = f->tx.prepareText(QStringLiteral("update jsptab set lsj = :p, na = :n where sx# = :k"));
    Comparison c;
    int round = 0;
    const auto bare = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        QSqlDatabase db = f->tx.database();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(st.sql);
        for (int i = 0; i < kChanged; ++i) {
            q.bindValue(0, 9.5 + round);
            q.bindValue(1, QStringLiteral("改名%1-%2").arg(round).arg(i));
            q.bindValue(2, 100000 + i * 10);
            if (!q.exec() || q.numRowsAffected() != 1)
                state.SkipWithError("update refused");
        }
        if (!db.commit())
            state.SkipWithError("commit refused");
        c.bare.push_back(seconds(t0) * 1e3);
    };
    const auto grid = [&] {
        // The bare code has written these cells since: the grid reads them first, as a station
        // reads what another one saved before it changes it.
        g.retrieve();
        for (int i = 0; i < kChanged; ++i) {
            g.setItem(i * 10 + 1, 12, 19.5 + round);
            g.setItem(i * 10 + 1, 5, QStringLiteral("改名%1-%2").arg(round).arg(i));
        }
        const auto t0 = std::chrono::steady_clock::now();
        const int ok = g.update();
        const int committed = f->tx.commit();
        c.grid.push_back(seconds(t0) * 1e3);
        if (ok != 1 || committed != db::Transaction::Success)
            state.SkipWithError(g.lastError().toUtf8().constData());
    };
    for (auto _ : state) {
        ++round;
        inTurn(round, {bare, grid});
        state.SetIterationTime((c.bare.back() + c.grid.back()) / 1e3);
    }
    state.counters["bare_ms"] = c.bareMs();
    state.counters["grid_ms"] = c.gridMs();
    state.counters["ratio"] = c.ratio();
    comparisons[std::string("update/") + f->backend] = c;
}

// Each round sorts the 100 000 rows and the 400 000 rows, each from the same order first, the
// smaller first every other round.
std::map<std::string, Comparison> sorts;  // by key: bare is the 100 000 rows, grid the 400 000

void BM_Sort(benchmark::State& state, const char* order) {
    grid::DataStore small, large;
    for (auto [g, f] : {std::pair{&small, &fixture()}, std::pair{&large, &largeFixture()}}) {
        g->setTransaction(&f->tx);
        g->setDefinition(f->def);
        if (g->retrieve() != f->rows)
            state.SkipWithError("wrong row count");
    }
    Comparison c;
    int turn = 0;
    for (auto _ : state) {
        double round = 0;
        const bool smallFirst = turn++ % 2 == 0;
        for (grid::DataStore* g : {smallFirst ? &small : &large, smallFirst ? &large : &small}) {
            g->setSort(QStringLiteral("sx_ D"));
            g->sort();
            g->setSort(QString::fromLatin1(order));
            const auto t0 = std::chrono::steady_clock::now();
            g->sort();
            const double ms = seconds(t0) * 1e3;
            (g == &small ? c.bare : c.grid).push_back(ms);
            round += ms;
        }
        state.SetIterationTime(round / 1e3);
    }
    sorts[order] = c;
}

// A view made, shown and painted on the retrieved rows; it reads only the cells on screen.
struct ViewFigures {
    quint64 reads = 0;
    long long rowsOnScreen = 0;
} viewFigures;

void BM_OpenView(benchmark::State& state) {
    Fixture& f = fixture();
    grid::DataStore g;
    g.setTransaction(&f.tx);
    g.setDefinition(f.def);
    g.retrieve();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        grid::GridView view;
        view.setDataStore(&g);
        view.resize(1000, 600);
        view.show();
        view.grab();
        state.SetIterationTime(seconds(t0));
        viewFigures = {view.model()->dataCalls(), view.lastRowOnPage() - view.firstRowOnPage() + 1};
    }
}

void registerComparisons(Fixture* f) {
    const std::string name = f->backend;
    benchmark::RegisterBenchmark(("BM_Retrieve/" + name).c_str(), BM_Retrieve, f)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
    benchmark::RegisterBenchmark(("BM_Update/" + name).c_str(), BM_Update, f)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
}

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The memory of the retrieved rows, taken first in the full run, while the process has not yet
// held any grid.
struct MemoryFigures {
    bool taken = false;
    std::size_t store = 0;
    long residentKb = 0, peakKb = 0;  // held once the rows are in, and at the most on the way
} memoryFigures;

void BM_Memory(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        malloc_trim(0);
        grid::StoreMemory::releaseSpare();
        const long hwm0 = statusKb("VmHWM:");
        const long rss0 = statusKb("VmRSS:");
        const auto t0 = std::chrono::steady_clock::now();
        grid::DataStore g;
        g.setTransaction(&f.tx);
        g.setDefinition(f.def);
        g.retrieve();
        state.SetIterationTime(seconds(t0));
        memoryFigures = {true, g.memoryBytes(), statusKb("VmRSS:") - rss0, statusKb("VmHWM:") - hwm0};
    }
}

const char* kTextOrder = "na A,lsj D";
const char* kNumberOrder = "lsj D,xg A,sx_ A";
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Sort, text, kTextOrder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
BENCHMARK_CAPTURE(BM_Sort, numbers, kNumberOrder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
BENCHMARK(BM_OpenView)->Unit(benchmark::kMillisecond)->UseManualTime();

// Keeps each benchmark's time for the summary.
class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                ms[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                    r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

void printComparisons(const char* backend, double engineGoal) {
    const auto r = comparisons.find(std::string("retrieve/") + backend);
    if (r != comparisons.end()) {
        std::printf("%s retrieve: bare QSqlQuery loop %.1f ms, grid %.1f ms, ratio %.2f (goal <= 1.3)\n", backend,
                    r->second.bareMs(), r->second.gridMs(), r->second.ratio());
        const Comparison& c = r->second;
        std::printf("%s retrieve against the engine: raw %.1f ms, grid %.1f ms, ratio %.2f (goal <= %.1f)", backend,
                    c.rawMs(), c.gridMs(), c.rawRatio(), engineGoal);
        if (c.raws.size() > 1) {
            std::printf("; raw: libpq's %s, the fastest of", c.raws[c.fastest()].first.c_str());
            for (std::size_t i = 0; i < c.raws.size(); ++i)
                std::printf("%s %s %.1f ms", i ? "," : "", c.raws[i].first.c_str(), median(c.raws[i].second));
        }
        std::printf("\n");
    }
    const auto u = comparisons.find(std::string("update/") + backend);
    if (u != comparisons.end())
        std::printf("%s update of %d changed rows: bare prepared statements %.1f ms, grid %.1f ms, ratio %.2f (goal <= 1.5)\n",
                    backend, kChanged, u->second.bareMs(), u->second.gridMs(), u->second.ratio());
}

// The processor's model as the kernel names it.
std::string processor() {
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("model name"))
                return line.mid(line.indexOf(':') + 1).trimmed().toStdString();
    return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    if (int code = 0; stationsbench::runStation(argc, argv, code))
        return code;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The PostgreSQL server: an argument, or BACKOFFICE_BENCH_PG, or the tests' BACKOFFICE_TEST_PG.
    QString server = qEnvironmentVariable("BACKOFFICE_BENCH_PG");
    if (server.isEmpty())
        server = qEnvironmentVariable("BACKOFFICE_TEST_PG");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive))
            server = arg;
        else
            fail("argument", arg + QStringLiteral(" (expected a postgresql:// address)"));
    }
    Fixture& f = fixture();
    if (!server.isEmpty())
        makePostgresFixture(server);

    registerComparisons(&f);
    if (postgresFixture) {
        registerComparisons(postgresFixture);
        linkbench::registerBenchmarks(postgresAddress, postgresFixture->def, kRows, kRounds);
    }
    transferbench::registerBenchmarks([](grid::DataStore& g) {
        g.setTransaction(&fixture().tx);
        g.setDefinition(fixture().def);
    }, kRounds);
    stationsbench::registerBenchmarks(server);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();
    dropSchema();

    auto at = [&](const char* name) { return summary.ms.count(name) ? summary.ms[name] : 0.0; };
    const double mb = 1024.0 * 1024.0;
    std::printf("\nprocessor: %s\n", processor().c_str());
    std::printf("%d goods rows x 25 columns, raw data %.1f MB; medians of %d rounds\n", kRows, f.rawBytes / mb, kRounds);
    printComparisons("SQLite", 1.6);
    printComparisons("PostgreSQL", 1.5);
    linkbench::printSummary();
    for (auto [order, key] : {std::pair{kTextOrder, "a Chinese text and a number"}, std::pair{kNumberOrder, "three numbers"}}) {
        if (!sorts.count(order))
            continue;
        const Comparison& c = sorts[order];
        std::printf("sort of %d rows against %d rows by %s: %.1f ms and %.1f ms, ratio %.2f (goal <= 5)\n", kSortRows, kRows,
                    key, c.gridMs(), c.bareMs(), c.ratio());
    }
    const MemoryFigures& m = memoryFigures;
    if (m.taken)
        std::printf("memory: grid store %.1f MB (%.2f x raw), resident growth after retrieval %.1f MB (%.2f x raw), "
                    "peak resident growth %.1f MB (%.2f x raw)\n",
                    m.store / mb, double(m.store) / f.rawBytes, m.residentKb / 1024.0, m.residentKb * 1024.0 / f.rawBytes, m.peakKb / 1024.0,
                    m.peakKb * 1024.0 / f.rawBytes);
    if (summary.ms.count("BM_OpenView"))
        std::printf("opening a view on %d rows: %.1f ms, %llu cell reads for the %lld rows on screen\n", kRows,
                    at("BM_OpenView"), static_cast<unsigned long long>(viewFigures.reads), viewFigures.rowsOnScreen);
    transferbench::printSummary();
    stationsbench::printSummary();
    return 0;
}
