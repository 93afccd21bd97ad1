#include "numeric/slope_select/slope_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numeric/kendall_theil.h"
#include "numeric/order_stats.h"

namespace vorlant {
namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

bool TotalLess(float a, float b) {
    return a < b || (a == b && std::signbit(a) && !std::signbit(b));
}

bool HasBothZeros(const std::vector<float>& slopes) {
    bool neg = false;
    bool pos = false;
    for (float s : slopes) {
        if (s == 0.0f) (std::signbit(s) ? neg : pos) = true;
    }
    return neg && pos;
}

// Where -0 and +0 slopes are both present the literal's quicksort leaves them
// in an order of its own; the selection ranks -0 first. Only there is the
// literal result replaced by the same fit over the slopes in that order.
struct Reference {
    SlopeFit fit;      // at the given ranks
    SlopeFit extremes;  // at ranks m and 1
    bool literal = true;
};

Reference ReferenceFits(const std::vector<float>& x, const std::vector<float>& y, std::int64_t upper,
                        std::int64_t lower) {
    Reference ref;
    PairSlopesResult pairs = PairSlopes(x, y);
    ref.literal = pairs.overflow || !HasBothZeros(pairs.slopes);
    if (ref.literal) {
        ref.fit = FitKendallTheilLiteral(x, y, upper, lower);
    } else {
        std::sort(pairs.slopes.begin(), pairs.slopes.end(), TotalLess);
        ref.fit.tieState = pairs.tieState;
        if (!SlopeMedian(pairs.slopes, pairs.tieState, ref.fit.median)) {
            ref.fit.status = SlopeFitStatus::NoMedian;
        } else {
            ref.fit.upper = pairs.slopes[static_cast<std::size_t>(upper - 1)];
            ref.fit.lower = pairs.slopes[static_cast<std::size_t>(lower - 1)];
        }
    }
    // Ranks 1 and m are the least and greatest slope.
    ref.extremes = ref.fit;
    if (ref.fit.status == SlopeFitStatus::Ok) {
        const auto [lo, hi] = std::minmax_element(pairs.slopes.begin(), pairs.slopes.end(), TotalLess);
        ref.extremes.upper = *hi;
        ref.extremes.lower = *lo;
    }
    return ref;
}

::testing::AssertionResult SameFit(const SlopeFit& want, const SlopeFit& got) {
    if (want.status != got.status || want.tieState != got.tieState || Bits(want.median) != Bits(got.median) ||
        Bits(want.upper) != Bits(got.upper) || Bits(want.lower) != Bits(got.lower)) {
        auto show = [](const SlopeFit& f) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "status %d ties %d median %.9g (%08x) upper %.9g (%08x) lower %.9g (%08x)",
                          static_cast<int>(f.status), static_cast<int>(f.tieState), f.median, Bits(f.median),
                          f.upper, Bits(f.upper), f.lower, Bits(f.lower));
            return std::string(buf);
        };
        return ::testing::AssertionFailure() << "\n want " << show(want) << "\n got  " << show(got);
    }
    return ::testing::AssertionSuccess();
}

enum class Kind {
    Continuous,   // line plus noise
    TiedX,        // few distinct X
    TiedSlopes,   // integer X, Y to 0.1
    FlatY,        // mostly equal Y: blocks of zero slopes
    Tiny,         // everything near 1e-30
    Huge,         // everything near 1e30
    Negative,     // negative X and Y, falling line
    WideRange,    // magnitudes 1e-7 .. 1e5: differences not exact in double
    SignedZeros,  // X and Y drawn from {-0, +0, 1, 2}
    SteepTies,    // three X values 1e-6 apart: slopes on both sides of the tie values
};

enum class Order { Ascending, Descending, Shuffled };

struct Data {
    std::vector<float> x;
    std::vector<float> y;
};

