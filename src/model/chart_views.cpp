/*
 * Builds what each chart view shows: its titles and legends, and a row-major table whose columns
 * come in X, Y pairs, one pair per series. SelectPlotView records the view and has FillChartData
 * rebuild the table from the working data, predictions and residuals in the analysis state.
 * ViewTexts and FillChartData ask the same two predicates whether the nondetect and ATS series
 * exist, which keeps legends and columns in step. Rows of the table follow point order, except
 * that residual percentiles use a sorted copy.
 */
#include "model/chart_views.h"

#include <limits>

#include "numeric/order_stats.h"
#include "numeric/value_sort.h"

namespace vorlant {

// Computes (i - 0.4) / (n + 0.2) in percent. For n = 10 the first rank gives 0.6 / 10.2, about
// 5.88, and the last 9.6 / 10.2, about 94.12, so ranks 1 to n never reach 0 or 100.
float CunnanePercent(std::int64_t i, std::int64_t n) {
    const double rank = static_cast<double>(i) - 0.4;
    const double span = static_cast<double>(n + 1) - 0.8;
    return static_cast<float>(rank / span * 100.0);
}

bool DataViewHasNondetects(const AnalysisState& s, std::int16_t view) {
    // The size test guards the indexing in FillChartData: flags that do not match the points one
    // for one count as no nondetects.
    return view == kViewData && s.NondetectsOn && s.Nondetect.size() == static_cast<std::size_t>(s.NumPoints);
}

// Requires the nondetect series as well, so the ATS pair always lands in the fourth place and
// FillAtsLine can rely on rows of 8 columns.
bool DataViewHasAtsLine(const AnalysisState& s, const GraphFormState& g, std::int16_t view) {
    // The line belongs to the data as read, not to transformed units.
    return DataViewHasNondetects(s, view) && s.AtsFitted && g.XTransApplied == kLadderNone &&
           g.YTransApplied == kLadderNone;
}

namespace {
// Columns 7 and 8 of the data view: the ATS line at every point's X.
void FillAtsLine(const AnalysisState& s, GraphFormState& g) {
    const auto n = static_cast<std::size_t>(s.NumPoints);
    for (std::size_t i = 0; i < n; ++i) {
        float* r = g.ChartData.data() + i * 8;
        r[6] = s.WorkXY.X[i];
        // Worked out in double and rounded once at the end, so the product does not lose digits
        // before the intercept is added.
        r[7] = static_cast<float>(static_cast<double>(s.AtsIntercept) +
                                  static_cast<double>(s.AtsSlope) * static_cast<double>(s.WorkXY.X[i]));
    }
}
}  // namespace

ChartViewTexts ViewTexts(const AnalysisState& s, const GraphFormState& g, std::int16_t view) {
    const std::string xAxis = g.XLabel + ": " + s.XName;
    const std::string yAxis = g.YLabel + ": " + s.YName;
    const std::string residualAxis = g.YLabel + ": " + "Residuals from K-T Line";
    const std::string residualTip = "Chart of residuals for Kendal-Theil Robust Line";
    const std::string percentileAxis = "Cunnane Plotting-Position Percentiles";
    // Legends left empty tell ViewFigure that a series is absent or has no name of its own. A view
    // code outside the six gets the plot title alone.
    ChartViewTexts t;
    t.plotTitle = g.PlotTitle;
    switch (view) {
        case kViewData:
            t.caption = "Data";
            t.dataLegend = "Data";
            t.lineLegend = "K-T Line";
            t.xAxisTitle = xAxis;
            t.yAxisTitle = yAxis;
            t.toolTip = "Chart of data and Kendal-Theil Robust Line";
            break;
        case kViewResidualsVsX:
            t.caption = "Residuals vs X";
            t.dataLegend = "ei Residuals";
            t.xAxisTitle = xAxis;
            t.yAxisTitle = residualAxis;
            t.toolTip = residualTip;
            break;
        case kViewResidualsVsYp:
            t.caption = "Residuals vs Yp";
            t.dataLegend = "ei Residuals";
            t.xAxisTitle = g.YLabel + " Predicted: " + s.YName;
            t.yAxisTitle = residualAxis;
            t.toolTip = residualTip;
            break;
        case kViewXPercentiles:
            t.caption = "Cunnane PP";
            t.dataLegend = "X-Percentiles";
            t.xAxisTitle = xAxis;
            t.yAxisTitle = percentileAxis;
            t.toolTip = "Chart of percentiles (Cunnane plotting position) of independent variable (X)";
            break;
        case kViewYPercentiles:
            t.caption = "Cunnane PP";
            t.dataLegend = "Y-Percentiles";
            t.xAxisTitle = yAxis;
            t.yAxisTitle = percentileAxis;
            t.toolTip = "Chart of percentiles (Cunnane plotting position) of dependent variable (Y)";
            break;
        case kViewResidualPercentiles:
            t.caption = "Cunnane PP";
            t.dataLegend = "ei Percentiles";
            t.xAxisTitle = g.YLabel + ": " + "Residuals";
            t.yAxisTitle = percentileAxis;
            t.toolTip = "Chart of percentiles (Cunnane plotting position) of residuals";
            break;
        default: break;
    }
    // False for every view but the data view, so the other views keep both of these legends empty.
    if (DataViewHasNondetects(s, view)) {
        t.nondetectLegend = "Nondetects (<limit)";
        if (DataViewHasAtsLine(s, g, view)) t.atsLegend = "ATS Line";
    }
    return t;
}

void FillChartData(const AnalysisState& s, GraphFormState& g, std::int16_t view) {
    const auto n = static_cast<std::size_t>(s.NumPoints);
    const bool nondetects = DataViewHasNondetects(s, view);
    const bool ats = DataViewHasAtsLine(s, g, view);
    // The data view has 4 columns for points and fitted line, 6 with nondetects and 8 with the ATS
    // line too; other views have a single pair. Series are recognised by position, so a new one
    // must not shift these.
    const std::size_t columns = view == kViewData ? (nondetects ? (ats ? 8 : 6) : 4) : 2;
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    // Resetting the width and the table together drops any smooth appended earlier; it has to be
    // appended again after each fill.
    g.ChartColumns = static_cast<std::int32_t>(columns);
    g.ChartData.assign(n * columns, 0.0f);
    auto row = [&](std::size_t i) { return g.ChartData.begin() + static_cast<std::ptrdiff_t>(i * columns); };
    // The row index serves as the rank, so the plotted values must stand in ascending order for
    // the percentile to be theirs. This is why the residuals are sorted first.
    auto percent = [&](std::size_t i) {
        return CunnanePercent(static_cast<std::int64_t>(i) + 1, static_cast<std::int64_t>(n));
    };
    std::vector<float> sortedResiduals;
    if (view == kViewResidualPercentiles) {
        // A scratch copy: Residuals stays in point order.
        sortedResiduals.assign(s.Residuals.begin(), s.Residuals.begin() + static_cast<std::ptrdiff_t>(n));
        SortValues(sortedResiduals);
    }
    for (std::size_t i = 0; i < n; ++i) {
        auto r = row(i);
        switch (view) {
            case kViewData:
                r[0] = s.WorkXY.X[i];
                r[1] = s.WorkXY.Y[i];
                r[2] = s.WorkXY.X[i];
                r[3] = s.Predicted[i];
                if (nondetects) {
                    // A nondetect leaves the data series for its own.
                    const bool nd = s.Nondetect[i] != 0;
                    // The point is copied to columns 5 and 6 before columns 1 and 2 are blanked;
                    // the other way round the nondetect would be lost from both series. The fitted
                    // line in columns 3 and 4 keeps its value at this X.
                    r[4] = nd ? r[0] : kNone;
                    r[5] = nd ? r[1] : kNone;
                    if (nd) r[0] = r[1] = kNone;
                }
                break;
            case kViewResidualsVsX:
                r[0] = s.WorkXY.X[i];
                r[1] = s.Residuals[i];
                break;
            case kViewResidualsVsYp:
                r[0] = s.Predicted[i];
                r[1] = s.Residuals[i];
                break;
            case kViewXPercentiles:
                // Ranks of the untransformed order, whatever the transform.
                r[0] = s.WorkXY.X[i];
                r[1] = percent(i);
                break;
            case kViewYPercentiles:
                // Takes rank i + 1 for WorkYData[i] without sorting, unlike the residuals, so it
                // depends on WorkYData already being in ascending order.
                r[0] = s.WorkYData[i];
                r[1] = percent(i);
                break;
            case kViewResidualPercentiles:
                r[0] = sortedResiduals[i];
                r[1] = percent(i);
                break;
            default: break;
        }
    }
    // Runs last because it writes into rows that the loop above has laid out 8 wide.
    if (ats) FillAtsLine(s, g);
}


bool SelectPlotView(const AnalysisState& s, GraphFormState& g, std::int16_t view) {
    // Compares the view code only. When the data behind the current view change, FillChartData has
    // to be called directly, since this returns without a refill.
    if (g.PlotView == view) return false;
    g.PlotView = view;
    FillChartData(s, g, view);
    return true;
}

}  // namespace vorlant
