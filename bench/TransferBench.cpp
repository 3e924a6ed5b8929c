// Export of the retrieved goods rows to a tab-separated file in code page 936 and import of
// that file into an empty grid, each round with the retrieval they are measured against; a file
// of one line with a value of several megabytes, refused.
#include "TransferBench.h"
#include "Rounds.h"

#include "platform/grid/DataStore.h"
#include "platform/grid/Transfer.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace transferbench {
namespace {

using rounds::median;
using rounds::medianRatio;

// Set by registerBenchmarks before any benchmark runs; each benchmark calls it on a fresh grid to
// give it its transaction and definition, and the grid has retrieved nothing yet.
std::function<void(grid::DataStore&)> prepared;
// Made on the first call to file() and kept for the rest of the process, so both benchmarks write
// into the same folder and each round overwrites the last round's file.
QTemporaryDir* folder = nullptr;
long long importedRows = 0;
qsizetype hugeMessageLength = 0;
qint64 exportBytes = 0;
double hugeMs = 0;
// Each round's times in milliseconds: the grid's retrieval, the export of the rows retrieved and
// the import of that file into an empty grid.
std::vector<double> retrieveMs, exportMs, importMs;

// Returns the path of `name` inside the shared temporary folder, creating the folder on first use.
QString file(const char* name) {
    if (!folder)
        folder = new QTemporaryDir;
    return folder->filePath(QString::fromLatin1(name));
}

double milliseconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}



// Each round times three steps: retrieval into a fresh grid, export of those rows, and import into
// a second grid that was prepared but never retrieved. The round's manual time is the sum of the
// three, and importedRows keeps the count from the last round.
void BM_TransferTextGbk(benchmark::State& state) {
    for (auto _ : state) {
        grid::DataStore g;
        prepared(g);
        auto t0 = std::chrono::steady_clock::now();
        g.retrieve();
        retrieveMs.push_back(milliseconds(t0));
        t0 = std::chrono::steady_clock::now();
        if (grid::exportFile(g, file("goods.txt"), grid::FileFormat::TextWithHeaders, text::Encoding::Gbk) != 1)
            state.SkipWithError("export failed");
        exportMs.push_back(milliseconds(t0));

        grid::DataStore into;
        prepared(into);
        QString why;
        t0 = std::chrono::steady_clock::now();
        importedRows = grid::importFile(into, file("goods.txt"), grid::FileFormat::Text, text::Encoding::Gbk, &why);
        importMs.push_back(milliseconds(t0));
        if (importedRows < 1)
            state.SkipWithError(why.toUtf8().constData());
        state.SetIterationTime((retrieveMs.back() + exportMs.back() + importMs.back()) / 1e3);
    }
    // Measured once after the last round, so it is the size of the file that round wrote.
    exportBytes = QFile(file("goods.txt")).size();
}

// The file is written once, before the rounds: a single row whose fifth field is 5 MiB of 'x' and
// that ends in CR LF. Each round imports it into a fresh grid, and a non-negative result from
// importFile marks the round as an error.
void BM_ImportHugeLine(benchmark::State& state) {
    {
        QFile f(file("huge.txt"));
        f.open(QIODevice::WriteOnly);
        // A goods row whose name is the huge value.
        f.write("100001\t6900000000000\t10000001\tZ00000001\t");
        f.write(QByteArray(5 * 1024 * 1024, 'x'));
        f.write("\t250ml\t\xC9\xCF\xBA\xA3\t\xBA\xD0\t24\t1.25\t2.5\t3.5\t2.1\t101\t2023-01-01 08:00:00\t"
                "2023-01-01 08:00:00\t\t-3\t0\t100\t10\t1\t7\tbrand\t0\r\n");
    }
    std::vector<double> times;
    for (auto _ : state) {
        grid::DataStore g;
        prepared(g);
        QString why;
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = grid::importFile(g, file("huge.txt"), grid::FileFormat::Text, text::Encoding::Gbk, &why);
        times.push_back(milliseconds(t0));
        state.SetIterationTime(times.back() / 1e3);
        hugeMessageLength = why.size();
        if (rc >= 0)
            state.SkipWithError("the huge value was taken");
    }
    // Stays 0 when this benchmark is filtered out, which lets printSummary skip its line.
    hugeMs = median(times);
}

}  // namespace

void registerBenchmarks(std::function<void(grid::DataStore&)> prepare, int rounds) {
    prepared = std::move(prepare);
    benchmark::RegisterBenchmark("BM_TransferTextGbk", BM_TransferTextGbk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(rounds);
    benchmark::RegisterBenchmark("BM_ImportHugeLine", BM_ImportHugeLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(rounds);
}

void printSummary() {
    // Empty when BM_TransferTextGbk did not run, and then nothing is printed.
    if (retrieveMs.empty())
        return;
    // The size is shown in MiB: for example, 12 582 912 bytes prints as 12.0.
    std::printf("export to a tab-separated file in code page 936 (%.1f MB): %.1f ms, ratio to the grid's retrieval %.2f (goal <= 1)\n",
                exportBytes / (1024.0 * 1024.0), median(exportMs), medianRatio(exportMs, retrieveMs));
    std::printf("import of that file into an empty grid (%lld rows): %.1f ms, ratio to the grid's retrieval %.2f (goal <= 2)\n",
                importedRows, median(importMs), medianRatio(importMs, retrieveMs));
    if (hugeMs > 0)
        std::printf("import of a line with a 5 MB value: refused in %.1f ms, message of %lld characters\n", hugeMs,
                static_cast<long long>(hugeMessageLength));
}

}  // namespace transferbench