Data Make(Kind kind, Order order, std::size_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    Data d;
    d.x.resize(n);
    d.y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        double x = 0.0;
        double y = 0.0;
        switch (kind) {
            case Kind::Continuous:
                x = 100.0 * u(rng);
                y = 0.3 * x + 5.0 * noise(rng);
                break;
            case Kind::TiedX:
                x = std::floor(6.0 * u(rng));
                y = 2.0 * x + noise(rng);
                break;
            case Kind::TiedSlopes:
                x = std::floor(40.0 * u(rng));
                y = std::round((0.05 * x + 2.0 * noise(rng)) * 10.0) / 10.0;
                break;
            case Kind::FlatY:
                x = std::floor(1000.0 * u(rng));
                y = u(rng) < 0.8 ? 7.0 : std::round(10.0 * u(rng));
                break;
            case Kind::Tiny:
                x = 1e-30 * (1.0 + 9.0 * u(rng));
                y = 1e-30 * (0.2 * x * 1e30 + noise(rng));
                break;
            case Kind::Huge:
                x = 1e30 * (1.0 + 9.0 * u(rng));
                y = 1e30 * (-0.7 * x * 1e-30 + noise(rng));
                break;
            case Kind::Negative:
                x = -1000.0 * u(rng);
                y = -2.0 * x - 50.0 - 30.0 * u(rng);
                break;
            case Kind::WideRange:
                x = u(rng) < 0.1 ? 1e-7 * u(rng) : 1e5 * u(rng);
                y = u(rng) < 0.1 ? 1e-7 * noise(rng) : 3.0 * x + 1e4 * noise(rng);
                break;
            case Kind::SteepTies:
                x = 1e-6 * std::floor(3.0 * u(rng));
                y = 20.0 * noise(rng);
                break;
            case Kind::SignedZeros: {
                const double pick[4] = {-0.0, 0.0, 1.0, 2.0};
                x = pick[rng() % 4];
                y = pick[rng() % 4];
                break;
            }
        }
        d.x[i] = static_cast<float>(x);
        d.y[i] = static_cast<float>(y);
    }
    if (order != Order::Shuffled) {
        std::vector<std::size_t> idx(n);
        for (std::size_t i = 0; i < n; ++i) idx[i] = i;
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
            return order == Order::Ascending ? d.x[a] < d.x[b] : d.x[a] > d.x[b];
        });
        Data s;
        for (std::size_t i : idx) {
            s.x.push_back(d.x[i]);
            s.y.push_back(d.y[i]);
        }
        d = s;
    }
    return d;
}

const char* Name(Kind k) {
    switch (k) {
        case Kind::Continuous: return "continuous";
        case Kind::TiedX: return "tied X";
        case Kind::TiedSlopes: return "tied slopes";
        case Kind::FlatY: return "flat Y";
        case Kind::Tiny: return "tiny";
        case Kind::Huge: return "huge";
        case Kind::Negative: return "negative";
        case Kind::WideRange: return "wide range";
        case Kind::SignedZeros: return "signed zeros";
        case Kind::SteepTies: return "steep ties";
    }
    return "?";
}

struct Checked {
    int fits = 0;
    int literal = 0;
};

// The fit at the confidence ranks, and at ranks m and 1, against the reference.
void CheckFits(const Data& d, const std::string& what, Checked& count) {
    const auto n = static_cast<std::int64_t>(d.x.size());
    const std::int64_t m = n * (n - 1) / 2;
    const ConfidenceRanks cr = SlopeConfidenceRanks(n, m);
    const Reference ref = ReferenceFits(d.x, d.y, cr.upperRank, cr.lowerRank);
    EXPECT_TRUE(SameFit(ref.fit, FitKendallTheil(d.x, d.y, cr.upperRank, cr.lowerRank)))
        << what << " ranks " << cr.upperRank << "/" << cr.lowerRank;
    EXPECT_TRUE(SameFit(ref.extremes, FitKendallTheil(d.x, d.y, std::max<std::int64_t>(m, 1), 1)))
        << what << " ranks " << m << "/1";
    ++count.fits;
    count.literal += ref.literal ? 1 : 0;
}

