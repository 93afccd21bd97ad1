#include "numeric/order_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace vorlant {
namespace {

TEST(QuickSortMiddle, HalfGoesToEven) {
    EXPECT_EQ(QuickSortMiddle(1, 4), 2);
    EXPECT_EQ(QuickSortMiddle(1, 6), 4);
    EXPECT_EQ(QuickSortMiddle(1, 3), 2);
    EXPECT_EQ(QuickSortMiddle(2, 3), 2);
    EXPECT_EQ(QuickSortMiddle(3, 4), 4);
}

TEST(QuickSort, SortsAndLeavesTinyRangesAlone) {
    std::vector<float> v{3, 1, 2};
    QuickSort(v);
    EXPECT_EQ(v, (std::vector<float>{1, 2, 3}));
    std::vector<float> one{5};
    QuickSort(one);
    EXPECT_EQ(one, std::vector<float>{5});
    std::vector<float> none;
    QuickSort(none);
    EXPECT_TRUE(none.empty());
}

TEST(QuickSort, RandomDataEndsAscending) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> d(0, 50);
    for (int n : {2, 3, 10, 101, 1000}) {
        std::vector<float> v(n);
        for (auto& x : v) x = static_cast<float>(d(rng));
        auto expected = v;
        std::sort(expected.begin(), expected.end());
        QuickSort(v);
        EXPECT_EQ(v, expected) << n;
    }
}

}  // namespace
}  // namespace vorlant

