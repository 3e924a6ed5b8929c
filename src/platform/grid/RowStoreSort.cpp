// Sorting on packed keys: each row becomes an entry holding the first bytes of its keys as
// numbers that order like the values. The entries, which lie side by side in memory, are spread
// byte by byte over parts, and small parts are sorted by comparing entries; only entries alike in
// all their words compare the full values.
#include "platform/grid/RowStore.h"

#include "platform/text/Cp936.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace grid {
namespace {

int sign(int c) {
    return (c > 0) - (c < 0);
}

template <typename T>
int order(T x, T y) {
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Big-endian: the number orders as the bytes do.
std::uint64_t packBytes(const char* p, std::size_t n) {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < 8; ++i)
        w = (w << 8) | (i < n ? static_cast<unsigned char>(p[i]) : 0u);
    return w;
}

// A text's first 24 bytes: a goods name, most names of a store, or what sets it apart from the
// names beside it in the order.
constexpr int kTextWords = 3;

std::uint64_t packDouble(double d) {
    if (d == 0)
        d = 0;  // -0 is 0
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    return bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
}

// The bytes the radix sort orders by: those of the words, all keys together, and then, when the
// words tell every key, those of the row's place before the sort, which orders alike rows. At the
// byte after the words of a key that some entries of a part do not tell by their words alone, the
// part goes to the comparison.
struct RadixPlan {
    int words = 0;                         // bytes of the words
    int bytes = 0;                         // bytes to order by: words, and the place when it counts
    std::vector<std::uint32_t> inexactAt;  // by byte: the key whose words end before it, as a bit
};

// Most significant byte first, on the entries' words: each part is spread in place over the
// values of its next byte, which takes time in proportion to the entries rather than n log n
// comparisons. A part that has become small, that shares all its words, or that reaches a key its
// words do not tell, is sorted by the comparison, which orders alike words in the same way.
template <typename Entry, typename Less>
void radixSort(Entry* data, std::size_t n, int byte, const RadixPlan& plan, const Less& less) {
    constexpr std::size_t kSmall = 96;
    const auto digit = [&plan](const Entry& e, int b) {
        return unsigned(b < plan.words ? e.w[b >> 3] >> (56 - 8 * (b & 7)) : e.pos >> (24 - 8 * (b - plan.words))) & 0xFFu;
    };
    const auto anyInexact = [&](std::uint32_t keys) {
        return keys && std::any_of(data, data + n, [&](const Entry& e) { return e.inexact & keys; });
    };
    for (;;) {
        if (n <= kSmall || byte == plan.bytes || (byte <= plan.words && anyInexact(plan.inexactAt[std::size_t(byte)]))) {
            std::sort(data, data + n, less);
            return;
        }
        std::size_t count[256] = {};
        for (std::size_t i = 0; i < n; ++i)
            ++count[digit(data[i], byte)];
        if (count[digit(data[0], byte)] == n) {
            // One value of this byte: on to the first byte of the words that the entries do not
            // all share, past the ends of keys that tell all of them.
            int to = byte + 1;
            if (to < plan.words) {
                std::uint64_t diff[std::size(Entry{}.w)] = {};
                for (std::size_t i = 1; i < n; ++i)
                    for (std::size_t j = std::size_t(to >> 3); j < std::size(diff); ++j)
                        diff[j] |= data[i].w[j] ^ data[0].w[j];
                int first = plan.words;
                for (std::size_t j = std::size_t(to >> 3); j < std::size(diff) && first == plan.words; ++j)
                    if (diff[j])
                        first = int(8 * j) + std::countl_zero(diff[j]) / 8;
                std::uint32_t passed = 0;
                for (; to < first; ++to)
                    passed |= plan.inexactAt[std::size_t(to)];
                if (anyInexact(passed)) {
                    std::sort(data, data + n, less);
                    return;
                }
            }
            byte = to;
            continue;
        }
        // Each entry is swapped straight into the part of its byte.
        std::size_t next[256], end[256];
        std::size_t at = 0;
        for (unsigned d = 0; d < 256; ++d) {
            next[d] = at;
            at += count[d];
            end[d] = at;
        }
        for (unsigned d = 0; d < 256; ++d) {
            while (next[d] < end[d]) {
                Entry e = data[next[d]];
                for (unsigned k = digit(e, byte); k != d; k = digit(e, byte))
                    std::swap(e, data[next[k]++]);
                data[next[d]++] = e;
            }
        }
        std::size_t from = 0;
        for (unsigned d = 0; d < 256; ++d) {
            if (count[d] > 1)
                radixSort(data + from, count[d], byte + 1, plan, less);
            from += count[d];
        }
        return;
    }
}

}  // namespace

