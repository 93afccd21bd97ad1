// The all-data section of the results file.
#pragma once

#include "io/results_file.h"
#include "model/state.h"

namespace vorlant {

Section AllDataSection(const AnalysisState& state);

}  // namespace vorlant
