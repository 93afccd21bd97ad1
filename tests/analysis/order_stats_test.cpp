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
