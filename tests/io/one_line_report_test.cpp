#include "io/one_line_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/fitted_state.h"
#include "model/residual_stats.h"

namespace vorlant {
namespace {

using test::Fitted;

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
