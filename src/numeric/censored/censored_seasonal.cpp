#include "numeric/censored/censored_seasonal.h"

#include <algorithm>
#include <cmath>

#include "numeric/censored/ats_score.h"
#include "numeric/censored/ats_slope.h"
#include "numeric/censored/censored_tau.h"
#include "numeric/censored/turnbull.h"
#include "numeric/distribution_tails.h"
#include "numeric/trend/kendall_count.h"

namespace vorlant {

CensoredSeasonal CensoredSeasonalKendall(const CensoredData& data, std::span<const std::int32_t> season,
                                         std::size_t seasons) {
    CensoredSeasonal r;
    const std::size_t n = data.size();
    // The points season by season, each season's in their order.
    std::vector<std::size_t> start(seasons + 1, 0);
    for (std::size_t i = 0; i < n; ++i) ++start[static_cast<std::size_t>(season[i]) + 1];
    for (std::size_t g = 0; g < seasons; ++g) start[g + 1] += start[g];
    std::vector<float> x(n);
    std::vector<float> y(n);
    std::vector<std::uint8_t> nd(n);
    std::vector<std::int32_t> of(n);
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t to = next[static_cast<std::size_t>(season[i])]++;
            x[to] = data.x[i];
            y[to] = data.y[i];
            nd[to] = data.nondetect[i];
            of[to] = season[i];
            r.nondetects += data.nondetect[i] ? 1 : 0;
        }
    }

    double tauSum = 0.0;
    double nSum = 0.0;
    std::vector<double> intercepts;
    std::vector<double> zs;
    for (std::size_t g = 0; g < seasons; ++g) {
        const std::size_t b = start[g];
        const std::size_t len = start[g + 1] - b;
        if (len < 2) continue;
        const CensoredData part{std::span<const float>(x).subspan(b, len), std::span<const float>(y).subspan(b, len),
                                std::span<const std::uint8_t>(nd).subspan(b, len)};
        const AtsScorer scorer(part);
        const CensoredTauResult t = CensoredKendallTau(scorer);
        CensoredSeasonRow row;
        row.season = static_cast<std::int32_t>(g);
        row.n = static_cast<std::int64_t>(len);
        for (const std::uint8_t c : part.nondetect) row.nondetects += c ? 1 : 0;
        row.S = t.S;
        row.varS = t.varS;
        row.tau = t.tau;
        if (t.varS > 0.0 && std::isfinite(t.varS)) {
            row.z = static_cast<double>(t.S) / std::sqrt(t.varS);
            row.p = NormalTwoSidedP(*row.z);
            zs.push_back(*row.z);
        }
        const AtsSlopeResult slope = AtsSlope(scorer);
        if (slope.ok) {
            const TurnbullMedianResult med = ResidualTurnbullMedian(part, slope.slope);
            if (med.ok) {
                row.slope = slope.slope;
                row.intercept = med.median;
                intercepts.push_back(med.median);
            }
        }
        r.S += t.S;
        r.varS += t.varS;
        tauSum += static_cast<double>(row.n) * row.tau;
        nSum += static_cast<double>(row.n);
        r.seasons.push_back(row);
    }
    r.z = ContinuityZ(static_cast<double>(r.S), r.varS);
    if (r.z) r.p = NormalTwoSidedP(*r.z);
    r.tau = nSum > 0.0 ? tauSum / nSum : 0.0;

    // The pairs of all seasons at once: S summed over the seasons.
    const AtsScorer all(CensoredData{x, y, nd}, of);
    const AtsSlopeResult slope = AtsSlope(all);
    if (slope.ok) r.slope = slope.slope;
    if (!intercepts.empty()) r.intercept = MedianOf(intercepts);

    if (zs.size() >= 2) {
        double sum = 0.0;
        double sumSq = 0.0;
        for (const double z : zs) {
            sum += z;
            sumSq += z * z;
        }
        const double k = static_cast<double>(zs.size());
        ChiSquareTest h;
        h.chi2 = sumSq - k * (sum / k) * (sum / k);
        h.df = static_cast<int>(zs.size()) - 1;
        h.p = ChiSquareUpperTail(h.chi2, h.df);
        r.heterogeneity = h;
    }
    return r;
}

}  // namespace vorlant
