#include "analysis/value_sort.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace vorlant {
namespace {

std::vector<std::uint32_t> Bits(const std::vector<float>& v) {
    std::vector<std::uint32_t> b;
    for (float f : v) b.push_back(std::bit_cast<std::uint32_t>(f));
    return b;
}

// Data sets that a radix sort or a selection could get wrong: signs, huge and
// tiny magnitudes, runs of equal values, sizes on both sides of the radix
// threshold, and the values that send both functions to the literal sort.
std::vector<std::vector<float>> Cases() {
    std::mt19937_64 rng(11);
    std::vector<std::vector<float>> cases;
    for (std::size_t n : {1u, 2u, 3u, 10u, 4095u, 4096u, 20001u, 100000u}) {
        std::uniform_real_distribution<float> wide(-1e6f, 1e6f);
        std::uniform_int_distribution<int> few(-5, 5);
        std::vector<float> spread(n);
        std::vector<float> tied(n);
        for (std::size_t i = 0; i < n; ++i) {
            spread[i] = wide(rng);
            tied[i] = static_cast<float>(few(rng)) * 0.1f;  // many equal values, +0 among them
        }
        cases.push_back(spread);
        cases.push_back(tied);
    }
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> extremes{3.0f, -inf, 1e-45f, -1e-45f, std::numeric_limits<float>::max(),
                                -std::numeric_limits<float>::max(), inf, 0.0f, 1e-38f, -2.5f};
    for (int k = 0; k < 5000; ++k) extremes.push_back(extremes[static_cast<std::size_t>(k) % 10] * static_cast<float>(k % 3 + 1));
    cases.push_back(extremes);
    std::vector<float> zeros = cases[15];  // 10^5 tied values, some -0 in them
    for (std::size_t i = 0; i < zeros.size(); i += 7) zeros[i] = -0.0f;
    cases.push_back(zeros);
    std::vector<float> nan = cases[14];
    nan[nan.size() / 3] = std::nanf("");
    cases.push_back(nan);
    return cases;
}

TEST(SortValues, BitForBitTheValuesQuickSortLeaves) {
    for (const auto& data : Cases()) {
        std::vector<float> literal = data;
        QuickSort(literal);
        std::vector<float> fast = data;
        SortValues(fast);
        EXPECT_EQ(Bits(fast), Bits(literal)) << "n = " << data.size();
    }
}

TEST(SelectMedianAndMiddles, BitForBitTheMedianOfTheQuickSortedValues) {
    for (const auto& data : Cases()) {
        for (std::size_t drop : {0u, 1u}) {  // odd and even counts
            if (data.size() <= drop) continue;
            std::vector<float> literal(data.begin(), data.end() - static_cast<std::ptrdiff_t>(drop));
            std::vector<float> fast = literal;
            QuickSort(literal);
            const MedianResult want = MedianAndMiddles(literal);
            const MedianResult got = SelectMedianAndMiddles(fast);
            EXPECT_EQ(Bits({got.median, got.lower, got.upper}), Bits({want.median, want.lower, want.upper}))
                << "n = " << literal.size();
        }
    }
    std::vector<float> empty;
    EXPECT_EQ(SelectMedianAndMiddles(empty).median, 0.0f);
}

}  // namespace
}  // namespace vorlant
