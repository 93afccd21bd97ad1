#include "numeric/trend/trend_tests.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <atomic>
#include <future>
#include <map>
#include <numeric>
#include <optional>

#include <Eigen/Dense>
#include <unsupported/Eigen/FFT>

#include "support/run_both.h"
#include "support/release_storage.h"
#include "numeric/censored/ats_score.h"
#include "numeric/censored/censored_seasonal.h"
#include "numeric/censored/censored_tau.h"
#include "numeric/distribution_tails.h"
#include "numeric/trend/group_slopes.h"
#include "numeric/trend/kendall_count.h"
#include "numeric/trend/radix_order.h"

namespace vorlant {
namespace {

__extension__ typedef __int128 Int128;

double Sgn(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

// Points of one season (or of all data), as doubles of the loaded values, in
// X order (equal X in file order).
struct Series {
    std::span<const double> x, y, w;
};

// Places of the points in X order, equal X in file order.
std::vector<std::uint32_t> XOrder(std::span<const float> x) {
    struct Item {
        std::uint32_t key, at;
    };
    std::vector<Item> items(x.size()), scratch;
    for (std::size_t i = 0; i < x.size(); ++i) items[i] = {trend_radix::ValueKey(x[i]), static_cast<std::uint32_t>(i)};
    RadixSortByBits(items, scratch, [](const Item& t) { return std::uint64_t{t.key}; });
    ReleaseStorage(scratch);
    std::vector<std::uint32_t> order(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) order[i] = items[i].at;
    return order;
}

// Linear interpolation between the order statistics at 1-based position p.
struct Position {
    std::int64_t floor = 0;
    double frac = 0.0;
    bool inside = false;
};

Position At(double p, std::int64_t count) {
    Position r;
    if (!(p >= 1.0) || p > static_cast<double>(count)) return r;
    const double f = std::floor(p);
    r.floor = static_cast<std::int64_t>(f);
    r.frac = p - f;
    r.inside = true;
    return r;
}

// sigma_YW of one group: (K + 4 sum R_Y R_W - n(n+1)^2) / 3, exact in 128 bits
// (twice a mid-rank is an integer).
double CrossCovariance(std::span<const double> y, std::span<const double> w) {
    const std::size_t n = y.size();
    if (n < 2) return 0.0;
    std::vector<double> ry(n), rw(n);
    MidRanks(y, ry);
    MidRanks(w, rw);
    Int128 four = 0;
    for (std::size_t i = 0; i < n; ++i)
        four += static_cast<Int128>(std::llround(2.0 * ry[i])) * static_cast<Int128>(std::llround(2.0 * rw[i]));
    // The mid-ranks order and tie the pairs as the values do, in fewer key bits.
    const Int128 K = CountKendall(rw, ry).S;
    const Int128 N = static_cast<Int128>(n);
    return static_cast<double>(K + four - N * (N + 1) * (N + 1)) / 3.0;
}

std::optional<double> PValue(const std::optional<double>& z) {
    if (!z) return std::nullopt;
    return NormalTwoSidedP(*z);
}

}  // namespace

std::int32_t SeasonFromX(float x, int perYear) {
    const double v = x;
    const double frac = v - std::floor(v);
    const double s = std::floor(frac * perYear);
    return static_cast<std::int32_t>(std::clamp(s, 0.0, static_cast<double>(perYear - 1)));
}

std::optional<double> ContinuityZ(double S, double var) {
    if (!(var > 0.0) || !std::isfinite(var)) return std::nullopt;
    return (S - Sgn(S)) / std::sqrt(var);
}

namespace {

// The lag sums sum_t d_t d_{t+k} of the centred series a and b at once: one
// zero-padded complex FFT carries a in its real and b in its imaginary part.
// Two buffers of the transform's size, the series let go once they are in
// the first: at 10^6 points each buffer is 32 MB.
void LagSums(std::vector<double>&& a, std::vector<double>&& b, std::vector<double>& ra, std::vector<double>& rb) {
    const std::size_t n = a.size();
    std::size_t L = 1;
    while (L < 2 * n) L *= 2;
    const double meanA = std::accumulate(a.begin(), a.end(), 0.0) / static_cast<double>(n);
    const double meanB = std::accumulate(b.begin(), b.end(), 0.0) / static_cast<double>(n);
    std::vector<std::complex<double>> in(L, 0.0), spectrum;
    for (std::size_t i = 0; i < n; ++i) in[i] = {a[i] - meanA, b[i] - meanB};
    ReleaseStorage(a);
    ReleaseStorage(b);
    // Eigen's Kiss FFT, its plan made once for both ways: the inverse's
    // twiddles are the forward's conjugates bit for bit (each pair is made as
    // (c, -s) and (c, s) from one angle) but for the two set as (1, 0) and
    // (-1, 0). Unscaled: the sums only matter relative to the zero-lag sum,
    // and L is a power of two, so leaving out the 1/L changes no ratio.
    const int size = static_cast<int>(L);
    Eigen::internal::kiss_cpx_fft<double> plan;
    plan.make_twiddles(size, false);
    plan.factorize(size);
    spectrum.resize(L);
    plan.work(0, spectrum.data(), in.data(), 1, 1);
    // A = (Z_k + conj Z_{L-k}) / 2 and B = (Z_k - conj Z_{L-k}) / 2i; |A|^2 + i |B|^2 back.
    for (std::size_t k = 0; k < L; ++k) {
        const std::complex<double> z = spectrum[k], w = std::conj(spectrum[(L - k) % L]);
        in[k] = {std::norm(0.5 * (z + w)), std::norm(0.5 * (z - w))};
    }
    for (std::complex<double>& t : plan.m_twiddles) t = std::conj(t);
    plan.m_twiddles[0] = {1.0, 0.0};
    if (L % 2 == 0) plan.m_twiddles[L / 2] = {-1.0, 0.0};
    plan.m_inverse = true;
    plan.work(0, spectrum.data(), in.data(), 1, 1);
    ReleaseStorage(in);
    ra.resize(n);
    rb.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        ra[k] = spectrum[k].real();
        rb[k] = spectrum[k].imag();
    }
}

// The lag sums divided by the zero-lag sum, in place.
void FromLagSums(std::vector<double>& r) {
    if (r.empty()) return;
    const double r0 = r[0];
    r[0] = 1.0;
    for (std::size_t k = 1; k < r.size(); ++k) r[k] = r0 > 0.0 ? r[k] / r0 : 0.0;
}

}  // namespace

namespace {

// Autocorrelations of a and b, which it lets go.
void AutocorrelationsOf(std::vector<double>&& a, std::vector<double>&& b, std::vector<double>& acfA,
                        std::vector<double>& acfB) {
    if (a.empty()) {
        acfA.clear();
        acfB.clear();
        return;
    }
    LagSums(std::move(a), std::move(b), acfA, acfB);
    FromLagSums(acfA);
    FromLagSums(acfB);
}

}  // namespace

void Autocorrelations(std::span<const double> a, std::span<const double> b, std::vector<double>& acfA,
                      std::vector<double>& acfB) {
    AutocorrelationsOf(std::vector<double>(a.begin(), a.end()), std::vector<double>(b.begin(), b.end()), acfA, acfB);
}

std::vector<double> Autocorrelation(std::span<const double> v) {
    std::vector<double> acf, unused;
    Autocorrelations(v, v, acf, unused);
    return acf;
}

double HamedRaoFactor(std::span<const double> rankAcf, std::int64_t n) {
    if (n < 3) return 1.0;
    const double limit = NormalQuantile(0.5 * (1.0 + 0.95)) / std::sqrt(static_cast<double>(n));
    const double nn = static_cast<double>(n);
    double sum = 0.0;
    for (std::int64_t k = 1; k < n; ++k) {
        const double rho = rankAcf[static_cast<std::size_t>(k)];
        if (std::fabs(rho) > limit) {
            const double m = static_cast<double>(n - k);
            sum += m * (m - 1.0) * (m - 2.0) * rho;
        }
    }
    return 1.0 + 2.0 / (nn * (nn - 1.0) * (nn - 2.0)) * sum;
}

double YueWangFactor(std::span<const double> acf, std::int64_t n) {
    const double nn = static_cast<double>(n);
    double sum = 0.0;
    for (std::int64_t k = 1; k < n; ++k) sum += (1.0 - static_cast<double>(k) / nn) * acf[static_cast<std::size_t>(k)];
    return 1.0 + 2.0 * sum;
}

namespace {

// The points of each group (the seasons, or all data as one) side by side,
// each group in X order, and a view of each group.
struct GroupColumns {
    std::vector<Series> groups;
    std::vector<double> x, y, w;
};

GroupColumns ColumnsByGroup(const TrendData& data, std::span<const std::uint32_t> xOrder, std::size_t K) {
    const std::size_t n = data.x.size();
    const bool seasonal = !data.season.empty();
    const bool partial = !data.covariable.empty();
    auto groupOf = [&](std::size_t i) { return seasonal ? static_cast<std::size_t>(data.season[i]) : 0; };
    std::vector<std::size_t> start(K + 1, 0);
    for (std::size_t i = 0; i < n; ++i) ++start[groupOf(i) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<double> groupX(n), groupY(n), groupW(partial ? n : 0);
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (const std::uint32_t at : xOrder) {
            const std::size_t to = next[groupOf(at)]++;
            groupX[to] = data.x[at];
            groupY[to] = data.y[at];
            if (partial) groupW[to] = data.covariable[at];
        }
    }
    std::vector<Series> groups(K);
    for (std::size_t g = 0; g < K; ++g) {
        const std::size_t b = start[g], len = start[g + 1] - start[g];
        groups[g].x = std::span<const double>(groupX).subspan(b, len);
        groups[g].y = std::span<const double>(groupY).subspan(b, len);
        if (partial) groups[g].w = std::span<const double>(groupW).subspan(b, len);
    }
    return {std::move(groups), std::move(groupX), std::move(groupY), std::move(groupW)};
}

// Seasons of one point: they contribute nothing.
std::vector<std::string> SeasonsLeftOut(std::span<const Series> groups, const std::vector<std::string>& names) {
    std::vector<std::string> left;
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (groups[g].x.size() == 1) left.push_back(names[g]);
    return left;
}

// Kendall's S and its variance of each group of two points or more, and
// their sums over the groups.
struct GroupCounts {
    std::vector<KendallCount> of;
    std::int64_t S = 0;
    double varS = 0.0;
};

GroupCounts CountGroups(std::span<const Series> groups) {
    GroupCounts c;
    c.of.resize(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].x.size() < 2) continue;
        c.of[g] = CountKendall(groups[g].x, groups[g].y);
        c.S += c.of[g].S;
        c.varS += c.of[g].varS;
    }
    return c;
}

