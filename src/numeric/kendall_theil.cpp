#include "numeric/kendall_theil.h"

#include <algorithm>

#include "numeric/slope_select/slope_select.h"

namespace vorlant {

SlopeFit FitKendallTheilLiteral(std::span<const float> x, std::span<const float> y,
                                std::int64_t upperRank, std::int64_t lowerRank) {
    PairSlopesResult pairs = PairSlopes(x, y);
    SlopeFit fit;
    fit.tieState = pairs.tieState;
    if (pairs.overflow) {
        fit.status = SlopeFitStatus::Overflow;
        return fit;
    }
    std::vector<float>& sorted = pairs.slopes;
    QuickSort(sorted);
    if (!SlopeMedian(sorted, pairs.tieState, fit.median)) {
        fit.status = SlopeFitStatus::NoMedian;
        return fit;
    }
    fit.upper = sorted[static_cast<std::size_t>(upperRank - 1)];
    fit.lower = sorted[static_cast<std::size_t>(lowerRank - 1)];
    return fit;
}

SlopeFit FitKendallTheil(std::span<const float> x, std::span<const float> y,
                         std::int64_t upperRank, std::int64_t lowerRank, ProgressSpan progress) {
    SlopeSelectOptions options;
    options.progress = progress;
    SlopeSelector slopes(x, y, options);
    SlopeFit fit;
    fit.tieState = slopes.tieState();
    if (slopes.overflow()) {
        fit.status = SlopeFitStatus::Overflow;
        return fit;
    }
    // With an odd number of tie pairs the unmatched +1E7 is left out: the
    // median is taken over the lowest m-1 slopes.
    const std::int64_t m = slopes.pairCount();
    const std::int64_t used = fit.tieState == TieState::Odd ? m - 1 : m;
    if (used < 1) {
        fit.status = SlopeFitStatus::NoMedian;
        return fit;
    }
    const bool odd = used % 2 == 1;
    const std::int64_t ranks[4] = {odd ? (used + 1) / 2 : used / 2, used / 2 + 1,
                                   std::clamp<std::int64_t>(upperRank, 1, m),
                                   std::clamp<std::int64_t>(lowerRank, 1, m)};
    const std::vector<float> v = slopes.Select(ranks);
    fit.median = odd ? v[0]
                     : static_cast<float>((static_cast<double>(v[0]) + static_cast<double>(v[1])) / 2.0);
    fit.upper = v[2];
    fit.lower = v[3];
    progress(1.0);
    return fit;
}

}  // namespace vorlant
