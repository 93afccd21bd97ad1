// The Kendall-Theil slope of a set of points with its two confidence limits:
// order statistics of all n(n-1)/2 pairwise slopes.
#pragma once

#include <cstdint>
#include <span>

#include "numeric/order_stats.h"
#include "support/progress.h"

namespace vorlant {

enum class SlopeFitStatus { Ok, Overflow, NoMedian };

struct SlopeFit {
    SlopeFitStatus status = SlopeFitStatus::Ok;
    TieState tieState = TieState::None;
    float median = 0.0f;
    float upper = 0.0f;  // sorted slope at upperRank
    float lower = 0.0f;  // sorted slope at lowerRank
};

// Points in any order; ranks are 1-based among the ascending slopes. The
// progress goes from 0 to 1 over the fit, in a few dozen steps.
SlopeFit FitKendallTheil(std::span<const float> x, std::span<const float> y,
                         std::int64_t upperRank, std::int64_t lowerRank, ProgressSpan progress = {});

// The same by listing and sorting every slope: the reference the fast
// selection is checked against.
SlopeFit FitKendallTheilLiteral(std::span<const float> x, std::span<const float> y,
                                std::int64_t upperRank, std::int64_t lowerRank);

}  // namespace vorlant