// Correlated seasons on the seasons in X order; none when the points fall
// in one year. Its warning goes to `warnings`.
std::optional<CorrelatedSeasons> CorrelatedSeasonsTest(std::span<const float> x, std::span<const Series> groups,
                                                       std::vector<TrendWarning>& warnings) {
    CorrelatedSeasons cs;
    std::vector<std::int64_t> years;
    for (const float v : x) years.push_back(static_cast<std::int64_t>(std::floor(static_cast<double>(v))));
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    if (years.size() < 2) return std::nullopt;
    const std::size_t Y = years.size();
    cs.years = static_cast<std::int64_t>(Y);
    if (Y < 10) warnings.push_back(TrendWarning::FewYears);
    // Each season's values by year, a cell of several by its median;
    // then mid-ranks, a missing year taking the season's mean rank.
    std::vector<std::size_t> used;  // the seasons that contribute
    std::vector<std::vector<double>> R;
    std::vector<double> nYears;
    std::vector<KendallCount> cellCounts;  // of each season's cells by year
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const Series& s = groups[g];
        if (s.x.size() < 2) continue;
        std::map<std::int64_t, std::vector<double>> cells;
        for (std::size_t i = 0; i < s.x.size(); ++i)
            cells[static_cast<std::int64_t>(std::floor(s.x[i]))].push_back(s.y[i]);
        std::vector<double> values;
        std::vector<double> cellYears;
        std::vector<std::size_t> at;
        for (const auto& [year, v] : cells) {
            if (v.size() > 1) ++cs.cellsReduced;
            values.push_back(MedianOf(v));
            cellYears.push_back(static_cast<double>(year));
            at.push_back(static_cast<std::size_t>(std::lower_bound(years.begin(), years.end(), year) - years.begin()));
        }
        // A season whose values fall in one year has no trend of its own.
        if (values.size() < 2) continue;
        cellCounts.push_back(CountKendall(cellYears, values));
        std::vector<double> ranks(values.size());
        MidRanks(values, ranks);
        const double present = static_cast<double>(values.size());
        std::vector<double> r(Y, 0.5 * (present + 1.0));
        for (std::size_t i = 0; i < at.size(); ++i) r[at[i]] = ranks[i];
        R.push_back(std::move(r));
        nYears.push_back(present);
        used.push_back(g);
    }
    const std::size_t k = used.size();
    Eigen::MatrixXd cov(k, k);
    for (std::size_t a = 0; a < k; ++a) {
        cov(a, a) = cellCounts[a].varS;
        for (std::size_t b = a + 1; b < k; ++b) {
            const double K_ab = static_cast<double>(CountKendall(R[a], R[b]).S);
            double sum = 0.0;
            for (std::size_t i = 0; i < Y; ++i) sum += R[a][i] * R[b][i];
            const double c = (K_ab + 4.0 * sum - static_cast<double>(Y) * (nYears[a] + 1.0) * (nYears[b] + 1.0)) / 3.0;
            cov(a, b) = c;
            cov(b, a) = c;
        }
    }
    cs.varS = cov.sum();
    for (const KendallCount& c : cellCounts) cs.S += c.S;
    cs.z = ContinuityZ(static_cast<double>(cs.S), cs.varS);
    cs.p = PValue(cs.z);
    if (k >= 2) {
        Eigen::MatrixXd Cm = Eigen::MatrixXd::Zero(k - 1, k);
        for (std::size_t i = 0; i + 1 < k; ++i) {
            Cm(i, 0) = 1.0;
            Cm(i, i + 1) = -1.0;
        }
        Eigen::VectorXd tau(k), mdiag(k);
        for (std::size_t a = 0; a < k; ++a) {
            const double ng = nYears[a];
            tau(a) = 2.0 * static_cast<double>(cellCounts[a].S) / (ng * (ng - 1.0));
            mdiag(a) = 2.0 / (ng * (ng - 1.0));
        }
        const Eigen::VectorXd c = Cm * tau;
        const Eigen::MatrixXd Mx = mdiag.asDiagonal();
        const Eigen::MatrixXd A = Cm * Mx * cov * Mx * Cm.transpose();
        Eigen::FullPivLU<Eigen::MatrixXd> lu(A);
        if (lu.isInvertible()) {
            ChiSquareTest h;
            h.chi2 = c.dot(lu.solve(c));
            h.df = static_cast<int>(k) - 1;
            h.p = ChiSquareUpperTail(h.chi2, h.df);
            if (std::isfinite(h.chi2)) cs.heterogeneity = h;
            else cs.singular = true;
        } else {
            cs.singular = true;
        }
    }
    return cs;
}

