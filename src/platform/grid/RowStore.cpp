/*
 * Holds a grid's rows column by column, with each slot's value in block arrays chosen by the
 * column's type: 32-bit, 64-bit or double numbers, or UTF-8 text in an arena with a start and a
 * length per slot. Each slot also has a null bit, and all blocks come from the shared memory_.
 * Slots are added with addSlot(), values come in through set(), convertFromEngine() and
 * convertFromDb(), and they go out as a QVariant or as plain text. A 32-bit column widens to 64
 * bits on the first value that does not fit. extent() marks the fill and memory, and truncate()
 * returns the store to such a mark.
 */
#include "platform/grid/RowStore.h"

#include "platform/text/Cp936.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace grid {
namespace {

// Date-times are packed as Julian day times this many milliseconds plus the time of day.
constexpr std::int64_t kMsPerDay = 86400000;

// Julian day 2 at 00:00:01 packs as 2 * 86400000 + 1000 = 172801000.
std::int64_t packDateTime(const QDateTime& t) {
    return t.date().toJulianDay() * kMsPerDay + t.time().msecsSinceStartOfDay();
}

// The division rounds toward zero, so a negative remainder is moved into the previous day: -1
// gives day -1 with 86399999 ms, not day 0 with -1 ms.
QDateTime unpackDateTime(std::int64_t v) {
    std::int64_t day = v / kMsPerDay;
    std::int64_t ms = v % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

}  // namespace

// Int16 and Int32 share 32-bit storage, and Decimal is kept as a double; a kind missing from the
// switch is kept as text.
RowStore::Storage RowStore::storageOf(const ColumnType& t) {
    switch (t.kind()) {
    case ColumnType::Int16:
    case ColumnType::Int32: return Storage::I32;
    case ColumnType::Int64: return Storage::I64;
    case ColumnType::Decimal:
    case ColumnType::Real: return Storage::F64;
    case ColumnType::Text: return Storage::Text;
    case ColumnType::Date: return Storage::Date;
    case ColumnType::DateTime: return Storage::DateTime;
    case ColumnType::Time: return Storage::Time;
    }
    return Storage::Text;
}

// The types are set before recycle(), because recycle() derives each column's storage from its
// type.
void RowStore::setTypes(const QList<ColumnType>& types) {
    columns_.clear();
    memory_.release();
    columns_.resize(types.size());
    for (int i = 0; i < types.size(); ++i)
        columns_[i].type = types[i];
    recycle();
}

// Unlike recycle() alone, this also releases memory_ after emptying the columns.
void RowStore::clear() {
    recycle();
    memory_.release();
}

// Storage is reset from the type, so a column widened to 64 bits returns to 32-bit storage here.
// Every block list, text arena and key cache is emptied, and the counters return to zero.
void RowStore::recycle() {
    for (Col& c : columns_) {
        c.storage = storageOf(c.type);
        c.i32.clear();
        c.i64.clear();
        c.f64.clear();
        c.starts.clear();
        c.lengths.clear();
        c.nulls.clear();
        c.arena.clear();
        c.keys.bytes.clear();
        c.keys.spans.clear();
        c.keys.live = 0;
    }
    memory_.recycle();
    slots_ = 0;
    allocated_ = 0;
    widened_ = 0;
}

// No value is copied; only the block lists and the memory they point into change owner, so they
// must always move together.
void RowStore::swap(RowStore& other) noexcept {
    // The values stay where they are: the columns point into the memory that goes with them.
    memory_.swap(other.memory_);
    columns_.swap(other.columns_);
    std::swap(slots_, other.slots_);
    std::swap(widened_, other.widened_);
    std::swap(allocated_, other.allocated_);
}

// Each pass adds one block to every column's arrays and raises allocated_ by one block's worth of
// slots, until capacity is reached. A text column needs both a starts and a lengths block.
void RowStore::grow(std::uint32_t capacity) {
    while (allocated_ < capacity) {
        for (Col& c : columns_) {
            switch (c.storage) {
            case Storage::I32:
            case Storage::Date:
            case Storage::Time: c.i32.addBlock(memory_, 0); break;
            case Storage::I64:
            case Storage::DateTime: c.i64.addBlock(memory_, 0); break;
            case Storage::F64: c.f64.addBlock(memory_, 0); break;
            case Storage::Text:
                c.starts.addBlock(memory_, 0);
                c.lengths.addBlock(memory_, 0);
                break;
            }
            // A new slot is null.
            c.nulls.addBlock(memory_, ~std::uint64_t(0));
        }
        allocated_ += Blocks<int>::kSize;
    }
}

void RowStore::reserve(std::uint32_t count) {
    grow(count);
}

// When every allocated slot is filled, one more block is added. The new slot is already null,
// because blocks and truncate() leave slots past the fill null.
std::uint32_t RowStore::addSlot() {
    if (slots_ == allocated_)
        grow(allocated_ + 1);
    return slots_++;
}

// The null bits sit 64 to a word: slot 70 is bit 6 of word 1.
bool RowStore::isNull(std::uint32_t slot, int column) const {
    const Col& c = columns_[column];
    return (c.nulls[slot >> 6] >> (slot & 63)) & 1;
}

// Wide blocks are added to cover every allocated slot, not only the filled ones, and each old
// 32-bit value is copied over before the narrow blocks are cleared. widened_ counts this so that
// truncate() can tell that memory was taken after its mark.
void RowStore::widen(Col& c) {
    for (std::uint32_t s = 0; s < allocated_; s += Blocks<int>::kSize)
        c.i64.addBlock(memory_, 0);
    for (std::uint32_t s = 0; s < allocated_; ++s)
        c.i64[s] = c.i32[s];
    c.i32.clear();
    c.storage = Storage::I64;
    ++widened_;
}

// Texts are written contiguously only within one run of blocks, so end_ jumps to the start of the
// new run. For example, with 40 blocks held, a short text takes a run of 10 blocks; a text longer
// than that takes as many blocks as it needs.
void RowStore::Arena::addBlocks(StoreMemory& memory, std::size_t n) {
    // The rest of the last run stays unused: runs grow with the texts held, up to 16 blocks, so
    // that little is left over whether the texts are few, many or long.
    const std::size_t held = limit_ / kBlock;
    const std::size_t count = std::max((n + kBlock - 1) / kBlock, std::clamp<std::size_t>(held / 4, 1, 16));
    char* const run = static_cast<char*>(memory.take(count * kBlock));
    for (std::size_t i = 0; i < count; ++i)
        blocks_.push_back(run + i * kBlock);
    end_ = limit_;
    limit_ += count * kBlock;
}

// A mark that lies beyond the present end or block count is ignored.
void RowStore::Arena::rewind(const TextsMark& m) {
    if (m.end > end_ || m.blocks > blocks_.size())
        return;
    blocks_.resize(m.blocks);
    end_ = m.end;
    limit_ = m.limit;
}

// The slot's start points past any length prefix. A text of kLongText bytes or more stores
// kLongText as its length and keeps its real length in the kLengthBytes just before the start.
void RowStore::keepText(Col& c, std::uint32_t slot, std::size_t length, bool prefixed) {
    const std::uint32_t offset = c.arena.end() + std::uint32_t(prefixed ? kLengthBytes : 0);
    if (length >= kLongText) {
        const std::uint32_t n = std::uint32_t(length);
        std::memcpy(c.arena.at(offset) - kLengthBytes, &n, kLengthBytes);
    }
    c.starts[slot] = offset;
    c.lengths[slot] = std::uint16_t(std::min<std::size_t>(length, kLongText));
    c.arena.use(length + (prefixed ? kLengthBytes : 0));
}

// The arena first checks whether three bytes per UTF-16 unit fit, which is enough for any text;
// only when it does not are the exact bytes counted.
void RowStore::putText(Col& c, std::uint32_t slot, QStringView text) {
    // Encoded by hand: most texts are short and plain, and this runs for every text a retrieval reads.
    if (text.isEmpty()) {
        setEmpty(c, slot);
        return;
    }
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    std::size_t most = std::size_t(n) * 3;
    if (!c.arena.fits(roomFor(most))) {
        // Exactly what it takes where the most it could take does not fit: a long text must
        // not leave new blocks two thirds empty.
        most = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = in[i];
            const bool pair = QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]);
            // A valid surrogate pair counts as 4 bytes. A lone surrogate counts 3, because it is
            // written as U+FFFD.
            most += u < 0x80 ? 1 : u < 0x800 ? 2 : pair ? 4 : 3;
            i += pair;
        }
    }
    const bool prefixed = most >= kLongText;
    // The prefix is reserved from the estimate `most`, before the real length is known.
    char* const begin = c.arena.room(memory_, roomFor(most)) + (prefixed ? kLengthBytes : 0);
    char* out = begin;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = in[i];
        if (u < 0x80) {
            *out++ = char(u);
            continue;
        }
        if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
            continue;
        }
        // Only a high surrogate followed by a low one makes a 4-byte sequence. Any other surrogate
        // is replaced by U+FFFD in the three-byte branch.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            u = QChar::surrogateToUcs4(char16_t(u), in[++i]);
            *out++ = char(0xF0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3F));
        } else {
            if (QChar::isSurrogate(u))
                u = 0xFFFD;
            *out++ = char(0xE0 | (u >> 12));
        }
        *out++ = char(0x80 | ((u >> 6) & 0x3F));
        *out++ = char(0x80 | (u & 0x3F));
    }
    keepText(c, slot, std::size_t(out - begin), prefixed);
}

