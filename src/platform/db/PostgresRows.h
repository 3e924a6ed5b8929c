#pragma once
#include "platform/db/EngineRows.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <libpq-fe.h>
#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace db {

// Reads the rows of a statement's results, as libpq hands them over one row at a time, into a
// sink. The first rows are read as they come. A read that goes on past them is one of many rows:
// from then on each row's values are copied out of libpq's result, which goes back at once, and
// the copies are read into the sink on a thread of its own, in batches, so that libpq receives and
// parses the next rows while the sink stores these, instead of one after the other. Copying keeps
// the results from waiting: libpq makes one for each row, and a result freed at once is the
// memory of the next one. With every batch waiting for the sink, the reading waits, so that a
// sink slower than the server holds the server back as before.
class PostgresRows {
public:
    // `utf8`: the server's texts are well-formed UTF-8.
    PostgresRows(RowSink& sink, bool utf8) : sink_(sink), utf8_(utf8) {}
    PostgresRows(const PostgresRows&) = delete;
    PostgresRows& operator=(const PostgresRows&) = delete;
    ~PostgresRows() { stop(); }

    // Reads the rows of the result, or copies them to be read, and clears it.
    void add(PGresult* r);
    // Waits until every row taken is in the sink, and passes on what the sink threw.
    void finish();

private:
    // Values of rows copied out of their results, each text with the NUL after it.
    struct Batch {
        // A row's values come in one message of the server, which is less than 1 GB: a batch,
        // handed over once it passes kBatchBytes, stays well within 32-bit offsets.
        struct Value {
            std::uint32_t start;
            std::int32_t length;  // -1: null
        };
        std::string bytes;  // cleared for the next rows, its room kept
        std::vector<Value> values;
        int rows = 0;

        void clear() {
            bytes.clear();
            values.clear();
            rows = 0;
        }
    };

    bool worker();
    void readResult(const PGresult* r, int n, int columns);
    void readBatch(const Batch& b);
    void toSink(int columns);
    void copy(const PGresult* r, int n, int columns);
    std::unique_ptr<Batch> emptyBatch();
    void handOver();
    void work();
    void stop();

    RowSink& sink_;
    const bool utf8_;
    long long added_ = 0;
    std::vector<Field::Kind> kinds_;
    // Used by the thread reading into the sink, once there is one.
    std::vector<Field> fields_;
    std::vector<unsigned char*> scratch_;
    std::exception_ptr failure_;
    bool noThread_ = false;
    // The batches: the one being filled, those waiting for the sink and those it is done with.
    std::size_t made_ = 0;
    std::unique_ptr<Batch> filling_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<std::unique_ptr<Batch>> waiting_;
    std::vector<std::unique_ptr<Batch>> done_;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace db
