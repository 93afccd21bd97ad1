// Trend statistics against hand-worked small cases and against direct O(N^2)
// computations at random sizes with ties in X, Y and the seasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <complex>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include <unsupported/Eigen/FFT>

#include "numeric/distribution_tails.h"
#include "numeric/trend/group_slopes.h"
#include "numeric/trend/kendall_count.h"
#include "numeric/trend/trend_tests.h"

namespace vorlant {
namespace {

// The difference of two comparisons gives 1, -1 or 0 without a branch. A tie, -0 against +0
// included, gives 0, so a tied pair adds nothing to S.
int Sgn(double v) { return (v > 0) - (v < 0); }

// ---- direct computations -------------------------------------------------

struct Direct {
    // Sum over the pairs of the product of the X sign and the Y sign: +1 for a pair rising
    // together, -1 for opposed, 0 when either value is tied.
    std::int64_t S = 0;
    double var = 0.0;
    // Pairs with different X, whatever their Y. A pair tied only in Y adds 0 to S but still counts
    // here, since its slope is 0.
    std::int64_t slopePairs = 0;
};

// Sums one of three tie polynomials over the groups of equal values, t being the size of a group;
// another kind gives 0. For {1, 1, 1, 2, 3} the group of three gives 3*2*11 = 66 for kind 5, 3*2*1
// = 6 for kind 3 and 3*2 = 6 for kind 2. The values seen once add nothing, because each polynomial
// has the factor t - 1.
double TieTerm(const std::vector<double>& v, int kind) {
    // The map's order treats -0 and +0 as one key, which matches the == and < that the pair loops
    // use for ties.
    std::map<double, double> count;
    for (double a : v) count[a] += 1.0;
    double s = 0.0;
    for (const auto& [value, t] : count) {
        if (kind == 5) s += t * (t - 1) * (2 * t + 5);
        if (kind == 3) s += t * (t - 1) * (t - 2);
        if (kind == 2) s += t * (t - 1);
    }
    return s;
}

// Visits each pair once and builds the variance from the tie groups. X {1, 1, 2, 3} with Y {1, 2,
// 3, 4} has six pairs; the one with equal X gives sign 0 and no slope, so S and slopePairs are
// both 5.
Direct DirectKendall(const std::vector<double>& x, const std::vector<double>& y) {
    Direct d;
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            // Exchanging i and j flips both signs and leaves the product, so the input order of
            // the points has no effect on S.
            d.S += Sgn(x[j] - x[i]) * Sgn(y[j] - y[i]);
            if (x[i] != x[j]) ++d.slopePairs;
        }
    const double N = static_cast<double>(n);
    // N (N - 1) is a divisor below, so with fewer than two points the variance keeps its initial
    // 0.
    if (n >= 2) {
        // For X {1, 1, 1, 2, 3} and Y {1, 1, 2, 2, 3}: (5*4*15 - 66 - 36)/18 = 11, then
        // 6*4/(2*5*4) = 0.6, together 11.6. Tied groups in one variable lower the variance; ties
        // in both add part of it back.
        d.var = (N * (N - 1) * (2 * N + 5) - TieTerm(x, 5) - TieTerm(y, 5)) / 18.0 +
                TieTerm(x, 2) * TieTerm(y, 2) / (2 * N * (N - 1));
        // With two points both kind 3 sums are 0 and so is N - 2; without the test 0/0 would turn
        // the variance into NaN.
        if (n > 2) d.var += TieTerm(x, 3) * TieTerm(y, 3) / (9 * N * (N - 1) * (N - 2));
    }
    return d;
}

// Gives each value the mean of the places that its ties take in sorted order, by counting the
// smaller and the equal values. In {3, 1, 3, 2, 3} a 3 has two values below it and three equal,
// itself included: 2 + (3 + 1)/2 = 4.
std::vector<double> DirectRanks(const std::vector<double>& v) {
    std::vector<double> r(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        double below = 0, same = 0;
        for (double a : v) {
            below += a < v[i];
            same += a == v[i];
        }
        r[i] = below + (same + 1) / 2;
    }
    return r;
}

// Lag k has n - k products but is divided by the full sum of squares of all n deviations, so long
// lags shrink toward 0. The tests compare against this convention. The series must hold at least
// one value, because the mean divides by n and lag 0 is written without a check.
std::vector<double> DirectAcf(const std::vector<double>& v) {
    const std::size_t n = v.size();
    double mean = 0;
    for (double a : v) mean += a;
    mean /= static_cast<double>(n);
    double r0 = 0;
    for (double a : v) r0 += (a - mean) * (a - mean);
    std::vector<double> acf(n, 0.0);
    acf[0] = 1.0;
    for (std::size_t k = 1; k < n; ++k) {
        double s = 0;
        for (std::size_t t = 0; t + k < n; ++t) s += (v[t] - mean) * (v[t + k] - mean);
        // A constant series has r0 = 0. Its lags are defined as 0 here instead of the NaN of 0/0,
        // while lag 0 stays 1.
        acf[k] = r0 > 0 ? s / r0 : 0.0;
    }
    return acf;
}

// Widens to double before subtracting, so the differences are not rounded to float first.
// Exchanging the two points gives the same quotient except for the sign of a zero, which EXPECT_EQ
// does not see. The X values must differ.
double Slope(float x1, float y1, float x2, float y2) {
    return (static_cast<double>(y2) - static_cast<double>(y1)) / (static_cast<double>(x2) - static_cast<double>(x1));
}

// Every within-group slope, sorted: what the selection must reproduce bit for bit.
std::vector<double> AllSlopes(const std::vector<float>& x, const std::vector<float>& y,
                              const std::vector<std::int32_t>& g) {
    // An empty g puts all points into one group. Pairs with equal X are skipped because they have
    // no slope, so the size of the result is also the expected pair count.
    std::vector<double> s;
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = i + 1; j < x.size(); ++j)
            if ((g.empty() || g[i] == g[j]) && x[i] != x[j]) s.push_back(Slope(x[i], y[i], x[j], y[j]));
    // After sorting, the slope of rank r, counted from 1, stands at index r - 1; the callers index
    // by that rule.
    std::sort(s.begin(), s.end());
    return s;
}

