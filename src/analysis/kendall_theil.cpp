#include "analysis/kendall_theil.h"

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
                         std::int64_t upperRank, std::int64_t lowerRank) {
    return FitKendallTheilLiteral(x, y, upperRank, lowerRank);
}

}  // namespace vorlant
