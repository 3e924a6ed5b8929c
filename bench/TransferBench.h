#pragma once
#include <functional>

namespace grid {
class DataStore;
}

// Export and import of the benchmark's goods rows, timed against the grid's retrieval in the same
// rounds.
namespace transferbench {

// `prepare` gives a grid the benchmark's transaction and goods definition, before retrieval.
void registerBenchmarks(std::function<void(grid::DataStore&)> prepare, int rounds);
// The figures of the benchmarks registered above.
void printSummary();

}  // namespace transferbench
