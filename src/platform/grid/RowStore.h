#pragma once
#include "platform/db/EngineRows.h"
#include "platform/grid/ColumnType.h"
#include "platform/grid/StoreMemory.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace grid {

// Column-wise storage of a grid's rows: whole numbers in 32-bit slots (widened to 64 bits when a
// value needs it), decimals as doubles, dates and times as numbers, texts as UTF-8 in one arena
// per column, nulls as bits. A slot is a row's place in the store; the grid's row order, the
// deleted rows and the statuses live elsewhere and refer to slots, so sorting and deleting never
// move values.
class RowStore {
public:
    RowStore() = default;
    explicit RowStore(const QList<ColumnType>& types) { setTypes(types); }

    void setTypes(const QList<ColumnType>& types);
    int columnCount() const { return int(columns_.size()); }
    std::uint32_t slotCount() const { return slots_; }

    // Drops every slot and gives the memory back.
    void clear();
    // Drops every slot and keeps the memory for the slots added next: a store filled again
    // takes no new pages.
    void recycle();
    // Trades every slot, and the memory holding them, with `other` (of the same types).
    void swap(RowStore& other) noexcept;
    void reserve(std::uint32_t count);
    // A new slot with every value null.
    std::uint32_t addSlot();

    // `value` must already have the column's type (ColumnType::fromValue); null clears.
    void set(std::uint32_t slot, int column, const QVariant& value);
    // A value of a new slot as the engine hands it over, converted on the way in as the database
    // drivers would; false when it does not fit the column (the value is then stored as null).
    bool setFromEngine(std::uint32_t slot, int column, const db::Field& f) {
        // The usual pairs of engine value and column are taken here: this runs for every value a
        // retrieval reads.
        Col& c = columns_[column];
        switch (f.kind) {
        case db::Field::Null: return true;  // a new slot is null already
        case db::Field::Whole:
            if (c.storage == Storage::I32 && f.whole == std::int32_t(f.whole)) {
                setNull(c, slot, false);
                c.i32[slot] = std::int32_t(f.whole);
                return true;
            }
            break;
        case db::Field::Real:
            if (c.storage == Storage::F64) {
                setNull(c, slot, false);
                c.f64[slot] = f.real;
                return true;
            }
            break;
        case db::Field::Text:
            if (c.storage == Storage::Text) {
                setNull(c, slot, false);
                putBytes(c, slot, f.text, f.size, f.wellFormed);
                return true;
            }
            break;
        default: break;
        }
        return convertFromEngine(c, slot, column, f);
    }
    QVariant value(std::uint32_t slot, int column) const;
    bool isNull(std::uint32_t slot, int column) const;
    // A value read from text for the column's type (ColumnType::read).
    void set(std::uint32_t slot, int column, const TextValue& value);
    // ColumnType::toText of the value, without building it.
    QString plainText(std::uint32_t slot, int column) const;
    // The same text in UTF-8 appended to out: an export writes millions of values, most of them
    // without a text of their own this way (and a standard string appends for less). With
    // `decimalPlaces`, a decimal column's value is written with the column's places (putDecimalText).
    void appendPlainUtf8(std::string& out, std::uint32_t slot, int column, bool decimalPlaces = false) const;

    // How far the store is filled, to drop every slot added after it (a failed import); valid
    // while no slot below it took a new text.
    struct TextsMark {
        std::size_t end = 0, limit = 0, blocks = 0;
    };
    struct Extent {
        std::uint32_t filled = 0, allocated = 0;
        unsigned widened = 0;
        StoreMemory::Mark memory;
        std::vector<TextsMark> arenas;
    };
    Extent extent() const;
    void truncate(const Extent& extent);

    // Orders two slots by one column: nulls first, texts by their code page 936 bytes.
    int compare(std::uint32_t a, std::uint32_t b, int column) const;

    // One entry of a sort order: a column, or the values of a computed field by slot.
    struct SortKey {
        int column = -1;
        const std::vector<QVariant>* computed = nullptr;
        bool descending = false;
    };
    // Puts the slots in the order of the keys; slots that compare equal keep their order. The
    // code page 936 keys of the text columns are built once and kept for the next sort.
    void sort(std::vector<std::uint32_t>& order, const std::vector<SortKey>& keys);

    // Bytes held, allocation sizes included.
    std::size_t memoryBytes() const;

private:
    enum class Storage : std::uint8_t { I32, I64, F64, Text, Date, DateTime, Time };
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    // Fixed-size blocks from the store's memory: a growing column never moves the values it
    // holds, and it holds at most one block more than it needs.
    template <typename T, unsigned Shift = 10>
    class Blocks {
    public:
        static constexpr unsigned kShift = Shift;
        static constexpr std::uint32_t kSize = 1u << kShift;
        T& operator[](std::uint32_t i) { return blocks_[i >> kShift][i & (kSize - 1)]; }
        const T& operator[](std::uint32_t i) const { return blocks_[i >> kShift][i & (kSize - 1)]; }
        void addBlock(StoreMemory& memory, T fill) {
            T* block;
            if (fill == T(0)) {
                block = static_cast<T*>(memory.takeZeroed(kSize * sizeof(T)));
            } else {
                block = static_cast<T*>(memory.take(kSize * sizeof(T)));
                std::uninitialized_fill_n(block, kSize, fill);
            }
            blocks_.push_back(block);
        }
        // The blocks are given back with the store's memory.
        void clear() { blocks_.clear(); }
        void drop(std::size_t count) { blocks_.resize(std::min(count, blocks_.size())); }
        std::size_t bytes() const { return blocks_.capacity() * sizeof(T*); }

