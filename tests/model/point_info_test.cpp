/*
 * Checks the text that InspectPoint builds for one charted point and the lines that OutlierLines
 * makes from it. Each case fills a Fixture with two points, sets the view, transform codes and
 * labels, and compares the message, the tab-separated heading and the data line with whole
 * strings. The point number counts from 1, while the arrays behind it count from 0. The percentile
 * cases also show which values come from the chart table and which from the analysis state.
 */
#include "model/point_info.h"

#include <gtest/gtest.h>

#include "model/chart_views.h"

namespace vorlant {
namespace {

// Two points; point 2 is the worked example: X = 2, Y = 5.5, model 5.25,
// residual 0.25. Working values stand for LN(X) and LOG10(Y).
struct Fixture {
    AnalysisState s;
    GraphFormState g;
    // The derived arrays agree with the raw points: LN(2) = 0.6931472, LOG10(5.5) = 0.7403627, and
    // each residual is Y minus Predicted, so 3 - 3.5 = -0.5 and 5.5 - 5.25 = 0.25. Change a Y
    // value and the working values and residuals must change with it.
    Fixture() {
        s.NumPoints = 2;
        s.XYData.X = {1, 2};
        s.XYData.Y = {3, 5.5f};
        s.WorkXY.X = {0, 0.6931472f};
        s.WorkXY.Y = {0.4771213f, 0.7403627f};
        s.YData = {3, 5.5f};
        s.WorkYData = {0.4771213f, 0.7403627f};
        s.Predicted = {3.5f, 5.25f};
        s.Residuals = {-0.5f, 0.25f};
        s.MetaData = {"", ""};
    }
    // The table is laid out row by row: {1, 3, 2, 5.5} with two columns means the rows (1, 3) and
    // (2, 5.5).
    void view(std::int16_t v, std::vector<float> table, int columns) {
        g.PlotView = v;
        g.ChartData = std::move(table);
        g.ChartColumns = columns;
    }
};

TEST(InspectPoint, DataAndResidualViews) {
    struct Case {
        const char* what;
        std::int16_t xChosen, yChosen;
        const char* xLabel;
        const char* yLabel;
        const char* meta;
        // Overwrites the working X of point 2. The last case sets it to the raw value 2, which is
        // how a chosen but unapplied transform looks.
        float workX;
        std::string message, heading, data;
    };
    const float lnX = 0.6931472f;
    // The message and the data line format numbers differently. The message keeps 0.6931472, while
    // the data line rounds to six decimals, drops the leading zero and gives whole numbers a ".0":
    // .693147, .25 and 2.0. A transform on either axis changes the line-value label, but only one
    // on Y changes the residual label.
    const Case cases[] = {
        {"worked example", 2, 2, "X", "Y", "", lnX,
         "X-Y Data Information: \n\rX = 2\n\rY = 5.5\n\rK-T Line Value = 5.25\n\rY Residual  = 0.25\n\r",
         "X\tY\tK-T Line Value\tY Residual\t", "2.0\t5.5\t5.25\t.25\t"},
        {"metadata ends message and lines", 2, 2, "X", "Y", "2001-05-03", lnX,
         "X-Y Data Information: \n\rX = 2\n\rY = 5.5\n\rK-T Line Value = 5.25\n\rY Residual  = 0.25\n\r2001-05-03",
         "X\tY\tK-T Line Value\tY Residual\t\tMetadata", "2.0\t5.5\t5.25\t.25\t\t2001-05-03"},
        {"X in LN(X)", 5, 2, "LN(X)", "Y", "", lnX,
         "X-Y Data Information: \n\rX = 2  LN(X) = 0.6931472\n\rY = 5.5\n\rTransformed K-T Line Value = 5.25\n\r"
         "Y Residual  = 0.25\n\r",
         "X\tLN(X)\tY\tTransformed K-T Line Value\tY Residual\t", "2.0\t.693147\t5.5\t5.25\t.25\t"},
        {"Y in LOG10(Y)", 2, 6, "X", "LOG10(Y)", "", lnX,
         "X-Y Data Information: \n\rX = 2\n\rY = 5.5  LOG10(Y) = 0.7403627\n\rTransformed K-T Line Value = 5.25\n\r"
         "Y Residual (transformed units) = 0.25\n\r",
         "X\tY\tLOG10(Y)\tTransformed K-T Line Value\tY Residual (transformed units)\t",
         "2.0\t5.5\t.740363\t5.25\t.25\t"},
        // Chosen but not applied: the two-value form with equal values and the label X.
        {"X option chosen, not applied", 5, 2, "X", "Y", "", 2,
         "X-Y Data Information: \n\rX = 2  X = 2\n\rY = 5.5\n\rTransformed K-T Line Value = 5.25\n\r"
         "Y Residual  = 0.25\n\r",
         "X\tX\tY\tTransformed K-T Line Value\tY Residual\t", "2.0\t2.0\t5.5\t5.25\t.25\t"},
    };
    for (std::int16_t v : {kViewData, kViewResidualsVsX, kViewResidualsVsYp}) {
        for (const Case& c : cases) {
            Fixture f;
            // The table holds only X and Y, so the expected 5.25 and 0.25 have to come from
            // Predicted and Residuals.
            f.view(v, {1, 3, 2, 5.5f}, 2);
            f.g.XTransChosen = c.xChosen;
            f.g.YTransChosen = c.yChosen;
            f.g.XLabel = c.xLabel;
            f.g.YLabel = c.yLabel;
            f.s.MetaData[1] = c.meta;
            f.s.WorkXY.X[1] = c.workX;
            const PointInfo p = InspectPoint(f.s, f.g, 2);
            EXPECT_EQ(p.message, c.message) << c.what << " view " << v;
            EXPECT_EQ(p.heading, c.heading) << c.what << " view " << v;
            EXPECT_EQ(p.dataLine, c.data) << c.what << " view " << v;
        }
    }
}

TEST(InspectPoint, PercentileViews) {
    struct Case {
        const char* what;
        std::int16_t view;
        std::int16_t xChosen, yChosen;
        std::string message, heading, data;
    };
    // ChartData row 2 is (value, 72.72727) in every percentile view.
    const Case cases[] = {
        {"X, untransformed", kViewXPercentiles, 2, 2,
         "X Data Percentile Information:\n\rX = 2\n\rPercentile = 72.72727\n\r", "X\tPercentile\t", "2.0\t72.72727\t"},
        {"X, LN(X)", kViewXPercentiles, 5, 2,
         "X Data Percentile Information:\n\rX = 2  LN(X) = 0.6931472\n\rPercentile = 72.72727\n\r",
         "X\tLN(X)\tPercentile\t", "2.0\t.693147\t72.72727\t"},
        {"Y, untransformed: the chart's value", kViewYPercentiles, 2, 2,
         "Y Data Percentile Information:\n\rY = 8\n\rPercentile = 72.72727\n\r", "Y\tPercentile\t", "8.0\t72.72727\t"},
        {"Y, LOG10(Y)", kViewYPercentiles, 2, 6,
         "Y Data Percentile Information:\n\rY = 5.5  LOG10(Y) = 0.7403627\n\rPercentile = 72.72727\n\r",
         "Y\tLOG10(Y)\tPercentile\t", "5.5\t.740363\t72.72727\t"},
        {"residuals", kViewResidualPercentiles, 2, 6,
         "Percentile Information for Residuals:\n\rLOG10(Y)\n\rY Residual  = 8\n\rPercentile = 72.72727\n\r",
         "Y Residual \tPercentile\t", "8.0\t72.72727\t"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // The chart value 8 occurs nowhere else in the fixture, so it reveals the source of a
        // number. Untransformed Y and the residual view show 8 from the chart, whereas X shows 2
        // and transformed Y shows 5.5 from the state.
        f.view(c.view, {-1, 27.27273f, 8, 72.72727f}, 2);
        f.g.XTransChosen = c.xChosen;
        f.g.YTransChosen = c.yChosen;
        f.g.XLabel = c.xChosen == 2 ? "X" : "LN(X)";
        f.g.YLabel = c.yChosen == 2 ? "Y" : "LOG10(Y)";
        f.s.MetaData[1] = "2001-05-03";  // not shown in percentile views
        const PointInfo p = InspectPoint(f.s, f.g, 2);
        EXPECT_EQ(p.message, c.message) << c.what;
        EXPECT_EQ(p.heading, c.heading) << c.what;
        EXPECT_EQ(p.dataLine, c.data) << c.what;
    }
}

TEST(InspectPoint, RowsOutsideTheDataThrow) {
    Fixture f;
    f.view(kViewData, {1, 3, 2, 5.5f}, 2);
    // Valid points run from 1 to NumPoints, here 2, so 0 and 3 lie just outside either end.
    EXPECT_THROW(InspectPoint(f.s, f.g, 0), std::out_of_range);
    EXPECT_THROW(InspectPoint(f.s, f.g, 3), std::out_of_range);
    f.s.MetaData.clear();  // a two-column file has no metadata at all
    // Point 1 must still be described when MetaData has no element to index; its residual of -0.5
    // prints as "-.5".
    EXPECT_EQ(InspectPoint(f.s, f.g, 1).dataLine, "1.0\t3.0\t3.5\t-.5\t");
}

TEST(OutlierLines, HeadingBlockOnlyUntilItIsDone) {
    GraphFormState g;
    g.PlotTitle = "LN(X) & Y";
    // The empty first member is the message, which has no place among the outlier lines; only the
    // heading and the data line are used.
    const PointInfo p{"", "X\tY\t", "2.0\t5.5\t"};
    EXPECT_EQ(OutlierLines(g, p), (std::vector<std::string>{"*****", "LN(X) & Y", "X\tY\t", "2.0\t5.5\t"}));
    // The flag is set by hand here. A completed TransformAndRefit puts it back to 0, so a new
    // model gets a new heading block.
    g.OutlierHeaderDone = 1;
    EXPECT_EQ(OutlierLines(g, p), (std::vector<std::string>{"2.0\t5.5\t"}));
}

}  // namespace
}  // namespace vorlant
