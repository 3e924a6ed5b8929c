#pragma once
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <vector>

// The benchmarks time contenders one after the other in each round, so that all see the same load
// on the machine, and compare medians of the rounds.
namespace rounds {

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The median of the rounds' ratios of two series of times.
inline double medianRatio(const std::vector<double>& over, const std::vector<double>& under) {
    std::vector<double> r;
    for (std::size_t i = 0; i < over.size() && i < under.size(); ++i)
        r.push_back(over[i] / under[i]);
    return median(r);
}

// Runs each contender once, starting every round with the next one, so that none always runs
// first (on a heap and caches nobody has used) or after the same other.
inline void inTurn(int round, const std::vector<std::function<void()>>& contenders) {
    for (std::size_t i = 0; i < contenders.size(); ++i)
        contenders[(std::size_t(round) + i) % contenders.size()]();
}

inline double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// A contender of a round that reads `rows` rows: it times itself into `into`, in milliseconds,
// and counts a wrong number of rows.
inline std::function<void()> timed(std::vector<double>& into, bool& wrong, long long rows, std::function<long long()> read) {
    return [&into, &wrong, rows, read = std::move(read)] {
        const auto t0 = std::chrono::steady_clock::now();
        wrong |= read() != rows;
        into.push_back(seconds(t0) * 1e3);
    };
}

// The grid's retrieval of `rows` rows as a contender, timed without making and dropping the grid.
inline std::function<void()> gridContender(db::Transaction& tx, const grid::Definition& def, long long rows, std::vector<double>& into,
                                           bool& wrong) {
    return [&tx, &def, rows, &into, &wrong] {
        grid::DataStore g;
        g.setTransaction(&tx);
        g.setDefinition(def);
        const auto t0 = std::chrono::steady_clock::now();
        wrong |= g.retrieve() != rows;
        into.push_back(seconds(t0) * 1e3);
    };
}

// One round an iteration, the contenders taking turns at going first.
inline void readInRounds(benchmark::State& state, const std::vector<std::function<void()>>& contenders, const bool& wrong) {
    int round = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        inTurn(round++, contenders);
        state.SetIterationTime(seconds(t0));
        if (wrong)
            state.SkipWithError("wrong row count");
    }
}

}  // namespace rounds
