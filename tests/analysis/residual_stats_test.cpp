#include "analysis/residual_stats.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/one_line_report.h"
#include "test_files.h"

namespace vorlant {
namespace {

AnalysisState Fitted(std::vector<float> x, std::vector<float> y, float slope, float intercept) {
    AnalysisState s;
    s.NumPoints = static_cast<std::int32_t>(x.size());
    s.NumPairs = static_cast<std::int64_t>(x.size()) * static_cast<std::int64_t>(x.size() - 1) / 2;
    s.XYData.X = x;
    s.XYData.Y = y;
    s.WorkXY = s.XYData;
    std::vector<float> sx = x, sy = y;
    std::sort(sx.begin(), sx.end());
    std::sort(sy.begin(), sy.end());
    s.MedianX = sx[sx.size() / 2];
    s.MedianY = sy[sy.size() / 2];
    s.MedianSlope = s.WorkSlope = slope;
    s.Intercept = s.WorkIntercept = intercept;
    return s;
}

TEST(GraphStartup, WorkedExample) {
    test::TempDir dir;
    AnalysisState s = Fitted({1, 2, 3}, {1, 2, 4}, 1.5f, -1.0f);
    s.OutputFileName = dir.file("out.txt");
    GraphFormState g;
    g.PlotView = 3;
    const StartupOutcome out = GraphStartup(s, g);
    EXPECT_FALSE(out.smearingError);
    EXPECT_FALSE(out.writeFailed);
    EXPECT_EQ(g.PlotView, 0);
    EXPECT_EQ(g.PlotTitle, "X & Y");
    EXPECT_EQ(s.Predicted, (std::vector<float>{0.5f, 2.0f, 3.5f}));
    EXPECT_EQ(s.Residuals, (std::vector<float>{0.5f, 0.0f, 0.5f}));
    EXPECT_EQ(s.AbsResiduals, (std::vector<float>{0.0f, 0.5f, 0.5f}));  // left sorted
    EXPECT_EQ(s.MedianError, 0.5f);
    EXPECT_EQ(s.WorkMedianError, 0.5f);
    EXPECT_EQ(s.MAD, 0.5f);
    EXPECT_EQ(s.SumSqXDev, 2.0f);
    EXPECT_EQ(s.RMSE, static_cast<float>(std::sqrt(0.5)));
    EXPECT_NEAR(s.NPPRESS, 18.0f, 1e-4f);
    EXPECT_EQ(s.BCF, static_cast<float>(1.0 / 3.0));
    EXPECT_EQ(test::ReadFile(s.OutputFileName),
              "Information on independent random errors (deviations from line):\r\n"
              " Median Deviation (error):  0.5 \r\n"
              " Median Absolute Deviation (error) (MAD):  0.5 \r\n"
              " Root Mean Square Error (RMSE):  0.7071068 \r\n"
              " NonParametric PRediction Error Sum of Squares (NPPRESS):  18 \r\n"
              " Bias Correction Factor (BCF):  0.3333333 \r\n"
              "Note: This is a Duan (1983) smearing estimator.\r\n"
              "******************** \r\n");
    const auto panel = OneLinePanelTexts(s);
    const std::array<std::string, 13> want{"3", "3", "2.0", "2.0", "1.5", "-1.0", "Y = -1 + 1.5 * X + ei",
                                           "7.0711e-1", "5.0000e-1", "5.0000e-1", "3.3333e-1", "0", "18.0"};
    EXPECT_EQ(panel, want);
}

TEST(OneLineStatistics, RmseDivisorByN) {
    // N = 2 divides by N, N = 3 by N - 2.
    AnalysisState two = Fitted({1, 2}, {1, 3}, 1.0f, 0.0f);  // residuals 0, 1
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

TEST(OneLineModelSection, LinesAndExportRow) {
    AnalysisState s = Fitted({1, 2, 3}, {1, 2, 4}, 1.5f, -1.0f);
    s.WorkMedianX = 2.0f;
    s.WorkMedianY = 2.0f;
    s.UpperRank = 3;
    s.UpperSlope = {2.0f};
    s.LowerSlope = {1.0f};
    OneLineStatistics(s, 1.5f, -1.0f, kLadderNone);
    GraphFormState g;
    g.XLabel = "Log10(X)";
    const Section lines = OneLineModelSection(s, g);
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[1], "Model all data with: Log10(X) & Y with one line");
    EXPECT_EQ(lines[3], " Number of ties in X:  0 ");
    EXPECT_EQ(lines[4], " Median of Log10(X): 2");
    EXPECT_EQ(lines[7], "  Upper 62th percent confidence interval of slope: 2");
    EXPECT_EQ(lines[10], " Kendall-Theil Line for all data: Y = -1 + 1.5 * Log10(X)");
    EXPECT_EQ(lines[17], " Note: This is a Duan (1983) smearing estimator.");
    EXPECT_EQ(lines[20], "  Yvar\tXVar\tSegments\tLine\tIntercept\tSlope\tMAD\tMaxX\tNumber of Points");
    EXPECT_EQ(lines[21], "  Y\tLog10(X)\t1\t1\t-1\t1.5\t0.5\t3\t3");
    EXPECT_EQ(std::count(lines[20].begin(), lines[20].end(), '\t'), 8);
}

}  // namespace
}  // namespace vorlant
