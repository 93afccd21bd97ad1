/*
 * Checks the tables and texts behind the chart views of a fitted Kendall-Theil line. LoadPoints
 * sorts in-memory points by X and fits the line, FillChartData writes one view's table into the
 * graph state, and SelectPlotView does so when the view asked for is not the one shown. The tables
 * are flat and row-major, so a row can be read only with the ChartColumns that belongs to it. The
 * expected numbers come from three-point examples that can be worked by hand.
 */
#include "model/chart_views.h"

#include <gtest/gtest.h>

#include "model/ladder.h"
#include "model/loaded_state.h"

namespace vorlant {
namespace {

using test::LoadPoints;

TEST(CunnanePercent, PlottingPositions) {
    struct Case {
        std::int64_t i, n;
        float percent;
    };
    const Case cases[] = {
        {1, 2, 27.27273f}, {2, 2, 72.72727f}, {1, 3, 18.75f},     {2, 3, 50.0f},
        {3, 3, 81.25f},    {1, 10, 5.882353f}, {10, 10, 94.11765f}, {7, 20, 32.67327f},
    };
    // The listed percentages are rounded decimals, so this comparison allows a few units in the
    // last place; the checks below it are exact.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CunnanePercent(c.i, c.n), c.percent) << c.i << "/" << c.n;
    // (i - 0.4) / (N + 0.2) * 100 in double, rounded once.
    EXPECT_EQ(CunnanePercent(1, 3), 18.75f);
    // 3 - 0.4 = 2.6 and 7 + 0.2 = 7.2, about 36.11 percent. Exact equality pins the double
    // arithmetic, since rounding intermediate results to float could change the last bit.
    EXPECT_EQ(CunnanePercent(3, 7), static_cast<float>(2.6 / 7.2 * 100.0));
}

// Copies row i, counted from 0, as the cells from i * c up to (i + 1) * c. There is no bounds
// check, so callers must verify the table's size first.
std::vector<float> Row(const GraphFormState& g, std::size_t i) {
    const auto c = static_cast<std::size_t>(g.ChartColumns);
    return {g.ChartData.begin() + static_cast<std::ptrdiff_t>(i * c),
            g.ChartData.begin() + static_cast<std::ptrdiff_t>((i + 1) * c)};
}

// Points (1, 1), (2, 2), (3, 4): line -1 + 1.5 X, residuals 0.5, 0, 0.5.
TEST(FillChartData, EveryViewRowByRow) {
    // Given out of X order on purpose: the expected rows are in ascending X, which relies on
    // LoadPoints sorting. The pair slopes are 1, 1.5 and 2, so the median slope is 1.5 and the
    // intercept is 2 - 1.5 * 2 = -1.
    auto d = LoadPoints({3, 1, 2}, {4, 1, 2});
    struct Case {
        std::int16_t view;
        std::vector<std::vector<float>> rows;
    };
    // Data rows hold X, Y, X again and the line's Y there, for example -1 + 1.5 * 3 = 3.5 at X =
    // 3. Percentile rows hold the value and its plotting position, with N = 3 giving 18.75, 50 and
    // 81.25; the two equal residuals of 0.5 still get separate positions.
    const Case cases[] = {
        {kViewData, {{1, 1, 1, 0.5f}, {2, 2, 2, 2}, {3, 4, 3, 3.5f}}},
        {kViewResidualsVsX, {{1, 0.5f}, {2, 0}, {3, 0.5f}}},
        {kViewResidualsVsYp, {{0.5f, 0.5f}, {2, 0}, {3.5f, 0.5f}}},
        {kViewXPercentiles, {{1, 18.75f}, {2, 50}, {3, 81.25f}}},
        {kViewYPercentiles, {{1, 18.75f}, {2, 50}, {4, 81.25f}}},
        {kViewResidualPercentiles, {{0, 18.75f}, {0.5f, 50}, {0.5f, 81.25f}}},
    };
    for (const Case& c : cases) {
        // The same graph state serves all views in turn, so each call must replace both the column
        // count and the cells of the previous view.
        FillChartData(d.s, d.g, c.view);
        ASSERT_EQ(d.g.ChartColumns, c.view == kViewData ? 4 : 2);
        ASSERT_EQ(d.g.ChartData.size(), 3u * static_cast<std::size_t>(d.g.ChartColumns));
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Row(d.g, i), c.rows[i]) << "view " << c.view << " row " << i;
    }
    // The residual-percentile view sorts a copy.
    EXPECT_EQ(d.s.Residuals, (std::vector<float>{0.5f, 0, 0.5f}));
}

// Percentile ranks follow the untransformed order: after the reciprocal the
// plotted values fall as the percentile rises.
TEST(FillChartData, PercentilesAfterAReciprocal) {
    auto d = LoadPoints({1, 2, 4}, {2, 4, 8});
    ApplyTransform(d.s, TransformVariable::X, 7);
    ApplyTransform(d.s, TransformVariable::Y, 7);
    // Row 0 is still the smallest untransformed X, 1, with 18.75 percent; the largest, 4, is
    // plotted as 0.25 with 81.25 percent. Sorting the transformed values again would swap the two.
    FillChartData(d.s, d.g, kViewXPercentiles);
    EXPECT_EQ(Row(d.g, 0), (std::vector<float>{1, 18.75f}));
    EXPECT_EQ(Row(d.g, 2), (std::vector<float>{0.25f, 81.25f}));
    FillChartData(d.s, d.g, kViewYPercentiles);
    EXPECT_EQ(Row(d.g, 0), (std::vector<float>{0.5f, 18.75f}));
    EXPECT_EQ(Row(d.g, 2), (std::vector<float>{0.125f, 81.25f}));
}

TEST(SelectPlotView, TheViewShownIsLeftAlone) {
    auto d = LoadPoints({1, 2, 3}, {1, 2, 4});
    d.g.PlotView = kViewData;
    // A marker no real table would hold: if it survives, the view was not refilled.
    d.g.ChartData = {42};
    EXPECT_FALSE(SelectPlotView(d.s, d.g, kViewData));
    EXPECT_EQ(d.g.ChartData, std::vector<float>{42});
    EXPECT_TRUE(SelectPlotView(d.s, d.g, kViewResidualsVsX));
    EXPECT_EQ(d.g.PlotView, kViewResidualsVsX);
    // Three points in two columns make 6 cells; going back to the data view below makes 3 * 4 =
    // 12.
    EXPECT_EQ(d.g.ChartData.size(), 6u);
    EXPECT_TRUE(SelectPlotView(d.s, d.g, kViewData));
    EXPECT_EQ(d.g.ChartData.size(), 12u);
}

TEST(ViewTexts, PerView) {
    // No points are loaded, because the texts come from the names, labels and title alone. Axis
    // titles join the label, which carries the transform, to the variable's name, as in "LN(Y):
    // Load (kg)".
    AnalysisState s;
    s.XName = "Flow (cfs)";
    s.YName = "Load (kg)";
    GraphFormState g;
    g.XLabel = "X";
    g.YLabel = "LN(Y)";
    g.PlotTitle = "X & LN(Y)";
    struct Case {
        std::int16_t view;
        ChartViewTexts t;
    };
    const char* pp = "Cunnane Plotting-Position Percentiles";
    // The texts fill ChartViewTexts by position, so their order must follow its declaration. The
    // data view is the one case here with a line legend.
    const Case cases[] = {
        {kViewData,
         {"Data", "X & LN(Y)", "Data", "K-T Line", "X: Flow (cfs)", "LN(Y): Load (kg)",
          "Chart of data and Kendal-Theil Robust Line", "", ""}},
        {kViewResidualsVsX,
         {"Residuals vs X", "X & LN(Y)", "ei Residuals", "", "X: Flow (cfs)", "LN(Y): Residuals from K-T Line",
          "Chart of residuals for Kendal-Theil Robust Line", "", ""}},
        {kViewResidualsVsYp,
         {"Residuals vs Yp", "X & LN(Y)", "ei Residuals", "", "LN(Y) Predicted: Load (kg)",
          "LN(Y): Residuals from K-T Line", "Chart of residuals for Kendal-Theil Robust Line", "", ""}},
        {kViewXPercentiles,
         {"Cunnane PP", "X & LN(Y)", "X-Percentiles", "", "X: Flow (cfs)", pp,
          "Chart of percentiles (Cunnane plotting position) of independent variable (X)", "", ""}},
        {kViewYPercentiles,
         {"Cunnane PP", "X & LN(Y)", "Y-Percentiles", "", "LN(Y): Load (kg)", pp,
          "Chart of percentiles (Cunnane plotting position) of dependent variable (Y)", "", ""}},
        {kViewResidualPercentiles,
         {"Cunnane PP", "X & LN(Y)", "ei Percentiles", "", "LN(Y): Residuals", pp,
          "Chart of percentiles (Cunnane plotting position) of residuals", "", ""}},
    };
    for (const Case& c : cases) {
        const ChartViewTexts t = ViewTexts(s, g, c.view);
        EXPECT_EQ(t.caption, c.t.caption) << c.view;
        EXPECT_EQ(t.plotTitle, c.t.plotTitle) << c.view;
        EXPECT_EQ(t.dataLegend, c.t.dataLegend) << c.view;
        EXPECT_EQ(t.lineLegend, c.t.lineLegend) << c.view;
        EXPECT_EQ(t.xAxisTitle, c.t.xAxisTitle) << c.view;
        EXPECT_EQ(t.yAxisTitle, c.t.yAxisTitle) << c.view;
        EXPECT_EQ(t.toolTip, c.t.toolTip) << c.view;
        // Without nondetects no view has their series or the ATS line.
        EXPECT_EQ(t.nondetectLegend, c.t.nondetectLegend) << c.view;
        EXPECT_EQ(t.atsLegend, c.t.atsLegend) << c.view;
    }
}

}  // namespace
}  // namespace vorlant