// Text already known to be UTF-8 is copied into the arena as it is, with no trip through QString.
void RowStore::putBytes(Col& c, std::uint32_t slot, const char* utf8, std::size_t size, bool wellFormed) {
    if (size == 0) {
        setEmpty(c, slot);
        return;
    }
    // Bytes that are not UTF-8 (a PostgreSQL server that keeps whatever bytes it is given) are
    // read as the driver reads them; SQLite's texts come checked, as its driver reads them.
    if (!wellFormed && !QByteArrayView(utf8, qsizetype(size)).isValidUtf8()) {
        // QString::fromUtf8 replaces invalid sequences, so the stored bytes are always UTF-8.
        putText(c, slot, QString::fromUtf8(utf8, qsizetype(size)));
        return;
    }
    const bool prefixed = size >= kLongText;
    std::memcpy(c.arena.room(memory_, roomFor(size)) + (prefixed ? kLengthBytes : 0), utf8, size);
    keepText(c, slot, size, prefixed);
}

namespace {

// A value as the Qt drivers hand it over, for the pairs of value and column that are rare.
QVariant driverValue(const db::Field& f) {
    // Used only as the fallback of convertFromEngine(); a null field gives an invalid QVariant,
    // which the caller takes as a null value.
    const std::string_view bytes(f.text ? f.text : "", f.size);
    switch (f.kind) {
    case db::Field::Null: return {};
    case db::Field::Whole: return qlonglong(f.whole);
    case db::Field::Real: return f.real;
    case db::Field::Bool: return f.whole != 0;
    case db::Field::Text: return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    case db::Field::Bytes: return QByteArray(bytes.data(), qsizetype(bytes.size()));
    case db::Field::Date: return parseDate(bytes);
    case db::Field::Time: {
        const int ms = parseServerTime(bytes);
        return ms >= 0 ? QTime::fromMSecsSinceStartOfDay(ms) : QTime();
    }
    case db::Field::DateTime: {
        QDate d;
        int ms = 0;
        return parseServerDateTime(bytes, d, ms) ? QDateTime(d, QTime::fromMSecsSinceStartOfDay(ms)) : QDateTime();
    }
    }
    return {};
}

// A date, date-time or time text for a column of one of them: the server's own forms of its
// time and timestamp columns as the driver reads them, texts as the program reads them.
bool readTemporal(const db::Field& f, bool date, bool time, QDate& d, int& ms) {
    // `date` and `time` tell what the column needs. A date column (true, false) reads a plain text
    // with parseDate, a time column (false, true) reads a server time or parseTime, and a
    // date-time column (true, true) reads with parseDateTime. A server date-time field is always
    // read with parseServerDateTime.
    const std::string_view bytes(f.text ? f.text : "", f.size);
    if (f.kind == db::Field::DateTime)
        return parseServerDateTime(bytes, d, ms);
    if (f.kind == db::Field::Time && !date)
        return (ms = parseServerTime(bytes)) >= 0;
    if (!time)
        return (d = parseDate(bytes)).isValid();
    if (date)
        return parseDateTime(bytes, d, ms);
    return (ms = parseTime(bytes)) >= 0;
}

bool isTextual(db::Field::Kind k) {
    return k == db::Field::Text || k == db::Field::Date || k == db::Field::Time || k == db::Field::DateTime;
}

}  // namespace