void RowStore::buildSortTexts(Col& c) {
    SortTexts& k = c.keys;
    // Rebuilt whole once the texts of changed slots have left more waste than use.
    if (k.bytes.size() > 2 * k.live + 65536) {
        k.bytes.clear();
        k.spans.clear();
        k.live = 0;
    }
    const std::uint32_t known = std::uint32_t(k.spans.size());
    QByteArray gbk;
    k.spans.resize(slots_, Span{0, kStale});
    for (std::uint32_t s = 0; s < slots_; ++s) {
        if (k.spans[s].length != kStale && s < known)
            continue;
        const Span sp = span(c, s);
        // Straight from the stored UTF-8; ASCII, most of it, comes through as it is.
        gbk.truncate(0);  // keeps its room, unlike clear()
        if (sp.length)
            text::appendEncoded(gbk, QByteArrayView(c.arena.at(sp.offset), qsizetype(sp.length)), text::Encoding::Gbk);
        const std::size_t at = k.bytes.size();
        k.bytes.insert(k.bytes.end(), gbk.constData(), gbk.constData() + gbk.size());
        k.spans[s] = {std::uint32_t(at), std::uint32_t(k.bytes.size() - at)};
        k.live += k.spans[s].length;
    }
}

int RowStore::compare(std::uint32_t a, std::uint32_t b, int column) const {
    const Col& c = columns_[column];
    const bool na = isNull(a, column), nb = isNull(b, column);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (c.storage) {
    case Storage::I32:
    case Storage::Date:
    case Storage::Time: return order(c.i32[a], c.i32[b]);
    case Storage::I64:
    case Storage::DateTime: return order(c.i64[a], c.i64[b]);
    case Storage::F64: return order(c.f64[a], c.f64[b]);
    case Storage::Text:
        if (a < c.keys.spans.size() && b < c.keys.spans.size() && c.keys.spans[a].length != kStale &&
            c.keys.spans[b].length != kStale) {
            const Span x = c.keys.spans[a], y = c.keys.spans[b];
            const int m = std::memcmp(c.keys.bytes.data() + x.offset, c.keys.bytes.data() + y.offset, std::min(x.length, y.length));
            return m ? sign(m) : order(x.length, y.length);
        }
        return sign(text(c, a).compare(text(c, b)));
    }
    return 0;
}

int RowStore::compareFull(const SortKey& k, std::uint32_t a, std::uint32_t b) const {
    int c = 0;
    if (k.computed) {
        const auto o = QVariant::compare((*k.computed)[a], (*k.computed)[b]);
        c = o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
    } else {
        c = compare(a, b, k.column);
    }
    return k.descending ? -c : c;
}

void RowStore::sort(std::vector<std::uint32_t>& order, const std::vector<SortKey>& keys) {
    // The entries hold as many words as the keys fill, up to four.
    int words = 0;
    for (const SortKey& k : keys) {
        if (!k.computed)
            words += columns_[k.column].storage == Storage::Text ? kTextWords : 1;
        if (!k.computed && columns_[k.column].storage == Storage::Text)
            buildSortTexts(columns_[k.column]);
    }
    switch (std::min(words, 4)) {
    case 0:
    case 1: sortPacked<1>(order, keys); break;
    case 2: sortPacked<2>(order, keys); break;
    case 3: sortPacked<3>(order, keys); break;
    default: sortPacked<4>(order, keys); break;
    }
}

