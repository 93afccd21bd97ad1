// A state with the line (slope, intercept) on the given points as its
// all-data and working line, as the all-data fit leaves it.
#pragma once

#include <algorithm>
#include <vector>

#include "model/state.h"

namespace vorlant::test {

inline AnalysisState Fitted(std::vector<float> x, std::vector<float> y, float slope, float intercept) {
    AnalysisState s;
    s.NumPoints = static_cast<std::int32_t>(x.size());
    s.NumPairs = static_cast<std::int64_t>(x.size()) * static_cast<std::int64_t>(x.size() - 1) / 2;
    s.XYData.X = x;
    s.XYData.Y = y;
    s.WorkXY = s.XYData;
    std::vector<float> sx = x, sy = y;
    std::sort(sx.begin(), sx.end());
    std::sort(sy.begin(), sy.end());
    s.MedianX = sx[sx.size() / 2];
    s.MedianY = sy[sy.size() / 2];
    s.MedianSlope = s.WorkSlope = slope;
    s.Intercept = s.WorkIntercept = intercept;
    return s;
}

}  // namespace vorlant::test
