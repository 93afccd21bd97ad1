// The trend tests of a time series X (years or decimal years) and Y: the
// seasonal Kendall test and slope (Hirsch, Slack & Smith 1982) with the
// slope's interval (Gilbert 1987) and the heterogeneity test (van Belle &
// Hughes 1984); the correction for seasons correlated from year to year with
// the pseudo-heterogeneity test (Hirsch & Slack 1984); Mann-Kendall with the
// variance corrected for serial correlation (Hamed & Rao 1998; Yue & Wang
// 2004); and the partial Mann-Kendall test with a covariable (Libiseller &
// Grimvall 2002). Every count is exact and O(N log N).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/progress.h"

namespace vorlant {

struct TrendData {
    // Points in the order of the file; equal X keep that order.
    std::span<const float> x;
    std::span<const float> y;
    // Season of each point, 0 .. seasonNames.size()-1; empty: no seasons.
    std::span<const std::int32_t> season;
    std::vector<std::string> seasonNames;
    std::span<const float> covariable;  // empty: none
    // With nondetects: 1 for a nondetect, whose y is its reporting limit.
    // The seasonal test and Mann-Kendall are then the censored ones (even
    // when no value is a nondetect); the serial corrections, correlated
    // seasons and the partial test take each nondetect at its limit.
    std::span<const std::uint8_t> nondetect;
};

struct TrendChoices {
    bool correlatedSeasons = false;
    bool serialCorrelation = false;
    double confidence = 0.95;
    int covariableColumn = 0;   // for the report only
    ProgressSpan progress;
};

struct SeasonRow {
    std::string season;
    std::int64_t n = 0;
    std::int64_t nondetects = 0;
    std::int64_t S = 0;
    double varS = 0.0;
    double tau = 0.0;
    std::optional<double> slope;      // none without a pair of different X
    std::optional<double> intercept;
    std::optional<double> z;          // none when Var(S) is 0
    std::optional<double> p;
};

struct ChiSquareTest {
    double chi2 = 0.0;
    int df = 0;
    double p = 0.0;
};

struct SeasonalKendall {
    std::int64_t S = 0;
    double varS = 0.0;
    std::optional<double> z, p;
    double tau = 0.0;
    std::optional<double> slope, intercept;
    std::optional<double> ciLower, ciUpper;  // none when a position falls outside the slopes
    double confidence = 0.95;
    std::optional<ChiSquareTest> heterogeneity;
    std::int64_t slopeCount = 0;  // N', the within-season slopes
    // The censored test (censored_seasonal.h): no slope interval.
    bool censored = false;
    std::int64_t nondetects = 0;
};

// On one value per year and season (a cell of several by its median)
// throughout: S, its variance with the covariances, z, p and the
// pseudo-heterogeneity test.
struct CorrelatedSeasons {
    std::int64_t S = 0;
    double varS = 0.0;
    std::optional<double> z, p;
    std::int64_t years = 0;
    std::int64_t cellsReduced = 0;
    std::optional<ChiSquareTest> heterogeneity;  // none when its matrix is singular
    bool singular = false;
};

struct SerialCorrection {
    std::optional<double> factor;  // n/n*
    std::optional<double> varS, z, p;
};

struct MannKendall {
    std::int64_t n = 0;
    std::int64_t S = 0;
    double varS = 0.0;
    std::optional<double> z, p;
    double tau = 0.0;  // S / (n(n-1)/2)
    bool censored = false;  // S, Var, z, p and tau of Y with nondetects (censored_tau.h)
    // Sen's slope: the median of the slopes of the pairs with different X,
    // in double precision; none without such a pair. The serial corrections
    // detrend with it.
    std::optional<double> slope;
    SerialCorrection hamedRao, yueWang;
};

struct PartialMannKendall {
    int column = 0;
    double S = 0.0;
    double varS = 0.0;
    std::optional<double> z, p;
};

enum class TrendWarning { FewYears, HamedRaoUndefined, YueWangUndefined, PartialUndefined };

struct TrendResults {
    std::vector<SeasonRow> seasons;
    std::optional<SeasonalKendall> seasonal;
    std::optional<CorrelatedSeasons> correlated;
    std::optional<MannKendall> mannKendall;
    std::optional<PartialMannKendall> partial;
    std::vector<TrendWarning> warnings;
    // Seasons of one point: they contribute nothing and are left out.
    std::vector<std::string> seasonsLeftOut;
    bool nondetects = false;  // the data had nondetects on
};

enum class TrendProblem { None, OneYear, TooFewPoints };

struct TrendOutcome {
    TrendProblem problem = TrendProblem::None;
    TrendResults results;
};

// Seasonal tests when the data has seasons, Mann-Kendall when serial
// correlation is asked for, the partial test when there is a covariable.
TrendOutcome RunTrendTests(const TrendData& data, const TrendChoices& choices);

// Season of a decimal year: floor(frac(X) K) + 1, as 0-based index.
std::int32_t SeasonFromX(float x, int perYear);

// (S - sgn S) / sqrt(var): none when var is not positive.
std::optional<double> ContinuityZ(double S, double var);

// Lag 1 .. n-1 sample autocorrelations of v (index k holds lag k; index 0 is
// 1), by FFT in O(n log n). All 0 when v is constant.
std::vector<double> Autocorrelation(std::span<const double> v);
// The same of two series of one length at once (one FFT pair for both).
void Autocorrelations(std::span<const double> a, std::span<const double> b, std::vector<double>& acfA,
                      std::vector<double>& acfB);

// n/n* of the two corrections from the ACF of the ranks of the detrended
// series (Hamed-Rao) and of the series itself (Yue-Wang).
double HamedRaoFactor(std::span<const double> rankAcf, std::int64_t n);
double YueWangFactor(std::span<const double> acf, std::int64_t n);

}  // namespace vorlant