// Turns the most common field kinds straight into the slot without a QVariant. A true result means
// the value was taken or deliberately left alone; false means the text could not be read for this
// column. Any other pairing goes through driverValue() and convertFromDb().
bool RowStore::convertFromEngine(Col& c, std::uint32_t slot, int column, const db::Field& f) {
    const std::string_view bytes(f.text ? f.text : "", f.size);
    switch (c.storage) {
    case Storage::I32:
    case Storage::I64:
        if (f.kind == db::Field::Whole) {
            setWhole(c, slot, f.whole);
            return true;
        }
        break;
    case Storage::F64:
        if (f.kind == db::Field::Whole) {
            setNull(c, slot, false);
            c.f64[slot] = double(f.whole);
            return true;
        }
        break;
    case Storage::Text:
        // Whole numbers in a text column are written with to_chars into a buffer large enough for
        // any 64-bit value, and they are marked well-formed because they are plain ASCII.
        if (f.kind == db::Field::Whole) {
            char buf[24];
            const auto end = std::to_chars(buf, buf + sizeof buf, f.whole).ptr;
            setNull(c, slot, false);
            putBytes(c, slot, buf, std::size_t(end - buf), true);
            return true;
        }
        break;
    case Storage::Date:
    case Storage::DateTime:
    case Storage::Time:
        if (isTextual(f.kind)) {
            QDate d;
            int ms = 0;
            if (readTemporal(f, c.storage != Storage::Time, c.storage != Storage::Date, d, ms)) {
                setNull(c, slot, false);
                if (c.storage == Storage::Date)
                    c.i32[slot] = std::int32_t(d.toJulianDay());
                else if (c.storage == Storage::DateTime)
                    c.i64[slot] = d.toJulianDay() * kMsPerDay + ms;
                else
                    c.i32[slot] = ms;
                return true;
            }
            // A blank text is no date; one of the server's own forms it cannot be read is null.
            std::size_t i = 0;
            while (i < bytes.size() && (bytes[i] == ' ' || (bytes[i] >= '\t' && bytes[i] <= '\r')))
                ++i;
            // A blank text, or a server form that cannot be read, returns true without writing the
            // slot; a non-blank plain text that does not parse returns false.
            return i == bytes.size() || f.kind != db::Field::Text;
        }
        break;
    }
    const QVariant v = driverValue(f);
    if (v.isNull())
        return true;
    return convertFromDb(c, slot, column, v);
}