namespace vorlant {
namespace {

// Rows with equal X end in the order this quicksort's exchanges leave them,
// not in input order: X 2,1,2,1 with Y 10,20,30,40 ends with Y 40,20,10,30.
TEST(QuickSortByX, RowsWithEqualXFollowTheExchanges) {
    struct Case {
        std::vector<float> x, y;
        std::vector<std::string> meta;
        std::vector<float> wantX, wantY;
        std::vector<std::string> wantMeta;
    };
    const Case cases[] = {
        {{2, 1, 2, 1}, {10, 20, 30, 40}, {"a", "b", "c", "d"},
         {1, 1, 2, 2}, {40, 20, 10, 30}, {"d", "b", "a", "c"}},
        {{5, 5}, {1, 2}, {"p", "q"}, {5, 5}, {2, 1}, {"q", "p"}},
        {{3, 1, 2}, {30, 10, 20}, {"", "", ""}, {1, 2, 3}, {10, 20, 30}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        PointTable t;
        t.X = c.x;
        t.Y = c.y;
        auto meta = c.meta;
        QuickSortByX(t, meta, 1, static_cast<std::int64_t>(c.x.size()));
        EXPECT_EQ(t.X, c.wantX);
        EXPECT_EQ(t.Y, c.wantY);
        EXPECT_EQ(meta, c.wantMeta);
    }
}

// The sort as written, partitioning to the end: the reference for the order
// of rows with equal X.
void LiteralSortByX(PointTable& t, std::int64_t lo0, std::int64_t hi0) {
    std::vector<std::pair<std::int64_t, std::int64_t>> stack{{lo0, hi0}};
    while (!stack.empty()) {
        const auto [lo, hi] = stack.back();
        stack.pop_back();
        if (lo >= hi) continue;
        const float pivot = t.X[QuickSortMiddle(lo, hi) - 1];
        std::int64_t i = lo, j = hi;
        for (;;) {
            while (t.X[i - 1] < pivot) ++i;
            while (t.X[j - 1] > pivot) --j;
            if (i > j) break;
            std::swap(t.X[i - 1], t.X[j - 1]);
            std::swap(t.Y[i - 1], t.Y[j - 1]);
            ++i;
            --j;
            if (i > j) break;
        }
        if (lo < j) stack.emplace_back(lo, j);
        if (i < hi) stack.emplace_back(i, hi);
    }
}

// Y holds each row's number, so the permutation shows in Y.
PointTable Numbered(const std::vector<float>& x) {
    PointTable t;
    t.X = x;
    t.Y.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) t.Y[i] = static_cast<float>(i);
    return t;
}

TEST(QuickSortByX, ShuffledRowsWithTiesEndAsTheLiteralSortLeavesThem) {
    std::mt19937 rng(11);
    for (const std::size_t n : {std::size_t{7}, std::size_t{100}, std::size_t{5000}, std::size_t{1000000}}) {
        std::uniform_int_distribution<int> d(0, static_cast<int>(n / 7));  // about 7 rows a value
        std::vector<float> x(n);
        for (auto& v : x) v = static_cast<float>(d(rng));
        PointTable got = Numbered(x);
        PointTable want = Numbered(x);
        std::vector<std::string> none;
        QuickSortByX(got, none, 1, static_cast<std::int64_t>(n));
        LiteralSortByX(want, 1, static_cast<std::int64_t>(n));
        EXPECT_EQ(got.X, want.X) << n;
        EXPECT_TRUE(got.Y == want.Y) << n;  // no element-wise dump of a million rows
    }
}

// Orders that make the literal sort quadratic finish sorted, each row whole.
TEST(QuickSortByX, OrdersThatWouldBeQuadraticFinish) {
    const std::int64_t n = 1000000;
    struct Case {
        const char* name;
        float (*x)(std::int64_t i, std::int64_t n);
    };
    const Case cases[] = {
        {"organ pipe", [](std::int64_t i, std::int64_t m) { return static_cast<float>(std::min(i, m - 1 - i)); }},
        {"sawtooth", [](std::int64_t i, std::int64_t) { return static_cast<float>(i % 1000); }},
        {"all equal", [](std::int64_t, std::int64_t) { return 4.0f; }},
        {"descending", [](std::int64_t i, std::int64_t m) { return static_cast<float>(m - i); }},
        {"organ pipe of pairs", [](std::int64_t i, std::int64_t m) { return static_cast<float>(std::min(i, m - 1 - i) / 2); }},
    };
    for (const auto& c : cases) {
        std::vector<float> x(n);
        for (std::int64_t i = 0; i < n; ++i) x[i] = c.x(i, n);
        PointTable t = Numbered(x);
        std::vector<std::string> meta(n);
        for (std::int64_t i = 0; i < n; ++i) meta[i] = std::to_string(i);
        QuickSortByX(t, meta, 1, n);
        EXPECT_TRUE(std::is_sorted(t.X.begin(), t.X.end())) << c.name;
        std::vector<char> seen(n, 0);
        bool whole = true;
        for (std::int64_t k = 0; k < n; ++k) {
            const auto row = static_cast<std::int64_t>(t.Y[k]);
            whole = whole && !seen[row] && x[row] == t.X[k] && meta[k] == std::to_string(row);
            seen[row] = 1;
        }
        EXPECT_TRUE(whole) << c.name;

        std::vector<float> v = x;
        QuickSort(v);
        auto expected = x;
        std::sort(expected.begin(), expected.end());
        EXPECT_TRUE(v == expected) << c.name;
    }
}

TEST(Median, OddEvenAndMiddles) {
    EXPECT_EQ(Median(std::vector<float>{1, 2, 3, 4}), 2.5f);
    EXPECT_EQ(Median(std::vector<float>{1, 2, 3}), 2.0f);
    const auto odd = MedianAndMiddles(std::vector<float>{1, 2, 3});
    EXPECT_EQ(odd.lower, 2.0f);
    EXPECT_EQ(odd.upper, 2.0f);
    const auto even = MedianAndMiddles(std::vector<float>{1, 2, 3, 4});
    EXPECT_EQ(even.lower, 2.0f);
    EXPECT_EQ(even.upper, 3.0f);
    // The sum is formed in double: no overflow, one rounding.
    EXPECT_EQ(Median(std::vector<float>{3.0e38f, 3.2e38f}), 3.1e38f);
    // Exactly halfway between two floats: the even one.
    EXPECT_EQ(Median(std::vector<float>{1.0f, 1.0000001f}), 1.0f);
}

TEST(PairSlopes, TieValuesAlternateInPairOrder) {
    struct Case {
        std::vector<float> x, y;
        std::vector<float> slopes;
        TieState tie;
    };
    const Case cases[] = {
        {{1, 1, 2}, {0, 1, 3}, {kTieSlope, 3, 2}, TieState::Odd},
        {{1, 1, 1, 2}, {0, 0, 0, 0}, {kTieSlope, -kTieSlope, 0, kTieSlope, 0, 0}, TieState::Odd},
        {{1, 1, 2, 2}, {0, 0, 0, 0}, {kTieSlope, 0, 0, 0, 0, -kTieSlope}, TieState::Even},
        {{1, 2, 3}, {1, 2, 4}, {1, 1.5f, 2}, TieState::None},
    };
    for (const auto& c : cases) {
        const auto r = PairSlopes(c.x, c.y);
        EXPECT_EQ(r.slopes, c.slopes);
        EXPECT_EQ(r.tieState, c.tie);
        EXPECT_FALSE(r.overflow);
    }
}

TEST(PairSlopes, SlopeBeyondFloatRangeIsAnOverflow) {
    const std::vector<float> x{1.0f, 1.0000001f};
    const std::vector<float> y{-3.0e38f, 3.0e38f};
    EXPECT_TRUE(PairSlopes(x, y).overflow);
}

TEST(SlopeMedian, OddTieStateLeavesTheUnmatchedTieValueOut) {
    float m = 0;
    std::vector<float> sorted{2, 3, kTieSlope};
    ASSERT_TRUE(SlopeMedian(sorted, TieState::Odd, m));
    EXPECT_EQ(m, 2.5f);
    std::vector<float> fourTie{1, 2, 3, kTieSlope};
    ASSERT_TRUE(SlopeMedian(fourTie, TieState::Odd, m));
    EXPECT_EQ(m, 2.0f);
    std::vector<float> even{-kTieSlope, 1, 2, kTieSlope};
    ASSERT_TRUE(SlopeMedian(even, TieState::Even, m));
    EXPECT_EQ(m, 1.5f);
    std::vector<float> single{kTieSlope};
    EXPECT_FALSE(SlopeMedian(single, TieState::Odd, m));
}

TEST(SlopeConfidenceRanks, WorkedValues) {
    struct Case {
        std::int64_t n, m, upper, lower;
        bool largeSample;
        const char* name;
    };
    const char* large = "95th percent confidence interval of slope (large sample approximation)";
    const Case cases[] = {
        {2, 1, 1, 1, false, "0th percent confidence interval of slope"},
        {3, 3, 3, 1, false, "62th percent confidence interval of slope"},
        {4, 6, 6, 1, false, "81th percent confidence interval of slope"},
        {5, 10, 10, 1, false, "88th percent confidence interval of slope"},
        {6, 15, 14, 2, true, large},
        {10, 45, 34, 12, true, large},
        {15, 105, 73, 33, true, large},
    };
    for (const auto& c : cases) {
        const auto r = SlopeConfidenceRanks(c.n, c.m);
        EXPECT_EQ(r.upperRank, c.upper) << c.n;
        EXPECT_EQ(r.lowerRank, c.lower) << c.n;
        EXPECT_EQ(r.largeSample, c.largeSample) << c.n;
        EXPECT_EQ(SlopeIntervalName(c.m, r.largeSample), c.name) << c.n;
    }
}

TEST(SlopeConfidenceRanks, LargeDataSetsNeedSixtyFourBitRanks) {
    const std::int64_t n = 1000000;
    const std::int64_t m = n * (n - 1) / 2;
    const auto r = SlopeConfidenceRanks(n, m);
    EXPECT_GT(r.upperRank, std::int64_t{1} << 31);
    EXPECT_LT(r.upperRank, m);
    EXPECT_LT(r.lowerRank, m / 2);
    EXPECT_EQ(r.upperRank - 1 - m / 2, m / 2 - r.lowerRank);  // symmetric about the middle
}

}  // namespace
}  // namespace vorlant
