#pragma once
#include <QByteArray>
#include <libpq-fe.h>

// The ways libpq reads a SELECT's rows, each reading every value's text: the least a program
// reading through libpq pays. Each returns the count of rows, -1 when the server refused.
namespace rawpg {

// PQexec: the whole result in the client's memory first, then read.
long long wholeResult(PGconn* c, const QByteArray& sql);
// Single-row mode: a row at a time as the server sends them, in one round trip.
long long singleRows(PGconn* c, const QByteArray& sql);
// A cursor in a transaction of its own, fetched 2000 rows at a time, the next batch asked for
// before this one is read.
long long cursor(PGconn* c, const QByteArray& sql);

struct Way {
    const char* name;
    long long (*read)(PGconn*, const QByteArray&);
};
inline constexpr Way kWays[] = {{"whole result", wholeResult}, {"single-row mode", singleRows}, {"cursor", cursor}};

}  // namespace rawpg
