// The multi-segment report: one block per segment, the fit of the whole model
// and the tab-delimited export table.
#pragma once

#include <string>
#include <vector>

#include "analysis/message.h"
#include "analysis/state.h"
#include "segments/multi_segment_fit.h"

namespace vorlant {

// The interval name of a segment, chosen by its point count.
std::string SegmentIntervalName(std::int32_t regCount);

// Every line ends in CR LF; one empty line closes the text.
std::string BuildModelOutputText(const AnalysisState& s, const GraphFormState& g,
                                 const SegmentCounts& counts);

// Appends ModelOutputText and one CR LF to the results file.
bool SaveModelOutput(const AnalysisState& s);

// The printout of the report, one entry a printed line: the heading with the
// local date and time ("yyyy-mm-dd hh:mm:ss"), the input file, the report.
std::vector<std::string> ModelOutputPrintLines(const AnalysisState& s, const std::string& dateTime);

Message ModelOutputSavedMessage(const std::string& outputFileName);
Message ModelOutputSaveFailedMessage(const std::string& outputFileName);

}  // namespace vorlant
