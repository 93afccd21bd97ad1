// Keys for the radix sort of the trend tests' orders of values and points.
#pragma once

#include <cstdint>

#include "numeric/radix_sort.h"

namespace vorlant::trend_radix {

// A double as a key that sorts as the values do; -0 as +0, so that equal
// values share one key. No NaN.
inline std::uint64_t ValueKey(double v) { return OrderedBits(v == 0.0 ? 0.0 : v); }

// A float as a key that sorts as the values do; -0 as +0.
inline std::uint32_t ValueKey(float v) { return OrderedBits(v == 0.0f ? 0.0f : v); }

}  // namespace vorlant::trend_radix