// An empty slot gives "" rather than a null QString, so it is not written back as NULL.
QString RowStore::text(const Col& c, std::uint32_t slot) const {
    const Span s = span(c, slot);
    // An empty text is not a null one, which drivers would write as NULL.
    return s.length ? QString::fromUtf8(c.arena.at(s.offset), qsizetype(s.length)) : QStringLiteral("");
}

// A value outside the int32 range widens the whole column first: 3000000000 in an Int32 column
// moves every slot to 64 bits before it is stored.
void RowStore::setWhole(Col& c, std::uint32_t slot, qlonglong n) {
    setNull(c, slot, false);
    if (c.storage == Storage::I32) {
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
            c.i32[slot] = std::int32_t(n);
            return;
        }
        widen(c);
    }
    c.i64[slot] = n;
}

// A null stores zero or an empty text, so a slot never keeps the bytes of an old value behind a
// set null bit.
void RowStore::set(std::uint32_t slot, int column, const QVariant& v) {
    Col& c = columns_[column];
    c.keys.stale(slot);
    const bool null = !v.isValid() || v.isNull();
    setNull(c, slot, null);
    switch (c.storage) {
    case Storage::I32:
        if (!null)
            setWhole(c, slot, v.toLongLong());
        else
            c.i32[slot] = 0;
        break;
    case Storage::I64: c.i64[slot] = null ? 0 : v.toLongLong(); break;
    case Storage::F64: c.f64[slot] = null ? 0 : v.toDouble(); break;
    case Storage::Text:
        if (null)
            setEmpty(c, slot);
        else
            putText(c, slot, v.toString());
        break;
    case Storage::Date: c.i32[slot] = null ? 0 : std::int32_t(v.toDate().toJulianDay()); break;
    case Storage::DateTime: c.i64[slot] = null ? 0 : packDateTime(v.toDateTime()); break;
    case Storage::Time: c.i32[slot] = null ? 0 : v.toTime().msecsSinceStartOfDay(); break;
    }
}

