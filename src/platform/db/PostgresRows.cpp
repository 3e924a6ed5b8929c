// PostgreSQL's text results read into the values the grid stores: each value is converted as the
// Qt driver converts it, without making a QVariant of it.
#include "platform/db/PostgresRows.h"

#include "platform/text/Number.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>

namespace db {
namespace {

// PostgreSQL's text forms by the column's type: the driver's classes of types.
Field::Kind kindOf(Oid type) {
    switch (type) {
    case 16: return Field::Bool;
    case 20:
    case 21:
    case 23: return Field::Whole;
    case 700:
    case 701:
    case 1700: return Field::Real;
    case 17: return Field::Bytes;
    case 1082: return Field::Date;
    case 1083:
    case 1266: return Field::Time;
    case 1114:
    case 1184: return Field::DateTime;
    default: return Field::Text;
    }
}

unsigned digitOf(char c) {
    return unsigned(static_cast<unsigned char>(c)) - unsigned('0');
}

// The digits from p on appended to n, and where they end: wrapped beyond 19 digits, which the
// callers do not take.
std::uint64_t readDigits(const char*& p, std::uint64_t n = 0) {
    for (unsigned d; (d = digitOf(*p)) < 10; ++p)
        n = n * 10 + d;
    return n;
}

// A whole number's text, as std::from_chars reads it: the forms of up to 18 digits the server
// writes are read here, any other by from_chars. `v` ends with a NUL, as libpq ends every value.
bool readWhole(const char* v, std::int64_t& out) {
    const bool negative = *v == '-';
    const char* p = v + negative;
    const std::uint64_t n = readDigits(p);
    const std::ptrdiff_t count = p - v - negative;
    if (*p == '\0' && count > 0 && count <= 18) {
        out = negative ? -std::int64_t(n) : std::int64_t(n);
        return true;
    }
    return std::from_chars(v, v + std::strlen(v), out).ec == std::errc();
}

// A number's text, as std::from_chars reads it. Up to 15 digits with at most 22 after the point
// (the numeric and decimal columns of the schema) the value is the digits as a whole number
// divided by a power of ten: both are exact doubles and the division rounds once, to the double
// nearest the decimal value, which is what from_chars returns. Other forms go to from_chars.
bool readReal(const char* v, double& out) {
    const bool negative = *v == '-';
    const char* p = v + negative;
    std::uint64_t n = readDigits(p);
    const std::ptrdiff_t whole = p - v - negative;
    std::ptrdiff_t fraction = 0;
    bool point = false;
    if (*p == '.' && whole > 0) {
        const char* const first = ++p;
        n = readDigits(p, n);
        fraction = p - first;
        point = true;
    }
    if (*p == '\0' && whole > 0 && whole + fraction <= 15 && (!point || fraction > 0)) {
        const double x = double(n) / text::powerOfTen(int(fraction));
        out = negative ? -x : x;
        return true;
    }
    return std::from_chars(v, v + std::strlen(v), out).ec == std::errc();
}

// Reads a value of a row into a field; bytes are unescaped into `scratch`. `v` is the value's
// text, ended by a NUL as libpq ends every value; `isNull()` and `length()` tell what libpq does
// of it. The server writes no empty text for a number or a time, so only an empty value is asked
// whether it is null; and a number's text is read to its end without asking its length. `utf8`:
// the server's texts are well-formed UTF-8.
template <typename IsNull, typename Length>
void readValue(const char* v, const IsNull& isNull, const Length& length, Field::Kind kind, bool utf8, Field& f,
               std::vector<unsigned char*>& scratch) {
    if (*v == '\0' && isNull()) {
        f.kind = Field::Null;
        return;
    }
    f.kind = kind;
    f.text = v;
    switch (kind) {
    case Field::Whole:
        if (!readWhole(v, f.whole))
            break;
        return;
    case Field::Real:
        if (!readReal(v, f.real))
            break;
        return;
    case Field::Bool: f.whole = v[0] == 't'; break;
    case Field::Bytes: {
        std::size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &size);
        scratch.push_back(bytes);
        f.text = reinterpret_cast<const char*>(bytes);
        f.size = std::uint32_t(size);
        return;
    }
    default: break;
    }
    // A text, or a number the reading did not take, which goes on as its text.
    if (kind == Field::Whole || kind == Field::Real)
        f.kind = Field::Text;
    f.wellFormed = utf8;
    f.size = std::uint32_t(length());
}

constexpr long long kFirstRows = 1024;
constexpr int kBatchRows = 256;
constexpr std::size_t kBatchBytes = std::size_t(256) << 10;
constexpr std::size_t kBatches = 3;

}  // namespace

