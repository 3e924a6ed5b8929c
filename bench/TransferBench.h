#pragma once
#include <functional>
#include <map>
#include <string>

namespace grid {
class DataStore;
}

// Export and import of the benchmark's goods rows, timed against the grid's retrieval.
namespace transferbench {

// `prepare` gives a grid the benchmark's transaction and goods definition, before retrieval.
void registerBenchmarks(std::function<void(grid::DataStore&)> prepare);
// The figures of the benchmarks registered above, `retrieveMs` being the grid's retrieval.
void printSummary(const std::map<std::string, double>& ms, double retrieveMs);

}  // namespace transferbench