TEST(FitKendallTheil, MatchesLiteralOnRandomData) {
    const Kind kinds[] = {Kind::Continuous, Kind::TiedX,    Kind::TiedSlopes,  Kind::FlatY,
                          Kind::Tiny,       Kind::Huge,     Kind::Negative,    Kind::WideRange,
                          Kind::SignedZeros, Kind::SteepTies};
    const Order orders[] = {Order::Ascending, Order::Descending, Order::Shuffled};
    const std::size_t sizes[] = {2, 3, 4, 7, 30, 151, 420};
    Checked count;
    std::uint64_t seed = 1;
    for (Kind kind : kinds) {
        for (Order order : orders) {
            for (std::size_t n : sizes) {
                const Data d = Make(kind, order, n, seed++);
                CheckFits(d, std::string(Name(kind)) + " order " + std::to_string(static_cast<int>(order)) +
                                 " n " + std::to_string(n),
                          count);
            }
        }
    }
    // The literal itself decides all but the mixed-zero cases.
    EXPECT_GT(count.literal, count.fits * 3 / 4);
}

// Large enough that the search samples and narrows instead of listing.
TEST(FitKendallTheil, MatchesLiteralOnLargerData) {
    struct Case {
        Kind kind;
        Order order;
        std::size_t n;
    };
    const Case cases[] = {
        {Kind::Continuous, Order::Shuffled, 2000},   {Kind::TiedSlopes, Order::Shuffled, 1500},
        {Kind::TiedSlopes, Order::Descending, 1000}, {Kind::TiedX, Order::Ascending, 1000},
        {Kind::FlatY, Order::Descending, 1000},      {Kind::WideRange, Order::Shuffled, 1000},
        {Kind::Tiny, Order::Descending, 700},        {Kind::Huge, Order::Shuffled, 700},
    };
    Checked count;
    std::uint64_t seed = 1000;
    for (const Case& c : cases) {
        CheckFits(Make(c.kind, c.order, c.n, seed++), std::string(Name(c.kind)) + " n " + std::to_string(c.n),
                  count);
    }
    EXPECT_GT(count.literal, 0);
}

// Every rank, with tiny list and sample sizes so that each search takes many
// rounds, misses its interval now and then, meets blocks of equal slopes, and
// splits its sorts over two threads.
void CheckEveryRank(const Data& d, std::uint64_t seed, const std::string& what) {
    PairSlopesResult pairs = PairSlopes(d.x, d.y);
    ASSERT_FALSE(pairs.overflow) << what;
    std::sort(pairs.slopes.begin(), pairs.slopes.end(), TotalLess);
    const auto m = static_cast<std::int64_t>(pairs.slopes.size());
    std::vector<std::int64_t> ranks(static_cast<std::size_t>(m));
    for (std::int64_t k = 0; k < m; ++k) ranks[static_cast<std::size_t>(k)] = k + 1;
    // Sorts by straight insertion as expected, never, and past a tiny budget.
    const std::pair<int, std::int64_t> ways[] = {{1, -1}, {2, -1}, {1, 0}, {2, 3}};
    for (const auto& [threads, moves] : ways) {
        SlopeSelectOptions opt;
        opt.listLimit = 8;
        opt.sampleSize = 20;
        opt.seed = seed;
        opt.threads = threads;
        opt.splitFrom = 32;
        opt.insertionMoves = moves;
        SlopeSelector sel(d.x, d.y, opt);
        ASSERT_EQ(sel.pairCount(), m) << what;
        ASSERT_FALSE(sel.overflow()) << what;
        const std::vector<float> got = sel.Select(ranks);
        for (std::size_t k = 0; k < got.size(); ++k) {
            ASSERT_EQ(Bits(got[k]), Bits(pairs.slopes[k]))
                << what << " threads " << threads << " moves " << moves << " rank " << k + 1 << " want "
                << pairs.slopes[k] << " got "
                << got[k];
        }
    }
}

