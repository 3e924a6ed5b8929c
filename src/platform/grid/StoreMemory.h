#pragma once
#include <cstddef>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace grid {

// The memory of a row store, handed out from a few large chunks that grow geometrically and are
// given back all at once. Opening a sheet of many rows fills tens of megabytes: taken a block at
// a time from the heap, every fresh page of it costs the kernel a fault, and the first retrieval
// of a process spends a good part of its time there. Chunks from 2 MB on are mapped on 2 MB
// boundaries with transparent huge pages asked for, where the system offers them, so that the
// kernel backs them with one fault per 2 MB; smaller ones, for the many small grids, come from
// the heap. Recycling keeps the chunks for the slots filled next; mapped chunks that a store gives
// back are kept, up to 64 MB in the process, for the stores filled next.
class StoreMemory {
public:
    // Every block handed out starts on this boundary.
    static constexpr std::size_t kAlign = 64;

    StoreMemory() = default;
    StoreMemory(const StoreMemory&) = delete;
    StoreMemory& operator=(const StoreMemory&) = delete;
    ~StoreMemory() { release(); }

    // `n` bytes (n > 0), valid until the memory is recycled, rewound past them or released. They
    // hold whatever was there before: the caller writes them.
    void* take(std::size_t n) {
        n = (n + kAlign - 1) & ~(kAlign - 1);
        if (inUse_ > 0) {
            Chunk& c = chunks_[inUse_ - 1];
            if (c.size - c.used >= n) {
                void* p = c.base + c.used;
                c.used += n;
                return p;
            }
        }
        return takeFromNext(n);
    }

    // take() of `n` bytes that hold zeros. A chunk mapped from the system comes zeroed: what was
    // never handed out of it is not written again, so that a new grid's columns cost no pass of
    // their own over memory that the kernel has just cleared.
    void* takeZeroed(std::size_t n) {
        char* const p = static_cast<char*>(take(n));
        const Chunk& c = chunks_[inUse_ - 1];
        if (!c.mapped || std::size_t(p - c.base) < c.touched)
            std::memset(p, 0, n);
        return p;
    }

    // How far the memory is taken, to give back everything taken after it.
    struct Mark {
        std::size_t chunks = 0, used = 0;
    };
    Mark mark() const { return {inUse_, inUse_ > 0 ? chunks_[inUse_ - 1].used : 0}; }
    // Gives back what was taken since mark(); chunks begun since then are released.
    void rewind(const Mark& m);
    // Everything taken is free again; the chunks stay, to be filled once more.
    void recycle();
    // Releases the chunks that nothing was taken from since recycle().
    void trim();
    void release();
    void swap(StoreMemory& other) noexcept {
        chunks_.swap(other.chunks_);
        std::swap(inUse_, other.inUse_);
    }

    // Unmaps the chunks that grids gave back and that are kept for the next ones.
    static void releaseSpare();

    // Bytes held: the taken part of each chunk in use to the page (to the 2 MB page where the
    // kernel backs a chunk with those), and the whole of each chunk kept for reuse.
    std::size_t bytes() const;

private:
    struct Chunk {
        char* base = nullptr;
        std::size_t size = 0;
        std::size_t used = 0;
        std::size_t touched = 0;  // the most ever taken: written pages stay with the process
        bool mapped = false;  // mapped on its own; otherwise from the heap
        bool huge = false;    // backed with huge pages as the kernel agreed to
    };
    struct Spare {
        std::mutex mutex;
        std::vector<Chunk> chunks;
        std::size_t bytes = 0;
    };
    void* takeFromNext(std::size_t n);
    static Chunk allocate(std::size_t size);
    static void free(const Chunk& c);
    static Spare& spare();
    static bool reuse(std::size_t size, Chunk& into);
    static bool keep(Chunk c);

    std::vector<Chunk> chunks_;
    std::size_t inUse_ = 0;  // chunks_[0, inUse_) are being filled, the last one of them at its end
};

}  // namespace grid
