// Export of the retrieved goods rows to a tab-separated file in code page 936 and import of
// that file into an empty grid; a file of one line with a value of several megabytes, refused.
#include "TransferBench.h"

#include "platform/grid/DataStore.h"
#include "platform/grid/Transfer.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace transferbench {
namespace {

std::function<void(grid::DataStore&)> prepared;
QTemporaryDir* folder = nullptr;
long long importedRows = 0;
qsizetype hugeMessageLength = 0;
qint64 exportBytes = 0;

QString file(const char* name) {
    if (!folder)
        folder = new QTemporaryDir;
    return folder->filePath(QString::fromLatin1(name));
}

double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_ExportTextGbk(benchmark::State& state) {
    grid::DataStore g;
    prepared(g);
    g.retrieve();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = grid::exportFile(g, file("goods.txt"), grid::FileFormat::TextWithHeaders, text::Encoding::Gbk);
        state.SetIterationTime(seconds(t0));
        if (rc != 1)
            state.SkipWithError("export failed");
    }
    exportBytes = QFile(file("goods.txt")).size();
}

void BM_ImportTextGbk(benchmark::State& state) {
    for (auto _ : state) {
        grid::DataStore g;
        prepared(g);
        QString why;
        const auto t0 = std::chrono::steady_clock::now();
        importedRows = grid::importFile(g, file("goods.txt"), grid::FileFormat::Text, text::Encoding::Gbk, &why);
        state.SetIterationTime(seconds(t0));
        if (importedRows < 1)
            state.SkipWithError(why.toUtf8().constData());
    }
}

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
    for (auto _ : state) {
        grid::DataStore g;
        prepared(g);
        QString why;
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = grid::importFile(g, file("huge.txt"), grid::FileFormat::Text, text::Encoding::Gbk, &why);
        state.SetIterationTime(seconds(t0));
        hugeMessageLength = why.size();
        if (rc >= 0)
            state.SkipWithError("the huge value was taken");
    }
}

}  // namespace

void registerBenchmarks(std::function<void(grid::DataStore&)> prepare) {
    prepared = std::move(prepare);
    benchmark::RegisterBenchmark("BM_ExportTextGbk", BM_ExportTextGbk)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
    benchmark::RegisterBenchmark("BM_ImportTextGbk", BM_ImportTextGbk)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
    benchmark::RegisterBenchmark("BM_ImportHugeLine", BM_ImportHugeLine)->Unit(benchmark::kMillisecond)->UseManualTime();
}

void printSummary(const std::map<std::string, double>& ms, double retrieveMs) {
    auto at = [&](const char* name) {
        const auto it = ms.find(name);
        return it == ms.end() ? 0.0 : it->second;
    };
    std::printf("export to a tab-separated file in code page 936 (%.1f MB): %.1f ms, ratio to the grid's retrieval %.2f (goal <= 1)\n",
                exportBytes / (1024.0 * 1024.0), at("BM_ExportTextGbk"), at("BM_ExportTextGbk") / retrieveMs);
    std::printf("import of that file into an empty grid (%lld rows): %.1f ms, ratio to the grid's retrieval %.2f (goal <= 2)\n",
                importedRows, at("BM_ImportTextGbk"), at("BM_ImportTextGbk") / retrieveMs);
    std::printf("import of a line with a 5 MB value: refused in %.1f ms, message of %lld characters\n",
                at("BM_ImportHugeLine"), static_cast<long long>(hugeMessageLength));
}

}  // namespace transferbench
