// The six chart views: the table each one hands to the chart and its texts.
#pragma once

#include <cstdint>
#include <string>

#include "model/state.h"

namespace vorlant {

enum PlotViewCode : std::int16_t {
    kViewData = 0,
    kViewResidualsVsX = 1,
    kViewXPercentiles = 2,
    kViewYPercentiles = 3,
    kViewResidualPercentiles = 4,
    kViewResidualsVsYp = 5,
};

// Cunnane plotting position of rank i (1-based) among n values, in percent.
float CunnanePercent(std::int64_t i, std::int64_t n);

struct ChartViewTexts {
    std::string caption;      // top right
    std::string plotTitle;    // bottom right
    std::string dataLegend;   // series 1
    std::string lineLegend;   // series 2, data view only; empty otherwise
    std::string xAxisTitle;
    std::string yAxisTitle;
    std::string toolTip;
    // Data view with nondetects on: series 3 the nondetects at their limits,
    // series 4 the ATS line (empty when it is not drawn).
    std::string nondetectLegend;
    std::string atsLegend;
};

ChartViewTexts ViewTexts(const AnalysisState& s, const GraphFormState& g, std::int16_t view);

// The data view has the nondetect series (3) and, for the data as read with
// a fitted ATS line, the ATS line (4).
// Their colours, 0xRRGGBB.
inline constexpr std::uint32_t kNondetectRgb = 0xc85a14;
inline constexpr std::uint32_t kAtsLineRgb = 0x1e8c3c;
bool DataViewHasNondetects(const AnalysisState& s, std::int16_t view);
bool DataViewHasAtsLine(const AnalysisState& s, const GraphFormState& g, std::int16_t view);

// Rebuilds ChartData (row-major, ChartColumns per row) for the view.
void FillChartData(const AnalysisState& s, GraphFormState& g, std::int16_t view);

// A view option's click: false, and nothing touched, when the view is already
// shown; otherwise sets PlotView and fills ChartData.
bool SelectPlotView(const AnalysisState& s, GraphFormState& g, std::int16_t view);

}  // namespace vorlant
