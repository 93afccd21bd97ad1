// The multi-segment report in the results file and on paper.
#pragma once

#include <string>
#include <vector>

#include "model/state.h"
#include "text/message.h"

namespace vorlant {

// Appends ModelOutputText and one CR LF to the results file.
bool SaveModelOutput(const AnalysisState& s);

// The printout of the report, one entry a printed line: the heading with the
// local date and time ("yyyy-mm-dd hh:mm:ss"), the input file, the report.
std::vector<std::string> ModelOutputPrintLines(const AnalysisState& s, const std::string& dateTime);

Message ModelOutputSavedMessage(const std::string& outputFileName);
Message ModelOutputSaveFailedMessage(const std::string& outputFileName);

}  // namespace vorlant
