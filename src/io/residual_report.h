// The residual statistics lines of the results file.
#pragma once

#include "io/results_file.h"
#include "model/state.h"

namespace vorlant {

Section ErrorInformationSection(const AnalysisState& s);

// The heading and the five statistics lines shared by the error-information
// and the one-line model sections.
Section ResidualStatisticsLines(const AnalysisState& s, float medianError);

}  // namespace vorlant