TEST(SlopeSelector, EveryRankWithSmallRounds) {
    const Kind kinds[] = {Kind::Continuous, Kind::TiedX,     Kind::TiedSlopes,  Kind::FlatY,    Kind::Tiny,
                          Kind::Negative,   Kind::WideRange, Kind::SignedZeros, Kind::SteepTies};
    std::uint64_t seed = 500;
    for (Kind kind : kinds) {
        for (Order order : {Order::Descending, Order::Shuffled}) {
            for (std::size_t n : {5u, 23u, 47u}) {
                CheckEveryRank(Make(kind, order, n, seed), seed, std::string(Name(kind)) + " n " + std::to_string(n));
                ++seed;
            }
        }
    }
}

// X values 2^-47 and 1 differ by more than a double holds: the rounded
// difference moves the quotient of A and B onto the midpoint 1 + 3*2^-24,
// which rounds to the even 1 + 2^-22, though the exact slope is just below
// it and would round to 1 + 2^-23. Counting by exact slopes alone would rank
// these pairs one float too low.
// Groups of equal X large enough to start the counting sorts from (and to
// split them over two threads).
TEST(SlopeSelector, EveryRankWithLargeEqualXGroups) {
    std::uint64_t seed = 700;
    for (Kind kind : {Kind::SteepTies, Kind::SignedZeros}) {
        for (Order order : {Order::Ascending, Order::Shuffled}) {
            CheckEveryRank(Make(kind, order, 100, seed), seed, std::string(Name(kind)) + " n 100");
            ++seed;
        }
    }
    // Many equal points (eight X values, Y on a coarse grid): counted once
    // each with their number, over two threads with groups on both sides.
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    Data d;
    for (int i = 0; i < 400; ++i) {
        const double x = static_cast<double>(rng() % 8);
        d.x.push_back(static_cast<float>(x));
        d.y.push_back(static_cast<float>(std::round(2.0 * x + 3.0 * noise(rng))));
    }
    CheckEveryRank(d, seed, "equal points n 400");
}

TEST(SlopeSelector, EveryRankWhenDifferencesRound) {
    const float ax = 255.0f * 0x1p-55f;
    const float ay = 0x1p-24f + 0x1p-47f;
    const float bx = 1.0f;
    const float by = 1.0f + 0x1p-22f;
    ASSERT_EQ(PairSlope(ax, ay, bx, by), 1.0f + 0x1p-22f);
    const long double exact = (static_cast<long double>(by) - ay) / (static_cast<long double>(bx) - ax);
    ASSERT_LT(exact, 1.0L + 3.0L * 0x1p-24L);

    Data d;
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int k = 0; k < 4; ++k) {
        d.x.insert(d.x.end(), {ax, bx});
        d.y.insert(d.y.end(), {ay, by});
    }
    // Points whose slopes to A and B and to each other lie close around.
    for (int k = 0; k < 14; ++k) {
        const float x = static_cast<float>(2.0 + 3.0 * u(rng));
        d.x.push_back(x);
        d.y.push_back(std::nextafter(x, 10.0f) + static_cast<float>(0x1p-22 * std::floor(5.0 * u(rng))));
    }
    CheckEveryRank(d, 9, "rounded differences");
}

// Steep slopes on both sides of the tie values -1E7 and +1E7, which then
// form blocks in the middle of the ranks.
TEST(SlopeSelector, EveryRankAroundTieValues) {
    const int groups[] = {2, 3, 5};
    std::uint64_t seed = 40;
    for (int g : groups) {
        std::mt19937_64 rng(seed);
        std::normal_distribution<double> noise(0.0, 20.0);
        Data d;
        for (int i = 0; i < 61; ++i) {
            d.x.push_back(static_cast<float>(1e-6 * (i % g)));
            d.y.push_back(static_cast<float>(noise(rng)));
        }
        CheckEveryRank(d, seed++, std::to_string(g) + " X values");
    }
}

