// vorlant-batch --nondetects: "<v" in the Y column is a nondetect. The fit
// sections take each at its limit and say so; the censored-data (ATS) line
// follows them as a section of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/batch_json.h"
#include "app/batch_model.h"
#include "model/state.h"

namespace vorlant {

// Fits the ATS line of the loaded data, keeps it in the state for the
// figure and appends its section; on "too few detects" shows the failure and
// returns 1. The JSON report, when there is one, gets its ats object.
int RunAtsLine(AnalysisState& s, const ShowMessage& show, JsonReport* json);

}  // namespace vorlant
