// LSD radix sort of items by a double key, for the residual orders and the
// listed breakpoints: several times faster than a comparison sort of 16-byte
// items, and the same ascending order of keys (-0 just before +0, no NaN).
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/radix_sort.h"

namespace vorlant {

// Sorts items ascending by keyOf(item) (a double), stable.
template <typename T, typename KeyOf>
void RadixSortByKey(std::vector<T>& items, std::vector<T>& buffer, KeyOf keyOf) {
    RadixSortByBits(items, buffer, [&](const T& item) { return OrderedBits(keyOf(item)); });
}

}  // namespace vorlant
