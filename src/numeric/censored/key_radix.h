// LSD radix sort of items by a double key, for the residual orders and the
// listed breakpoints: several times faster than a comparison sort of 16-byte
// items, and the same ascending order of keys (-0 just before +0, no NaN).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vorlant {

// The bits of a double as an unsigned number in the order of the values.
inline std::uint64_t OrderedBits(double v) {
    const auto b = std::bit_cast<std::uint64_t>(v);
    return (b >> 63) != 0 ? ~b : b | (std::uint64_t{1} << 63);
}

// The bits of a float likewise.
inline std::uint32_t OrderedBits(float v) {
    const auto b = std::bit_cast<std::uint32_t>(v);
    return (b >> 31) != 0 ? ~b : b | (std::uint32_t{1} << 31);
}

// Sorts items ascending by bitsOf(item) (an unsigned 64-bit number), stable;
// buffer is scratch space that is kept between calls.
template <typename T, typename BitsOf>
void RadixSortByBits(std::vector<T>& items, std::vector<T>& buffer, BitsOf bitsOf) {
    constexpr int kBits = 11;
    constexpr int kPasses = (64 + kBits - 1) / kBits;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    const std::size_t n = items.size();
    if (n < 2) return;
    std::vector<std::array<std::uint32_t, kBuckets>> counts(kPasses);
    for (auto& c : counts) c.fill(0);
    for (const T& item : items) {
        const std::uint64_t k = bitsOf(item);
        for (int p = 0; p < kPasses; ++p) ++counts[p][(k >> (p * kBits)) & (kBuckets - 1)];
    }
    buffer.resize(n);
    T* src = items.data();
    T* dst = buffer.data();
    for (int p = 0; p < kPasses; ++p) {
        auto& c = counts[p];
        // A digit that all keys share moves nothing.
        bool one = false;
        for (const std::uint32_t v : c) {
            if (v == n) one = true;
            if (v != 0) break;
        }
        if (one) continue;
        std::uint32_t sum = 0;
        for (std::uint32_t& v : c) {
            const std::uint32_t t = v;
            v = sum;
            sum += t;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t k = bitsOf(src[i]);
            dst[c[(k >> (p * kBits)) & (kBuckets - 1)]++] = src[i];
        }
        std::swap(src, dst);
    }
    if (src != items.data()) std::memcpy(items.data(), src, n * sizeof(T));
}

// Sorts items ascending by keyOf(item) (a double), stable.
template <typename T, typename KeyOf>
void RadixSortByKey(std::vector<T>& items, std::vector<T>& buffer, KeyOf keyOf) {
    RadixSortByBits(items, buffer, [&](const T& item) { return OrderedBits(keyOf(item)); });
}

}  // namespace vorlant
