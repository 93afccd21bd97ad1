// Axis scales with "nice" tick steps (1, 2 or 5 times a power of ten).
// Kept apart from the widget so it can be checked without a display.
#pragma once

#include <string>
#include <vector>

namespace vorlant {

struct AxisScale {
    double min = 0.0;
    double max = 1.0;
    double step = 0.2;

    // Every multiple of step from min to max, ends included when they fall on
    // a multiple.
    std::vector<double> Ticks() const;
};

// The smallest 1/2/5 x 10^k step that cuts `range` into at most `intervals`
// parts.
double NiceStep(double range, int intervals);
// Automatic scale: widens [lo, hi] out to multiples of a nice step. An empty
// or single-valued range is widened so that the axis still has extent.
AxisScale NiceScale(double lo, double hi, int intervals = 6);
// Fixed scale: keeps [lo, hi] as given, ticks at the nice multiples inside.
AxisScale FixedScale(double lo, double hi, int intervals = 6);
// Tick text with just the decimals the step needs; exponent form for very
// large or very small values.
std::string TickLabel(double value, double step);

}  // namespace vorlant
