// Loads the validated input file into the analysis state.
#pragma once

#include "model/state.h"

namespace vorlant {

struct LoadChoices {
    int XColumn = 1;
    int YColumn = 2;
    int NumColumns = 2;
    bool firstLineIsHeader = true;
};

// Reads the NumPoints data lines of InputFileName into XYData, YData and
// MetaData and sets XSign and YSign; the working copies are emptied first. False
// on anything unexpected (the file changed since it was checked). Throws
// std::bad_alloc when the data do not fit in memory.
bool LoadInputData(AnalysisState& s, const LoadChoices& c);

}  // namespace vorlant
