// Turnbull's nonparametric maximum-likelihood estimate of a distribution
// from point and interval observations, and its median.
//
// The estimate puts mass only on the Turnbull intervals: [q, p] with q a left
// end and p the next right end, no other end between (closed intervals, so a
// left end equal to a right end comes first). The masses follow the
// self-consistency (EM) equations. They are solved by the EM-ICM hybrid
// (turnbull_icm.h) from equal masses until they hold to the tolerance,
// relative; O(N) per iteration and tens of iterations. The plain EM, iterated
// until no mass changes by more than the tolerance, is kept beside it: the
// hybrid falls back on it where rounding keeps it from converging.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "numeric/censored/censored_data.h"

namespace vorlant {

struct TurnbullMedianResult {
    bool ok = false;       // false only without observations
    double median = 0.0;   // right end of the first interval where survival <= 0.5
    std::int64_t iterations = 0;
    std::int64_t intervals = 0;  // Turnbull intervals
};

inline constexpr double kTurnbullTolerance = 1e-12;

// From this many classes of intervals on, the iteration runs on two threads
// when it can; the sums then round a little differently.
inline constexpr std::size_t kTurnbullSplitFrom = 8192;

// Observation i is the interval [lower[i], upper[i]] (a point when equal).
TurnbullMedianResult TurnbullMedian(std::span<const double> lower, std::span<const double> upper,
                                    double tolerance = kTurnbullTolerance);

// The same by the EM alone, until no mass moves by more than the tolerance.
TurnbullMedianResult TurnbullMedianEm(std::span<const double> lower, std::span<const double> upper,
                                      double tolerance = kTurnbullTolerance,
                                      std::size_t splitFrom = kTurnbullSplitFrom);

// The median of the residuals of the line with the given slope: a detect's
// residual is y - slope x, a nondetect's the interval
// [0 - slope x, limit - slope x].
TurnbullMedianResult ResidualTurnbullMedian(const CensoredData& data, double slope,
                                            double tolerance = kTurnbullTolerance);

}  // namespace vorlant
