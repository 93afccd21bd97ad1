#include "workflow/graph_startup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/fitted_state.h"
#include "test_files.h"

namespace vorlant {
namespace {

using test::Fitted;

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
}

}  // namespace
}  // namespace vorlant
