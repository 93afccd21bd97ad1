/*
 * Turns two slider percentages into the ends of the X axis, reading column 1 of the chart table.
 * One mode interpolates between the first and last row, the other picks the rows at those ranks. A
 * row outside the table or a non-finite end gives an error text with ok left false.
 */
#include "model/axis_range.h"

#include <cmath>

namespace vorlant {
namespace {

constexpr const char* kSubscript = "Subscript out of range";

}  // namespace

XRangeOutcome ScaledXRange(const GraphFormState& g, std::int32_t numPoints, int lo, int hi, XRangeMode mode) {
    XRangeOutcome out;
    const std::int64_t columns = g.ChartColumns;
    // Column 1 of a 1-based row, or nothing when the row is not in the table.
    auto column1 = [&](std::int64_t row, double& value) {
        if (row < 1 || row > numPoints || columns < 1) return false;
        // The table is stored row by row, so with 4 columns row 3 starts at index (3 - 1) * 4 = 8.
        const auto at = static_cast<std::size_t>((row - 1) * columns);
        if (at >= g.ChartData.size()) return false;
        value = g.ChartData[at];
        return true;
    };

    double minimum = 0, maximum = 0;
    if (mode == XRangeMode::PercentOfRange) {
        double first = 0, last = 0;
        if (!column1(1, first) || !column1(numPoints, last)) {
            out.error = kSubscript;
            return out;
        }
        // With a first value of 10 and a last of 50, 25 and 75 percent give 20 and 40.
        minimum = lo / 100.0 * (last - first) + first;
        maximum = hi / 100.0 * (last - first) + first;
    } else {
        const double n = numPoints;
        // In the default rounding mode halves go to the even number: 25 percent of 10 points is
        // 2.5 and becomes row 2. A low end of 0 is raised to row 1.
        auto rLo = static_cast<std::int64_t>(std::nearbyint(lo / 100.0 * n));
        auto rHi = static_cast<std::int64_t>(std::nearbyint(hi / 100.0 * n));
        if (rLo < 1) rLo = 1;
        if (rHi > numPoints) rHi = numPoints;  // not raised to 1: row 0 is a failure
        if (!column1(rLo, minimum) || !column1(rHi, maximum)) {
            out.error = kSubscript;
            return out;
        }
    }
    if (!std::isfinite(minimum) || !std::isfinite(maximum)) {
        out.error = "Invalid property value";
        return out;
    }
    out.ok = true;
    out.minimum = minimum;
    out.maximum = maximum;
    return out;
}

}  // namespace vorlant
