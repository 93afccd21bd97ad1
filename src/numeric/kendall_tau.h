// Kendall's rank correlation of X and Y: is the trend real? S, tau-b, the
// variance of S under independence with the tie corrections (Kendall 1975),
// z and the two-sided p-value, as scipy.stats.kendalltau(x, y) gives them with
// its defaults (variant b, method "auto"): the exact null distribution when
// there are no ties and N <= 33 or at most one pair is concordant or
// discordant, otherwise the normal approximation without continuity
// correction.
//
// Counted in O(N log N) (Knight 1966): sort by X then Y, count the exchanges
// of a merge sort by Y, tie groups counted on the way. Counts are exact in
// 64 bits, the cubic tie sums in 128 bits.
#pragma once

#include <cstdint>
#include <span>

namespace vorlant {

struct KendallTauResult {
    std::int64_t n = 0;
    std::int64_t pairs = 0;         // n(n-1)/2
    std::int64_t concordant = 0;
    std::int64_t discordant = 0;
    std::int64_t xTiePairs = 0;     // pairs with equal X, those equal in Y too included
    std::int64_t yTiePairs = 0;
    std::int64_t bothTiePairs = 0;  // pairs equal in X and in Y
    std::int64_t S = 0;             // concordant - discordant

    // False when tau has no value: fewer than two points, every X or every Y
    // the same, or a NaN among the values. The numbers below are then 0.
    bool defined = false;
    double tau = 0.0;   // tau-b
    double varS = 0.0;  // variance of S under independence, tie-corrected
    double z = 0.0;     // S / sqrt(varS)
    double p = 0.0;     // two-sided
    bool exactP = false;  // p from the exact null distribution
};

// X and Y of the same points, in any order. Values compare as numbers, so
// -0 and +0 are tied.
KendallTauResult KendallTau(std::span<const float> x, std::span<const float> y);

// Two-sided p of the exact null distribution of the number of concordant
// pairs c among n points without ties, computed as scipy does.
double KendallExactP(std::int64_t n, std::int64_t c);

// 2 * P(Z > |z|) for a standard normal Z.
double TwoSidedNormalP(double z);


}  // namespace vorlant