// Common variant types are read straight from the variant's storage without conversion. A text
// column accepts every value, using the column type's text form for anything that is not already a
// QString.
bool RowStore::convertFromDb(Col& c, std::uint32_t slot, int column, const QVariant& v) {
    const int id = v.typeId();
    const void* data = v.constData();
    switch (c.storage) {
    case Storage::I32:
    case Storage::I64:
        switch (id) {
        case QMetaType::LongLong: setWhole(c, slot, *static_cast<const qlonglong*>(data)); return true;
        case QMetaType::Int: setWhole(c, slot, *static_cast<const int*>(data)); return true;
        case QMetaType::ULongLong:
        case QMetaType::UInt: setWhole(c, slot, v.toLongLong()); return true;
        }
        break;
    case Storage::F64:
        if (id == QMetaType::Double || id == QMetaType::LongLong || id == QMetaType::Int) {
            setNull(c, slot, false);
            c.f64[slot] = id == QMetaType::Double     ? *static_cast<const double*>(data)
                          : id == QMetaType::LongLong ? double(*static_cast<const qlonglong*>(data))
                                                      : *static_cast<const int*>(data);
            return true;
        }
        break;
    case Storage::Text:
        setNull(c, slot, false);
        if (id == QMetaType::QString)
            putText(c, slot, *static_cast<const QString*>(data));
        else
            putText(c, slot, c.type.toText(v));
        return true;
    case Storage::Date:
    case Storage::DateTime:
    case Storage::Time:
        if (id == QMetaType::QString) {
            const QString& s = *static_cast<const QString*>(data);
            if (c.storage == Storage::Date) {
                const QDate d = parseDate(s);
                if (d.isValid()) {
                    set(slot, column, d);
                    return true;
                }
            } else if (c.storage == Storage::DateTime) {
                QDate d;
                int ms = 0;
                if (parseDateTime(s, d, ms)) {
                    setNull(c, slot, false);
                    c.i64[slot] = d.toJulianDay() * kMsPerDay + ms;
                    return true;
                }
            } else {
                const QTime t = parseTime(s);
                if (t.isValid()) {
                    set(slot, column, t);
                    return true;
                }
            }
            // A blank string in a temporal column is accepted but written nowhere; any other
            // unreadable string is refused.
            if (s.trimmed().isEmpty())
                return true;
            return false;
        }
        if (id == QMetaType::QDateTime && c.storage == Storage::DateTime) {
            setNull(c, slot, false);
            c.i64[slot] = packDateTime(*static_cast<const QDateTime*>(data));
            return true;
        }
        break;
    }
    // Otherwise, the column type converts the value; if it refuses, a whole number for 32-bit
    // storage is still taken through setWhole(), widening the column when needed.
    QVariant typed;
    if (!c.type.fromValue(v, typed)) {
        // A whole number beyond 32 bits from the server is kept, not cut.
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (ok && c.storage == Storage::I32) {
            setWhole(c, slot, n);
            return true;
        }
        return false;
    }
    set(slot, column, typed);
    return true;
}

