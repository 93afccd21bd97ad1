#include "model/chart_smooth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/chart_views.h"

namespace vorlant {
namespace {

// A residual view's table as FillChartData leaves it: X, residual per row.
GraphFormState ViewOf(std::int16_t view, const std::vector<float>& xy) {
    GraphFormState g;
    g.PlotView = view;
    g.ChartColumns = 2;
    g.ChartData = xy;
    return g;
}

TEST(ChartSmooth, TakesTheViewsPointsInXOrder) {
    // Residuals against a falling predicted Y arrive in descending X, with a
    // point that is not drawn.
    const float nan = std::nanf("");
    GraphFormState g = ViewOf(kViewResidualsVsYp, {9, 1, 7, -2, nan, 5, 5, 3, 3, -1, 1, 0.5f, 0, 2});
    const ViewSmooth s = SmoothView(g, 1.0);
    EXPECT_EQ(s.view, kViewResidualsVsYp);
    EXPECT_EQ(s.f, 1.0);
    EXPECT_EQ(s.iterations, 3);
    EXPECT_EQ(s.x, (std::vector<float>{0, 1, 3, 5, 7, 9}));
    EXPECT_DOUBLE_EQ(s.delta, 0.01 * 9);
    const std::vector<double> x = {0, 1, 3, 5, 7, 9}, y = {2, 0.5, -1, 3, -2, 1};
    const std::vector<double> expected = Lowess(x, y, 1.0, 3, 0.09);
    ASSERT_EQ(s.y.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(s.y[i], static_cast<float>(expected[i]));

    AppendSmoothSeries(g, s);
    ASSERT_EQ(g.ChartColumns, 4);
    ASSERT_EQ(g.ChartData.size(), 7u * 4);
    // The view's own columns stay as they were, row by row.
    EXPECT_EQ(g.ChartData[4], 7);
    EXPECT_EQ(g.ChartData[5], -2);
    for (std::size_t r = 0; r < 6; ++r) {
        EXPECT_EQ(g.ChartData[r * 4 + 2], s.x[r]);
        EXPECT_EQ(g.ChartData[r * 4 + 3], s.y[r]);
    }
    EXPECT_TRUE(std::isnan(g.ChartData[6 * 4 + 2]));
    EXPECT_TRUE(std::isnan(g.ChartData[6 * 4 + 3]));
}

}  // namespace
}  // namespace vorlant