// The partial test with the covariable, its sums over the groups.
PartialMannKendall PartialTest(std::span<const Series> groups, std::span<const KendallCount> counts, int column) {
    PartialMannKendall pm;
    pm.column = column;
    double SY = 0.0, VY = 0.0, SW = 0.0, VW = 0.0, sigma = 0.0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const Series& s = groups[g];
        if (s.x.size() < 2) continue;
        SY += static_cast<double>(counts[g].S);
        VY += counts[g].varS;
        const KendallCount cw = CountKendall(s.x, s.w);
        SW += static_cast<double>(cw.S);
        VW += cw.varS;
        sigma += CrossCovariance(s.y, s.w);
    }
    if (VW > 0.0) {
        pm.S = SY - sigma / VW * SW;
        pm.varS = VY - sigma * sigma / VW;
        pm.z = ContinuityZ(pm.S, pm.varS);
        pm.p = PValue(pm.z);
    }
    return pm;
}

// The median X and Y of each group of two points or more, for its intercept.
struct Medians {
    std::vector<double> x, y;
};

Medians MediansOf(std::span<const Series> groups) {
    Medians m{std::vector<double>(groups.size(), 0.0), std::vector<double>(groups.size(), 0.0)};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].x.size() < 2) continue;
        m.x[g] = MedianOf(groups[g].x);
        m.y[g] = MedianOf(groups[g].y);
    }
    return m;
}