// A column widened from a 32-bit type still hands back an int while the value fits, so its readers
// see the same type as before widening.
QVariant RowStore::value(std::uint32_t slot, int column) const {
    const Col& c = columns_[column];
    if ((c.nulls[slot >> 6] >> (slot & 63)) & 1)
        return {};
    switch (c.storage) {
    case Storage::I32:
        if (c.type.kind() == ColumnType::Int64)
            return qlonglong(c.i32[slot]);
        return int(c.i32[slot]);
    case Storage::I64:
        if (c.type.kind() != ColumnType::Int64 && c.i64[slot] >= std::numeric_limits<int>::min() &&
            c.i64[slot] <= std::numeric_limits<int>::max())
            return int(c.i64[slot]);
        return qlonglong(c.i64[slot]);
    case Storage::F64: return c.f64[slot];
    case Storage::Text: return text(c, slot);
    case Storage::Date: return QDate::fromJulianDay(c.i32[slot]);
    case Storage::DateTime: return unpackDateTime(c.i64[slot]);
    case Storage::Time: return QTime::fromMSecsSinceStartOfDay(c.i32[slot]);
    }
    return {};
}

void RowStore::set(std::uint32_t slot, int column, const TextValue& v) {
    Col& c = columns_[column];
    c.keys.stale(slot);
    setNull(c, slot, v.null);
    if (v.null)
        return;
    switch (c.storage) {
    case Storage::I32:
    case Storage::I64: setWhole(c, slot, v.whole); break;
    case Storage::F64: c.f64[slot] = v.number; break;
    case Storage::Text: putText(c, slot, v.text); break;
    case Storage::Date: c.i32[slot] = std::int32_t(v.date.toJulianDay()); break;
    case Storage::DateTime: c.i64[slot] = v.date.toJulianDay() * kMsPerDay + v.msecs; break;
    case Storage::Time: c.i32[slot] = v.msecs; break;
    }
}

// The caller's buffer must hold kPlainTextRoom bytes. The result is the end of the written text,
// or nullptr for a text column, whose bytes are read from the arena instead.
const char* RowStore::putPlain(char* p, std::uint32_t slot, const Col& c, bool decimalPlaces) const {
    switch (c.storage) {
    case Storage::I32: return std::to_chars(p, p + kPlainTextRoom, c.i32[slot]).ptr;
    case Storage::I64: return std::to_chars(p, p + kPlainTextRoom, c.i64[slot]).ptr;
    case Storage::F64:
        if (decimalPlaces && c.type.kind() == ColumnType::Decimal)
            return putDecimalText(p, c.f64[slot], c.type.scale());
        return putNumberText(p, c.f64[slot]);
    case Storage::Date: return putDateText(p, QDate::fromJulianDay(c.i32[slot]));
    case Storage::DateTime: {
        std::int64_t day = c.i64[slot] / kMsPerDay, ms = c.i64[slot] % kMsPerDay;
        if (ms < 0) {
            ms += kMsPerDay;
            --day;
        }
        return putDateTimeText(p, QDate::fromJulianDay(day), int(ms));
    }
    case Storage::Time: return putTimeText(p, c.i32[slot]);
    case Storage::Text: break;
    }
    return nullptr;
}

// putPlain writes only single-byte characters, so the buffer is read as Latin-1.
QString RowStore::plainText(std::uint32_t slot, int column) const {
    const Col& c = columns_[column];
    if ((c.nulls[slot >> 6] >> (slot & 63)) & 1)
        return {};
    if (c.storage == Storage::Text)
        return text(c, slot);
    char buf[kPlainTextRoom];
    if (const char* end = putPlain(buf, slot, c))
        return QString::fromLatin1(buf, end - buf);
    return ColumnType().toText(value(slot, column));
}

