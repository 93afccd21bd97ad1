// The results-file section of the censored-data (ATS) line.
#pragma once

#include "io/results_file.h"
#include "model/state.h"
#include "numeric/censored/ats_line.h"

namespace vorlant {

// "Censored-data (ATS) line" with n, nondetects, slope, intercept, tau, p and
// the Turnbull iterations.
Section AtsSection(const AnalysisState& s, const AtsLineResult& r);

}  // namespace vorlant
