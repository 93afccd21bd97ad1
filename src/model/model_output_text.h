// The text of the multi-segment report: one block per segment, the fit of the
// whole model and the tab-delimited export table.
#pragma once

#include <string>

#include "model/multi_segment_fit.h"
#include "model/state.h"

namespace vorlant {

// The interval name of a segment, chosen by its point count.
std::string SegmentIntervalName(std::int32_t regCount);

// Every line ends in CR LF; one empty line closes the text.
std::string BuildModelOutputText(const AnalysisState& s, const GraphFormState& g,
                                 const SegmentCounts& counts);

}  // namespace vorlant