// Mann-Kendall of all data in X order with its Sen's slope and the two
// corrections for serial correlation, whose warnings go to `warnings`. It
// empties the X order once it has read it.
MannKendall SerialMannKendall(const TrendData& data, std::vector<std::uint32_t>& xOrder,
                              std::vector<TrendWarning>& warnings) {
    const std::size_t n = data.x.size();
    const bool censored = !data.nondetect.empty();
    MannKendall mk;
    // Detrended with the slope as selected, never rounded: the two residuals
    // of the pair that sets the median stay equal, and with them the ranks
    // and their autocorrelations.
    {
        GroupSlopes all(data.x, data.y, {}, 1);
        const std::int64_t m = all.pairCount();
        if (m > 0) {
            const std::int64_t ranks[2] = {(m + 1) / 2, m / 2 + 1};
            const std::vector<double> v = all.Select(ranks);
            mk.slope = m % 2 ? v[0] : 0.5 * (v[0] + v[1]);
        }
    }
    const double detrend = mk.slope.value_or(0.0);
    std::vector<double> x(n), y(n), e(n), r(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = xOrder[i];
        x[i] = data.x[at];
        y[i] = data.y[at];
        e[i] = y[i] - detrend * x[i];
    }
    ReleaseStorage(xOrder);
    const KendallCount c = CountKendall(x, y);
    // Each buffer let go once done: at 10^6 points the transform's two are 64 MB.
    ReleaseStorage(x);
    ReleaseStorage(y);
    mk.n = c.n;
    mk.S = c.S;
    mk.varS = c.varS;
    mk.tau = 2.0 * static_cast<double>(c.S) / (static_cast<double>(c.n) * static_cast<double>(c.n - 1));
    mk.z = ContinuityZ(static_cast<double>(mk.S), mk.varS);
    mk.p = PValue(mk.z);
    if (censored) {
        // The test itself with nondetects, the ATS section's to the last
        // digit; the corrections below keep each at its limit.
        const AtsScorer scorer(CensoredData{data.x, data.y, data.nondetect});
        const CensoredTauResult t = CensoredKendallTau(scorer);
        mk.S = t.S;
        mk.varS = t.varS;
        mk.tau = t.tau;
        mk.z = ContinuityZ(static_cast<double>(t.S), t.varS);
        mk.p = t.pDefined ? std::optional<double>(t.p) : std::nullopt;
        mk.censored = true;
    }
    MidRanks(e, r);
    std::vector<double> rankAcf, acf;
    AutocorrelationsOf(std::move(r), std::move(e), rankAcf, acf);
    auto corrected = [&](double factor, TrendWarning warning) {
        SerialCorrection s;
        s.factor = factor;
        const double v = c.varS * factor;
        if (v > 0.0 && std::isfinite(v)) {
            s.varS = v;
            s.z = ContinuityZ(static_cast<double>(c.S), v);
            s.p = PValue(s.z);
        } else {
            warnings.push_back(warning);
        }
        return s;
    };
    mk.hamedRao = corrected(HamedRaoFactor(rankAcf, mk.n), TrendWarning::HamedRaoUndefined);
    mk.yueWang = corrected(YueWangFactor(acf, mk.n), TrendWarning::YueWangUndefined);
    return mk;
}

