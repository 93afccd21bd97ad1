/*
 * Checks the residual statistics of a fitted line and the bias correction taken from its
 * residuals. OneLineStatistics writes RMSE and NPPRESS into the state it is given, while
 * SmearingFactor returns a value together with an optional error. The cases sit at the edges: two
 * points, a leverage of one, reciprocals near zero and an overflowing exponential.
 */
#include "model/residual_stats.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/fitted_state.h"

namespace vorlant {
namespace {

using test::Fitted;

TEST(OneLineStatistics, RmseDivisorByN) {
    // N = 2 divides by N, N = 3 by N - 2.
    AnalysisState two = Fitted({1, 2}, {1, 3}, 1.0f, 0.0f);  // residuals 0, 1
    // The median X is set by hand before the call. The squared residuals sum to 1 in both cases,
    // giving sqrt(1/2) for N = 2 and sqrt(1/1) for N = 3.
    two.WorkMedianX = 1.5f;
    OneLineStatistics(two, 1.0f, 0.0f, kLadderNone);
    EXPECT_EQ(two.RMSE, static_cast<float>(std::sqrt(0.5)));
    AnalysisState three = Fitted({1, 2, 3}, {1, 3, 3}, 1.0f, 0.0f);  // residuals 0, 1, 0
    three.WorkMedianX = 2.0f;
    OneLineStatistics(three, 1.0f, 0.0f, kLadderNone);
    EXPECT_EQ(three.RMSE, 1.0f);
}

TEST(OneLineStatistics, LeverageOfOneAddsNothingToNppress) {
    // With two points every leverage is 1: the sum stays finite (zero).
    AnalysisState s = Fitted({0.1f, 0.3f}, {0.7f, 0.2f}, -2.5f, 0.95f);
    // The leverage is 1/2 + 0.01/0.02 = 1, so dividing a residual by one minus the leverage would
    // divide by zero or by rounding noise.
    s.WorkMedianX = 0.2f;
    OneLineStatistics(s, -2.5f, 0.95f, kLadderNone);
    EXPECT_EQ(s.NPPRESS, 0.0f);
    EXPECT_TRUE(std::isfinite(s.RMSE));
}

struct SmearCase {
    int code;
    std::vector<float> residuals;
    float want;
};

TEST(SmearingFactor, BackTransformedMeanPerTransform) {
    // Each code undoes its transform before averaging, and roots keep the sign: code 1 turns -4
    // and 9 into -2 and 3, mean 0.5. For code 7 the reciprocal is held at 100000 near zero, so
    // 0.000009 does not give 111111.
    const SmearCase cases[] = {
        {2, {1, 2, 3, 4}, 2.5f},
        {0, {-8, 8}, 0.0f},
        {1, {-4, 9}, 0.5f},
        {3, {1, -2}, 2.5f},
        {4, {1, -2}, -3.5f},
        {5, {0, 0}, 1.0f},
        {6, {1, -1}, 5.05f},
        {7, {0.0f, -0.5f}, (100000.0f - 2.0f) / 2.0f},
        {7, {0.000009f, 4.0f}, (100000.0f + 0.25f) / 2.0f},
    };
    for (const auto& c : cases) {
        const SmearingResult r = SmearingFactor(c.residuals, c.code);
        EXPECT_FALSE(r.error) << c.code;
        EXPECT_FLOAT_EQ(r.value, c.want) << c.code;
    }
}

TEST(SmearingFactor, OverflowGivesTheErrorValue) {
    const std::vector<float> big{100.0f, 1.0f};
    const SmearingResult r = SmearingFactor(big, 5);  // exp(100) is beyond float
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.value, kSmearingError);
    EXPECT_EQ(r.error->text, "Transformation error please respecify transformed model");
    EXPECT_EQ(r.error->title, "Error");
    const SmearingResult bad = SmearingFactor(big, 9);
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->text, "Error please check data and transformation settings");
}


}  // namespace
}  // namespace vorlant
