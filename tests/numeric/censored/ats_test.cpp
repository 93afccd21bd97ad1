/*
 * Checks line fitting and trend tests for data with nondetects, values known only to lie at or
 * below a limit. AtsScorer counts the score S for a trial slope, AtsSlope finds where S changes
 * sign, the Turnbull median of the residuals gives the intercept, and the tau and seasonal tests
 * build on the same score. Most results are compared with slow counterparts written here from the
 * definitions, which use integer arithmetic so that ties are decided exactly. Random data come
 * from fixed seeds, and the threaded and sampled paths must give the same answers as the plain
 * ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numeric/censored/ats_line.h"
#include "numeric/censored/ats_score.h"
#include "numeric/censored/ats_slope.h"
#include "numeric/censored/censored_seasonal.h"
#include "numeric/censored/censored_tau.h"
#include "numeric/censored/turnbull.h"
#include "numeric/kendall_tau.h"
#include "numeric/slope_select/slope_select.h"
#include "numeric/trend/trend_tests.h"

namespace vorlant {
namespace {

// The wide type leaves ample room for the cross products below, so signs and orderings come out
// exact without range checks. The __extension__ prefix keeps pedantic builds from warning about
// the non-standard type.
__extension__ using Int128 = __int128;

// The three vectors run in parallel, one element per point. A non-zero nd marks a nondetect, and
// its y is then the limit, not a measured value.
struct Data {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<std::uint8_t> nd;
    CensoredData view() const { return {x, y, nd}; }
};

// beta = num / den exactly, den > 0; side -1 just below, 0 at, +1 just above.
struct Rational {
    std::int64_t num;
    std::int64_t den;
};

int Sgn(Int128 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The definition, pair by pair, in integers: data hold integer values.
std::int64_t BruteScore(const Data& d, Rational beta, int side) {
    std::int64_t s = 0;
    const std::size_t n = d.x.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // With equal X there is no direction to compare, so the pair adds nothing at any
            // slope.
            if (d.x[i] == d.x[j]) continue;
            // Two nondetects can lie anywhere below their limits, so their order is unknown even
            // when the limits differ.
            if (d.nd[i] && d.nd[j]) continue;
            // The conversion to integers loses nothing, because float holds whole numbers of this
            // size exactly.
            const auto xi = static_cast<std::int64_t>(d.x[i]);
            const auto xj = static_cast<std::int64_t>(d.x[j]);
            const auto yi = static_cast<std::int64_t>(d.y[i]);
            const auto yj = static_cast<std::int64_t>(d.y[j]);
            // sign of r_j - r_i = (yj - yi) - beta (xj - xi), at beta + side*eps
            int diff = Sgn(Int128{beta.den} * (yj - yi) - Int128{beta.num} * (xj - xi));
            // A tie is broken by the way the residuals move: raising beta lowers the residual at
            // the larger X more. For points (1, 1) and (3, 5) at beta 2 the difference is 0; just
            // above it becomes -1 and just below it becomes +1.
            if (diff == 0 && side != 0) diff = -side * (xj > xi ? 1 : -1);
            const int sx = xj > xi ? 1 : -1;
            if (!d.nd[i] && !d.nd[j]) {
                // Two detects count +1 when the residual rises with X, -1 when it falls and 0 when
                // the residuals are equal.
                s += diff * sx;
            } else if (d.nd[i]) {
                // The true residual of i lies at or below r_i, so r_i <= r_j settles the order, a
                // tie included. With r_i above r_j the true value could be on either side, and the
                // pair adds nothing.
                if (diff >= 0) s += sx;  // r_i <= r_j
            } else {
                if (diff <= 0) s += -sx;  // j the nondetect: r_j <= r_i
            }
        }
    }
    return s;
}

// Both ranges include their ends, so a yRange of 9 gives the ten values 0 to 9. The standard
// leaves the distributions' algorithms to each library, so the same seed may give other data
// elsewhere; tests using this must compute their expected values instead of storing them.
Data RandomData(std::mt19937_64& rng, std::size_t n, int xRange, int yRange,
                std::vector<int> limits, double ndShare) {
    Data d;
    std::uniform_int_distribution<int> xd(0, xRange);
    std::uniform_int_distribution<int> yd(0, yRange);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // With no limits the upper bound must be 0, since size() - 1 would wrap around to a huge
    // unsigned number.
    std::uniform_int_distribution<std::size_t> ld(0, limits.empty() ? 0 : limits.size() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        d.x.push_back(static_cast<float>(xd(rng)));
        // Without limits the share is not drawn at all, so the rest of the random sequence differs
        // from that of data with limits.
        const bool nd = !limits.empty() && u(rng) < ndShare;
        d.nd.push_back(nd ? 1 : 0);
        d.y.push_back(nd ? static_cast<float>(limits[ld(rng)]) : static_cast<float>(yd(rng)));
    }
    return d;
}

// ---- S(beta) against the pair-by-pair count ----

TEST(AtsScore, MatchesPairCountAtAndBesideEveryBeta) {
    struct Case {
        std::string name;
        Data d;
    };
    std::vector<Case> cases = {
        {"detects only", {{1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}, {0, 0, 0, 0, 0}}},
        {"nondetect below and above detects", {{1, 2, 3, 4}, {1, 2, 3, 2}, {0, 1, 0, 1}}},
        {"nondetect equal to a detect", {{1, 2, 3}, {2, 2, 2}, {0, 1, 0}}},
        {"equal X everywhere", {{1, 1, 1, 2, 2}, {3, 5, 4, 1, 6}, {0, 1, 0, 1, 0}}},
        {"two limits", {{0, 1, 2, 3, 4, 5, 6}, {5, 2, 5, 7, 2, 9, 5}, {1, 0, 1, 0, 1, 0, 0}}},
        {"all nondetects", {{1, 2, 3}, {4, 4, 5}, {1, 1, 1}}},
    };
    // The random cases have 12 to 47 points on only seven X values, which makes equal X and tied
    // residuals common.
    std::mt19937_64 rng(11);
    for (int k = 0; k < 6; ++k)
        cases.push_back({"random " + std::to_string(k), RandomData(rng, 12 + 7 * k, 6, 9, {3, 6}, 0.35)});

    // Betas: quarters from -12 to 12 take every breakpoint of slopes with
    // small denominators exactly.
    for (const Case& c : cases) {
        AtsScorer scorer(c.d.view());
        for (int q = -48; q <= 48; ++q) {
            // A quarter has an exact double, so the scorer and the integer count, which gets the
            // pair {q, 4}, look at the very same slope. A step such as 0.1 would shift one of them
            // off the breakpoints.
            const double beta = q / 4.0;
            for (int side = -1; side <= 1; ++side) {
                const ScoreSide s = side < 0 ? ScoreSide::Below : (side > 0 ? ScoreSide::Above : ScoreSide::At);
                EXPECT_EQ(scorer.Score(beta, s), BruteScore(c.d, {q, 4}, side))
                    << c.name << " beta " << beta << " side " << side;
            }
        }
        // The infinite ends: every pair on the far side of its breakpoint.
        EXPECT_EQ(scorer.Score(-INFINITY, ScoreSide::Above), BruteScore(c.d, {-1000000, 1}, 0)) << c.name;
        // A slope of a million stands in for infinity in the pair count. The Y values differ by at
        // most 9 and distinct X values by at least 1, so no breakpoint here lies beyond 9 in size.
        EXPECT_EQ(scorer.Score(INFINITY, ScoreSide::Below), BruteScore(c.d, {1000000, 1}, 0)) << c.name;
        EXPECT_EQ(scorer.ScoreAtInfinity(false), BruteScore(c.d, {-1000000, 1}, 0)) << c.name;
        // The flag selects the end: false means minus infinity and true plus infinity.
        EXPECT_EQ(scorer.ScoreAtInfinity(true), BruteScore(c.d, {1000000, 1}, 0)) << c.name;
    }
}

TEST(AtsScore, ExactAtBreakpointsThatDoublesCannotHold) {
    // Breakpoints of thirds: beta = 1/3 rounds, but the residual order must
    // still come out as on either side of the exact value.
    Data d{{0, 3, 6, 1, 4}, {0, 1, 2, 5, 6}, {0, 0, 1, 0, 1}};
    AtsScorer scorer(d.view());
    const double third = 1.0 / 3.0;  // just below 1/3
    // The scorer must honour the double it is given and not the fraction it came from. For the
    // points (0, 0) and (3, 1) the product 3 * third rounds to 1 in double, which would look like
    // a tie, although the exact residual at the second point is still slightly positive.
    EXPECT_EQ(scorer.Score(third, ScoreSide::At), BruteScore(d, {1, 3}, -1));
    // The next double lies just above one third, so the same pairs must now count as on the far
    // side.
    EXPECT_EQ(scorer.Score(std::nextafter(third, 1.0), ScoreSide::At), BruteScore(d, {1, 3}, 1));
}

// ---- the exact slope against every breakpoint ----

struct Fraction {
    std::int64_t num;
    std::int64_t den;  // > 0
    // Cross multiplication keeps its direction only while both denominators are positive. It also
    // treats 1/2 and 2/4 as equal, so fractions need not be in lowest terms.
    bool operator<(const Fraction& o) const { return Int128{num} * o.den < Int128{o.num} * den; }
    bool operator==(const Fraction& o) const { return Int128{num} * o.den == Int128{o.num} * den; }
    // The only rounding happens in this one division, which lets the slope tests demand exact
    // equality of doubles.
    double value() const { return static_cast<double>(num) / static_cast<double>(den); }
};

// Collects the slopes at which some pair's residuals tie. S can change only there, so a list of
// them is enough to find its sign change. The pairs left out are those that BruteScore also leaves
// out.
std::vector<Fraction> Breakpoints(const Data& d) {
    std::vector<Fraction> b;
    for (std::size_t i = 0; i < d.x.size(); ++i)
        for (std::size_t j = i + 1; j < d.x.size(); ++j) {
            if (d.x[i] == d.x[j] || (d.nd[i] && d.nd[j])) continue;
            auto dx = static_cast<std::int64_t>(d.x[j]) - static_cast<std::int64_t>(d.x[i]);
            auto dy = static_cast<std::int64_t>(d.y[j]) - static_cast<std::int64_t>(d.y[i]);
            // Both parts change sign together, which keeps the slope and gives the positive
            // denominator that Fraction's ordering needs.
            if (dx < 0) {
                dx = -dx;
                dy = -dy;
            }
            b.push_back({dy, dx});
        }
    std::sort(b.begin(), b.end());
    // Sorting has put equal slopes next to each other, as unique requires. A slope shared by many
    // pairs then appears once, and S makes its whole jump there.
    b.erase(std::unique(b.begin(), b.end()), b.end());
    return b;
}

// The zero crossing by the definition: the breakpoints where S leaves the
// positive side and where it enters the negative side. S just above c falls
// with c, so both are first breakpoints meeting a test; found by bisection
// over the sorted breakpoints with a pair-by-pair count at each probe.
double BruteSlope(const Data& d, bool full) {
    const std::vector<Fraction> b = Breakpoints(d);
    auto firstWhere = [&](auto pred) {
        // The full scan does not assume that S falls steadily, so it also checks that property, at
        // the price of a pair count for every breakpoint tried.
        if (full) {
            for (std::size_t k = 0; k < b.size(); ++k)
                if (pred(b[k])) return k;
            return b.size();
        }
        // Invariant: the test fails at everything before lo and holds at everything from hi on. An
        // empty answer shows as lo reaching b.size().
        std::size_t lo = 0;
        std::size_t hi = b.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (pred(b[mid]))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    // A negative S also meets the first test, so l is never greater than u. They are equal when S
    // jumps over zero at one breakpoint and differ when S rests at zero in between.
    const std::size_t l = firstWhere([&](const Fraction& c) { return BruteScore(d, {c.num, c.den}, 1) <= 0; });
    const std::size_t u = firstWhere([&](const Fraction& c) { return BruteScore(d, {c.num, c.den}, 1) < 0; });
    // Both positions are read as elements below, so callers have to pass data whose S really turns
    // negative.
    EXPECT_LT(u, b.size());
    if (full) {
        // Nowhere else: S is positive left of every breakpoint up to l and
        // negative right of u.
        EXPECT_GT(BruteScore(d, {b[l].num, b[l].den}, -1), 0);
        EXPECT_GE(BruteScore(d, {b[u].num, b[u].den}, -1), 0);
    }
    // If S goes from +1 to 0 at slope 2 and from 0 to -1 at slope 3, the result is 2.5. If it goes
    // from +1 to -1 at slope 2, the result is 2 itself.
    return l == u ? b[l].value() : (b[l].value() + b[u].value()) / 2.0;
}

TEST(AtsSlope, EqualsAScanOfEveryBreakpoint) {
    struct Case {
        std::size_t n;
        int xRange;
        int yRange;
        std::vector<int> limits;
        double share;
    };
    const std::vector<Case> cases = {
        {2, 5, 5, {}, 0.0},         {3, 9, 9, {4}, 0.3},        {7, 3, 4, {2, 3}, 0.3},
        {15, 20, 20, {5, 10}, 0.3}, {25, 4, 30, {8, 15, 22}, 0.4}, {40, 100, 100, {30, 60}, 0.3},
        {33, 10, 3, {1, 2}, 0.5},   {60, 1000, 1000, {200, 500}, 0.2},
    };
    // One generator serves all cases in turn, so adding or reordering a case changes the data of
    // those after it.
    std::mt19937_64 rng(2024);
    for (const Case& c : cases) {
        for (int rep = 0; rep < 8; ++rep) {
            const Data d = RandomData(rng, c.n, c.xRange, c.yRange, c.limits, c.share);
            AtsScorer scorer(d.view());
            // Without a line to fit there is no sign change, and BruteSlope would have no
            // breakpoint to return.
            if (AtsTooFewDetects(d.view())) continue;
            const double want = BruteSlope(d, true);
            // Defaults list at once; tiny limits force rounds of sampling.
            for (const std::int64_t limit : {0, 3}) {
                AtsSlopeOptions o;
                o.listLimit = limit;
                o.sampleSize = limit == 0 ? 0 : 8;
                // A different seed each time sends the sampling along another path, yet the slope
                // must not depend on it.
                o.seed = 77 + static_cast<std::uint64_t>(rep);
                const AtsSlopeResult got = AtsSlope(scorer, o);
                ASSERT_TRUE(got.ok) << c.n;
                // Exact equality is intended: the search has to end on the true breakpoints and
                // not merely near them.
                EXPECT_EQ(got.slope, want) << "n " << c.n << " rep " << rep << " limit " << limit;
            }
        }
    }
}

TEST(AtsSlope, NarrowsByRoundsOnLargerDataToTheSameBreakpoints) {
    std::mt19937_64 rng(5);
    for (const std::size_t n : {400u, 1000u}) {
        const Data d = RandomData(rng, n, 1000000, 1000000, {200000, 600000}, 0.3);
        AtsScorer scorer(d.view());
        AtsSlopeOptions o;
        // Even 400 points make 79,800 pairs, far above a list of 200, so the search must narrow
        // the range before it can list what remains. The check on rounds below confirms that it
        // did.
        o.listLimit = 200;
        o.sampleSize = 300;
        const AtsSlopeResult got = AtsSlope(scorer, o);
        ASSERT_TRUE(got.ok);
        EXPECT_GT(got.rounds, 0);
        // Bisection is used because a scan would repeat the count over all pairs for up to half a
        // million breakpoints.
        EXPECT_EQ(got.slope, BruteSlope(d, false)) << n;
        EXPECT_EQ(AtsSlope(scorer).slope, got.slope) << n;
    }
}

// Y from three values and no trend: a third of the pairs break at 0, where S
// jumps over zero. The search takes the jump at once instead of sampling ever
// more of the tied pairs until it lists them all (at 10^6 points, billions).
TEST(AtsSlope, ATieOfManyPairsAtTheCrossingIsFoundWithoutListingIt) {
    std::mt19937_64 rng(11);
    for (int rep = 0; rep < 4; ++rep) {
        const Data d = RandomData(rng, 300, 1000, 3, {1}, 0.2);
        AtsScorer scorer(d.view());
        AtsSlopeOptions o;
        // The 44,850 pairs hold far more ties at slope 0 than 50, so no amount of narrowing around
        // 0 would bring the list within the limit.
        o.listLimit = 50;
        o.sampleSize = 64;
        o.seed = static_cast<std::uint64_t>(rep);
        const AtsSlopeResult got = AtsSlope(scorer, o);
        ASSERT_TRUE(got.ok);
        EXPECT_EQ(got.slope, BruteSlope(d, false)) << rep;
        // A search that kept sampling the tied pairs would need more rounds than this bound
        // allows.
        EXPECT_LE(got.rounds, 3) << rep;
    }
}

TEST(AtsSlope, WithoutNondetectsIsTheMedianOfSlopesOfPairsWithDifferentX) {
    std::mt19937_64 rng(9);
    for (const std::size_t n : {5u, 30u, 31u, 200u, 2001u}) {
        for (const int xRange : {10, 100000}) {
            Data d;
            std::uniform_real_distribution<float> yd(-50.0f, 50.0f);
            std::uniform_int_distribution<int> xd(0, xRange);
            for (std::size_t i = 0; i < n; ++i) {
                // The scaled X values are no longer whole numbers, so the integer pair count
                // cannot serve here and the slope selection gives the reference.
                d.x.push_back(static_cast<float>(xd(rng)) * 0.37f);
                d.y.push_back(yd(rng));
                d.nd.push_back(0);
            }
            AtsScorer scorer(d.view());
            const AtsSlopeResult got = AtsSlope(scorer);
            ASSERT_TRUE(got.ok);
            // The existing selection ranks equal-X pairs at +-1E7, half of
            // them (rounded down) below every real slope.
            SlopeSelector sel(d.x, d.y);
            const std::int64_t ties = sel.tiePairs();
            // Only pairs with different X have a real slope, and m counts them.
            const std::int64_t m = sel.pairCount() - ties;
            const std::int64_t below = ties / 2;
            // The two ranks meet when m is odd and are neighbours when it is even. With 10 pairs
            // of which 2 tie in X, m = 8 and one tie ranks below, so the ranks are 1 + 4 = 5 and 1
            // + 5 = 6.
            const std::vector<std::int64_t> ranks = {below + (m + 1) / 2, below + (m + 2) / 2};
            const std::vector<float> mid = sel.Select(ranks);
            if (m % 2 == 1) {
                EXPECT_EQ(static_cast<float>(got.slope), mid[0]) << n;
            } else {
                // The mean of the two middle slopes; the selection's are
                // rounded to float first.
                const float want = static_cast<float>((static_cast<double>(mid[0]) + mid[1]) / 2.0);
                EXPECT_NEAR(static_cast<float>(got.slope), want, std::fabs(want) * 2e-7f) << n;
                // The selected slopes were rounded to float, possibly past the exact breakpoint,
                // so each bound is widened by one float step before the comparison.
                EXPECT_GE(got.lower, static_cast<double>(std::nextafter(mid[0], -INFINITY)));
                EXPECT_LE(got.upper, static_cast<double>(std::nextafter(mid[1], INFINITY)));
            }
        }
    }
}

TEST(AtsSlope, TooFewDetectsToFitALine) {
    struct Case {
        std::string name;
        Data d;
        bool fails;
    };
    // A nondetect to the left of a detect orders the pair up to some slope, and one to the right
    // from some slope on. In the overlap case these are beta <= 4 and beta >= -4, which hold
    // together; in the touching case both hold only at 4.
    const std::vector<Case> cases = {
        {"no points", {{}, {}, {}}, true},
        {"one point", {{1}, {2}, {0}}, true},
        {"all nondetects", {{1, 2, 3}, {1, 1, 2}, {1, 1, 1}}, true},
        {"detects at one X, nondetects on one side", {{1, 1, 2, 3}, {4, 5, 1, 1}, {0, 0, 1, 1}}, true},
        // Left: ordered for beta <= 4; right: for beta >= 5; nothing between.
        {"a gap between the nondetects' reach", {{0, 1, 2}, {1, 5, 10}, {1, 0, 1}}, true},
        {"detects at equal X only", {{2, 2}, {1, 3}, {0, 0}}, true},
        {"the reaches overlap", {{0, 1, 2}, {1, 5, 1}, {1, 0, 1}}, false},
        {"the reaches touch", {{0, 1, 2}, {1, 5, 9}, {1, 0, 1}}, false},
        {"two detects at different X", {{0, 1}, {1, 5}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        const Data& d = c.d;
        const bool fails = c.fails;
        EXPECT_EQ(AtsTooFewDetects(d.view()), fails) << c.name;
        // The whole fit must refuse exactly the data that the quick check refuses.
        const AtsLineResult line = FitAtsLine(d.view());
        EXPECT_EQ(line.ok, !fails) << c.name;
        if (!fails && !d.x.empty()) {
            // Where it fits, S really changes sign around the slope.
            AtsScorer scorer(d.view());
            const AtsSlopeResult s = AtsSlope(scorer);
            // The two ends may be one breakpoint or may enclose a stretch where S is zero, so the
            // signs are tested just outside them.
            EXPECT_GE(scorer.Score(s.lower, ScoreSide::Below), 0) << c.name;
            EXPECT_LE(scorer.Score(s.upper, ScoreSide::Above), 0) << c.name;
        }
    }
}

// ---- the Turnbull intercept ----

TEST(Turnbull, HandWorkedMedians) {
    // Equal ends describe an exact value, and a lower end below the upper one describes a value
    // known only to lie in between.
    struct Case {
        std::string name;
        std::vector<double> lo;
        std::vector<double> hi;
        double median;
    };
    // The median is the right end of the first interval at which the mass still to come is at most
    // one half. For the points 1, 3, 7, 9 that is reached at 3. For [0, 2], [0, 4] and 5 the
    // interval [0, 2] carries 2/3 of the mass, which gives 2.
    const std::vector<Case> cases = {
        {"odd, points only: the middle", {7, 1, 3, 9, 4}, {7, 1, 3, 9, 4}, 4},
        {"even, points only: the lower middle", {7, 1, 3, 9}, {7, 1, 3, 9}, 3},
        {"ties among points", {2, 2, 2, 5}, {2, 2, 2, 5}, 2},
        // [0,3] shares itself between 1 and 2 as their masses stand:
        // p1 = (2 + p1/(p1+p2))/5, p1 + p2 = 4/5 gives p1 = 8/15 > 1/2.
        {"a censored value pulled to the heavier point", {1, 1, 2, 10, 0}, {1, 1, 2, 10, 3}, 1},
        // Symmetric split: masses 3/8, 3/8, 1/4.
        {"a censored value split evenly", {1, 2, 4, 0}, {1, 2, 4, 3}, 2},
        {"one interval alone: its right end", {0}, {3}, 3},
        {"overlapping intervals", {0, 0, 5}, {2, 4, 5}, 2},
    };
    for (const Case& c : cases) {
        const TurnbullMedianResult r = TurnbullMedian(c.lo, c.hi);
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.median, c.median) << c.name;
        EXPECT_GE(r.iterations, 1) << c.name;
        // The EM, on one thread and on two however few the classes.
        const TurnbullMedianResult em = TurnbullMedianEm(c.lo, c.hi);
        const TurnbullMedianResult split = TurnbullMedianEm(c.lo, c.hi, kTurnbullTolerance, 0);
        EXPECT_EQ(em.median, c.median) << c.name;
        EXPECT_EQ(split.median, c.median) << c.name;
        EXPECT_EQ(split.iterations, em.iterations) << c.name;
    }
}

TEST(Turnbull, EmIteratesUntilNoMassMovesMoreThanTheTolerance) {
    // A loose tolerance stops earlier; the strict one needs more rounds.
    const std::vector<double> lo = {1, 1, 2, 10, 0, 0, 0.5};
    // The last three intervals each cover several points, so the masses keep shifting between
    // them. With exact points alone the first pass would already reach the final shares.
    const std::vector<double> hi = {1, 1, 2, 10, 3, 11, 2.5};
    const TurnbullMedianResult strict = TurnbullMedianEm(lo, hi);
    const TurnbullMedianResult loose = TurnbullMedianEm(lo, hi, 1e-3);
    EXPECT_GT(strict.iterations, loose.iterations);
    EXPECT_GT(strict.iterations, 5);
}

TEST(Turnbull, AllDetectResidualsGiveTheMiddleOrLowerMiddleResidual) {
    std::mt19937_64 rng(3);
    for (const std::size_t n : {1u, 2u, 9u, 10u, 101u, 1000u}) {
        Data d;
        std::uniform_real_distribution<float> u(-5.0f, 5.0f);
        for (std::size_t i = 0; i < n; ++i) {
            d.x.push_back(u(rng));
            d.y.push_back(u(rng));
            d.nd.push_back(0);
        }
        const double slope = 0.75;
        std::vector<double> r;
        // The residual is computed in double, because the test asks for exact equality with the
        // median found from the same points.
        for (std::size_t i = 0; i < n; ++i) r.push_back(static_cast<double>(d.y[i]) - slope * d.x[i]);
        std::sort(r.begin(), r.end());
        const TurnbullMedianResult got = ResidualTurnbullMedian(d.view(), slope);
        // Index (n - 1) / 2 is the middle for odd n and the lower middle for even n: 4 for both 9
        // and 10 residuals.
        EXPECT_EQ(got.median, r[(n - 1) / 2]) << n;
    }
}

TEST(Turnbull, NondetectResidualRunsFromZeroToTheLimit) {
    // Slope 1: the nondetect at x = 2 with limit 3 is the residual
    // interval [-2, 1]; the detects' residuals are 0, 0.5 and 4.
    Data d{{1, 2, 3, 4}, {1, 3, 3.5f, 8}, {0, 1, 0, 0}};
    // The cumulative mass is 3/8 at residual 0 and 3/4 at 0.5, so one half is first reached at
    // 0.5.
    const TurnbullMedianResult r = ResidualTurnbullMedian(d.view(), 1.0);
    // Intervals [-2,1] covers 0 and 0.5 evenly: masses 3/8, 3/8, 1/4.
    EXPECT_EQ(r.median, 0.5);
}

// The textbook estimate, interval by interval with an n x m incidence: the
// Turnbull intervals from all ends, EM from equal masses until no mass moves
// more than 1e-12, the median at the first survival <= 1/2.
TurnbullMedianResult TextbookTurnbull(const std::vector<double>& lo, const std::vector<double>& hi) {
    // The tag 0 or 1 makes a left end sort before a right end of the same value. An exact value
    // such as [2, 2] thereby yields a left end directly followed by a right end, even when it
    // occurs several times.
    std::vector<std::pair<double, int>> ends;
    for (std::size_t i = 0; i < lo.size(); ++i) {
        ends.emplace_back(lo[i], 0);
        ends.emplace_back(hi[i], 1);
    }
    std::sort(ends.begin(), ends.end());
    std::vector<double> q;
    std::vector<double> p;
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
        // Mass can only sit where a left end is followed at once by a right end. Anywhere else it
        // could move to such a place without leaving any observation that covers it.
        if (ends[k].second == 0 && ends[k + 1].second == 1) {
            q.push_back(ends[k].first);
            p.push_back(ends[k + 1].first);
        }
    }
    const std::size_t n = lo.size();
    const std::size_t m = q.size();
    // The table takes n times m bytes and each pass walks all of it, which limits this version to
    // small data.
    std::vector<std::vector<std::uint8_t>> covers(n, std::vector<std::uint8_t>(m));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j) covers[i][j] = lo[i] <= q[j] && p[j] <= hi[i];
    std::vector<double> mass(m, 1.0 / static_cast<double>(m));
    TurnbullMedianResult r;
    for (;;) {
        std::vector<double> next(m, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            // Each observation hands out a share of 1/n among the intervals it covers, in
            // proportion to their present mass; den is the total of that mass.
            double den = 0.0;
            for (std::size_t j = 0; j < m; ++j) den += covers[i][j] ? mass[j] : 0.0;
            for (std::size_t j = 0; j < m; ++j)
                if (covers[i][j]) next[j] += mass[j] / den / static_cast<double>(n);
        }
        double change = 0.0;
        for (std::size_t j = 0; j < m; ++j) change = std::max(change, std::fabs(next[j] - mass[j]));
        // The new masses are taken over and the pass counted before the stop test, so the last
        // pass counts too. The iteration counts compared later depend on this order.
        mass = next;
        ++r.iterations;
        if (change <= 1e-12) break;
    }
    double cum = 0.0;
    for (std::size_t j = 0; j < m; ++j) {
        cum += mass[j];
        // The small allowance catches a cumulative mass that should be exactly one half but ends a
        // rounding error short. Without it the median would slip to the next interval.
        if (1.0 - cum <= 0.5 + 1e-9) {
            r.median = p[j];
            break;
        }
    }
    r.ok = true;
    return r;
}

TEST(Turnbull, AgreesWithTheTextbookEstimate) {
    // Points with ties, left-censored intervals from below everything (as
    // nondetect residuals are), intervals inside the points, nested and
    // equal intervals.
    std::mt19937_64 rng(17);
    for (int trial = 0; trial < 120; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 40);
        const int spread = 2 + static_cast<int>(rng() % 30);
        std::vector<double> lo;
        std::vector<double> hi;
        for (int i = 0; i < n; ++i) {
            const double a = static_cast<double>(rng() % spread);
            // About half the observations are exact, a quarter start near -100, below every other
            // value, and the rest reach up to 5 to the right of their start.
            switch (rng() % 4) {
                case 0:
                case 1: lo.push_back(a); hi.push_back(a); break;
                case 2: lo.push_back(-100.0 + static_cast<double>(rng() % 3)); hi.push_back(a); break;
                default: lo.push_back(a); hi.push_back(a + static_cast<double>(rng() % 6)); break;
            }
        }
        const TurnbullMedianResult want = TextbookTurnbull(lo, hi);
        const TurnbullMedianResult hybrid = TurnbullMedian(lo, hi);
        ASSERT_TRUE(hybrid.ok) << trial;
        // Only the median is compared for the hybrid method, since it takes another route and its
        // iteration count has no counterpart here.
        EXPECT_EQ(hybrid.median, want.median) << trial << " hybrid";
        // The last argument is the number of classes from which the work is split; 0 splits even
        // the smallest set.
        for (const std::size_t splitFrom : {kTurnbullSplitFrom, std::size_t{0}}) {
            const TurnbullMedianResult got = TurnbullMedianEm(lo, hi, kTurnbullTolerance, splitFrom);
            ASSERT_TRUE(got.ok) << trial;
            EXPECT_EQ(got.median, want.median) << trial << " split from " << splitFrom;
            EXPECT_EQ(got.iterations, want.iterations) << trial << " split from " << splitFrom;
        }
    }
}

TEST(Turnbull, TwoThreadsFindWhatOneFinds) {
    // Larger sets than the textbook can take: nondetect residuals (every
    // interval from below all points: one group crosses the cut), intervals
    // starting anywhere (many groups cross, past the most handed over), and
    // a mix with ties.
    struct Shape {
        const char* name;
        int n;
        int kind;
    };
    const std::vector<Shape> shapes = {
        {"nondetect residuals", 4000, 0}, {"intervals anywhere", 6000, 1}, {"mixed, with ties", 3000, 2}};
    std::mt19937_64 rng(29);
    for (const Shape& shape : shapes) {
        std::vector<double> lo;
        std::vector<double> hi;
        std::normal_distribution<double> noise(0.0, 40.0);
        for (int i = 0; i < shape.n; ++i) {
            const double x = static_cast<double>(rng() % 100000) / 100.0;
            switch (shape.kind) {
                // These values are residuals already, for a slope of 0.3. At x = 100 the limit is
                // 245 - 30 = 215, so a v of 205 becomes the interval from -30 to 215.
                case 0: {
                    const double v = 200.0 + noise(rng);
                    const double limit = x < 500.0 ? 245.0 - 0.3 * x : 390.0 - 0.3 * x;
                    if (v < limit) {
                        lo.push_back(-0.3 * x);
                        hi.push_back(limit);
                    } else {
                        lo.push_back(v);
                        hi.push_back(v);
                    }
                    break;
                }
                case 1: {
                    // A third of these are exact values; the others stretch up to 19.98 to the
                    // right, so they overlap in many different ways.
                    const double a = noise(rng);
                    lo.push_back(a);
                    hi.push_back(rng() % 3 == 0 ? a : a + static_cast<double>(rng() % 1000) / 50.0);
                    break;
                }
                default: {
                    // With a between 0 and 199 and a lower end between -4 and 0, the interval
                    // never runs backwards.
                    const double a = static_cast<double>(rng() % 200);
                    lo.push_back(rng() % 2 ? a : -static_cast<double>(rng() % 5));
                    hi.push_back(a);
                    break;
                }
            }
        }
        // SIZE_MAX is a threshold that no set reaches, so everything stays on one thread.
        const TurnbullMedianResult one = TurnbullMedianEm(lo, hi, kTurnbullTolerance, SIZE_MAX);
        const TurnbullMedianResult two = TurnbullMedianEm(lo, hi, kTurnbullTolerance, 0);
        ASSERT_TRUE(one.ok && two.ok) << shape.name;
        // Makes sure the passes have real work to share; data settled in the first few would prove
        // little about splitting.
        EXPECT_GT(one.iterations, 10) << shape.name;
        EXPECT_EQ(two.median, one.median) << shape.name;
        EXPECT_EQ(two.iterations, one.iterations) << shape.name;
        EXPECT_EQ(TurnbullMedian(lo, hi).median, one.median) << shape.name;
    }
}

TEST(Turnbull, HybridFindsTheMedianOfTheEm) {
    // Random sizes and shapes: nondetect residuals of lognormal data with one
    // to five limits used on stretches of X, intervals anywhere, and small
    // integers full of ties. The EM runs to its convergence.
    std::mt19937_64 rng(41);
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 3000);
        // The shape changes with every trial, giving each of the three kinds twenty of the sixty
        // trials.
        const int shape = trial % 3;
        const int limits = 1 + static_cast<int>(rng() % 5);
        std::vector<double> limit(static_cast<std::size_t>(limits));
        for (double& l : limit) l = std::exp(0.5 + static_cast<double>(rng() % 100) / 100.0);
        std::normal_distribution<double> z(0.0, 1.0);
        std::vector<double> lo;
        std::vector<double> hi;
        for (int i = 0; i < n; ++i) {
            const double x = static_cast<double>(rng() % 100000) / 100.0;
            if (shape == 0) {
                const double v = std::exp(1.0 + 0.001 * x + 0.9 * z(rng));
                // x stays below 1000, so the index stays below the number of limits: with five
                // limits, 999.99 gives 4.99995 and thus index 4.
                const double l = limit[static_cast<std::size_t>(x / 1000.0 * limits)];
                const double slope = 0.003;
                // A nondetect lies between 0 and its limit, so after taking off the slope its
                // residual starts at -slope * x. A detect has the same residual at both ends.
                lo.push_back(v < l ? -slope * x : v - slope * x);
                hi.push_back((v < l ? l : v) - slope * x);
            } else if (shape == 1) {
                const double a = 10.0 * z(rng);
                lo.push_back(a);
                hi.push_back(rng() % 3 == 0 ? a : a + static_cast<double>(rng() % 1000) / 50.0);
            } else {
                const double a = static_cast<double>(rng() % 30);
                const bool open = rng() % 3 == 0;
                // The open lower ends of -1 to -3 lie below every possible a, which is at least 0.
                lo.push_back(open ? -1.0 - static_cast<double>(rng() % 3) : a);
                hi.push_back(a);
            }
        }
        const TurnbullMedianResult em = TurnbullMedianEm(lo, hi);
        const TurnbullMedianResult hybrid = TurnbullMedian(lo, hi);
        ASSERT_TRUE(em.ok && hybrid.ok) << trial;
        EXPECT_EQ(hybrid.median, em.median) << "trial " << trial << ", n " << n << ", shape " << shape;
        // Met the conditions itself, without falling back on the EM.
        EXPECT_LT(hybrid.iterations, 300) << "trial " << trial << ", n " << n << ", shape " << shape;
    }
}

TEST(Turnbull, HybridNeedsFewIterationsWhereTheEmNeedsVeryMany) {
    // A mass the estimate leaves at 0 that the EM only lets go like 1/t:
    // over a million EM passes, a handful of hybrid iterations, one median.
    const std::vector<std::pair<double, double>> obs = {{-1, 18}, {-1, 19}, {-1, 14}, {-1, 17}, {1, 7}, {-1, 4},
                                                        {-1, 1},  {13, 18}, {3, 3},   {-1, 13}, {0, 0}};
    std::vector<double> lo;
    std::vector<double> hi;
    for (const auto& [a, b] : obs) {
        lo.push_back(a);
        hi.push_back(b);
    }
    const TurnbullMedianResult em = TurnbullMedianEm(lo, hi);
    const TurnbullMedianResult hybrid = TurnbullMedian(lo, hi);
    ASSERT_TRUE(em.ok && hybrid.ok);
    // Guards the example itself: if the plain EM became quick on these data, the comparison with
    // the hybrid would no longer show anything.
    EXPECT_GT(em.iterations, 20000);
    EXPECT_LT(hybrid.iterations, 50);
    EXPECT_EQ(hybrid.median, em.median);
    // The slow textbook loop can afford so many passes because there are only eleven observations.
    EXPECT_EQ(hybrid.median, TextbookTurnbull(lo, hi).median);
}

// ---- censored Kendall's tau ----

TEST(CensoredTau, HandWorked) {
    // x 1..4, y 1, <2, 3, <2: S = +1 (detects) +1 (<2 below 3 on its
    // right) -1 (<2 below 3 on its left) = 1; Var = (156 - 18)/18 - A(2).
    Data d{{1, 2, 3, 4}, {1, 2, 3, 2}, {0, 1, 0, 1}};
    AtsScorer scorer(d.view());
    const CensoredTauResult t = CensoredKendallTau(scorer);
    // The pair of detects at equal limits below, and pairs whose order is unknown, add 0 but stay
    // in the total of 6 pairs that tau divides by.
    EXPECT_EQ(t.S, 1);
    EXPECT_DOUBLE_EQ(t.tau, 1.0 / 6.0);
    // A counts pairs of a nondetect and a detect below its limit, which cannot be ordered. The
    // detect 1 lies below both nondetects at <2, giving 2. B counts pairs of nondetects with
    // different limits, and here the limits are equal.
    EXPECT_EQ(t.A, 2);
    EXPECT_EQ(t.B, 0);
    EXPECT_DOUBLE_EQ(t.varS, 138.0 / 18.0 - 2.0);
    EXPECT_EQ(t.p, 1.0);  // (|S| - 1) = 0

    // Two limits, equal X: x 1,1,2,3,4; y 2, <1, <3, 5, 4.
    Data e{{1, 1, 2, 3, 4}, {2, 1, 3, 5, 4}, {0, 1, 1, 0, 0}};
    AtsScorer se(e.view());
    const CensoredTauResult u = CensoredKendallTau(se);
    // A: <1 has none below; <3 has 2 below. B: one pair of different limits.
    EXPECT_EQ(u.A, 1);
    EXPECT_EQ(u.B, 1);
    // X groups: one of 2 -> 2*1*9 = 18; no tied detects; limits differ.
    const double var = (5.0 * 4 * 15 - 18) / 18.0 - 1 - 1;
    EXPECT_DOUBLE_EQ(u.varS, var);
    // S by the pairs: (1,2 vs 3,5)+ (1,2 vs 4,4)+ (3,5 vs 4,4)- ; <1 below
    // 2 at equal X: 0; <1 below 5 and 4 to its right: +2; <3 below 5, 4 to
    // its right: +2; <3 above 2 on its left: unknown.
    EXPECT_EQ(u.S, 5);
    // The continuity correction takes 1 from S = 5 before dividing by the standard deviation,
    // which leaves the 4.
    EXPECT_DOUBLE_EQ(u.p, TwoSidedNormalP(4.0 / std::sqrt(var)));
}

TEST(CensoredTau, WithoutNondetectsIsKendallsSAndTieCorrectedVariance) {
    std::mt19937_64 rng(21);
    for (const std::size_t n : {10u, 57u, 500u}) {
        // With X from 0 to 12 and Y from 0 to 15, ties in both are frequent, so the tie
        // corrections of the variance are exercised.
        const Data d = RandomData(rng, n, 12, 15, {}, 0.0);
        AtsScorer scorer(d.view());
        const CensoredTauResult got = CensoredKendallTau(scorer);
        const KendallTauResult want = KendallTau(d.x, d.y);
        EXPECT_EQ(got.S, want.S) << n;
        EXPECT_NEAR(got.varS, want.varS, 1e-9 * want.varS) << n;
        EXPECT_EQ(got.A, 0);
        EXPECT_EQ(got.B, 0);
    }
}

TEST(CensoredTau, CountsAgreeWithPairByPair) {
    std::mt19937_64 rng(8);
    for (int rep = 0; rep < 10; ++rep) {
        const Data d = RandomData(rng, 20 + 9 * rep, 8, 10, {3, 6, 9}, 0.35);
        AtsScorer scorer(d.view());
        const CensoredTauResult t = CensoredKendallTau(scorer);
        std::int64_t a = 0;
        std::int64_t b = 0;
        for (std::size_t i = 0; i < d.x.size(); ++i)
            for (std::size_t j = 0; j < d.x.size(); ++j) {
                if (i == j) continue;
                // Here i is the nondetect and j the detect, and either may come first, so j has to
                // run over all points. The next count is symmetric and needs i < j to take each
                // pair once.
                if (d.nd[i] && !d.nd[j] && d.y[j] < d.y[i]) ++a;
                if (i < j && d.nd[i] && d.nd[j] && d.y[i] != d.y[j]) ++b;
            }
        EXPECT_EQ(t.S, BruteScore(d, {0, 1}, 0));
        EXPECT_EQ(t.A, a);
        EXPECT_EQ(t.B, b);
        const auto n = static_cast<double>(d.x.size());
        // The divisor counts every pair, including those with equal X or an unknown order, so such
        // pairs pull tau towards 0.
        EXPECT_DOUBLE_EQ(t.tau, static_cast<double>(t.S) / (n * (n - 1) / 2));
    }
}

// ---- seasons: pairs within a season only ----

struct SeasonalData {
    Data d;
    // Gives each point's season as an index from 0 to seasons - 1, parallel to the vectors in d.
    std::vector<std::int32_t> season;
    std::size_t seasons = 0;
    // Splits the points by season and keeps their order. A season that received no point stays as
    // an empty entry, so the position in the result is still the season index.
    std::vector<Data> parts() const {
        std::vector<Data> p(seasons);
        for (std::size_t i = 0; i < d.x.size(); ++i) {
            Data& q = p[static_cast<std::size_t>(season[i])];
            q.x.push_back(d.x[i]);
            q.y.push_back(d.y[i]);
            q.nd.push_back(d.nd[i]);
        }
        return p;
    }
};

// Random integer data in k seasons, with a season of one point, one of two
// points and one of nondetects only among them when there is room.
SeasonalData RandomSeasonal(std::mt19937_64& rng, std::size_t n, std::size_t k, int xRange, int yRange,
                            const std::vector<int>& limits, double share) {
    SeasonalData s;
    s.d = RandomData(rng, n, xRange, yRange, limits, share);
    s.seasons = k;
    for (std::size_t i = 0; i < n; ++i) s.season.push_back(static_cast<std::int32_t>(rng() % k));
    // The special seasons need indices up to 3, enough points to fill them and at least one limit
    // for the nondetects.
    if (k >= 4 && n >= 12 && !limits.empty()) {
        s.season[0] = 0;  // season 0: one point
        // Moves the other members of season 0 to season 1, so that point 0 is left alone there and
        // forms no pair.
        for (std::size_t i = 1; i < n; ++i)
            if (s.season[i] == 0) s.season[i] = 1;
        s.season[1] = s.season[2] = 2;  // season 2: two points at least
        for (std::size_t i = 3; i < n; ++i)
            if (s.season[i] == 2) s.season[i] = 1;
        // Runs last, when membership is final. The limits are used in turn, so a season of
        // nondetects only can still hold different limits.
        for (std::size_t i = 0; i < n; ++i)  // season 3: nondetects only
            if (s.season[i] == 3) {
                s.d.nd[i] = 1;
                s.d.y[i] = static_cast<float>(limits[i % limits.size()]);
            }
    }
    return s;
}

std::int64_t BruteSeasonalScore(const std::vector<Data>& parts, Rational beta, int side) {
    std::int64_t s = 0;
    for (const Data& p : parts) s += BruteScore(p, beta, side);
    return s;
}

// Every breakpoint of every season scanned in order; nullopt where S does not
// change sign.
std::optional<double> BruteSeasonalSlope(const std::vector<Data>& parts) {
    // As before, slopes of a million stand for the infinite ends. S must start positive and end
    // negative, or there is no crossing to find.
    if (!(BruteSeasonalScore(parts, {-1000000, 1}, 0) > 0 && BruteSeasonalScore(parts, {1000000, 1}, 0) < 0))
        return std::nullopt;
    // The breakpoints of all seasons go into one list, because the common slope is where the sum
    // of the season scores changes sign, not an average of season slopes.
    std::vector<Fraction> b;
    for (const Data& p : parts) {
        const std::vector<Fraction> q = Breakpoints(p);
        b.insert(b.end(), q.begin(), q.end());
    }
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    std::size_t l = b.size();
    std::size_t u = b.size();
    for (std::size_t k = 0; k < b.size() && u == b.size(); ++k) {
        const std::int64_t above = BruteSeasonalScore(parts, {b[k].num, b[k].den}, 1);
        // Must come before the test for u: at a jump from positive to negative both are set to the
        // same k, and the loop then ends.
        if (l == b.size() && above <= 0) l = k;
        if (above < 0) u = k;
    }
    if (u == b.size()) return std::nullopt;
    return l == u ? b[l].value() : (b[l].value() + b[u].value()) / 2.0;
}

TEST(SeasonalAtsScore, CountsPairsWithinSeasonsOnly) {
    std::mt19937_64 rng(61);
    for (int k = 0; k < 10; ++k) {
        const SeasonalData s = RandomSeasonal(rng, 12 + 9 * static_cast<std::size_t>(k), 2 + k % 5, 6, 9, {3, 6}, 0.35);
        const std::vector<Data> parts = s.parts();
        // The scorer gets all points at once with their seasons, while the reference adds up
        // separate counts; a pair across two seasons would make them differ.
        AtsScorer scorer(s.d.view(), s.season);
        for (int q = -48; q <= 48; ++q) {
            for (int side = -1; side <= 1; ++side) {
                const ScoreSide at = side < 0 ? ScoreSide::Below : (side > 0 ? ScoreSide::Above : ScoreSide::At);
                EXPECT_EQ(scorer.Score(q / 4.0, at), BruteSeasonalScore(parts, {q, 4}, side))
                    << "case " << k << " beta " << q / 4.0 << " side " << side;
            }
        }
        EXPECT_EQ(scorer.ScoreAtInfinity(false), BruteSeasonalScore(parts, {-1000000, 1}, 0)) << k;
        EXPECT_EQ(scorer.ScoreAtInfinity(true), BruteSeasonalScore(parts, {1000000, 1}, 0)) << k;
        EXPECT_EQ(scorer.Score(-INFINITY, ScoreSide::Above), BruteSeasonalScore(parts, {-1000000, 1}, 0)) << k;
    }
}

TEST(SeasonalAtsSlope, EqualsAScanOfEveryBreakpointOfEverySeason) {
    struct Case {
        std::size_t n;
        std::size_t seasons;
        int xRange;
        int yRange;
        std::vector<int> limits;
        double share;
    };
    const std::vector<Case> cases = {
        {4, 2, 5, 5, {}, 0.0},          {9, 3, 9, 9, {4}, 0.3},           {14, 4, 3, 4, {2, 3}, 0.3},
        {30, 4, 20, 20, {5, 10}, 0.3},  {40, 6, 4, 30, {8, 15, 22}, 0.4}, {60, 12, 100, 100, {30, 60}, 0.3},
        {50, 5, 10, 3, {1, 2}, 0.5},    {80, 4, 1000, 1000, {200, 500}, 0.2},
    };
    std::mt19937_64 rng(4048);
    int compared = 0;
    for (const Case& c : cases) {
        for (int rep = 0; rep < 8; ++rep) {
            const SeasonalData s = RandomSeasonal(rng, c.n, c.seasons, c.xRange, c.yRange, c.limits, c.share);
            const std::optional<double> want = BruteSeasonalSlope(s.parts());
            AtsScorer scorer(s.d.view(), s.season);
            for (const std::int64_t limit : {0, 3}) {
                AtsSlopeOptions o;
                o.listLimit = limit;
                o.sampleSize = limit == 0 ? 0 : 8;
                o.seed = 91 + static_cast<std::uint64_t>(rep);
                const AtsSlopeResult got = AtsSlope(scorer, o);
                // Few points in many seasons may give no sign change, and then the search has to
                // report that instead of a slope.
                ASSERT_EQ(got.ok, want.has_value()) << "n " << c.n << " rep " << rep;
                if (want) {
                    EXPECT_EQ(got.slope, *want) << "n " << c.n << " rep " << rep << " limit " << limit;
                    ++compared;
                }
            }
        }
    }
    // Each of the 128 possible comparisons is skipped when no slope exists, so this makes sure
    // that enough of them took place.
    EXPECT_GT(compared, 80);
}

TEST(CensoredSeasonalKendall, SeasonsAndTestFromTheirDefinitions) {
    std::mt19937_64 rng(77);
    for (int rep = 0; rep < 12; ++rep) {
        const std::size_t k = 4 + static_cast<std::size_t>(rep % 3) * 4;
        const SeasonalData s = RandomSeasonal(rng, 30 + 10 * static_cast<std::size_t>(rep), k, 12, 15, {4, 7, 10}, 0.3);
        const std::vector<Data> parts = s.parts();
        const CensoredSeasonal got = CensoredSeasonalKendall(s.d.view(), s.season, k);

        std::int64_t S = 0;
        std::int64_t nondetects = 0;
        double var = 0.0;
        double tauN = 0.0;
        double nSum = 0.0;
        std::vector<double> zs;
        std::vector<double> intercepts;
        std::size_t row = 0;
        for (std::size_t g = 0; g < k; ++g) {
            const Data& p = parts[g];
            // Nondetects are counted before short seasons are skipped, since the total covers all
            // points, even those that form no pair.
            for (const std::uint8_t c : p.nd) nondetects += c;
            if (p.x.size() < 2) continue;  // the season of one point
            ASSERT_LT(row, got.seasons.size());
            // The result has rows only for seasons of two or more points, in season order, so the
            // row number falls behind the season index after each one left out.
            const CensoredSeasonRow& r = got.seasons[row++];
            const auto n = static_cast<double>(p.x.size());
            EXPECT_EQ(r.season, static_cast<std::int32_t>(g));
            EXPECT_EQ(r.n, static_cast<std::int64_t>(p.x.size()));
            EXPECT_EQ(r.S, BruteScore(p, {0, 1}, 0)) << g;
            AtsScorer own(p.view());
            const double v = CensoredKendallTau(own).varS;
            EXPECT_DOUBLE_EQ(r.varS, v) << g;
            EXPECT_DOUBLE_EQ(r.tau, 2.0 * static_cast<double>(r.S) / (n * (n - 1))) << g;
            // A season without variance, such as one of nondetects at a single limit, has no z and
            // takes no part in the heterogeneity test.
            if (v > 0) {
                ASSERT_TRUE(r.z) << g;
                // The z of a season uses S as it is; the overall z further down moves S by 1
                // towards 0 first.
                EXPECT_DOUBLE_EQ(*r.z, static_cast<double>(r.S) / std::sqrt(v)) << g;
                zs.push_back(*r.z);
            } else {
                EXPECT_FALSE(r.z) << g;
            }
            const bool fits = !AtsTooFewDetects(p.view());
            ASSERT_EQ(r.slope.has_value(), fits) << g;
            if (fits) {
                EXPECT_EQ(*r.slope, BruteSlope(p, true)) << g;
                // The intercept belongs to the season's own slope, not to the common slope of all
                // seasons.
                const double intercept = ResidualTurnbullMedian(p.view(), *r.slope).median;
                EXPECT_EQ(*r.intercept, intercept) << g;
                intercepts.push_back(intercept);
            }
            S += r.S;
            var += v;
            // The overall tau weights each season by its points: tau 0.5 from 10 points and 0.1
            // from 30 give (5 + 3) / 40 = 0.2.
            tauN += n * r.tau;
            nSum += n;
        }
        EXPECT_EQ(row, got.seasons.size());
        EXPECT_EQ(got.nondetects, nondetects);
        EXPECT_EQ(got.S, S);
        EXPECT_NEAR(got.varS, var, 1e-9 * var);
        ASSERT_TRUE(got.z);
        EXPECT_NEAR(*got.z, (static_cast<double>(S) - Sgn(S)) / std::sqrt(var), 1e-12);
        // The two-sided normal probability in terms of erfc; a z of 1.96 gives about 0.05.
        EXPECT_NEAR(*got.p, std::erfc(std::fabs(*got.z) / std::sqrt(2.0)), 1e-12);
        EXPECT_NEAR(got.tau, tauN / nSum, 1e-15);
        const std::optional<double> slope = BruteSeasonalSlope(parts);
        ASSERT_EQ(got.slope.has_value(), slope.has_value());
        if (slope) {
            EXPECT_EQ(*got.slope, *slope);
        }
        ASSERT_EQ(got.intercept.has_value(), !intercepts.empty());
        if (!intercepts.empty()) {
            std::sort(intercepts.begin(), intercepts.end());
            const std::size_t m = intercepts.size();
            // The overall intercept is the median of the season intercepts, with the mean of the
            // two middle ones for an even count. Seasons without a line are not in the list.
            EXPECT_EQ(*got.intercept, m % 2 ? intercepts[m / 2] : 0.5 * (intercepts[m / 2 - 1] + intercepts[m / 2]));
        }
        ASSERT_EQ(got.heterogeneity.has_value(), zs.size() >= 2);
        if (zs.size() >= 2) {
            double sum = 0.0;
            double sq = 0.0;
            for (const double z : zs) {
                sum += z;
                sq += z * z;
            }
            const double kk = static_cast<double>(zs.size());
            // This is the sum of squares of z around its mean. For z = 1 and 3 it is 10 - 2 * 4 =
            // 2 with one degree of freedom.
            EXPECT_NEAR(got.heterogeneity->chi2, sq - kk * (sum / kk) * (sum / kk), 1e-9);
            EXPECT_EQ(got.heterogeneity->df, static_cast<int>(zs.size()) - 1);
        }
    }
}

TEST(CensoredSeasonalKendall, WithoutNondetectsIsTheSeasonalKendallTest) {
    std::mt19937_64 rng(99);
    int compared = 0;
    for (int rep = 0; rep < 8; ++rep) {
        const std::size_t k = 2 + static_cast<std::size_t>(rep) % 11;
        const std::size_t n = 20 + 37 * static_cast<std::size_t>(rep);
        // Without limits the special seasons are not formed, so whether a season has just one
        // point is left to chance.
        SeasonalData s = RandomSeasonal(rng, n, k, 10 + 20 * rep, 8 + rep, {}, 0.0);
        // Decimal years: season g in year x; ties in X and Y within seasons.
        std::vector<float> years(n);
        std::vector<std::string> names;
        for (std::size_t g = 0; g < k; ++g) names.push_back(std::to_string(g + 1));
        TrendData t;
        for (std::size_t i = 0; i < n; ++i) years[i] = s.d.x[i];
        t.x = years;
        t.y = s.d.y;
        t.season = s.season;
        t.seasonNames = names;
        bool lonely = false;
        // A season of one point gets no row in the censored table, so the row-by-row comparison
        // below is made only when no such season occurs.
        for (const Data& p : s.parts()) lonely = lonely || p.x.size() == 1;
        if (lonely) continue;
        const TrendOutcome plain = RunTrendTests(t, {});
        ASSERT_EQ(plain.problem, TrendProblem::None);
        const SeasonalKendall& want = *plain.results.seasonal;
        const CensoredSeasonal got = CensoredSeasonalKendall(s.d.view(), s.season, k);
        EXPECT_EQ(got.nondetects, 0);
        EXPECT_EQ(got.S, want.S) << rep;
        EXPECT_NEAR(got.varS, want.varS, 1e-9 * want.varS) << rep;
        EXPECT_NEAR(*got.z, *want.z, 1e-12) << rep;
        EXPECT_NEAR(*got.p, *want.p, 1e-12) << rep;
        EXPECT_NEAR(got.tau, want.tau, 1e-15) << rep;
        ASSERT_TRUE(got.slope && want.slope) << rep;
        // Both methods must land on the same middle slopes, so equality is exact here, while the
        // sums behind the variance and tau are allowed a rounding error.
        EXPECT_EQ(*got.slope, *want.slope) << rep;
        ASSERT_EQ(got.seasons.size(), plain.results.seasons.size());
        for (std::size_t g = 0; g < got.seasons.size(); ++g) {
            EXPECT_EQ(got.seasons[g].S, plain.results.seasons[g].S);
            EXPECT_EQ(*got.seasons[g].slope, *plain.results.seasons[g].slope);
        }
        ++compared;
    }
    // Data sets with a lone point are skipped, so at least half of the eight have to get this far
    // for the test to mean anything.
    EXPECT_GE(compared, 4);
}

}  // namespace
}  // namespace vorlant
