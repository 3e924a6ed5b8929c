#pragma once
#include <QString>

namespace grid {
struct Definition;
}

// Reading from a distant server, as from the secondary server of another store: the relay's own
// cost, and the grid against libpq streaming the rows over a link with 10 ms round trips,
// outside a transaction and inside one the program holds open.
namespace linkbench {

// `address`: the PostgreSQL address of the benchmark's schema, whose goods table holds `rows`
// rows read by `goods`. Registers nothing when the server is not reached through a socket file.
void registerBenchmarks(const QString& address, const grid::Definition& goods, int rows, int rounds);
// The figures of the benchmarks that ran.
void printSummary();
// Ends the connections and the relays, before the schema is dropped.
void finish();

}  // namespace linkbench
