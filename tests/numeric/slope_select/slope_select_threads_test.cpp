#include "numeric/slope_select/slope_select.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "test_files.h"

namespace vorlant {
namespace {

#ifndef VORLANT_ASAN
std::vector<float> Select(const std::vector<float>& x, const std::vector<float>& y, int threads) {
    SlopeSelectOptions options;
    options.threads = threads;
    options.splitFrom = 64;
    SlopeSelector selector(x, y, options);
    const std::int64_t m = selector.pairCount();
    const std::int64_t ranks[] = {1, m / 3, m / 2, m};
    return selector.Select(ranks);
}

// Exits 0 when the split sorts, denied a thread, give the one-thread result.
[[noreturn]] void SelectWithoutThreads(const std::vector<float>& x, const std::vector<float>& y,
                                       const std::vector<float>& expected) {
    // Too little room for a thread's stack, enough for the selection itself.
    if (!test::LimitAddressSpace(4 << 20)) std::_Exit(3);
    std::_Exit(Select(x, y, 2) == expected ? 0 : 1);
}
#endif

TEST(RunBothDeathTest, ASelectionThatCannotStartAThreadUsesOne) {
#ifdef VORLANT_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not work under an address-space limit";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no cached thread stacks
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> x(2000);
    std::vector<float> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<float>(i / 2);
        y[i] = 0.5f * x[i] + noise(rng);
    }
    const std::vector<float> expected = Select(x, y, 1);
    EXPECT_EXIT(SelectWithoutThreads(x, y, expected), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace vorlant