template <int Words>
void RowStore::sortPacked(std::vector<std::uint32_t>& order, const std::vector<SortKey>& keys) {
    struct Entry {
        std::uint64_t w[Words];
        std::uint32_t pos;      // the row's place before the sort
        std::uint32_t inexact;  // keys whose words do not tell the value by themselves
    };
    // The words of each key: keys beyond the words, and computed fields, are compared in full.
    struct Packed {
        int first = 0, count = 0;
    };
    std::vector<Packed> packed(keys.size());
    int used = 0;
    std::size_t covered = 0;
    for (; covered < keys.size() && !keys[covered].computed && used < Words; ++covered) {
        const bool text = columns_[keys[covered].column].storage == Storage::Text;
        packed[covered] = {used, std::min(text ? kTextWords : 1, Words - used)};
        used += packed[covered].count;
    }

    std::vector<Entry> entries(order.size());
    for (std::size_t r = 0; r < order.size(); ++r) {
        Entry& e = entries[r];
        const std::uint32_t slot = order[r];
        e.pos = std::uint32_t(r);
        e.inexact = 0;
        for (std::size_t i = 0; i < covered; ++i) {
            const Col& c = columns_[keys[i].column];
            std::uint64_t* w = e.w + packed[i].first;
            const int n = packed[i].count;
            bool exact = true;
            if (isNull(slot, keys[i].column)) {
                std::fill_n(w, n, 0);
                exact = false;  // alike a value whose words are 0
            } else {
                switch (c.storage) {
                case Storage::I32:
                case Storage::Date:
                case Storage::Time: w[0] = std::uint64_t(std::uint32_t(c.i32[slot]) ^ 0x80000000u) + 1; break;
                case Storage::I64:
                case Storage::DateTime: w[0] = std::uint64_t(c.i64[slot]) ^ (std::uint64_t(1) << 63); break;
                case Storage::F64: w[0] = packDouble(c.f64[slot]); break;
                case Storage::Text: {
                    const Span k = c.keys.spans[slot];
                    const char* p = c.keys.bytes.data() + k.offset;
                    for (int j = 0; j < n; ++j)
                        w[j] = packBytes(p + 8 * j, k.length > 8u * j ? k.length - 8u * j : 0);
                    exact = k.length > 0 && k.length <= 8u * n && !std::memchr(p, 0, k.length);
                    break;
                }
                }
                if (c.storage != Storage::Text)
                    exact = w[0] != 0;
            }
            if (keys[i].descending)
                for (int j = 0; j < n; ++j)
                    w[j] = ~w[j];
            if (!exact)
                e.inexact |= 1u << i;
        }
    }

    const auto less = [&](const Entry& a, const Entry& b) {
        for (std::size_t i = 0; i < covered; ++i) {
            for (int j = packed[i].first; j < packed[i].first + packed[i].count; ++j)
                if (a.w[j] != b.w[j])
                    return a.w[j] < b.w[j];
            if (((a.inexact | b.inexact) >> i) & 1) {
                const int c = compareFull(keys[i], order[a.pos], order[b.pos]);
                if (c)
                    return c < 0;
            }
        }
        for (std::size_t i = covered; i < keys.size(); ++i) {
            const int c = compareFull(keys[i], order[a.pos], order[b.pos]);
            if (c)
                return c < 0;
        }
        return a.pos < b.pos;
    };
    RadixPlan plan;
    plan.words = 8 * used;
    plan.bytes = plan.words + (covered == keys.size() ? 4 : 0);
    plan.inexactAt.assign(std::size_t(plan.words) + 1, 0);
    for (std::size_t i = 0; i < covered; ++i)
        plan.inexactAt[std::size_t(8 * (packed[i].first + packed[i].count))] = 1u << i;
    radixSort(entries.data(), entries.size(), 0, plan, less);
    std::vector<std::uint32_t> sorted(order.size());
    for (std::size_t r = 0; r < entries.size(); ++r)
        sorted[r] = order[entries[r].pos];
    order.swap(sorted);
}

}  // namespace grid