TEST(SlopeSelector, CountsPairsAndTies) {
    struct Case {
        std::vector<float> x;
        std::int64_t pairs;
        std::int64_t ties;
        TieState state;
    };
    const Case cases[] = {
        {{}, 0, 0, TieState::None},
        {{1}, 0, 0, TieState::None},
        {{1, 2, 3}, 3, 0, TieState::None},
        {{1, 1, 2}, 3, 1, TieState::Odd},
        {{2, 1, 2, 1}, 6, 2, TieState::Even},
        {{0.0f, -0.0f, 5, 5, 5}, 10, 4, TieState::Even},
    };
    for (const Case& c : cases) {
        const std::vector<float> y(c.x.size(), 1.0f);
        SlopeSelector sel(c.x, y);
        EXPECT_EQ(sel.pairCount(), c.pairs);
        EXPECT_EQ(sel.tiePairs(), c.ties);
        EXPECT_EQ(sel.tieState(), c.state);
    }
}

TEST(FitKendallTheil, OverflowAndNoMedianAgreeWithLiteral) {
    const float big = FLT_MAX;
    struct Case {
        const char* what;
        std::vector<float> x, y;
        SlopeFitStatus status;
    };
    const Case cases[] = {
        {"no points", {}, {}, SlopeFitStatus::NoMedian},
        {"one point", {1}, {1}, SlopeFitStatus::NoMedian},
        {"one tie pair", {3, 3}, {1, 2}, SlopeFitStatus::NoMedian},
        {"two tie pairs", {3, 3, 3}, {1, 2, 5}, SlopeFitStatus::Ok},
        {"one pair", {3, 4}, {1, -2}, SlopeFitStatus::Ok},
        {"steep", {0, 1e-30f}, {0, 1e30f}, SlopeFitStatus::Overflow},
        {"steep down", {0, 0.5f, 7}, {0, -big, 1}, SlopeFitStatus::Overflow},
        {"steep with ties", {1, 1, 1, 1.000001f}, {0, 1, 2, big}, SlopeFitStatus::Overflow},
        {"largest float slope", {0, 1}, {0, big}, SlopeFitStatus::Ok},
        {"largest over three", {0, 1, 2}, {-big, 0, big}, SlopeFitStatus::Ok},
        {"rounds up to infinity", {0, 1.0f - 0x1p-24f}, {0, big}, SlopeFitStatus::Overflow},
        {"below the midpoint to infinity", {0, 1.0f}, {-0x1p102f, big}, SlopeFitStatus::Ok},
        {"at the midpoint, ties to even", {0, 1.0f}, {-0x1p103f, big}, SlopeFitStatus::Overflow},
        {"past the midpoint", {0, 1.0f}, {-0x1p104f, big}, SlopeFitStatus::Overflow},
        {"far apart, not adjacent", {0, 0.5f, 1}, {-big, 0, big}, SlopeFitStatus::Overflow},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<std::int64_t>(c.x.size());
        const std::int64_t m = std::max<std::int64_t>(n * (n - 1) / 2, 1);
        const SlopeFit want = FitKendallTheilLiteral(c.x, c.y, m, 1);
        EXPECT_EQ(want.status, c.status) << c.what;  // the case is what it claims to be
        EXPECT_TRUE(SameFit(want, FitKendallTheil(c.x, c.y, m, 1))) << c.what;
    }
}

// The sign of a zero median follows the row order of the pairs: rising X
// rows give +0, falling X rows -0.
TEST(FitKendallTheil, ZeroSlopesKeepTheirSign) {
    for (bool falling : {false, true}) {
        for (std::size_t n : {9u, 400u}) {
            std::vector<float> x(n);
            std::vector<float> y(n, 4.0f);
            for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<float>(falling ? n - i : i);
            y[n / 3] = 5.0f;
            const auto nn = static_cast<std::int64_t>(n);
            const ConfidenceRanks cr = SlopeConfidenceRanks(nn, nn * (nn - 1) / 2);
            const SlopeFit want = FitKendallTheilLiteral(x, y, cr.upperRank, cr.lowerRank);
            ASSERT_EQ(want.median, 0.0f);
            ASSERT_EQ(std::signbit(want.median), falling);
            EXPECT_TRUE(SameFit(want, FitKendallTheil(x, y, cr.upperRank, cr.lowerRank))) << falling << " " << n;
        }
    }
}

}  // namespace
}  // namespace vorlant
