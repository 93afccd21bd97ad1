/*
 * Measures how a line fits the working points: predictions, residuals, their medians, sums of
 * squares and the bias factor for a transformed Y. SumLine does the passes over the points;
 * OneLineStatistics stores each point through its callback, while OneLineWithinSinglePrecision
 * passes an empty one and only tests the sums. WorkXY, NumPoints and, for OneLineStatistics,
 * WorkMedianX must be set beforehand. The medians and the smearing factor need the residuals, so
 * they follow the loop.
 */
#include "model/residual_stats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "numeric/order_stats.h"
#include "numeric/value_sort.h"
#include "support/huge_pages.h"
#include "support/run_both.h"

namespace vorlant {
namespace {

// Rounds the running total back to float after each addition, so the result depends on the order
// of the points. A total beyond float range turns infinite, which the finiteness tests look for.
float RoundedSum(float sum, double term) {
    return static_cast<float>(static_cast<double>(sum) + term);
}

// Takes a residual back through the inverse of the ladder transform. Roots work on the magnitude
// and restore the sign, since std::pow gives NaN for a negative base with a fractional exponent:
// code 0 turns -8 into -2.
double SmearingTerm(double e, int code) {
    switch (code) {
        case 0: return e < 0 ? -std::pow(-e, 1.0 / 3.0) : std::pow(e, 1.0 / 3.0);
        case 1: return e < 0 ? -std::sqrt(-e) : std::sqrt(e);
        case 2: return e;
        case 3: return e * e;
        case 4: return e * e * e;
        case 5: return std::exp(e);
        case 6: return std::pow(10.0, e);
        // Residuals within 0.00001 of zero, of either sign, count as 100000, which keeps the
        // division away from zero.
        case 7: return std::fabs(static_cast<float>(e)) < 0.00001f ? 100000.0 : 1.0 / e;
        default: return std::nan("");
    }
}

}  // namespace

SmearingResult SmearingFactor(std::span<const float> residuals, int code) {
    SmearingResult r;
    float sum = 0.0f;
    bool overflow = false;
    // An empty span never enters the loop, so it has to be marked here; otherwise the mean would
    // divide by zero.
    bool other = code < 0 || code > 7 || residuals.empty();
    for (float e : residuals) {
        const double term = SmearingTerm(e, code);
        if (std::isnan(term)) {
            other = true;
            break;
        }
        sum = RoundedSum(sum, term);
        // The sum can overflow while the term is still finite in double: for code 5 a residual of
        // 89 gives about 4.5E+38, above the largest float.
        if (std::isinf(term) || std::isinf(sum)) {
            overflow = true;
            break;
        }
    }
    if (overflow || other) {
        r.value = kSmearingError;
        r.error = Message{overflow ? "Transformation error please respecify transformed model"
                                   : "Error please check data and transformation settings",
                          "Error", MessageIcon::Exclamation};
        return r;
    }
    r.value = static_cast<float>(static_cast<double>(sum) / static_cast<float>(residuals.size()));
    return r;
}

namespace {

struct LineSums {
    float sumSq = 0.0f;  // SumSqXDev
    float rss = 0.0f;
    float press = 0.0f;
};

// The sums of the line over WorkXY around the median mx; `each` receives every
// point's index, prediction and residual.
template <class Each>
LineSums SumLine(const AnalysisState& s, float slope, float intercept, double mx, double inverse, Each each,
                 ProgressSpan progress = {}) {
    const auto n = static_cast<std::size_t>(s.NumPoints);
    const auto& x = s.WorkXY.X;
    const auto& y = s.WorkXY.Y;
    LineSums sums;
    // The spread must be complete before the second loop, because every leverage divides by the
    // final sum.
    for (std::size_t i = 0; i < n; ++i) {
        const double d = x[i] - mx;
        sums.sumSq = RoundedSum(sums.sumSq, d * d);
    }
    // A report every sixteenth of the points.
    const std::size_t step = std::max<std::size_t>(n / 16, 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (progress && i % step == 0) progress(static_cast<double>(i) / static_cast<double>(n));
        // The prediction is rounded to float before the residual is taken, so the sums use the
        // same values that the callback receives.
        const float p = static_cast<float>(static_cast<double>(slope) * x[i] + intercept);
        const float e = static_cast<float>(static_cast<double>(y[i]) - p);
        each(i, p, e);
        sums.rss = RoundedSum(sums.rss, static_cast<double>(e) * e);
        const double d = x[i] - mx;
        // Leverage of the point: for X = 1, 2, 3 around 2 the spread is 2, so the ends get 1/2 +
        // 1/3 = 0.833 and the middle 0.333.
        const double h = d * d / static_cast<double>(sums.sumSq) + inverse;
        // A point of leverage 1 (every point when N = 2) determines its own
        // prediction: it has no prediction error to add.
        if (n > 2 && 1.0 - h != 0.0) {
            // The residual scaled up to a prediction error: e = 0.5 at leverage 0.833 gives 3 and
            // adds 9.
            const double q = e / (1.0 - h);
            sums.press = RoundedSum(sums.press, q * q);
        }
    }
    return sums;
}

double InverseOf(std::size_t n, InverseN inverseN) {
    return inverseN == InverseN::Single ? static_cast<double>(static_cast<float>(1.0 / static_cast<double>(n)))
                                        : 1.0 / static_cast<double>(n);
}

}  // namespace

// The comparison with zero also rejects a NaN spread, since it is then false.
bool WithinSinglePrecision(float sumSqXDev, float rss, float press) {
    return sumSqXDev > 0.0f && std::isfinite(sumSqXDev) && std::isfinite(rss) && std::isfinite(press);
}

// Leaves the state untouched and takes the median as an argument, so a candidate line can be
// tested before anything is stored.
bool OneLineWithinSinglePrecision(const AnalysisState& s, float slope, float intercept, float medianX,
                                  InverseN inverseN) {
    const auto n = static_cast<std::size_t>(s.NumPoints);
    const LineSums sums =
        SumLine(s, slope, intercept, medianX, InverseOf(n, inverseN), [](std::size_t, float, float) {});
    return WithinSinglePrecision(sums.sumSq, sums.rss, sums.press);
}

Message RescaleMessage() {
    return {"The data values are too small or too large for single precision, so the statistics of the line "
            "cannot be computed.\r\nPlease rescale the data (for example change their units) and try again.",
            "Error!", MessageIcon::Exclamation};
}

std::optional<Message> OneLineStatistics(AnalysisState& s, float slope, float intercept,
                                         int smearingCode, InverseN inverseN, ProgressSpan progress) {
    const auto n = static_cast<std::size_t>(s.NumPoints);
    for (auto* v : {&s.Predicted, &s.Residuals, &s.AbsResiduals, &s.SortedResiduals}) ReserveHuge(*v, n);
    // The callback writes by index, so the arrays need their full size before SumLine runs.
    s.Predicted.assign(n, 0.0f);
    s.Residuals.assign(n, 0.0f);
    s.AbsResiduals.assign(n, 0.0f);
    s.SortedResiduals.assign(n, 0.0f);
    const LineSums sums = SumLine(s, slope, intercept, s.WorkMedianX, InverseOf(n, inverseN),
                                  [&](std::size_t i, float p, float e) {
                                      s.Predicted[i] = p;
                                      s.Residuals[i] = e;
                                      s.AbsResiduals[i] = std::fabs(e);
                                      // A second copy, because selecting the median reorders it
                                      // while Residuals must stay in point order.
                                      s.SortedResiduals[i] = e;
                                  },
                                  progress.Part(0.0, 0.5));
    s.SumSqXDev = sums.sumSq;
    const float rss = sums.rss;
    s.NPPRESS = sums.press;

    // The loop is half of the work, the two medians the rest; they and the
    // smearing factor read and reorder separate arrays, so run side by side.
    progress(0.5);
    SmearingResult bcf;
    RunBoth([&] { s.MedianError = SelectMedianAndMiddles(s.SortedResiduals).median; },
            [&] {
                bcf = SmearingFactor(s.Residuals, smearingCode);
                s.MAD = SelectMedianAndMiddles(s.AbsResiduals).median;
            });
    s.BCF = bcf.value;
    s.WorkMedianError = s.MedianError;
    progress(1.0);
    // Two degrees of freedom go to the slope and intercept; below three points the divisor is n
    // itself, which avoids zero at n = 2. With n = 12 and rss = 40 the RMSE is sqrt(40 / 10) = 2.
    const double divisor = n >= 3 ? static_cast<double>(n - 2) : static_cast<double>(n);
    const double quotient = rss / divisor;
    s.RMSE = quotient < 0 ? 0.0f : static_cast<float>(std::sqrt(quotient));
    // A smearing error does not stop the other statistics: they are all filled in by now, and BCF
    // holds kSmearingError.
    return bcf.error;
}

}  // namespace vorlant
