/*
 * Fits a line to data with nondetects by combining the slope search, the median of its residuals
 * and the tau test, which share one scorer.
 */
#include "numeric/censored/ats_line.h"

#include <cmath>

#include "numeric/censored/ats_score.h"
#include "numeric/censored/turnbull.h"
#include "support/run_both.h"

namespace vorlant {

AtsLineResult FitAtsLine(const CensoredData& data, const AtsSlopeOptions& options) {
    AtsLineResult r;
    r.n = static_cast<std::int64_t>(data.size());
    for (const std::uint8_t c : data.nondetect) r.nondetects += c ? 1 : 0;
    AtsScorer scorer(data);
    // Kendall's tau needs nothing of the line: it is counted beside it.
    CensoredTauResult tau;
    AtsSlopeResult slope;
    TurnbullMedianResult med;
    RunBoth([&] { tau = CensoredKendallTau(scorer); },
            [&] {
                // The intercept is the median of residuals around this slope, so the two steps
                // cannot be swapped or run side by side.
                slope = AtsSlope(scorer, options);
                if (slope.ok) med = ResidualTurnbullMedian(data, slope.slope);
            });
    // On failure only n and nondetects are filled in, and ok stays false.
    if (!slope.ok || !med.ok) return r;
    r.slope = slope.slope;
    r.intercept = med.median;
    r.turnbullIterations = med.iterations;
    r.tau = tau.tau;
    r.varS = tau.varS;
    if (tau.varS > 0.0 && std::isfinite(tau.varS)) {
        r.zDefined = true;
        // Moves S one step towards zero: 10 becomes 9, -10 becomes -9, and 0 stays.
        r.z = static_cast<double>(tau.S - (tau.S > 0) + (tau.S < 0)) / std::sqrt(tau.varS);
    }
    r.pDefined = tau.pDefined;
    r.p = tau.p;
    r.ok = true;
    return r;
}

}  // namespace vorlant
