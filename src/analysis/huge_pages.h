// Large buffers are faulted in page by page on first touch; on Linux they
// can ask for 2 MB pages instead, 512 times fewer faults. Advice only: where
// it is not granted nothing changes but the speed.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vorlant {

inline constexpr std::size_t kHugePage = std::size_t{1} << 21;

// Call before the buffer is first written.
inline void PreferHugePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < 2 * kHugePage) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace vorlant

namespace vorlant {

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