// The slopes of the plain seasonal test: the seasonal slope with its
// interval's neighbours from the union of the seasons' pairs, then the
// seasons' own slopes, taken one by one by whichever thread is free.
class SeasonalSlopes {
public:
    SeasonalSlopes(const TrendData& data, const GroupCounts& counts, double confidence)
        : season(counts.of.size()), data_(data), counts_(counts), confidence_(confidence) {}

    // The helper's part: the selector and a copy of it for another thread,
    // then every slope, the seasons' as far as no other thread takes them.
    void SelectAll() {
        std::optional<GroupSlopes> all;
        try {
            all.emplace(data_.x, data_.y, data_.season, static_cast<int>(counts_.of.size()));
            spare_.emplace(*all);
        } catch (...) {
            spareMade_.set_exception(std::current_exception());
            throw;
        }
        spareMade_.set_value();
        const std::int64_t m = all->pairCount();
        count = m;
        if (m > 0) {
            const double C = NormalQuantile(1.0 - 0.5 * (1.0 - confidence_)) * std::sqrt(counts_.varS);
            lo = At((static_cast<double>(m) - C) / 2.0, m);
            hi = At((static_cast<double>(m) + C) / 2.0 + 1.0, m);
            std::vector<std::int64_t> ranks = {(m + 1) / 2, m / 2 + 1};
            for (const Position& p : {lo, hi}) {
                if (!p.inside) continue;
                ranks.push_back(p.floor);
                if (p.frac > 0.0) ranks.push_back(p.floor + 1);
            }
            selected = all->Select(ranks);
        }
        SelectSeasons(*all);
    }

    // Another thread's part once its own work is done: the seasons left, on
    // the copy. The copy is made by the helper before it starts selecting;
    // the helper cannot wait for this thread (without a thread of its own it
    // runs first, to its end).
    void Share() {
        spareMade_.get_future().get();
        SelectSeasons(*spare_);
    }

