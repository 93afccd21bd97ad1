// The X range that the slider values ask for, taken from the horizontal
// values (column 1) of the view now shown.
#pragma once

#include <cstdint>
#include <string>

#include "model/state.h"

namespace vorlant {

enum class XRangeMode : std::int16_t {
    PercentOfRange,    // Lo% .. Hi% of the span between the first and last row
    PercentileOfData,  // the rows at Lo% and Hi% of the ranked points
};

struct XRangeOutcome {
    bool ok = false;
    double minimum = 0.0;
    double maximum = 0.0;
    std::string error;  // why not, when !ok
};

// lo and hi are slider positions 0..100. Neither the column nor the result is
// reordered: a falling column gives minimum > maximum.
XRangeOutcome ScaledXRange(const GraphFormState& g, std::int32_t numPoints, int lo, int hi, XRangeMode mode);

}  // namespace vorlant