// Needs sorted, non-empty input. Seven values give s[3]; six give the mean of s[2] and s[3].
// Callers compare the result with EXPECT_EQ, so the rounding of this very expression is part of
// what they check.
double MedianSorted(const std::vector<double>& s) {
    const std::size_t m = s.size();
    return m % 2 ? s[m / 2] : 0.5 * (s[m / 2 - 1] + s[m / 2]);
}

// Takes a copy on purpose: callers go on using their vectors as paired rows, and sorting one of
// them in place would break the pairing.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return MedianSorted(v);
}

// The tolerance is 1e-9 relative for expected values beyond 1 in size and 1e-9 absolute below
// that, so an expected 0 still has some room. An expected 300 allows 3e-7.
void ExpectClose(double expected, double actual, const char* what) {
    EXPECT_NEAR(expected, actual, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

// Random decimal-year data with ties everywhere: X on a coarse grid, Y of few
// values, seasons drawn at random.
struct Sample {
    // Parallel arrays with one entry per point; w is the covariable and season holds indexes from
    // 0 to seasons - 1.
    std::vector<float> x, y, w;
    std::vector<std::int32_t> season;
    int seasons = 1;
};

// Draws from the caller's generator, so each sample depends on all draws before it; reordering or
// adding cases changes the data of the later ones.
Sample MakeSample(std::mt19937_64& rng, std::size_t n, int seasons, int xLevels, int yLevels, float xFrom = 1990.0f) {
    Sample s;
    s.seasons = seasons;
    std::uniform_int_distribution<int> xs(0, xLevels - 1), ys(0, yLevels - 1), gs(0, seasons - 1);
    for (std::size_t i = 0; i < n; ++i) {
        // Steps of 0.375 are exact in float at these magnitudes, so points on the same level have
        // bit-equal X. More levels than points make X ties rare; few levels make them common.
        const float x = xFrom + static_cast<float>(xs(rng)) * 0.375f;
        s.x.push_back(x);
        // The shift by i % 3 and the slope of 0.05 per unit of X keep some ties: points with the
        // same X, the same level and the same i % 3 get the same Y.
        s.y.push_back(static_cast<float>(ys(rng)) * 0.25f + 0.01f * static_cast<float>(i % 3) +
                      0.05f * (x - xFrom));
        // Half of Y goes into the covariable, so the two are correlated and the partial test has a
        // covariance to remove. Y must be pushed first, as back() reads it.
        s.w.push_back(static_cast<float>(ys(rng) % 5) + 0.5f * s.y.back());
        s.season.push_back(gs(rng));
    }
    // Every season at least twice, so that the data are valid.
    for (int g = 0; g < seasons && 2 * static_cast<std::size_t>(g) + 1 < n; ++g) {
        // Season g takes points 2g and 2g + 1, so season 3 takes points 6 and 7. Those two can
        // share their X, which means that a season may still have no slope at all.
        s.season[2 * g] = g;
        s.season[2 * g + 1] = g;
    }
    return s;
}

// ---- distribution tails ---------------------------------------------------

TEST(DistributionTails, KnownValues) {
    // Some wanted values come from closed forms: with 2 degrees of freedom the chi-square tail is
    // exp(-x/2), with 4 it is exp(-x/2)(1 + x/2), and with 1 it is erfc(sqrt(x/2)).
    struct Case {
        double got, want;
    } cases[] = {
        {NormalQuantile(0.975), 1.959963984540054},
        {NormalQuantile(0.95), 1.6448536269514722},
        {NormalQuantile(0.995), 2.5758293035489004},
        {NormalQuantile(0.5), 0.0},
        {NormalQuantile(1e-10), -6.361340902404056},
        {NormalTwoSidedP(1.959963984540054), 0.05},
        {NormalTwoSidedP(-2.5758293035489004), 0.01},
        {NormalUpperTail(10.0), 7.619853024160527e-24},
        {ChiSquareUpperTail(3.0, 2), std::exp(-1.5)},
        {ChiSquareUpperTail(40.0, 2), std::exp(-20.0)},
        {ChiSquareUpperTail(0.7, 1), std::erfc(std::sqrt(0.35))},
        {ChiSquareUpperTail(9.0, 4), std::exp(-4.5) * (1 + 4.5)},
        {ChiSquareUpperTail(3.84145882069412, 1), 0.05},
        {ChiSquareUpperTail(0.0, 3), 1.0},
    };
    // The tolerance is relative, 1e-12 of the wanted value, with a floor that leaves the quantile
    // wanted as 0 a width of about 1e-24.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-12 * std::max(1e-12, std::fabs(c.want)) + 1e-300);
}

// ---- Kendall's S and its variance ---------------------------------------

TEST(KendallCount, HandWorkedCases) {
    // With all Y equal the variance cancels instead of being set: (156 - 18 - 156)/18 = -1 from
    // the first part and 2*12/24 = 1 from the product of the pair terms.
    struct Case {
        std::vector<double> x, y;
        std::int64_t S, slopePairs;
        double var;
    } cases[] = {
        // No ties: n(n-1)(2n+5)/18 = 156/18.
        {{1, 2, 3, 4}, {1, 2, 3, 4}, 6, 6, 156.0 / 18},
        // Two Y ties of two: (156 - 36)/18.
        {{1, 2, 3, 4}, {1, 1, 2, 2}, 4, 6, 120.0 / 18},
        // An X tie of two: its pair has no slope; (156 - 18)/18.
        {{1, 1, 2, 3}, {1, 2, 3, 4}, 5, 5, 138.0 / 18},
        // X ties of three and Y ties of two: (300 - 66 - 36)/18 + 6*4/40.
        {{1, 1, 1, 2, 3}, {1, 1, 2, 2, 3}, 6, 7, 11.6},
        // Both terms v1 and v2: 246/18 + 144/1080 + 144/60.
        {{1, 1, 1, 2, 2, 2}, {1, 1, 1, 2, 2, 2}, 9, 9, 246.0 / 18 + 144.0 / 1080 + 2.4},
        // Every Y the same: S and Var are 0.
        {{1, 2, 2, 3}, {5, 5, 5, 5}, 0, 5, 0.0},
        // Falling, order of the input does not matter.
        {{3, 1, 2}, {1, 3, 2}, -3, 3, 3 * 2 * 11 / 18.0},
    };
    for (const Case& c : cases) {
        const KendallCount k = CountKendall(c.x, c.y);
        EXPECT_EQ(k.S, c.S);
        EXPECT_EQ(k.slopePairs, c.slopePairs);
        ExpectClose(c.var, k.varS, "Var(S)");
    }
}

// The direct count visits all pairs, which sets the largest size worth using here. S and the pair
// count are integers and must agree exactly; the variance is compared within a tolerance.
TEST(KendallCount, MatchesDirectCountWithTies) {
    std::mt19937_64 rng(11);
    for (std::size_t n : {2u, 3u, 5u, 17u, 64u, 301u, 1200u}) {
        // Two levels put nearly all points into ties, so the variance rests on the tie terms. With
        // 1000 levels the small sizes have few ties and the plain formula dominates.
        for (int levels : {2, 7, 1000}) {
            std::vector<double> x, y;
            std::uniform_int_distribution<int> d(0, levels - 1);
            for (std::size_t i = 0; i < n; ++i) {
                x.push_back(d(rng));
                y.push_back(d(rng) * 0.5);
            }
            const KendallCount k = CountKendall(x, y);
            const Direct want = DirectKendall(x, y);
            EXPECT_EQ(k.S, want.S) << n << " " << levels;
            EXPECT_EQ(k.slopePairs, want.slopePairs);
            ExpectClose(want.var, k.varS, "Var(S)");
        }
    }
}

TEST(KendallCount, MidRanks) {
    // The output vector gets its size here, one place per value. The three 3s hold places 3, 4 and
    // 5 and share their mean, 4.
    std::vector<double> v = {3, 1, 3, 2, 3}, r(5);
    MidRanks(v, r);
    EXPECT_EQ(r, (std::vector<double>{4, 1, 4, 2, 4}));
}

// Values of both signs and of very different sizes, -0 beside +0 (equal),
// in random order and in x order: the orders and ties the counts and ranks
// take from the values' bits.
TEST(KendallCount, SignedValuesOfEverySizeInAnyOrder) {
    std::mt19937_64 rng(29);
    // The bits of doubles do not sort like the numbers: negative values run backwards, and -0 and
    // +0 differ in bits though they are equal. The pool also spans the range from the smallest
    // subnormal, 5e-324, to 1e300.
    const std::vector<double> pool = {-0.0, 0.0, -1e300, 1e300, -3.5, 3.5, -1e-300, 1e-300, 2.0, -2.0, 0.1, 7e22, -7e22, 5e-324};
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::normal_distribution<double> nd;
    for (std::size_t n : {2u, 9u, 200u, 3000u}) {
        for (bool xOrdered : {false, true}) {
            std::vector<std::pair<double, double>> p;
            for (std::size_t i = 0; i < n; ++i) {
                // Two X of three and three Y of four come from the pool, which gives many ties;
                // the rest are normal draws at very different scales. The unequal periods mix pool
                // and drawn values within a row.
                const double a = i % 3 ? pool[pick(rng)] : nd(rng) * 1e5;
                const double b = i % 4 ? pool[pick(rng)] : nd(rng) * 1e-3;
                p.push_back({a, b});
            }
            // The comparison sees -0 and +0 as equal and the sort is stable, so the two zeros stay
            // mixed in drawn order inside their tie even when the rows are in X order.
            if (xOrdered)
                std::stable_sort(p.begin(), p.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
            std::vector<double> x, y;
            for (const auto& [a, b] : p) {
                x.push_back(a);
                y.push_back(b);
            }
            const KendallCount k = CountKendall(x, y);
            const Direct want = DirectKendall(x, y);
            EXPECT_EQ(k.S, want.S) << n << " " << xOrdered;
            EXPECT_EQ(k.slopePairs, want.slopePairs) << n << " " << xOrdered;
            ExpectClose(want.var, k.varS, "Var(S)");
            // The same buffer serves both calls, so MidRanks has to overwrite each element.
            // Mid-ranks are multiples of one half and exact in double, hence the exact comparison.
            std::vector<double> r(n);
            MidRanks(y, r);
            EXPECT_EQ(r, DirectRanks(y)) << n << " " << xOrdered;
            MidRanks(x, r);
            EXPECT_EQ(r, DirectRanks(x)) << n << " " << xOrdered;
        }
    }
}

// ---- slope selection ------------------------------------------------------

TEST(GroupSlopes, SelectsExactlyWhatASortGives) {
    // Compares the selection with a full sort, first over all groups together and then group by
    // group on the same object. The list and sample limits are small against the pairs of the
    // larger cases: 1500 points in 12 groups make about 93000 pairs, before X ties are taken out,
    // against a list limit of 100.
    std::mt19937_64 rng(5);
    struct Case {
        std::size_t n;
        int groups, xLevels, yLevels;
        std::int64_t listLimit, sampleSize;
    } cases[] = {
        {2, 1, 4, 4, 0, 0},        {9, 3, 3, 2, 1, 4},         {60, 1, 5, 3, 8, 16},
        {200, 12, 40, 9, 30, 64},  {500, 4, 500, 1000, 50, 100}, {800, 2, 30, 2, 40, 128},
        {1500, 12, 240, 40, 100, 256},
        // Nearly no ties: the sample's cut places of neighbouring ranks interleave.
        {267, 6, 100000, 100000, 195, 162}, {700, 3, 100000, 7, 60, 90},
    };
    for (const Case& c : cases) {
        const Sample s = MakeSample(rng, c.n, c.groups, c.xLevels, c.yLevels);
        const std::vector<double> all = AllSlopes(s.x, s.y, s.season);
        GroupSlopeOptions opt;
        opt.listLimit = c.listLimit;
        opt.sampleSize = c.sampleSize;
        GroupSlopes sel(s.x, s.y, s.season, c.groups, opt);
        ASSERT_EQ(sel.pairCount(), static_cast<std::int64_t>(all.size()));
        // Two points can share their X and leave no slope. There is then no rank to ask for, and
        // the range 1 to m of the distribution below would be invalid.
        if (all.empty()) continue;
        const std::int64_t m = sel.pairCount();
        // The ranks are unsorted and may repeat: the two median ranks are 3 and 4 for m = 6 but
        // both 4 for m = 7. The answers must come back in the order of the request.
        std::vector<std::int64_t> ranks = {1, m, (m + 1) / 2, m / 2 + 1, std::max<std::int64_t>(1, m / 3)};
        std::uniform_int_distribution<std::int64_t> r(1, m);
        for (int i = 0; i < 5; ++i) ranks.push_back(r(rng));
        const std::vector<double> got = sel.Select(ranks);
        // Ranks count from 1 and the sorted reference from 0, hence the - 1.
        for (std::size_t i = 0; i < ranks.size(); ++i)
            EXPECT_EQ(got[i], all[static_cast<std::size_t>(ranks[i] - 1)]) << "n " << c.n << " rank " << ranks[i];
        // Within each group on its own, as the seasons' slopes are taken.
        for (int g = 0; g < c.groups; ++g) {
            // The group's points are copied in file order and passed on with an empty group list,
            // so the reference knows nothing of the other groups.
            std::vector<float> gx, gy;
            for (std::size_t i = 0; i < s.x.size(); ++i)
                if (s.season[i] == g) {
                    gx.push_back(s.x[i]);
                    gy.push_back(s.y[i]);
                }
            const std::vector<double> own = AllSlopes(gx, gy, {});
            ASSERT_EQ(sel.pairCount(g), static_cast<std::int64_t>(own.size()));
            if (own.empty()) continue;
            const std::int64_t mg = sel.pairCount(g);
            const std::vector<std::int64_t> wanted = {1, mg, (mg + 1) / 2, mg / 2 + 1};
            // Runs after Select on the same object, so this also checks that an earlier selection
            // leaves the later ones unaffected.
            const std::vector<double> v = sel.SelectInGroup(g, wanted);
            for (std::size_t i = 0; i < wanted.size(); ++i)
                EXPECT_EQ(v[i], own[static_cast<std::size_t>(wanted[i] - 1)])
                    << "n " << c.n << " group " << g << " rank " << wanted[i];
        }
    }
}

TEST(GroupSlopes, CountsAtAThresholdAreExact) {
    // Small integers: the direct test of y_j - y_i < t (x_j - x_i) is exact in long double.
    std::mt19937_64 rng(9);
    std::uniform_int_distribution<int> d(0, 12);
    std::vector<float> x, y;
    std::vector<std::int32_t> g;
    for (int i = 0; i < 300; ++i) {
        x.push_back(static_cast<float>(d(rng)));
        y.push_back(static_cast<float>(d(rng)));
        g.push_back(i % 3);
    }
    GroupSlopes sel(x, y, g, 3);
    // The double nearest 1/3 lies just below it, so a pair rising 1 over 3 is above t and counts
    // in neither number, although its rounded quotient equals t. No slope exceeds 12, and none
    // lies below -12.5. At 1e-300 the zero slopes fall below t while the positive ones stay above.
    for (double t : {0.0, 1.0, -1.0, 1.0 / 3.0, 0.5, 2.0, 0.3333, 12.0, -12.5, 1e-300}) {
        std::int64_t below = 0, atMost = 0;
        for (std::size_t i = 0; i < x.size(); ++i)
            for (std::size_t j = 0; j < x.size(); ++j) {
                // Taking the pair only in the direction of rising X visits it once and keeps x_j -
                // x_i positive, so multiplying the inequality by it does not turn the sign. Pairs
                // with equal X drop out.
                if (g[i] != g[j] || !(x[i] < x[j])) continue;
                const long double diff = static_cast<long double>(y[j] - y[i]) -
                                         static_cast<long double>(t) * static_cast<long double>(x[j] - x[i]);
                // One count is strict and the other includes equality, so atMost - below is the
                // number of slopes exactly equal to t.
                below += diff < 0;
                atMost += diff <= 0;
            }
        const GroupSlopes::Counts c = sel.CountAt(t);
        EXPECT_EQ(c.below, below) << t;
        EXPECT_EQ(c.atMost, atMost) << t;
    }
}

// ---- autocorrelation and the serial corrections ------------------------

TEST(SerialCorrelation, FftAutocorrelationMatchesDirectSums) {
    std::mt19937_64 rng(3);
    std::normal_distribution<double> nd;
    // Size 1 has lag 0 alone, and 1025 lies just past a power of two, where the padded length of a
    // transform jumps.
    for (std::size_t n : {1u, 2u, 3u, 7u, 100u, 1025u}) {
        std::vector<double> v;
        double a = 0;
        // Each value carries over 0.6 of the one before it, so the short lags are clearly
        // different from 0 and a wrong lag order would show.
        for (std::size_t i = 0; i < n; ++i) v.push_back(a = 0.6 * a + nd(rng));
        const std::vector<double> got = Autocorrelation(v);
        const std::vector<double> want = DirectAcf(v);
        for (std::size_t k = 0; k < n; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << n << " lag " << k;
    }
    // Two series through one transform: each as on its own.
    std::vector<double> a, b, ga, gb;
    // Only b contains a sine wave. If the two series leaked into each other in the shared
    // transform, its period would appear in the lags of a.
    for (int i = 0; i < 300; ++i) {
        a.push_back(nd(rng));
        b.push_back(std::sin(i * 0.3) + nd(rng));
    }
    Autocorrelations(a, b, ga, gb);
    const std::vector<double> wa = DirectAcf(a), wb = DirectAcf(b);
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_NEAR(ga[k], wa[k], 1e-12) << "a lag " << k;
        EXPECT_NEAR(gb[k], wb[k], 1e-12) << "b lag " << k;
    }
    // All deviations from the mean are exactly 0, so the expected result is 1 followed by zeros,
    // not the NaN of 0/0.
    const std::vector<double> flat = Autocorrelation(std::vector<double>(6, 2.5));
    EXPECT_EQ(flat, (std::vector<double>{1, 0, 0, 0, 0, 0}));
}

// The serial test's figures were first made with Eigen's FFT and a plan of
// its own for each way; the plan made once for both must give them bit for bit.
TEST(SerialCorrelation, OnePlanForBothWaysGivesTheLibrarysInverseBitForBit) {
    std::mt19937_64 rng(17);
    std::normal_distribution<double> nd;
    for (std::size_t n : {1u, 2u, 3u, 5u, 64u, 1000u, 4097u}) {
        std::vector<double> a, b;
        for (std::size_t i = 0; i < n; ++i) {
            a.push_back(nd(rng) * 1e3);
            b.push_back(std::floor(nd(rng) * 4.0));
        }
        std::vector<double> ga, gb;
        Autocorrelations(a, b, ga, gb);

        // The smallest power of two that is at least 2n: 2 for n = 1, 16 for n = 5, 16384 for n =
        // 4097. Padding with that many zeros keeps the products of lag k from wrapping round into
        // those of lag L - k.
        std::size_t L = 1;
        while (L < 2 * n) L *= 2;
        // The sums run in index order and are divided once. Another order could round differently
        // and break the comparison of bits further down.
        double meanA = 0, meanB = 0;
        for (std::size_t i = 0; i < n; ++i) {
            meanA += a[i];
            meanB += b[i];
        }
        meanA /= static_cast<double>(n);
        meanB /= static_cast<double>(n);
        std::vector<std::complex<double>> in(L, 0.0), spectrum;
        // One complex transform carries both series, a in the real and b in the imaginary part.
        for (std::size_t i = 0; i < n; ++i) in[i] = {a[i] - meanA, b[i] - meanB};
        // Unscaled leaves the factor L in the inverse. It cancels below, where each lag is divided
        // by lag 0 of the same series.
        Eigen::FFT<double> fft(Eigen::FFT<double>::impl_type(), Eigen::FFT<double>::Unscaled);
        fft.fwd(spectrum, in);
        for (std::size_t k = 0; k < L; ++k) {
            // With A and B the transforms of the real series, z = A + iB and w = A - iB, so half
            // the sum is A and half the difference is iB. The index is taken modulo L because the
            // mirror of bin 0 is bin 0 itself.
            const std::complex<double> z = spectrum[k], w = std::conj(spectrum[(L - k) % L]);
            // Both power spectra are real and symmetric, so their inverses are real as well and
            // come out apart again: the lags of a in the real part, those of b in the imaginary
            // part.
            in[k] = {std::norm(0.5 * (z + w)), std::norm(0.5 * (z - w))};
        }
        fft.inv(spectrum, in);
        ASSERT_EQ(ga.size(), n);
        for (std::size_t k = 0; k < n; ++k) {
            // Lag 0 is set to 1 without dividing. For n = 1 the only deviation is 0 and the
            // quotient would be 0/0.
            const double wa = k == 0 ? 1.0 : spectrum[k].real() / spectrum[0].real();
            const double wb = k == 0 ? 1.0 : spectrum[k].imag() / spectrum[0].imag();
            // Comparing the bits also tells -0 from +0, which == on doubles would accept.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(ga[k]), std::bit_cast<std::uint64_t>(wa)) << n << " lag " << k;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(gb[k]), std::bit_cast<std::uint64_t>(wb)) << n << " lag " << k;
        }
    }
}

TEST(SerialCorrelation, FactorsOfHandWorkedAutocorrelations) {
    // n = 5: the limit 1.96/sqrt(5) = 0.8765 counts only lag 1 (0.9); 1 + 2/60 * 4*3*2 * 0.9.
    const std::vector<double> acf = {1, 0.9, -0.5, 0.2, 0.1};
    // Lag 2 does not count although it is large, since 0.5 is under the limit. The result is 1 +
    // 0.8*0.9 = 1.72.
    EXPECT_NEAR(HamedRaoFactor(acf, 5), 1 + 2.0 / 60 * 24 * 0.9, 1e-15);
    // 1 + 2 (0.8*0.9 - 0.6*0.5 + 0.4*0.2 + 0.2*0.1).
    EXPECT_NEAR(YueWangFactor(acf, 5), 1 + 2 * (0.72 - 0.3 + 0.08 + 0.02), 1e-15);
}

// ---- the whole tests ------------------------------------------------------

TrendData DataOf(const Sample& s, bool seasons, bool covariable, std::vector<std::string>& names) {
    // The strings for the season names live in the caller's vector, so they outlast this call
    // together with the returned data. Season index g gets the name g + 1, which is why a test
    // expects "2" for index 1. Parts that are not asked for keep their defaults.
    TrendData d;
    d.x = s.x;
    d.y = s.y;
    if (seasons) {
        d.season = s.season;
        names.clear();
        for (int g = 0; g < s.seasons; ++g) names.push_back(std::to_string(g + 1));
        d.seasonNames = names;
    }
    if (covariable) d.covariable = s.w;
    return d;
}

TEST(TrendTests, SeasonalHandWorkedCase) {
    // Season 1 rises by 1 a year, season 2 falls by 1 a year: S = 3 - 3.
    Sample s;
    s.x = {2000.25f, 2001.25f, 2002.25f, 2000.75f, 2001.75f, 2002.75f};
    s.y = {1, 2, 3, 3, 2, 1};
    s.season = {0, 0, 0, 1, 1, 1};
    s.seasons = 2;
    std::vector<std::string> names;
    const TrendOutcome o = RunTrendTests(DataOf(s, true, false, names), {});
    ASSERT_EQ(o.problem, TrendProblem::None);
    const SeasonalKendall& sk = *o.results.seasonal;
    EXPECT_EQ(sk.S, 0);
    // Each season has three values and no ties, which gives 3*2*11/18; the variances of the
    // seasons add up.
    ExpectClose(2 * 66.0 / 18, sk.varS, "Var");
    // With S = 0 the continuity correction must not move S, so z is exactly 0 and p exactly 1.
    EXPECT_EQ(*sk.z, 0.0);
    EXPECT_EQ(*sk.p, 1.0);
    EXPECT_EQ(sk.tau, 0.0);
    EXPECT_EQ(*sk.slope, 0.0);  // the middle of -1 -1 -1 1 1 1
    // Each season's intercept is its median Y less its slope times its median X: 2 - 2001.25 and 2
    // + 2001.75. The median of these two is their mean, 2.25.
    ExpectClose(0.5 * ((2 - 2001.25) + (2 + 2001.75)), *sk.intercept, "intercept");
    // C = 1.96 sqrt(7.33) = 5.31 > 6 - 2: the lower position falls below 1.
    EXPECT_FALSE(sk.ciLower);
    // The upper position, (6 + 5.31)/2 + 1 = 6.65, lies beyond the last of the six slopes.
    EXPECT_FALSE(sk.ciUpper);
    // z_g = +-3/sqrt(11/3): chi2 = 2 * 9 / (11/3), one degree of freedom.
    ASSERT_TRUE(sk.heterogeneity);
    // The two z have opposite signs and the same size, so their mean is 0 and nothing is
    // subtracted from the sum of squares.
    ExpectClose(54.0 / 11, sk.heterogeneity->chi2, "chi2");
    EXPECT_EQ(sk.heterogeneity->df, 1);
    ExpectClose(ChiSquareUpperTail(54.0 / 11, 1), sk.heterogeneity->p, "p");
    ASSERT_EQ(o.results.seasons.size(), 2u);
    EXPECT_EQ(o.results.seasons[1].S, -3);
    EXPECT_EQ(*o.results.seasons[1].slope, -1.0);
    ExpectClose(2 + 2001.75, *o.results.seasons[1].intercept, "season intercept");
}

TEST(TrendTests, IntervalOfAStraightLine) {
    // Every slope 1: both limits 1. N' = 45, C = 1.96 sqrt(125): positions 11.5 and 34.5.
    Sample s;
    for (int i = 0; i < 10; ++i) {
        s.x.push_back(2000.5f + static_cast<float>(i));
        s.y.push_back(static_cast<float>(i));
        s.season.push_back(0);
    }
    std::vector<std::string> names;
    const TrendOutcome o = RunTrendTests(DataOf(s, true, false, names), {});
    const SeasonalKendall& sk = *o.results.seasonal;
    EXPECT_EQ(sk.slopeCount, 45);
    // The position falls between two ranks, but both slopes are 1 and interpolating between them
    // adds a multiple of 0, so the limit is exact.
    EXPECT_EQ(*sk.ciLower, 1.0);
    EXPECT_EQ(*sk.ciUpper, 1.0);
    EXPECT_FALSE(sk.heterogeneity);  // one season
}

TEST(TrendTests, CorrelatedSeasonsHandWorkedCases) {
    struct Case {
        std::vector<float> x, y;
        std::vector<std::int32_t> season;
        std::int64_t S;  // of the cell medians
        // A case with variance 0 expects no z, since there is no spread to divide by.
        double var;
        // Cells of one season and one year that hold more than one value and are replaced by their
        // median.
        std::int64_t cellsReduced;
        std::optional<double> chi2;
        // Years on which the seasons are lined up, counting those that one season misses. The last
        // case overrides the default with 4.
        std::int64_t years = 3;
    } cases[] = {
        // Ranks by year 1 2 3 and 1 3 2: K = 1, sum R R = 13, Cov = (1 + 52 - 48)/3;
        // Var = 2 * 11/3 + 2 * 5/3. Contrast of the taus 1 - 1/3 with variance (22/3 - 10/3)/9.
        {{2000.25f, 2001.25f, 2002.25f, 2000.75f, 2001.75f, 2002.75f}, {1, 2, 3, 1, 3, 2}, {0, 0, 0, 1, 1, 1},
         4, 32.0 / 3, 0, 1.0},
        // Season 1 has two values in 2001: cell medians 1 3 5, S 3 and Var 11/3
        // (not the 6 and 26/3 of its four values), ranks 1 2 3. Season 2 misses
        // 2001, which takes its mean rank 1.5: ranks 2 1.5 1. K = -3, sum R R = 8,
        // Cov = (-3 + 32 - 3*4*3)/3 = -7/3; Var = 11/3 + 1 - 14/3 = 0: no z.
        // Taus 1 and -1 with m = 1/3 and 1: chi2 = 4 / (11/27 + 14/9 + 1) = 1.35.
        {{2000.25f, 2001.1f, 2001.3f, 2002.25f, 2000.75f, 2002.75f}, {1, 2, 4, 5, 3, 1}, {0, 0, 0, 0, 1, 1},
         2, 0.0, 1, 1.35},
        // Four years. Season 1: 1, (2, 4), 5, 2 by year, cell medians 1 3 5 2:
        // S 2, Var 26/3, ranks 1 3 4 2. Season 2: 3 4 1 and no 2003 (rank 2):
        // S -1, Var 11/3, ranks 2 3 1 2. K = -1, sum R R = 19, Cov = (-1 + 76 -
        // 4*5*4)/3 = -5/3; Var = 26/3 + 11/3 - 10/3 = 9, S = 1. Taus 1/3 and -1/3
        // with m = 1/6 and 1/3: chi2 = (4/9) / (26/108 + 20/108 + 44/108) = 8/15.
        {{2000.25f, 2001.1f, 2001.3f, 2002.25f, 2003.25f, 2000.75f, 2001.75f, 2002.75f},
         {1, 2, 4, 5, 2, 3, 4, 1},
         {0, 0, 0, 0, 0, 1, 1, 1},
         1, 9.0, 1, 8.0 / 15.0, 4},
    };
    for (const Case& c : cases) {
        TrendData d;
        d.x = c.x;
        d.y = c.y;
        d.season = c.season;
        d.seasonNames = {"A", "B"};
        TrendChoices ch;
        ch.correlatedSeasons = true;
        const TrendOutcome o = RunTrendTests(d, ch);
        ASSERT_EQ(o.problem, TrendProblem::None);
        const CorrelatedSeasons& cs = *o.results.correlated;
        ExpectClose(c.var, cs.varS, "corrected Var");
        EXPECT_EQ(cs.years, c.years);
        EXPECT_EQ(cs.cellsReduced, c.cellsReduced);
        EXPECT_EQ(cs.S, c.S);
        const double S = static_cast<double>(c.S);
        if (c.var > 0) {
            ASSERT_TRUE(cs.z);
            // S is moved one unit toward 0 before dividing. In the first case this is (4 -
            // 1)/sqrt(32/3), about 0.92.
            ExpectClose((S - Sgn(S)) / std::sqrt(c.var), *cs.z, "corrected z");
        } else {
            EXPECT_FALSE(cs.z);
        }
        if (c.chi2) {
            ASSERT_TRUE(cs.heterogeneity);
            ExpectClose(*c.chi2, cs.heterogeneity->chi2, "pseudo-heterogeneity");
            EXPECT_EQ(cs.heterogeneity->df, 1);
        }
        // Compares the whole list, so three and four years must both raise this warning and no
        // other may appear.
        EXPECT_EQ(o.results.warnings, std::vector<TrendWarning>{TrendWarning::FewYears});
    }
}

TEST(TrendTests, PartialHandWorkedCase) {
    // S_Y = 6, S_W = 4, Var = 26/3 each, K = 4, sum R R = 29: sigma = (4 + 116 - 100)/3.
    Sample s;
    s.x = {1, 2, 3, 4};
    s.y = {1, 2, 3, 4};
    s.w = {1, 2, 4, 3};
    std::vector<std::string> names;
    TrendChoices ch;
    // The number of the column is handed back in the result, where the last check of this test
    // finds it.
    ch.covariableColumn = 3;
    const TrendOutcome o = RunTrendTests(DataOf(s, false, true, names), ch);
    const PartialMannKendall& p = *o.results.partial;
    const double sigma = 20.0 / 3, v = 26.0 / 3;
    // Takes out of S_Y the part explained by the covariable: 6 - (20/26)*4, about 2.92.
    ExpectClose(6 - sigma / v * 4, p.S, "partial S");
    // The variance shrinks by the explained share: 26/3 - (20/3)^2/(26/3), about 3.54. Then z =
    // (2.92 - 1)/sqrt(3.54), about 1.02.
    ExpectClose(v - sigma * sigma / v, p.varS, "partial Var");
    ExpectClose((p.S - 1) / std::sqrt(p.varS), *p.z, "partial z");
    EXPECT_EQ(p.column, 3);
}

TEST(TrendTests, BadChoices) {
    std::vector<std::string> names;
    Sample one;
    one.x = {2000.1f, 2000.2f, 2001.6f};
    one.y = {1, 2, 3};
    one.season = {0, 0, 1};
    one.seasons = 2;
    // A season of one point is left out, named.
    TrendOutcome o = RunTrendTests(DataOf(one, true, false, names), {});
    EXPECT_EQ(o.problem, TrendProblem::None);
    EXPECT_EQ(o.results.seasonsLeftOut, std::vector<std::string>{"2"});
    ASSERT_EQ(o.results.seasons.size(), 1u);
    EXPECT_EQ(o.results.seasons[0].season, "1");
    // The lone point of season 2 has no pair within its season, so S comes from the single rising
    // pair of season 1.
    EXPECT_EQ(o.results.seasonal->S, 1);

    Sample year;
    // All four points fall in the year 2000. Reduced to one value per season and year, each season
    // has a single value and no pair to compare, so the run reports a problem instead of a result.
    year.x = {2000.1f, 2000.2f, 2000.6f, 2000.7f};
    year.y = {1, 2, 3, 4};
    year.season = {0, 0, 1, 1};
    year.seasons = 2;
    TrendChoices ch;
    ch.correlatedSeasons = true;
    o = RunTrendTests(DataOf(year, true, false, names), ch);
    EXPECT_EQ(o.problem, TrendProblem::OneYear);
}

// Recomputes the results from the definitions, first season by season with running sums for the
// seasonal and partial tests, then over all data in X order for the Mann-Kendall test and its two
// serial corrections.
TEST(TrendTests, MatchDirectComputationsAtRandomSizes) {
    std::mt19937_64 rng(2024);
    struct Case {
        std::size_t n;
        int seasons, xLevels, yLevels;
        float xFrom = 1990.0f;
    } cases[] = {{8, 2, 4, 3}, {40, 4, 24, 5}, {150, 12, 96, 8}, {400, 3, 160, 40}, {900, 12, 200, 6},
                 // X of both signs: the X order of the serial test and of the seasons.
                 {300, 4, 120, 7, -20.0f}};
    for (const Case& c : cases) {
        const Sample s = MakeSample(rng, c.n, c.seasons, c.xLevels, c.yLevels, c.xFrom);
        std::vector<std::string> names;
        TrendChoices ch;
        ch.serialCorrelation = true;
        ch.correlatedSeasons = true;
        ch.covariableColumn = 3;
        const TrendOutcome o = RunTrendTests(DataOf(s, true, true, names), ch);
        ASSERT_EQ(o.problem, TrendProblem::None);
        const TrendResults& r = o.results;

        // Per season and summed.
        std::int64_t S = 0;
        double var = 0, tauN = 0, nSum = 0, sumZ = 0, sumZ2 = 0;
        std::vector<double> intercepts;
        double SW = 0, VW = 0, sigma = 0;
        // Advances apart from g, because a season with fewer than two points has no row in the
        // results. The check after the loop makes sure that no row is left over.
        std::size_t row = 0;
        for (int g = 0; g < c.seasons; ++g) {
            std::vector<double> x, y, w;
            std::vector<float> fx, fy;
            for (std::size_t i = 0; i < c.n; ++i)
                if (s.season[i] == g) {
                    // The counts and ranks work on doubles, while the slope reference takes the
                    // floats, so both forms are kept.
                    x.push_back(s.x[i]);
                    y.push_back(s.y[i]);
                    w.push_back(s.w[i]);
                    fx.push_back(s.x[i]);
                    fy.push_back(s.y[i]);
                }
            if (x.size() < 2) continue;
            const Direct d = DirectKendall(x, y);
            const SeasonRow& sr = r.seasons[row++];
            EXPECT_EQ(sr.S, d.S);
            EXPECT_EQ(sr.n, static_cast<std::int64_t>(x.size()));
            ExpectClose(d.var, sr.varS, "season Var");
            const double n = static_cast<double>(x.size());
            ExpectClose(2.0 * static_cast<double>(d.S) / (n * (n - 1)), sr.tau, "season tau");
            const std::vector<double> slopes = AllSlopes(fx, fy, {});
            // A season whose points all share one X has no slope, and then its intercept stays out
            // of the overall median too.
            if (!slopes.empty()) {
                EXPECT_EQ(*sr.slope, MedianSorted(slopes));
                ExpectClose(Median(y) - MedianSorted(slopes) * Median(x), *sr.intercept, "season intercept");
                intercepts.push_back(*sr.intercept);
            }
            if (d.var > 0) {
                // The z of a season has no continuity correction, unlike the overall z checked
                // after the loop. These values feed only the heterogeneity figure.
                const double z = static_cast<double>(d.S) / std::sqrt(d.var);
                ExpectClose(z, *sr.z, "season z");
                sumZ += z;
                sumZ2 += z * z;
            }
            S += d.S;
            var += d.var;
            // The overall tau is the mean of the season taus weighted by their numbers of points.
            tauN += n * 2.0 * static_cast<double>(d.S) / (n * (n - 1));
            nSum += n;
            // Partial: the covariable's S and Var and the cross covariance.
            const Direct dw = DirectKendall(x, w);
            SW += static_cast<double>(dw.S);
            VW += dw.var;
            const std::vector<double> ry = DirectRanks(y), rw = DirectRanks(w);
            double rr = 0;
            for (std::size_t i = 0; i < ry.size(); ++i) rr += ry[i] * rw[i];
            // Covariance of the two S values within a season, from the S between covariable and Y
            // and the sum of the rank products. The mid-ranks let the same formula serve tied
            // data.
            sigma += (static_cast<double>(DirectKendall(w, y).S) + 4 * rr - n * (n + 1) * (n + 1)) / 3;
        }
        ASSERT_EQ(row, r.seasons.size());
        const SeasonalKendall& sk = *r.seasonal;
        EXPECT_EQ(sk.S, S);
        ExpectClose(var, sk.varS, "Var");
        ExpectClose((static_cast<double>(S) - Sgn(static_cast<double>(S))) / std::sqrt(var), *sk.z, "z");
        ExpectClose(tauN / nSum, sk.tau, "tau");
        const std::vector<double> all = AllSlopes(s.x, s.y, s.season);
        EXPECT_EQ(*sk.slope, MedianSorted(all));
        ExpectClose(Median(intercepts), *sk.intercept, "intercept");
        const double m = static_cast<double>(all.size());
        const double C = 1.959963984540054 * std::sqrt(var);
        // Reads the slope at a position counted from 1 that may be fractional: p = 2.25 gives
        // all[1] plus a quarter of the step to all[2]. A whole p returns early, which matters at p
        // = m, where all[f] would be past the end. Positions outside 1 to m have no limit.
        auto limit = [&](double p) -> std::optional<double> {
            if (p < 1 || p > m) return std::nullopt;
            const auto f = static_cast<std::size_t>(std::floor(p));
            const double lo = all[f - 1];
            return p == std::floor(p) ? lo : lo + (p - std::floor(p)) * (all[f] - lo);
        };
        const auto lo = limit((m - C) / 2), hi = limit((m + C) / 2 + 1);
        // The interval is given whole or not at all: one position out of range removes both
        // limits.
        ASSERT_EQ(static_cast<bool>(sk.ciLower), lo && hi);
        if (lo && hi) {
            EXPECT_EQ(*sk.ciLower, *lo);
            EXPECT_EQ(*sk.ciUpper, *hi);
        }
        const double k = static_cast<double>(r.seasons.size());
        // The sum of the squared season z less k times the square of their mean, which is the part
        // that the common trend does not explain.
        ExpectClose(sumZ2 - k * (sumZ / k) * (sumZ / k), sk.heterogeneity->chi2, "heterogeneity");

        const PartialMannKendall& pm = *r.partial;
        ExpectClose(static_cast<double>(S) - sigma / VW * SW, pm.S, "partial S");
        ExpectClose(var - sigma * sigma / VW, pm.varS, "partial Var");

        // Mann-Kendall over all data in X order, equal X in file order.
        std::vector<std::size_t> order(c.n);
        for (std::size_t i = 0; i < c.n; ++i) order[i] = i;
        // S does not depend on the order of the rows, but the autocorrelations below do, so rows
        // with equal X have to stand in the same order as in the code under test.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return s.x[a] < s.x[b]; });
        // Detrended with Sen's slope over all pairs of different X.
        const double sen = MedianSorted(AllSlopes(s.x, s.y, {}));
        std::vector<double> x, y, e;
        for (std::size_t i : order) {
            x.push_back(s.x[i]);
            y.push_back(s.y[i]);
            // The residuals must use the same slope and the same order as the tested code, because
            // the lags are taken along them.
            e.push_back(static_cast<double>(s.y[i]) - sen * static_cast<double>(s.x[i]));
        }
        const Direct d = DirectKendall(x, y);
        const MannKendall& mk = *r.mannKendall;
        EXPECT_EQ(mk.S, d.S);
        ExpectClose(d.var, mk.varS, "MK Var");
        ASSERT_TRUE(mk.slope);
        EXPECT_EQ(*mk.slope, sen);
        ExpectClose(2.0 * static_cast<double>(d.S) / (static_cast<double>(c.n) * static_cast<double>(c.n - 1)), mk.tau,
                    "MK tau");
        // The first correction uses the autocorrelation of the ranks of the residuals, the second
        // that of the residuals themselves.
        const std::vector<double> racf = DirectAcf(DirectRanks(e)), acf = DirectAcf(e);
        const double n = static_cast<double>(c.n);
        double hr = 0, yw = 0;
        for (std::size_t lag = 1; lag < c.n; ++lag) {
            const double q = n - static_cast<double>(lag);
            // Only lags beyond the 5 percent limit enter this sum, with a cubic weight that
            // reaches 0 for the last two lags. The sum on the next line takes all lags with a
            // linear weight.
            if (std::fabs(racf[lag]) > 1.959963984540054 / std::sqrt(n)) hr += q * (q - 1) * (q - 2) * racf[lag];
            yw += (1 - static_cast<double>(lag) / n) * acf[lag];
        }
        ExpectClose(1 + 2 / (n * (n - 1) * (n - 2)) * hr, *mk.hamedRao.factor, "Hamed-Rao n/n*");
        ExpectClose(1 + 2 * yw, *mk.yueWang.factor, "Yue-Wang n/n*");
        // Negative autocorrelations can push the factor down to 0 or below, where the root has no
        // use, so z is compared only where there is one.
        if (mk.hamedRao.z)
            ExpectClose((static_cast<double>(d.S) - Sgn(static_cast<double>(d.S))) / std::sqrt(d.var * *mk.hamedRao.factor),
                        *mk.hamedRao.z, "Hamed-Rao z");
    }
}

}  // namespace
}  // namespace vorlant