    std::int64_t count = 0;        // N', the within-season slopes
    Position lo, hi;               // the interval's limits among them
    std::vector<double> selected;  // the median's two ranks, then the limits' neighbours
    std::vector<std::optional<double>> season;

private:
    void SelectSeasons(GroupSlopes& gs) {
        const std::vector<KendallCount>& counts = counts_.of;
        for (std::size_t g; (g = next_++) < counts.size();) {
            if (counts[g].n < 2 || counts[g].slopePairs == 0) continue;
            const int group = static_cast<int>(g);
            const std::int64_t m = gs.pairCount(group);
            const std::int64_t ranks[2] = {(m + 1) / 2, m / 2 + 1};
            const std::vector<double> v = gs.SelectInGroup(group, ranks);
            season[g] = m % 2 ? v[0] : 0.5 * (v[0] + v[1]);
        }
    }

    const TrendData& data_;
    const GroupCounts& counts_;
    double confidence_;
    std::atomic<std::size_t> next_{0};
    std::optional<GroupSlopes> spare_;
    std::promise<void> spareMade_;
};

// The seasons' rows and the seasonal test over them.
struct SeasonalPart {
    std::vector<SeasonRow> rows;
    SeasonalKendall test;
};

// The seasonal Kendall test of the plain data, from the seasons' counts and
// slopes and, for the intercepts, their medians.
SeasonalPart PlainSeasonal(const GroupCounts& counts, const SeasonalSlopes& slopes, const Medians& medians,
                           const std::vector<std::string>& names, double confidence) {
    SeasonalPart part;
    SeasonalKendall& sk = part.test;
    double tauSum = 0.0, nSum = 0.0;
    std::vector<double> intercepts, zs;
    for (std::size_t g = 0; g < counts.of.size(); ++g) {
        const KendallCount& c = counts.of[g];
        if (c.n < 2) continue;
        SeasonRow row;
        row.season = names[g];
        row.n = c.n;
        row.S = c.S;
        row.varS = c.varS;
        row.tau = 2.0 * static_cast<double>(c.S) / (static_cast<double>(c.n) * static_cast<double>(c.n - 1));
        if (slopes.season[g]) {
            row.slope = slopes.season[g];
            row.intercept = medians.y[g] - *row.slope * medians.x[g];
            intercepts.push_back(*row.intercept);
        }
        if (c.varS > 0.0) {
            row.z = static_cast<double>(c.S) / std::sqrt(c.varS);
            row.p = NormalTwoSidedP(*row.z);
            zs.push_back(*row.z);
        }
        tauSum += static_cast<double>(c.n) * row.tau;
        nSum += static_cast<double>(c.n);
        part.rows.push_back(row);
    }
    sk.S = counts.S;
    sk.varS = counts.varS;
    sk.z = ContinuityZ(static_cast<double>(counts.S), counts.varS);
    sk.p = PValue(sk.z);
    sk.tau = nSum > 0.0 ? tauSum / nSum : 0.0;
    sk.confidence = confidence;
    sk.slopeCount = slopes.count;
    if (slopes.count > 0) {
        const std::vector<double>& v = slopes.selected;
        sk.slope = slopes.count % 2 ? v[0] : 0.5 * (v[0] + v[1]);
        std::size_t next = 2;
        auto value = [&](const Position& p) -> std::optional<double> {
            if (!p.inside) return std::nullopt;
            const double a = v[next++];
            if (p.frac == 0.0) return a;
            const double b = v[next++];
            return a + p.frac * (b - a);
        };
        const std::optional<double> l = value(slopes.lo);
        const std::optional<double> h = value(slopes.hi);
        if (l && h) {
            sk.ciLower = l;
            sk.ciUpper = h;
        }
    }
    if (!intercepts.empty()) sk.intercept = MedianOf(intercepts);
    if (zs.size() >= 2) {
        double sum = 0.0, sumSq = 0.0;
        for (double z : zs) {
            sum += z;
            sumSq += z * z;
        }
        const double kk = static_cast<double>(zs.size());
        ChiSquareTest h;
        h.chi2 = sumSq - kk * (sum / kk) * (sum / kk);
        h.df = static_cast<int>(zs.size()) - 1;
        h.p = ChiSquareUpperTail(h.chi2, h.df);
        sk.heterogeneity = h;
    }
    return part;
}

