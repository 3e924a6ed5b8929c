#pragma once
#include "platform/grid/ColumnType.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <memory>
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

    void clear();
    void reserve(std::uint32_t count);
    // A new slot with every value null.
    std::uint32_t addSlot();

    // `value` must already have the column's type (ColumnType::fromValue); null clears.
    void set(std::uint32_t slot, int column, const QVariant& value);
    // A value as the database driver delivers it, converted on the way in; false when it does
    // not fit the column (the value is then stored as null).
    bool setFromDb(std::uint32_t slot, int column, const QVariant& value);
    QVariant value(std::uint32_t slot, int column) const;
    bool isNull(std::uint32_t slot, int column) const;
    // A value read from text for the column's type (ColumnType::read).
    void set(std::uint32_t slot, int column, const TextValue& value);
    // ColumnType::toText of the value, without building it.
    QString plainText(std::uint32_t slot, int column) const;

    // How far the store is filled, to drop every slot added after it (a failed import); valid
    // while no slot below it took a new text.
    struct Extent {
        std::uint32_t filled = 0;
        std::vector<std::size_t> arenas;
    };
    Extent extent() const;
    void truncate(const Extent& extent);

    // Orders two slots by one column: nulls first, texts by their code page 936 bytes.
    int compare(std::uint32_t a, std::uint32_t b, int column) const;
    // Sort keys of a text column (code page 936 bytes) for compare(); built once per sort.
    void buildTextKeys(int column);
    void dropTextKeys();

    // Bytes held, allocation sizes included.
    std::size_t memoryBytes() const;

private:
    enum class Storage : std::uint8_t { I32, I64, F64, Text, Date, DateTime, Time };
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    // Fixed-size blocks: a growing column never moves the values it holds, and it holds at
    // most one block more than it needs.
    template <typename T>
    class Blocks {
    public:
        static constexpr unsigned kShift = 10;
        static constexpr std::uint32_t kSize = 1u << kShift;
        T& operator[](std::uint32_t i) { return blocks_[i >> kShift][i & (kSize - 1)]; }
        const T& operator[](std::uint32_t i) const { return blocks_[i >> kShift][i & (kSize - 1)]; }
        void addBlock(T fill) {
            blocks_.push_back(std::make_unique<T[]>(kSize));
            std::fill_n(blocks_.back().get(), kSize, fill);
        }
        bool empty() const { return blocks_.empty(); }
        void clear() {
            blocks_.clear();
            blocks_.shrink_to_fit();
        }
        std::size_t bytes() const { return blocks_.capacity() * sizeof(void*) + blocks_.size() * kSize * sizeof(T); }

    private:
        std::vector<std::unique_ptr<T[]>> blocks_;
    };
    struct Col {
        ColumnType type;
        Storage storage = Storage::I32;
        Blocks<std::int32_t> i32;  // I32, Date (Julian day), Time (ms of the day)
        Blocks<std::int64_t> i64;  // I64, DateTime (Julian day * 86400000 + ms)
        Blocks<double> f64;
        Blocks<Span> spans;
        std::vector<char> arena;
        std::vector<std::uint64_t> nulls;  // bit set: null
        std::vector<QByteArray> keys;      // sort keys while a sort runs
    };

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
    QString text(const Col& c, std::uint32_t slot) const;

    std::vector<Col> columns_;
    std::uint32_t slots_ = 0;
    std::uint32_t allocated_ = 0;  // slots the column vectors hold; those beyond slots_ are null
};

}  // namespace grid