// A null slot appends nothing, so in this output it cannot be told apart from an empty text.
void RowStore::appendPlainUtf8(std::string& out, std::uint32_t slot, int column, bool decimalPlaces) const {
    const Col& c = columns_[column];
    if ((c.nulls[slot >> 6] >> (slot & 63)) & 1)
        return;
    if (c.storage == Storage::Text) {
        if (const Span s = span(c, slot); s.length)
            out.append(c.arena.at(s.offset), s.length);
        return;
    }
    char buf[kPlainTextRoom];
    if (const char* end = putPlain(buf, slot, c, decimalPlaces))
        out.append(buf, std::size_t(end - buf));
    else if (decimalPlaces && c.type.kind() == ColumnType::Decimal)
        out.append(QByteArray::number(c.f64[slot], 'f', std::max(c.type.scale(), 0)).toStdString());
    else
        out.append(ColumnType().toText(value(slot, column)).toStdString());
}

// The mark holds the fill, allocation, widen count, memory position and every column's arena
// position, which truncate() needs to restore them all.
RowStore::Extent RowStore::extent() const {
    Extent e;
    e.filled = slots_;
    e.allocated = allocated_;
    e.widened = widened_;
    e.memory = memory_.mark();
    for (const Col& c : columns_)
        e.arenas.push_back(c.arena.mark());
    return e;
}

// A mark that is not below the present fill, or that was taken with a different number of columns,
// is ignored.
void RowStore::truncate(const Extent& e) {
    if (e.filled >= slots_ || e.arenas.size() != columns_.size())
        return;
    // The memory taken since goes back with the blocks that were added in it, unless a column
    // was widened meanwhile: its wide blocks, which it keeps, were taken after the mark.
    const bool giveBack = e.widened == widened_ && e.allocated <= allocated_;
    // With slots_ 300 and e.allocated 256, only slots from e.filled to 256 are reset; the slots
    // above go away with their dropped blocks. Without giving back memory, every slot up to slots_
    // is reset.
    const std::uint32_t kept = giveBack ? std::min(slots_, e.allocated) : slots_;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Col& c = columns_[i];
        // Slots beyond the fill are null, as addSlot() expects them.
        for (std::uint32_t s = e.filled; s < kept; ++s) {
            setNull(c, s, true);
            switch (c.storage) {
            case Storage::I32:
            case Storage::Date:
            case Storage::Time: c.i32[s] = 0; break;
            case Storage::I64:
            case Storage::DateTime: c.i64[s] = 0; break;
            case Storage::F64: c.f64[s] = 0; break;
            case Storage::Text: setEmpty(c, s); break;
            }
        }
        // Rewinding the arena frees the text bytes of the removed slots, and their key entries are
        // marked stale so that no cached key keeps pointing at them.
        c.arena.rewind(e.arenas[i]);
        for (std::uint32_t s = e.filled; s < slots_; ++s)
            c.keys.stale(s);
    }
    slots_ = e.filled;
    if (giveBack) {
        // Every array drops back to the block count the mark had, and memory_ returns to its mark
        // afterward, so that no column still points into the memory that is given back.
        const std::size_t blocks = e.allocated / Blocks<int>::kSize;
        for (Col& c : columns_) {
            c.i32.drop(blocks);
            c.i64.drop(blocks);
            c.f64.drop(blocks);
            c.starts.drop(blocks);
            c.lengths.drop(blocks);
            c.nulls.drop(blocks);
        }
        allocated_ = e.allocated;
        memory_.rewind(e.memory);
    }
}

// The total counts capacities, not used sizes, so it includes reserved but unfilled room.
std::size_t RowStore::memoryBytes() const {
    std::size_t total = sizeof(*this) + columns_.capacity() * sizeof(Col) + memory_.bytes();
    for (const Col& c : columns_)
        total += c.i32.bytes() + c.i64.bytes() + c.f64.bytes() + c.starts.bytes() + c.lengths.bytes() + c.nulls.bytes() + c.arena.bytes() +
                 c.keys.bytes.capacity() + c.keys.spans.capacity() * sizeof(Span);
    return total;
}

}  // namespace grid