// The censored seasonal test's rows and figures as the report takes them.
SeasonalPart FromCensored(const CensoredSeasonal& cs, const std::vector<std::string>& names, double confidence) {
    SeasonalPart part;
    for (const CensoredSeasonRow& c : cs.seasons) {
        SeasonRow row;
        row.season = names[static_cast<std::size_t>(c.season)];
        row.n = c.n;
        row.nondetects = c.nondetects;
        row.S = c.S;
        row.varS = c.varS;
        row.tau = c.tau;
        row.slope = c.slope;
        row.intercept = c.intercept;
        row.z = c.z;
        row.p = c.p;
        part.rows.push_back(row);
    }
    SeasonalKendall& sk = part.test;
    sk.censored = true;
    sk.nondetects = cs.nondetects;
    sk.S = cs.S;
    sk.varS = cs.varS;
    sk.z = cs.z;
    sk.p = cs.p;
    sk.tau = cs.tau;
    sk.slope = cs.slope;
    sk.intercept = cs.intercept;
    sk.confidence = confidence;
    sk.heterogeneity = cs.heterogeneity;
    return part;
}

}  // namespace

TrendOutcome RunTrendTests(const TrendData& data, const TrendChoices& choices) {
    TrendOutcome out;
    TrendResults& res = out.results;
    const bool seasonal = !data.season.empty();
    const bool censored = !data.nondetect.empty();
    res.nondetects = censored;
    if (data.x.size() < 2) {
        out.problem = TrendProblem::TooFewPoints;
        return out;
    }
    const ProgressSpan& progress = choices.progress;

    const std::size_t K = seasonal ? data.seasonNames.size() : 1;
    std::vector<std::uint32_t> xOrder = XOrder(data.x);
    GroupColumns columns = ColumnsByGroup(data, xOrder, K);
    if (seasonal) res.seasonsLeftOut = SeasonsLeftOut(columns.groups, data.seasonNames);
    const GroupCounts counts = CountGroups(columns.groups);
    progress(0.05);

    // The seasonal test on a helper thread while the other tests run on this
    // one (which alone tells the progress): the slopes, whose seasons this
    // thread shares once its tests are done, or with nondetects the censored
    // test.
    SeasonalSlopes slopes(data, counts, choices.confidence);
    CensoredSeasonal censoredSeasonal;
    Medians medians;
    auto otherTests = [&] {
        if (seasonal && choices.correlatedSeasons) {
            res.correlated = CorrelatedSeasonsTest(data.x, columns.groups, res.warnings);
            if (!res.correlated) {
                out.problem = TrendProblem::OneYear;
                return;
            }
        }
        progress(0.3);
        // The partial test and the seasons' medians before the serial tests:
        // the seasons' columns are let go before the serial tests' transform,
        // whose buffers are the largest of the run. Its warning keeps its
        // place after theirs.
        if (!data.covariable.empty()) res.partial = PartialTest(columns.groups, counts.of, choices.covariableColumn);
        if (seasonal) medians = MediansOf(columns.groups);
        ReleaseStorage(columns.groups);
        ReleaseStorage(columns.x);
        ReleaseStorage(columns.y);
        ReleaseStorage(columns.w);
        progress(0.5);
        if (choices.serialCorrelation) res.mannKendall = SerialMannKendall(data, xOrder, res.warnings);
        if (res.partial && !res.partial->z) res.warnings.push_back(TrendWarning::PartialUndefined);
        progress(0.9);
        if (seasonal && !censored) slopes.Share();
    };
    auto censoredTest = [&] {
        censoredSeasonal = CensoredSeasonalKendall(CensoredData{data.x, data.y, data.nondetect}, data.season, K);
    };
    if (seasonal && censored)
        RunBoth(censoredTest, otherTests);
    else if (seasonal)
        RunBoth([&] { slopes.SelectAll(); }, otherTests);
    else
        otherTests();
    if (out.problem != TrendProblem::None) return out;

    if (seasonal) {
        SeasonalPart part = censored ? FromCensored(censoredSeasonal, data.seasonNames, choices.confidence)
                                     : PlainSeasonal(counts, slopes, medians, data.seasonNames, choices.confidence);
        res.seasons = std::move(part.rows);
        res.seasonal = part.test;
    }
    progress(1.0);
    return out;
}

}  // namespace vorlant
