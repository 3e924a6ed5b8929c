/*
 * Three ways of reading a SELECT through libpq, each passing every value to readAll so its cost
 * counts, and each returning the row count or -1. command runs a statement that returns no rows.
 */
#include "RawPostgres.h"

#include <benchmark/benchmark.h>

namespace rawpg {
namespace {

void readAll(const PGresult* r) {
    const int rows = PQntuples(r), n = PQnfields(r);
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < n; ++c) {
            // DoNotOptimize keeps the compiler from dropping these reads, so each value's text is
            // really fetched.
            benchmark::DoNotOptimize(PQgetvalue(r, row, c));
            benchmark::DoNotOptimize(PQgetlength(r, row, c));
        }
    }
}

bool command(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
}

}  // namespace

long long wholeResult(PGconn* c, const QByteArray& sql) {
    PGresult* r = PQexec(c, sql.constData());
    long long rows = -1;
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        readAll(r);
        rows = PQntuples(r);
    }
    PQclear(r);
    return rows;
}

long long singleRows(PGconn* c, const QByteArray& sql) {
    if (!PQsendQuery(c, sql.constData()) || !PQsetSingleRowMode(c))
        return -1;
    long long rows = 0;
    bool ok = true;
    // Loops until PQgetResult gives null, so the connection is free for the next query even after
    // an error result.
    while (PGresult* r = PQgetResult(c)) {
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
            readAll(r);
            rows += PQntuples(r);
        } else {
            ok = false;
        }
        PQclear(r);
    }
    return ok ? rows : -1;
}

long long cursor(PGconn* c, const QByteArray& sql) {
    if (!command(c, "begin") || !command(c, ("declare bench_rows no scroll cursor for " + sql).constData())) {
        command(c, "rollback");
        return -1;
    }
    const char* fetch = "fetch forward 2000 from bench_rows";
    long long rows = 0;
    bool ok = true, more = PQsendQuery(c, fetch);
    while (more) {
        PGresult* r = PQgetResult(c);
        while (PGresult* rest = PQgetResult(c))
            PQclear(rest);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            ok = false;
            PQclear(r);
            break;
        }
        const int n = PQntuples(r);
        // A short batch is the last: 4500 rows come as 2000, 2000, 500. The next fetch is sent
        // before this batch is read, so the server works while the client reads.
        more = n == 2000 && PQsendQuery(c, fetch);
        readAll(r);
        rows += n;
        PQclear(r);
    }
    // Closes and commits in one round trip.
    command(c, ok ? "close bench_rows; commit" : "rollback");
    return ok ? rows : -1;
}

}  // namespace rawpg
