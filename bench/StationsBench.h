#pragma once
#include <QString>

// Several stations saving the staff table at once, each a process of its own with its own
// connection, through the staff sheet's grid definition; a trigger records every committed
// change, so that a save over a value its station never read (a lost update) is counted from
// what the database holds.
namespace stationsbench {

// When this process was started as one of the stations, runs it and returns true with the
// process's exit code; otherwise returns false and does nothing.
bool runStation(int argc, char** argv, int& exitCode);
// The measurements on SQLite, and on the PostgreSQL server when one is named.
void registerBenchmarks(const QString& postgresServer);
// One line for each measurement run.
void printSummary();

}  // namespace stationsbench
