#include "model/refit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/loaded_state.h"
#include "numeric/kendall_theil.h"

namespace vorlant {
namespace {

using test::LoadPoints;

void Choose(GraphFormState& g, std::int16_t x, std::int16_t y) {
    g.XTransChosen = x;
    g.YTransChosen = y;
    g.TransChoiceChanged = 1;
}

TEST(TransformAndRefit, NothingToDoGivesTheNote) {
    auto d = LoadPoints({1, 2, 3}, {1, 2, 4});
    const Message note{"No change in transformation selected", "Note:"};
    // No option clicked; then an option clicked back to the transform in force.
    TransformOutcome out = TransformAndRefit(d.s, d.g);
    EXPECT_EQ(out.result, TransformResult::NoChange);
    EXPECT_EQ(out.message, note);
    Choose(d.g, kLadderNone, kLadderNone);
    out = TransformAndRefit(d.s, d.g);
    EXPECT_EQ(out.result, TransformResult::NoChange);
    EXPECT_EQ(d.g.TransChoiceChanged, 0);
    // Chosen but not flagged as clicked: still nothing to do.
    d.g.XTransChosen = 5;
    EXPECT_EQ(TransformAndRefit(d.s, d.g).result, TransformResult::NoChange);
}

// Y is tested before anything is applied, so a refused Y also keeps X.
TEST(TransformAndRefit, RefusedValueLeavesEverythingAndResetsTheChoice) {
    auto d = LoadPoints({1, 4, 9}, {0, 2, 3});
    const AnalysisState before = d.s;
    Choose(d.g, 3, 5);
    const TransformOutcome out = TransformAndRefit(d.s, d.g);
    EXPECT_EQ(out.result, TransformResult::InvalidValue);
    ASSERT_TRUE(out.message);
    EXPECT_EQ(out.message->text, "Cannot do a natural log transformation on zero or negative data");
    EXPECT_EQ(d.s.WorkXY.X, before.WorkXY.X);
    EXPECT_EQ(d.s.WorkSlope, before.WorkSlope);
    EXPECT_EQ(d.g.XLabel, "X");
    EXPECT_EQ(d.g.XTransChosen, kLadderNone);
    EXPECT_EQ(d.g.YTransChosen, kLadderNone);
    EXPECT_EQ(d.g.XTransApplied, kLadderNone);
    // A second click without a new choice reports no change.
    d.g.TransChoiceChanged = 1;
    EXPECT_EQ(TransformAndRefit(d.s, d.g).result, TransformResult::NoChange);
}

// log10 Y = 1 + 2 log10 X exactly: every residual is 0 and BCF = 10^0.
TEST(TransformAndRefit, BothLogarithmsGiveTheLineInTransformedUnits) {
    auto d = LoadPoints({1, 10, 100, 1000}, {10, 1000, 1e5f, 1e7f});
    d.g.OutlierHeaderDone = 1;
    Choose(d.g, 6, 6);
    const TransformOutcome out = TransformAndRefit(d.s, d.g);
    ASSERT_EQ(out.result, TransformResult::Done);
    EXPECT_FALSE(out.message);
    EXPECT_EQ(d.g.PlotTitle, "Log10(X) & Log10(Y)");
    EXPECT_EQ(d.g.OutlierHeaderDone, 0);
    EXPECT_EQ(d.g.XTransApplied, 6);
    EXPECT_EQ(d.g.YTransApplied, 6);
    EXPECT_EQ(d.s.WorkMedianX, 1.5f);
    EXPECT_EQ(d.s.WorkMedianY, 4.0f);
    EXPECT_EQ(d.s.WorkSlope, 2.0f);
    EXPECT_EQ(d.s.WorkIntercept, 1.0f);
    EXPECT_EQ(d.s.UpperSlope, std::vector<float>{2.0f});
    EXPECT_EQ(d.s.LowerSlope, std::vector<float>{2.0f});
    EXPECT_EQ(d.s.MAD, 0.0f);
    EXPECT_EQ(d.s.RMSE, 0.0f);
    EXPECT_EQ(d.s.BCF, 1.0f);
    // The all-data fit never changes.
    EXPECT_EQ(d.s.MedianX, 55.0f);
    EXPECT_NE(d.s.MedianSlope, 2.0f);

    // Back to none on both: the untransformed model again.
    Choose(d.g, kLadderNone, kLadderNone);
    ASSERT_EQ(TransformAndRefit(d.s, d.g).result, TransformResult::Done);
    EXPECT_EQ(d.g.PlotTitle, "X & Y");
    EXPECT_EQ(d.s.WorkXY.X, d.s.XYData.X);
    EXPECT_EQ(d.s.WorkSlope, d.s.MedianSlope);
    EXPECT_EQ(d.s.WorkIntercept, d.s.Intercept);
}

// X -2..3 squared is 4, 1, 1, 4, 9: two tied pairs (+1E7, -1E7) and the
// plain median of the ten slopes, (1/4 + 1/3) / 2.
TEST(TransformAndRefit, TiesMadeByTheSquareGoToTheSlopeMedian) {
    auto d = LoadPoints({-2, -1, 1, 2, 3}, {1, 2, 3, 4, 5});
    Choose(d.g, 1, kLadderNone);
    ASSERT_EQ(TransformAndRefit(d.s, d.g).result, TransformResult::Done);
    const float slope = static_cast<float>((0.25 + static_cast<double>(1.0f / 3.0f)) / 2.0);
    EXPECT_EQ(d.s.WorkSlope, slope);
    EXPECT_EQ(d.s.WorkMedianX, 1.0f);
    EXPECT_EQ(d.s.WorkIntercept, static_cast<float>(3.0 - slope * 1.0));
    EXPECT_EQ(d.s.TieCount[0], 0);
    // n = 5: ranks 10 and 1, the two tie values.
    EXPECT_EQ(d.s.UpperSlope[0], 1e7f);
    EXPECT_EQ(d.s.LowerSlope[0], -1e7f);
}

// The leverage takes 1/N in double: N = 3 gives 1/3 a different float.
TEST(TransformAndRefit, ResidualStatisticsOfTheTransformedLine) {
    auto d = LoadPoints({1, 4, 9}, {1, 2, 4});
    Choose(d.g, 3, kLadderNone);
    ASSERT_EQ(TransformAndRefit(d.s, d.g).result, TransformResult::Done);
    // Working X 1, 2, 3 and Y 1, 2, 4: the example line of the start-up.
    EXPECT_EQ(d.s.WorkSlope, 1.5f);
    EXPECT_EQ(d.s.WorkIntercept, -1.0f);
    EXPECT_EQ(d.s.Predicted, (std::vector<float>{0.5f, 2, 3.5f}));
    EXPECT_EQ(d.s.MedianError, 0.5f);
    EXPECT_EQ(d.s.WorkMedianError, 0.5f);
    EXPECT_EQ(d.s.MAD, 0.5f);
    EXPECT_FLOAT_EQ(d.s.RMSE, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(d.s.BCF, 1.0f / 3.0f);
    // Leverage 1/2 + 1/3 in double: terms 0.25 / (1/6)^2 = 9, 0, 9.
    const double h = 0.5 + 1.0 / 3.0;
    const double term = 0.5 / (1.0 - h);
    EXPECT_EQ(d.s.NPPRESS, static_cast<float>(static_cast<float>(term * term) + term * term));
}

TEST(TransformAndRefit, SmearingUsesTheChosenYTransform) {
    auto d = LoadPoints({1, 2, 3, 4}, {1, 4, 9, 25});
    Choose(d.g, kLadderNone, 3);
    ASSERT_EQ(TransformAndRefit(d.s, d.g).result, TransformResult::Done);
    // sqrt Y = 1, 2, 3, 5: slope median of 1, 1, 4/3, 1, 3/2, 2 is 7/6.
    double sum = 0;
    for (float e : d.s.Residuals) sum = static_cast<float>(sum + static_cast<double>(e) * e);
    EXPECT_EQ(d.s.BCF, static_cast<float>(sum / 4.0));
    EXPECT_EQ(d.g.YLabel, "Y^(1/2)");
}

// Data of x and -x only: the square makes every X equal. The re-fit is
// refused and the model stays as it was.
TEST(TransformAndRefit, AllWorkingXEqualIsRefused) {
    auto d = LoadPoints({-1, 1, -1, 1}, {1, 2, 3, 5});
    const AnalysisState before = d.s;
    Choose(d.g, 1, 5);
    const TransformOutcome out = TransformAndRefit(d.s, d.g);
    EXPECT_EQ(out.result, TransformResult::AllXEqual);
    ASSERT_TRUE(out.message);
    EXPECT_EQ(out.message->title, "Error:");
    EXPECT_EQ(d.s.WorkXY.X, before.WorkXY.X);
    EXPECT_EQ(d.s.WorkXY.Y, before.WorkXY.Y);
    EXPECT_EQ(d.s.WorkYData, before.WorkYData);
    EXPECT_EQ(d.s.WorkMedianY, before.WorkMedianY);
    EXPECT_EQ(d.s.WorkSlope, before.WorkSlope);
    EXPECT_EQ(d.s.Residuals, before.Residuals);
    EXPECT_EQ(d.g.XLabel, "X");
    EXPECT_EQ(d.g.YLabel, "Y");
    EXPECT_EQ(d.g.XTransChosen, kLadderNone);
    EXPECT_EQ(d.g.YTransChosen, kLadderNone);
    EXPECT_EQ(d.g.XTransApplied, kLadderNone);
    EXPECT_EQ(d.g.PlotTitle, "X & Y");
}

// The cube of 1E15 is beyond single precision.
TEST(TransformAndRefit, TransformedValueBeyondSinglePrecisionIsRefused) {
    auto d = LoadPoints({1, 2, 1e15f}, {1, 2, 3});
    const AnalysisState before = d.s;
    Choose(d.g, 0, kLadderNone);
    const TransformOutcome out = TransformAndRefit(d.s, d.g);
    EXPECT_EQ(out.result, TransformResult::Overflow);
    ASSERT_TRUE(out.message);
    EXPECT_EQ(out.message->text, "Transformation error please respecify transformed model");
    EXPECT_EQ(d.s.WorkXY.X, before.WorkXY.X);
    EXPECT_EQ(d.g.XLabel, "X");
    EXPECT_EQ(d.g.XTransApplied, kLadderNone);
}

// Cubes of X near 1E-10 are single-precision numbers, the squares of their
// spread are not: the statistics would be NaN, so the transform is refused.
TEST(TransformAndRefit, StatisticsBeyondSinglePrecisionAreRefused) {
    auto d = LoadPoints({1e-10f, 2e-10f, 3e-10f}, {1, 2, 4});
    const AnalysisState before = d.s;
    Choose(d.g, 0, kLadderNone);
    const TransformOutcome out = TransformAndRefit(d.s, d.g);
    EXPECT_EQ(out.result, TransformResult::Overflow);
    ASSERT_TRUE(out.message);
    EXPECT_EQ(*out.message, RescaleMessage());
    EXPECT_EQ(d.s.WorkXY.X, before.WorkXY.X);
    EXPECT_EQ(d.s.NPPRESS, before.NPPRESS);
    EXPECT_EQ(d.g.XTransApplied, kLadderNone);
}

TEST(TransformAndRefit, CompletionNote) {
    EXPECT_EQ(TransformCompleteMessage(),
              (Message{"The transformation is complete. Please print the one-segment model to the output data file",
                       "Note:"}));
}

}  // namespace
}  // namespace vorlant
