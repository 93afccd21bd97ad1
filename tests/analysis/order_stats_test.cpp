#include "analysis/order_stats.h"

#include <gtest/gtest.h>

#include <random>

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
