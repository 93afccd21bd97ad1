// Large buffers are faulted in page by page on first touch; on Linux they
// can ask for 2 MB pages instead, 512 times fewer faults. Advice only: where
// it is not granted nothing changes but the speed.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorlant {

inline constexpr std::size_t kHugePage = std::size_t{1} << 21;

// Call before the buffer is first written.
inline void PreferHugePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < kHugePage) return;
    // The whole 2 MB pages the buffer touches: advice goes by whole pages.
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes + kHugePage - 1) & ~(kHugePage - 1);
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// First touch of a fresh page is costly (on virtual machines several
// milliseconds per MB), and a fit allocates and frees buffers of the same
// sizes pass after pass. Every block comes from the heap, and freed memory
// stays there for the next buffer instead of going back to the system to be
// faulted in again.
inline void ReuseFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
}

// Room for n elements in an empty or smaller vector, on huge pages where granted.
template <typename Vector>
void ReserveHuge(Vector& v, std::size_t n) {
    if (v.capacity() >= n) return;
    v.clear();
    v.shrink_to_fit();
    v.reserve(n);
    PreferHugePages(v.data(), n * sizeof(typename Vector::value_type));
}

}  // namespace vorlant
