// Sorting, medians and the pieces of the Kendall-Theil slope estimator.
// Arrays are 0-based in storage; every rule stated on 1-based positions (the
// quicksort pivot above all) keeps its 1-based arithmetic.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "numeric/point_table.h"

namespace vorlant {

// The tie value given to a pair of points with equal X.
inline constexpr float kTieSlope = 1.0e7f;

// 0: no pair with equal X; 1: an odd number of them; 2: an even, non-zero number.
enum class TieState : std::int16_t { None = 0, Odd = 1, Even = 2 };

// 1-based middle of lo..hi, a half going to the even index.
std::int64_t QuickSortMiddle(std::int64_t lo, std::int64_t hi);

// Ascending in-place quicksort of values[lo-1 .. hi-1] (lo, hi 1-based). The
// exact sequence of exchanges matters: rows with equal X end in the order it
// leaves them, and segments split data by row position. A sub-range that lies
// deeper than 4 log2 N partitions (data that would make the sort quadratic) is
// finished by a stable sort instead: its rows with equal keys keep the order
// they had when it was reached. Random data never get that deep.
void QuickSort(std::span<float> values, std::int64_t lo, std::int64_t hi);
void QuickSort(std::span<float> values);

// The same algorithm on rows of a point table keyed by X; Y and the companion
// text move with their X. `companion` may be empty.
void QuickSortByX(PointTable& table, std::vector<std::string>& companion, std::int64_t lo,
                  std::int64_t hi);

struct MedianResult {
    float median = 0.0f;
    float lower = 0.0f;
    float upper = 0.0f;
};

float Median(std::span<const float> sorted);
MedianResult MedianAndMiddles(std::span<const float> sorted);

struct PairSlopesResult {
    std::vector<float> slopes;  // pair order
    TieState tieState = TieState::None;
    bool overflow = false;  // some slope is beyond the float range
};

// The literal n(n-1)/2 pairwise slopes.
PairSlopesResult PairSlopes(std::span<const float> x, std::span<const float> y);

// One pairwise slope exactly as PairSlopes computes it (X values differ).
float PairSlope(float x1, float y1, float x2, float y2);

// Median of the ascending slopes. Fails (returns false) for tie state Odd and
// a single slope: there is nothing left to take a median of.
bool SlopeMedian(std::span<const float> sortedSlopes, TieState tieState, float& median);

struct ConfidenceRanks {
    std::int64_t upperRank = 1;
    std::int64_t lowerRank = 1;
    bool largeSample = false;
};

ConfidenceRanks SlopeConfidenceRanks(std::int64_t n, std::int64_t m);
std::string SlopeIntervalName(std::int64_t m, bool largeSample);

}  // namespace vorlant
