#include "numeric/censored/censored_tau.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/kendall_tau.h"

namespace vorlant {
namespace {

__extension__ using Int128 = __int128;

struct GroupSums {
    Int128 pairs2 = 0;  // t(t-1)
    Int128 cubic0 = 0;  // t(t-1)(t-2)
    Int128 cubic1 = 0;  // t(t-1)(2t+5)
    Int128 lowTail = 0; // (t-1)(t-2)/2
    std::int64_t halfPairs = 0;  // t(t-1)/2

    void Add(std::int64_t t) {
        pairs2 += Int128{t} * (t - 1);
        cubic0 += Int128{t} * (t - 1) * (t - 2);
        cubic1 += Int128{t} * (t - 1) * (2 * t + 5);
        lowTail += Int128{t - 1} * (t - 2) / 2;
        halfPairs += t * (t - 1) / 2;
    }
};

GroupSums Runs(std::vector<float>& v) {
    std::sort(v.begin(), v.end());
    GroupSums g;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= v.size(); ++i) {
        if (i == v.size() || v[i] != v[start]) {
            g.Add(static_cast<std::int64_t>(i - start));
            start = i;
        }
    }
    return g;
}

}  // namespace

CensoredTauResult CensoredKendallTau(const AtsScorer& scorer) {
    CensoredTauResult r;
    const CensoredData& d = scorer.data();
    const auto n = static_cast<std::int64_t>(d.size());
    r.n = n;
    if (n < 2) return r;
    r.S = scorer.Score(0.0, ScoreSide::At);
    r.defined = true;
    r.tau = static_cast<double>(r.S) / (static_cast<double>(n) * static_cast<double>(n - 1) / 2.0);

    std::vector<float> detects;
    std::vector<float> limits;
    for (std::int64_t i = 0; i < n; ++i) (d.nondetect[i] ? limits : detects).push_back(d.y[i]);
    // The groups of equal X are the scorer's X ranks.
    GroupSums gx;
    {
        std::vector<std::int64_t> count(static_cast<std::size_t>(scorer.distinctX()) + 1, 0);
        for (const std::uint32_t rank : scorer.xRank()) ++count[rank];
        for (std::size_t rank = 1; rank < count.size(); ++rank) gx.Add(count[rank]);
    }
    const GroupSums gd = Runs(detects);
    const GroupSums gl = Runs(limits);

    // A: for each nondetect the detects strictly below its limit.
    Int128 a = 0;
    for (const float v : limits)
        a += std::lower_bound(detects.begin(), detects.end(), v) - detects.begin();
    const auto nl = static_cast<std::int64_t>(limits.size());
    const Int128 b = Int128{nl} * (nl - 1) / 2 - gl.halfPairs;
    r.A = static_cast<std::int64_t>(a);
    r.B = static_cast<std::int64_t>(b);

    // The integer terms over 18 in one exact sum, the two products apart.
    const Int128 whole = Int128{n} * (n - 1) * (2 * n + 5) - gx.cubic1 - gd.cubic1 - gl.cubic1 -
                         18 * (a + b + gl.lowTail);
    using LD = long double;
    const LD nn = static_cast<LD>(n);
    LD var = static_cast<LD>(whole) / 18.0L;
    if (n >= 3)
        var += static_cast<LD>(gx.cubic0) * static_cast<LD>(gd.cubic0) / (9.0L * nn * (nn - 1) * (nn - 2));
    var += static_cast<LD>(gx.pairs2) * static_cast<LD>(gd.pairs2) / (2.0L * nn * (nn - 1));
    r.varS = static_cast<double>(var);

    if (r.S == 0) {
        r.p = 1.0;
        r.pDefined = true;
    } else if (r.varS > 0.0 && std::isfinite(r.varS)) {
        const double z = (static_cast<double>(r.S < 0 ? -r.S : r.S) - 1.0) / std::sqrt(r.varS);
        r.p = TwoSidedNormalP(z);
        r.pDefined = true;
    }
    return r;
}

}  // namespace vorlant
