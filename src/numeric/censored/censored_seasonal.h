// The seasonal Kendall test and slope for Y with nondetects.
//
// Per season g, over the season's own points: S_g = the ATS score at slope 0
// and Var_g its censored variance (censored_tau.h), tau_g = 2 S_g / (n_g
// (n_g - 1)), z_g = S_g / sqrt(Var_g); the season's ATS slope and, as its
// intercept, the Turnbull median of its residuals at that slope.
//
// The test: S = sum S_g, Var = sum Var_g, z = (S - sgn S) / sqrt(Var),
// p = 2 Phi(-|z|), tau = sum n_g tau_g / sum n_g. The seasonal slope is where
// sum_g S_g(beta) crosses zero, pairs within seasons only, by the ATS slope's
// midpoint and jump rule and its exact selection; the intercept is the median
// of the seasons' intercepts. Heterogeneity: chi2 = sum z_g^2 - K' mean(z_g)^2
// with K' - 1 degrees of freedom over the K' seasons with a variance.
// Seasons of fewer than two points are left out. Each evaluation of S is
// O(N log N); memory O(N).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "numeric/censored/censored_data.h"
#include "numeric/trend/trend_tests.h"

namespace vorlant {

struct CensoredSeasonRow {
    std::int32_t season = 0;  // index
    std::int64_t n = 0;
    std::int64_t nondetects = 0;
    std::int64_t S = 0;
    double varS = 0.0;
    double tau = 0.0;
    std::optional<double> z, p;              // none when Var_g is 0
    std::optional<double> slope, intercept;  // none: too few detects for a slope
};

struct CensoredSeasonal {
    std::vector<CensoredSeasonRow> seasons;  // in season order, two points or more
    std::int64_t nondetects = 0;
    std::int64_t S = 0;
    double varS = 0.0;
    std::optional<double> z, p;
    double tau = 0.0;
    std::optional<double> slope, intercept;
    std::optional<ChiSquareTest> heterogeneity;
};

// season[i] in [0, seasons) names point i's season.
CensoredSeasonal CensoredSeasonalKendall(const CensoredData& data, std::span<const std::int32_t> season,
                                         std::size_t seasons);

}  // namespace vorlant
