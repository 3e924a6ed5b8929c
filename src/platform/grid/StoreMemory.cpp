#include "platform/grid/StoreMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace grid {
namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// The first chunks, from the heap, hold a small grid whole and a middling one without a huge
// page it would fill a part of. A grid that outgrows them is one of many rows: its next chunks
// are mapped, from one huge page on, each twice the last up to the largest, so that a very large
// retrieval reserves little more than it fills. Every page of the heap ones costs a fault when a
// grid is new; there are a few hundred of them.
constexpr std::size_t kSmall[] = {std::size_t(64) << 10, std::size_t(256) << 10, std::size_t(1) << 20};
constexpr std::size_t kLargest = std::size_t(32) << 20;
// Mapped chunks given back and kept for the next grids, in bytes at most.
constexpr std::size_t kSpare = std::size_t(64) << 20;

std::size_t roundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

// Whether the kernel backs a mapping with huge pages when asked to (or always does).
bool hugePagesOffered() {
    static const bool offered = [] {
        std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
        if (!f)
            return false;
        char line[128] = {};
        const bool read = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        return read && (std::strstr(line, "[always]") || std::strstr(line, "[madvise]"));
    }();
    return offered;
}

}  // namespace

// Mapped chunks that grids gave back, kept for the grids filled next: a sheet opened again, or
// another one of many rows, fills pages the process already has instead of fresh ones, each of
// which the kernel must clear and fault in. Their contents are given up, so that the kernel takes
// the pages back when memory runs short (and hands them out cleared then); what was written of a
// chunk stays counted as touched, so that takeZeroed() clears it again.
StoreMemory::Spare& StoreMemory::spare() {
    // Never destroyed: a grid that lives until the end of the process gives its chunks back after
    // the statics are gone.
    static Spare* const s = new Spare;
    return *s;
}

bool StoreMemory::reuse(std::size_t size, Chunk& into) {
    Spare& s = spare();
    std::lock_guard lock(s.mutex);
    auto best = s.chunks.end();
    for (auto i = s.chunks.begin(); i != s.chunks.end(); ++i)
        if (i->size >= size && (best == s.chunks.end() || i->size < best->size))
            best = i;
    if (best == s.chunks.end())
        return false;
    into = *best;
    s.bytes -= best->size;
    s.chunks.erase(best);
    return true;
}

bool StoreMemory::keep(Chunk c) {
    Spare& s = spare();
    std::lock_guard lock(s.mutex);
    if (s.bytes + c.size > kSpare)
        return false;
    c.touched = std::max(c.touched, c.used);
    c.used = 0;
    if (c.touched > 0)
        madvise(c.base, roundUp(c.touched, kPage), MADV_FREE);
    s.bytes += c.size;
    s.chunks.push_back(c);
    return true;
}

void StoreMemory::releaseSpare() {
    Spare& s = spare();
    std::lock_guard lock(s.mutex);
    for (const Chunk& c : s.chunks)
        munmap(c.base, c.size);
    s.chunks.clear();
    s.bytes = 0;
}

StoreMemory::Chunk StoreMemory::allocate(std::size_t size) {
    Chunk c;
    c.size = size;
    if (size >= kHugePage && hugePagesOffered()) {
        if (reuse(size, c))
            return c;
        // Mapped with room to start on a 2 MB boundary, the rest given back at once.
        const std::size_t span = size + kHugePage;
        void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            char* const start = static_cast<char*>(p);
            char* const base = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
            if (base > start)
                munmap(start, std::size_t(base - start));
            if (char* const end = base + size; end < start + span)
                munmap(end, std::size_t(start + span - end));
            // A refusal leaves ordinary pages: slower to fill, the same to use.
            c.huge = madvise(base, size, MADV_HUGEPAGE) == 0;
            c.base = base;
            c.mapped = true;
            return c;
        }
    }
    c.base = static_cast<char*>(::operator new(size, std::align_val_t(kAlign)));
    return c;
}

void StoreMemory::free(const Chunk& c) {
    if (!c.mapped)
        ::operator delete(c.base, std::align_val_t(kAlign));
    else if (!keep(c))
        munmap(c.base, c.size);
}

void* StoreMemory::takeFromNext(std::size_t n) {
    // The rest of the chunk being filled stays unused: what is taken at a time is small beside it.
    while (inUse_ < chunks_.size() && chunks_[inUse_].size < n) {
        // A kept chunk too small for a long value makes room for one that holds it.
        free(chunks_[inUse_]);
        chunks_.erase(chunks_.begin() + std::ptrdiff_t(inUse_));
    }
    if (inUse_ == chunks_.size()) {
        const std::size_t size = inUse_ < std::size(kSmall) ? kSmall[inUse_]
                                 : std::min(kHugePage << std::min<std::size_t>(inUse_ - std::size(kSmall), 8), kLargest);
        chunks_.push_back(allocate(std::max(size, roundUp(n, size >= kHugePage ? kHugePage : kPage))));
    }
    Chunk& c = chunks_[inUse_++];
    c.touched = std::max(c.touched, c.used);
    c.used = n;
    return c.base;
}

void StoreMemory::rewind(const Mark& m) {
    if (m.chunks > inUse_)
        return;
    while (chunks_.size() > m.chunks) {
        free(chunks_.back());
        chunks_.pop_back();
    }
    inUse_ = m.chunks;
    if (inUse_ > 0) {
        Chunk& c = chunks_[inUse_ - 1];
        c.touched = std::max(c.touched, c.used);
        c.used = std::min(m.used, c.used);
    }
}

void StoreMemory::recycle() {
    for (Chunk& c : chunks_) {
        c.touched = std::max(c.touched, c.used);
        c.used = 0;
    }
    inUse_ = 0;
}

void StoreMemory::trim() {
    while (chunks_.size() > inUse_) {
        free(chunks_.back());
        chunks_.pop_back();
    }
}

void StoreMemory::release() {
    inUse_ = 0;
    trim();
    chunks_.shrink_to_fit();
}

std::size_t StoreMemory::bytes() const {
    std::size_t total = chunks_.capacity() * sizeof(Chunk);
    for (const Chunk& c : chunks_)
        total += std::min(c.size, roundUp(std::max(c.touched, c.used), c.huge ? kHugePage : kPage));
    return total;
}

}  // namespace grid
