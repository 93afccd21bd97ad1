// Large buffers on 2 MB pages from inside the process. Each buffer of 2 MB or
// more gets whole 2 MB pages of its own, aligned to them and advised as huge
// pages before anything is written: first touch of a 2 MB page is one fault
// instead of 512. Freed pages are kept, split and joined again, for the next
// buffers, so the passes of a fit, and the fits after it, fault their memory
// in once. Where the system maps no more, buffers come from the heap; only a
// failure there too is a failure (std::bad_alloc).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

#include "support/huge_pages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VORLANT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VORLANT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VORLANT_POISON(p, n) ((void)(p), (void)(n))
#define VORLANT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vorlant {

// Buffers from this size on come from the arena; smaller ones from the heap.
inline constexpr std::size_t kArenaFrom = kHugePage;

namespace arena_detail {

struct Range {
    std::uintptr_t begin = 0;
    std::size_t bytes = 0;  // whole 2 MB pages
};

// A run of the program holds a few dozen large buffers at once; one more
// than the table holds simply comes from the heap.
inline constexpr std::size_t kLiveRanges = 256;
// Freed pages kept for later buffers, at most this many pieces ...
inline constexpr std::size_t kKeptRanges = 64;
// ... and at most as much as the heap keeps of its own freed memory
// (ReuseFreedMemory): enough for a fit at 10^7 points to find its buffers again.
inline constexpr std::size_t kKeepAtMost = std::size_t{1} << 30;

// Trivially destructible, so buffers freed by other objects' destructors at
// exit still find it.
struct Arena {
    std::mutex mutex;
    std::array<Range, kLiveRanges> live{};
    std::size_t liveCount = 0;
    std::array<Range, kKeptRanges> kept{};  // by address, neighbours joined
    std::size_t keptCount = 0;
    std::size_t keptBytes = 0;
};

inline Arena& TheArena() {
    static Arena arena;
    return arena;
}

inline std::size_t WholePages(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

inline void* HeapAllocate(std::size_t bytes) {
    for (;;) {
        if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

// `bytes` aligned to 2 MB and advised, or 0.
inline std::uintptr_t Map(std::size_t bytes) {
#if defined(__linux__) && defined(MAP_ANONYMOUS)
    // Over-map by one huge page, then give back the ends around the aligned part.
    const std::size_t span = bytes + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return 0;
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > begin) ::munmap(raw, aligned - begin);
    if (const std::size_t tail = begin + span - (aligned + bytes); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
    return aligned;
#else
    (void)bytes;
    return 0;
#endif
}

inline void Unmap(const Range& r) {
#if defined(__linux__)
    VORLANT_UNPOISON(reinterpret_cast<void*>(r.begin), r.bytes);
    ::munmap(reinterpret_cast<void*>(r.begin), r.bytes);
#else
    (void)r;
#endif
}

// Gives the kept pages back to the system.
inline void ReleaseKept(Arena& a) {
    for (std::size_t k = 0; k < a.keptCount; ++k) Unmap(a.kept[k]);
    a.keptCount = 0;
    a.keptBytes = 0;
}

// The front of the smallest kept range that holds `need`, or 0.
inline std::uintptr_t TakeKept(Arena& a, std::size_t need) {
    std::size_t best = kKeptRanges;
    for (std::size_t k = 0; k < a.keptCount; ++k) {
        if (a.kept[k].bytes >= need && (best == kKeptRanges || a.kept[k].bytes < a.kept[best].bytes)) best = k;
    }
    if (best == kKeptRanges) return 0;
    Range& r = a.kept[best];
    const std::uintptr_t begin = r.begin;
    a.keptBytes -= need;
    r.begin += need;
    r.bytes -= need;
    if (r.bytes == 0) {
        for (std::size_t k = best; k + 1 < a.keptCount; ++k) a.kept[k] = a.kept[k + 1];
        --a.keptCount;
    }
    return begin;
}

// Keeps a freed range, joined to its neighbours, or gives it back.
inline void Keep(Arena& a, Range r) {
    if (a.keptBytes + r.bytes > kKeepAtMost) {
        Unmap(r);
        return;
    }
    std::size_t at = 0;
    while (at < a.keptCount && a.kept[at].begin < r.begin) ++at;
    const bool joinsLeft = at > 0 && a.kept[at - 1].begin + a.kept[at - 1].bytes == r.begin;
    const bool joinsRight = at < a.keptCount && r.begin + r.bytes == a.kept[at].begin;
    VORLANT_POISON(reinterpret_cast<void*>(r.begin), r.bytes);
    a.keptBytes += r.bytes;
    if (joinsLeft && joinsRight) {
        a.kept[at - 1].bytes += r.bytes + a.kept[at].bytes;
        for (std::size_t k = at; k + 1 < a.keptCount; ++k) a.kept[k] = a.kept[k + 1];
        --a.keptCount;
    } else if (joinsLeft) {
        a.kept[at - 1].bytes += r.bytes;
    } else if (joinsRight) {
        a.kept[at].begin = r.begin;
        a.kept[at].bytes += r.bytes;
    } else if (a.keptCount < kKeptRanges) {
        for (std::size_t k = a.keptCount; k > at; --k) a.kept[k] = a.kept[k - 1];
        a.kept[at] = r;
        ++a.keptCount;
    } else {
        a.keptBytes -= r.bytes;
        Unmap(r);
    }
}

// Frees an arena buffer; false when p is not one.
inline bool FreeLive(void* p) {
    Arena& a = TheArena();
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    std::lock_guard<std::mutex> lock(a.mutex);
    for (std::size_t k = 0; k < a.liveCount; ++k) {
        if (a.live[k].begin != begin) continue;
        const Range r = a.live[k];
        a.live[k] = a.live[--a.liveCount];
        Keep(a, r);
        return true;
    }
    return false;
}

}  // namespace arena_detail

inline void* ArenaAllocate(std::size_t bytes) {
    using namespace arena_detail;
    if (bytes < kArenaFrom || bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePage)
        return HeapAllocate(bytes);
    const std::size_t need = WholePages(bytes);
    Arena& a = TheArena();
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        if (a.liveCount < kLiveRanges) {
            std::uintptr_t begin = TakeKept(a, need);
            if (begin == 0) begin = Map(need);
            if (begin == 0 && a.keptCount > 0) {
                ReleaseKept(a);  // room for this one
                begin = Map(need);
            }
            if (begin != 0) {
                a.live[a.liveCount++] = Range{begin, need};
                void* p = reinterpret_cast<void*>(begin);
                VORLANT_UNPOISON(p, bytes);
                VORLANT_POISON(static_cast<char*>(p) + bytes, need - bytes);
                return p;
            }
        }
    }
    return HeapAllocate(bytes);
}

// p from ArenaAllocate(bytes).
inline void ArenaFree(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (bytes >= kArenaFrom && arena_detail::FreeLive(p)) return;
    std::free(p);
}

// p from ArenaAllocate of any size: arena buffers start on a 2 MB boundary.
inline void ArenaFreeAny(void* p) noexcept {
    if (p == nullptr) return;
    if (reinterpret_cast<std::uintptr_t>(p) % kHugePage == 0 && arena_detail::FreeLive(p)) return;
    std::free(p);
}

// Gives every kept page back to the system.
inline void ArenaRelease() {
    arena_detail::Arena& a = arena_detail::TheArena();
    std::lock_guard<std::mutex> lock(a.mutex);
    arena_detail::ReleaseKept(a);
}

// For std::vector: storage from the arena, and new elements left
// uninitialized, since these buffers are written in full before they are read.
template <typename T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(ArenaAllocate(count * sizeof(T)));
    }
    void deallocate(T* p, std::size_t count) noexcept { ArenaFree(p, count * sizeof(T)); }
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const ArenaAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace vorlant

#undef VORLANT_POISON
#undef VORLANT_UNPOISON
