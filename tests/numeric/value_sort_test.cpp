/*
 * Checks the fast sort, median and order-statistic functions against slower references fed the
 * same data. Cases() supplies the first two tests, which run QuickSort on one copy and the fast
 * function on another. The last test builds its own sets and takes std::sort with SlopeOrder as
 * its reference. Sorted values and medians are compared as bit patterns, so a -0 in the place of a
 * +0 counts as a failure. Seeds are fixed, so the order of the random draws decides the data.
 */
#include "numeric/value_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace vorlant {
namespace {

// With == on floats, -0 would pass for +0 and a NaN would differ from itself; bit patterns tell
// the zeros apart and let identical NaNs match.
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
        // Each size adds two sets, spread before tied. The picks by index below count on this:
        // 100000 is the eighth size, so its sets sit at 14 and 15, and a size added before it
        // would move them.
        cases.push_back(spread);
        cases.push_back(tied);
    }
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> extremes{3.0f, -inf, 1e-45f, -1e-45f, std::numeric_limits<float>::max(),
                                -std::numeric_limits<float>::max(), inf, 0.0f, 1e-38f, -2.5f};
    // The index stays within the ten original entries while the vector grows to 5010. Index and
    // factor repeat together after 30 steps, so each value meets the factors 1, 2 and 3; the
    // largest float doubled overflows to infinity.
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
            // Dropping the last of a one-value set would leave nothing; empty input has its own
            // check at the end.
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

namespace vorlant {
namespace {

// Puts -0 before +0, which < alone treats as equal. Without NaN, values that tie here have the
// same bits, so a full sort has just one possible result.
bool SlopeOrder(float a, float b) { return a < b || (a == b && std::signbit(a) && !std::signbit(b)); }

// Against a full sort in the slope order: the values at the positions, and
// the values as a whole. Large sets go through the buckets, small ones and
// positions far apart through selection.
TEST(PlaceOrderStatistics, TheValuesAFullSortPutsThere) {
    std::mt19937_64 rng(21);
    std::normal_distribution<float> normal(0.3f, 0.05f);
    std::uniform_int_distribution<int> few(-3, 3);
    const std::size_t n = 200000;
    std::vector<float> slopes(n), tied(n), zeros(n), wide(n);
    for (std::size_t i = 0; i < n; ++i) {
        slopes[i] = normal(rng);
        tied[i] = static_cast<float>(few(rng)) * 0.5f;
        zeros[i] = i % 20 == 0 ? -0.0f : (i % 20 == 1 ? 0.0f : normal(rng) - 0.3f);
        // 100 values of -1e7 and 100 of 1e7 lie far outside the rest. Sorted, they fill positions
        // 0 to 99 and the last 100, so positions 99 and n - 100 below are the inner edges of those
        // runs.
        wide[i] = i % 1000 == 0 ? (i % 2000 == 0 ? 1e7f : -1e7f) : normal(rng) * std::pow(10.0f, static_cast<float>(few(rng)));
    }
    const std::vector<float> small(slopes.begin(), slopes.begin() + 5000);
    // Where the -0 end and the +0 begin.
    std::vector<float> zerosSorted = zeros;
    std::sort(zerosSorted.begin(), zerosSorted.end(), SlopeOrder);
    const auto plusZero = static_cast<std::int64_t>(
        std::find_if(zerosSorted.begin(), zerosSorted.end(), [](float v) { return v == 0.0f && !std::signbit(v); }) -
        zerosSorted.begin());
    struct Case {
        const char* name;
        const std::vector<float>* values;
        std::vector<std::int64_t> positions;
    };
    const auto mid = static_cast<std::int64_t>(n / 2);
    const Case cases[] = {
        {"close together", &slopes, {mid - 900, mid - 1, mid, mid + 700}},
        {"one", &slopes, {12345}},
        {"ends", &slopes, {0, static_cast<std::int64_t>(n) - 1}},
        {"tied", &tied, {mid - 50000, mid, mid + 3}},
        {"signed zeros", &zeros, {plusZero - 2, plusZero - 1, plusZero, plusZero + 1}},
        {"tie values and magnitudes", &wide, {99, mid, static_cast<std::int64_t>(n) - 100}},
        {"small", &small, {2000, 2500, 2501}},
    };
    for (const Case& c : cases) {
        std::vector<float> v = *c.values;
        std::vector<float> sorted = v;
        std::sort(sorted.begin(), sorted.end(), SlopeOrder);
        PlaceOrderStatistics(v, c.positions);
        for (std::int64_t k : c.positions) {
            const auto i = static_cast<std::size_t>(k);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(v[i]), std::bit_cast<std::uint32_t>(sorted[i]))
                << c.name << " position " << k;
        }
        // Only the requested positions are compared above. Sorting the rest shows whether a value
        // was lost, doubled or changed on the way.
        std::sort(v.begin(), v.end(), SlopeOrder);
        EXPECT_EQ(Bits(v), Bits(sorted)) << c.name;
    }
}

}  // namespace
}  // namespace vorlant
