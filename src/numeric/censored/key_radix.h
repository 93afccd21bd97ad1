// LSD radix sort of items by a double key, for the residual orders and the
// listed breakpoints: several times faster than a comparison sort of 16-byte
// items, and the same ascending order of keys (-0 just before +0, no NaN).
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "numeric/radix_sort.h"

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

// Sorts items ascending by keyOf(item) (a double), stable.
template <typename T, typename KeyOf>
void RadixSortByKey(std::vector<T>& items, std::vector<T>& buffer, KeyOf keyOf) {
    RadixSortByBits(items, buffer, [&](const T& item) { return OrderedBits(keyOf(item)); });
}

}  // namespace vorlant
