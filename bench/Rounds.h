#pragma once
#include <algorithm>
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

}  // namespace rounds
