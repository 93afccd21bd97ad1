// Faster ways to the same sorted values and medians that QuickSort gives.
// Values with neither NaN nor -0 have one ascending order whatever the
// algorithm, so a radix sort or a selection returns QuickSort's very values;
// with either of them present, the literal QuickSort runs.
#pragma once

#include <cstdint>
#include <span>

#include "numeric/order_stats.h"

namespace vorlant {

// The values ascending, as QuickSort(values) leaves them.
void SortValues(std::span<float> values);

// MedianAndMiddles of the values QuickSort would leave; the values are left
// reordered (partly sorted).
MedianResult SelectMedianAndMiddles(std::span<float> values);

// Order statistics in the total order of slopes, -0 before +0 (no NaN):
// afterwards values[k] is the k-th smallest (from 0) for every k of
// `positions` (ascending, within the values), as std::nth_element at each
// would leave it; the rest are the same values in another order.
void PlaceOrderStatistics(std::span<float> values, std::span<const std::int64_t> positions);

}  // namespace vorlant
