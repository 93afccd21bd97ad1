// What a click on a plotted point tells the user, and the outlier lines it
// can add to the results file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/state.h"

namespace vorlant {

struct PointInfo {
    std::string message;   // lines joined LF CR
    std::string heading;   // column heading of the outlier lines, tab-separated
    std::string dataLine;  // the point's outlier line
};

// The point at row `row` (1-based) of the view now shown (PlotView). Throws
// std::out_of_range for a row that is not in the data.
PointInfo InspectPoint(const AnalysisState& s, const GraphFormState& g, std::int32_t row);

// The lines a Yes appends: the heading block ("*****", PlotTitle, heading)
// when OutlierHeaderDone is 0, then the data line.
std::vector<std::string> OutlierLines(const GraphFormState& g, const PointInfo& info);

}  // namespace vorlant
