// Stable LSD radix sort of items by an unsigned 64-bit key: a few passes over
// the items instead of a comparison sort's log2(n) rounds of unpredictable
// branches. Digits that every key shares are skipped, so keys with few
// significant bits (floats held as doubles, small numbers) take only the
// passes their bits need.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vorlant {

// The bits of a double as an unsigned number in the order of the values
// (-0 just before +0; no NaN).
inline std::uint64_t OrderedBits(double v) {
    const auto b = std::bit_cast<std::uint64_t>(v);
    return (b >> 63) != 0 ? ~b : b | (std::uint64_t{1} << 63);
}

// The bits of a float likewise.
inline std::uint32_t OrderedBits(float v) {
    const auto b = std::bit_cast<std::uint32_t>(v);
    return (b >> 31) != 0 ? ~b : b | (std::uint32_t{1} << 31);
}

// Sorts items ascending by key(item), equal keys keeping their order;
// scratch is working space that may be kept between calls.
template <typename T, typename Key>
void RadixSortByBits(std::vector<T>& items, std::vector<T>& scratch, Key key) {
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

}  // namespace vorlant
