// The one-line model section of the results file, with its export row.
#pragma once

#include <string>

#include "io/results_file.h"
#include "model/state.h"
#include "text/message.h"

namespace vorlant {

inline constexpr const char* kExportHeading =
    "  Yvar\tXVar\tSegments\tLine\tIntercept\tSlope\tMAD\tMaxX\tNumber of Points";

Section OneLineModelSection(const AnalysisState& s, const GraphFormState& g);

// Appends the section; false when the results file cannot be written.
bool SaveOneLineModel(const AnalysisState& s, const GraphFormState& g);

Message OneLineSavedMessage(const std::string& outputFileName);

}  // namespace vorlant
