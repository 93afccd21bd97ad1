// Keys for the radix sort of the trend tests' orders of values and points.
#pragma once

#include <bit>
#include <cstdint>

#include "numeric/radix_sort.h"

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

}  // namespace vorlant::trend_radix