void PostgresRows::add(PGresult* r) {
    const std::unique_ptr<PGresult, void (*)(PGresult*)> owned(r, PQclear);
    const int n = PQntuples(r), columns = PQnfields(r);
    if (kinds_.empty()) {
        for (int i = 0; i < columns; ++i)
            kinds_.push_back(kindOf(PQftype(r, i)));
        fields_.resize(std::size_t(columns > 0 ? columns : 1));
    }
    if (added_ < kFirstRows || !worker()) {
        added_ += n;
        readResult(r, n, columns);
    } else {
        copy(r, n, columns);
    }
}

void PostgresRows::finish() {
    stop();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

// Whether the thread that reads into the sink runs, started when it is first wanted. Without one
// (the system refused it) the rows are read as they come.
bool PostgresRows::worker() {
    if (!thread_.joinable() && !noThread_) {
        try {
            thread_ = std::thread([this] { work(); });
        } catch (const std::system_error&) {
            noThread_ = true;
        }
    }
    return thread_.joinable();
}

void PostgresRows::readResult(const PGresult* r, int n, int columns) {
    for (int row = 0; row < n; ++row) {
        for (int i = 0; i < columns; ++i)
            readValue(
                PQgetvalue(r, row, i), [&] { return PQgetisnull(r, row, i); }, [&] { return PQgetlength(r, row, i); }, kinds_[i], utf8_,
                fields_[i], scratch_);
        toSink(columns);
    }
}

void PostgresRows::readBatch(const Batch& b) {
    const int columns = int(kinds_.size());
    const Batch::Value* value = b.values.data();
    for (int row = 0; row < b.rows; ++row) {
        for (int i = 0; i < columns; ++i, ++value)
            readValue(
                b.bytes.data() + value->start, [value] { return value->length < 0; }, [value] { return value->length; }, kinds_[i], utf8_,
                fields_[i], scratch_);
        toSink(columns);
    }
}

void PostgresRows::toSink(int columns) {
    sink_.row(fields_.data(), columns);
    for (unsigned char* b : scratch_)
        PQfreemem(b);
    scratch_.clear();
}

void PostgresRows::copy(const PGresult* r, int n, int columns) {
    if (n == 0)
        return;
    if (!filling_)
        filling_ = emptyBatch();
    Batch& b = *filling_;
    for (int row = 0; row < n; ++row) {
        for (int i = 0; i < columns; ++i) {
            const int length = PQgetlength(r, row, i);
            b.values.push_back({std::uint32_t(b.bytes.size()), length == 0 && PQgetisnull(r, row, i) ? -1 : length});
            b.bytes.append(PQgetvalue(r, row, i), std::size_t(length) + 1);
        }
    }
    b.rows += n;
    if (b.rows >= kBatchRows || b.bytes.size() >= kBatchBytes)
        handOver();
}

// A batch to fill: a new one while there are fewer than kBatches, else one the sink is done with.
std::unique_ptr<PostgresRows::Batch> PostgresRows::emptyBatch() {
    if (made_ < kBatches) {
        ++made_;
        return std::make_unique<Batch>();
    }
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return !done_.empty(); });
    std::unique_ptr<Batch> b = std::move(done_.back());
    done_.pop_back();
    return b;
}

void PostgresRows::handOver() {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(filling_));
    ready_.notify_one();
}

// The thread reading into the sink. Once the sink has thrown, the rows after are dropped, and
// what it threw goes to finish().
void PostgresRows::work() {
    for (;;) {
        std::unique_ptr<Batch> b;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return !waiting_.empty() || ended_; });
            if (waiting_.empty())
                return;
            b = std::move(waiting_.front());
            waiting_.pop_front();
        }
        if (!failure_) {
            try {
                readBatch(*b);
            } catch (...) {
                failure_ = std::current_exception();
            }
        }
        b->clear();
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(b));
        room_.notify_one();
    }
}

void PostgresRows::stop() {
    if (!thread_.joinable())
        return;
    if (filling_ && filling_->rows > 0)
        handOver();
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    ready_.notify_one();
    thread_.join();
}

}  // namespace db
