// Stable LSD radix sort by an unsigned 64-bit key, for the trend tests' orders
// of values and points: a few passes over the items instead of a comparison
// sort's log2(n) rounds of unpredictable branches. Digits that every key
// shares are skipped, so float values held as doubles (low bits zero) or
// small keys take only the passes their bits need.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vorlant::trend_radix {

// A double as a key that sorts as the values do; -0 as +0, so that equal
// values share one key. No NaN.
inline std::uint64_t ValueKey(double v) {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v);
    return (b >> 63) != 0 ? ~b : b | (std::uint64_t{1} << 63);
}

// A float as a key that sorts as the values do; -0 as +0.
inline std::uint32_t ValueKey(float v) {
    const std::uint32_t b = std::bit_cast<std::uint32_t>(v == 0.0f ? 0.0f : v);
    return (b >> 31) != 0 ? ~b : b | 0x80000000u;
}

// Sorts items ascending by key(item), equal keys keeping their order;
// scratch is working space that may be kept between calls.
template <typename T, typename Key>
void SortBy(std::vector<T>& items, std::vector<T>& scratch, Key key) {
    constexpr int kBits = 11;
    constexpr int kPasses = (64 + kBits - 1) / kBits;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    const std::size_t n = items.size();
    if (n < 2) return;
    std::vector<std::array<std::size_t, kBuckets>> counts(kPasses);
    for (auto& c : counts) c.fill(0);
    for (const T& item : items) {
        const std::uint64_t k = key(item);
        for (int p = 0; p < kPasses; ++p) ++counts[static_cast<std::size_t>(p)][(k >> (p * kBits)) & (kBuckets - 1)];
    }
    scratch.resize(n);
    T* src = items.data();
    T* dst = scratch.data();
    for (int p = 0; p < kPasses; ++p) {
        auto& c = counts[static_cast<std::size_t>(p)];
        // A digit that all keys share would move nothing.
        const std::uint64_t shared = (key(items[0]) >> (p * kBits)) & (kBuckets - 1);
        if (c[shared] == n) continue;
        std::size_t sum = 0;
        for (std::size_t& v : c) sum += std::exchange(v, sum);
        for (std::size_t i = 0; i < n; ++i) dst[c[(key(src[i]) >> (p * kBits)) & (kBuckets - 1)]++] = src[i];
        std::swap(src, dst);
    }
    if (src != items.data()) std::memcpy(static_cast<void*>(items.data()), src, n * sizeof(T));
}

}  // namespace vorlant::trend_radix
