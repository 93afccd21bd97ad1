// Axis scales with "nice" tick steps (1, 2 or 5 times a power of ten).
// Kept apart from the widget so it can be checked without a display.
#pragma once

#include <string>
#include <utility>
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
// or single-valued range is widened so that the axis still has extent. With a
// pad, the ends keep at least that part of a step between the data and the
// frame, so no point sits on it.
AxisScale NiceScale(double lo, double hi, int intervals = 6, double pad = 0.0);
// Fixed scale: keeps [lo, hi] as given, ticks at the nice multiples inside.
AxisScale FixedScale(double lo, double hi, int intervals = 6);
// Tick text with just the decimals the step needs, the same for every tick
// of the axis (zero included); exponent form for very large or very small
// values.
std::string TickLabel(double value, double step);

// The vertices of a polyline that matter at a tolerance of `tolerance`
// (pixels): every dropped vertex lies within it of the line drawn, so a
// straight run keeps its two ends. Feed the vertices in order.
class PolylineThinner {
public:
    explicit PolylineThinner(double tolerance = 0.25) : tol_(tolerance) {}
    void Add(double x, double y);
    // The kept vertices, the first and last always among them.
    std::vector<std::pair<double, double>> Finish();

private:
    double tol_;
    std::vector<std::pair<double, double>> out_;
    bool open_ = false;          // a run from the last kept vertex is being extended
    double lastX_ = 0, lastY_ = 0;  // the latest vertex, end of the run so far
    double lo_ = 0, hi_ = 0;       // directions from the run's start that pass every vertex
    bool coned_ = false;
};

}  // namespace vorlant
