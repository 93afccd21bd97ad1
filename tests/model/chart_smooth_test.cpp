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

TEST(ChartSmooth, CacheFitsAViewOnceWhileItsPointsStay) {
    GraphFormState x = ViewOf(kViewResidualsVsX, {0, 2, 1, 0.5f, 3, -1, 5, 3, 7, -2, 9, 1});
    GraphFormState fitted = ViewOf(kViewResidualsVsYp, {9, 1, 7, -2, 5, 3, 3, -1, 1, 0.5f, 0, 2});
    SmoothCache cache;
    auto same = [](const ViewSmooth& a, const ViewSmooth& b) { return a.view == b.view && a.x == b.x && a.y == b.y; };
    EXPECT_TRUE(same(cache.Get(x), SmoothView(x)));
    EXPECT_TRUE(same(cache.Get(x), SmoothView(x)));
    EXPECT_EQ(cache.Fits(), 1);
    // Another view, then back: each kept.
    EXPECT_TRUE(same(cache.Get(fitted), SmoothView(fitted)));
    EXPECT_TRUE(same(cache.Get(x), SmoothView(x)));
    EXPECT_EQ(cache.Fits(), 2);
    // Another span is another smooth.
    EXPECT_TRUE(same(cache.Get(x, 0.5), SmoothView(x, 0.5)));
    EXPECT_EQ(cache.Fits(), 3);
    // A point moved (a new fit or transform): fitted again, not the kept one.
    x.ChartData[3] = 4.0f;
    EXPECT_TRUE(same(cache.Get(x), SmoothView(x)));
    EXPECT_EQ(cache.Fits(), 4);
    // A series added after the first does not change the view's points.
    GraphFormState wider = x;
    AppendSmoothSeries(wider, SmoothView(x));
    EXPECT_TRUE(same(cache.Get(wider), SmoothView(x)));
    EXPECT_EQ(cache.Fits(), 4);
    // One point fewer.
    x.ChartData.resize(x.ChartData.size() - 2);
    EXPECT_TRUE(same(cache.Get(x), SmoothView(x)));
    EXPECT_EQ(cache.Fits(), 5);
}

}  // namespace
}  // namespace vorlant