    private:
        std::vector<T*> blocks_;
    };
    // The texts of a column, end to end in runs of blocks of the store's memory that never move:
    // growing copies nothing and fills nothing. A text never straddles two runs, so an offset is
    // a block number and a place from the start of that block.
    class Arena {
    public:
        static constexpr unsigned kShift = 12;
        static constexpr std::uint32_t kBlock = 1u << kShift;
        const char* at(std::uint32_t offset) const { return blocks_[offset >> kShift] + (offset & (kBlock - 1)); }
        char* at(std::uint32_t offset) { return blocks_[offset >> kShift] + (offset & (kBlock - 1)); }
        bool fits(std::size_t n) const { return end_ + n <= limit_; }
        // Room for up to `n` bytes (n > 0) at offset end(); use() takes what was written.
        char* room(StoreMemory& memory, std::size_t n) {
            if (end_ + n > limit_)
                addBlocks(memory, n);
            return blocks_[end_ >> kShift] + (end_ & (kBlock - 1));
        }
        std::uint32_t end() const { return std::uint32_t(end_); }
        void use(std::size_t n) { end_ += n; }
        std::size_t bytes() const { return blocks_.capacity() * sizeof(char*); }
        TextsMark mark() const { return {end_, limit_, blocks_.size()}; }
        // Back to where mark() was taken, with the store's memory rewound with it: the next text
        // goes where it would have gone then and never straddles two runs.
        void rewind(const TextsMark& m);
        void clear() {
            blocks_.clear();
            end_ = limit_ = 0;
        }

    private:
        void addBlocks(StoreMemory& memory, std::size_t n);
        std::vector<char*> blocks_;
        std::size_t end_ = 0;
        std::size_t limit_ = 0;
    };
    // The code page 936 bytes of a text column's values by slot, end to end; a slot whose text
    // changed is built again at the next sort.
    static constexpr std::uint32_t kStale = ~std::uint32_t(0);
    struct SortTexts {
        std::vector<char> bytes;
        std::vector<Span> spans;
        std::size_t live = 0;
        void stale(std::uint32_t slot) {
            if (slot < spans.size() && spans[slot].length != kStale) {
                live -= spans[slot].length;
                spans[slot].length = kStale;
            }
        }
    };
    struct Col {
        ColumnType type;
        Storage storage = Storage::I32;
        Blocks<std::int32_t> i32;  // I32, Date (Julian day), Time (ms of the day)
        Blocks<std::int64_t> i64;  // I64, DateTime (Julian day * 86400000 + ms)
        Blocks<double> f64;
        // A text at its offset in the arena, its length in 16 bits: kLongText for a longer one,
        // whose length is in the bytes before it. Most texts of a store are short, and 8 bytes a
        // value would take more than many of them.
        Blocks<std::uint32_t> starts;
        Blocks<std::uint16_t> lengths;
        Arena arena;
        Blocks<std::uint64_t, 4> nulls;  // bit set: null; a block of words for each block of slots
        SortTexts keys;
    };

    static constexpr std::uint16_t kLongText = 0xFFFF;
    static constexpr std::size_t kLengthBytes = sizeof(std::uint32_t);
    static std::size_t roomFor(std::size_t length) { return length + (length >= kLongText ? kLengthBytes : 0); }
    static Span span(const Col& c, std::uint32_t slot) {
        Span s{c.starts[slot], c.lengths[slot]};
        if (s.length == kLongText)
            std::memcpy(&s.length, c.arena.at(s.offset) - kLengthBytes, kLengthBytes);
        return s;
    }
    static void setEmpty(Col& c, std::uint32_t slot) {
        c.starts[slot] = 0;
        c.lengths[slot] = 0;
    }
    // Takes the text of `length` bytes written at the arena's room, after kLengthBytes when
    // `prefixed` (which a long one is).
    static void keepText(Col& c, std::uint32_t slot, std::size_t length, bool prefixed);
    static Storage storageOf(const ColumnType& t);
    void grow(std::uint32_t capacity);
    void widen(Col& c);
    static void setNull(Col& c, std::uint32_t slot, bool null) {
        const std::uint64_t bit = std::uint64_t(1) << (slot & 63);
        if (null)
            c.nulls[slot >> 6] |= bit;
        else
            c.nulls[slot >> 6] &= ~bit;
    }
    void setWhole(Col& c, std::uint32_t slot, qlonglong n);
    void putText(Col& c, std::uint32_t slot, QStringView text);
    void putBytes(Col& c, std::uint32_t slot, const char* utf8, std::size_t size, bool wellFormed);
    bool convertFromEngine(Col& c, std::uint32_t slot, int column, const db::Field& f);
    bool convertFromDb(Col& c, std::uint32_t slot, int column, const QVariant& value);
    QString text(const Col& c, std::uint32_t slot) const;
    // plainText() of a value that is not a text, as Latin-1 at p (kPlainTextRoom bytes); nullptr
    // for a text and for the rare value only ColumnType::toText writes.
    const char* putPlain(char* p, std::uint32_t slot, const Col& c, bool decimalPlaces = false) const;
    void buildSortTexts(Col& c);
    int compareFull(const SortKey& k, std::uint32_t a, std::uint32_t b) const;
    template <int Words>
    void sortPacked(std::vector<std::uint32_t>& order, const std::vector<SortKey>& keys);

    StoreMemory memory_;  // declared before the columns, which point into it
    std::vector<Col> columns_;
    std::uint32_t slots_ = 0;
    unsigned widened_ = 0;  // columns widened to 64 bits: their narrow blocks stay taken
    std::uint32_t allocated_ = 0;  // slots the column vectors hold; those beyond slots_ are null
};

}  // namespace grid
