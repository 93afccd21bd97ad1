// The LOWESS smooth of a residual view, drawn as one more series and handed
// to scripts as numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "model/state.h"
#include "numeric/lowess.h"

namespace vorlant {

struct ViewSmooth {
    std::int16_t view = 0;
    double f = kLowessSpan;
    int iterations = kLowessIterations;
    double delta = 0.0;
    // The view's points in X order (equal X in row order) and the smoothed
    // value at each.
    std::vector<float> x;
    std::vector<float> y;
};

// The views a smooth is drawn on: the residuals against X and against the
// predicted Y.
bool ViewTakesSmooth(std::int16_t view);

// The smooth of the points of the view in g.ChartData (its first series),
// with the usual delta, a hundredth of the range of X. Points that are not
// finite take no part.
ViewSmooth SmoothView(const GraphFormState& g, double f = kLowessSpan);

// The smooths of the views already drawn, so that ticking "Smooth" again or
// coming back to a view does not fit them again: one is kept per view and
// span while the view's points are those it was made from, bit for bit.
class SmoothCache {
public:
    const ViewSmooth& Get(const GraphFormState& g, double f = kLowessSpan);
    // How many smooths were fitted so far.
    int Fits() const { return fits_; }

private:
    struct Entry {
        std::int16_t view = 0;
        double f = 0;
        std::vector<float> points;  // the view's first series, X and Y a row
        ViewSmooth smooth;
    };
    std::vector<Entry> entries_;
    int fits_ = 0;
};

// Widens ChartData by one series holding the smooth, row i its i-th point;
// rows past its end are NaN (not drawn).
void AppendSmoothSeries(GraphFormState& g, const ViewSmooth& smooth);

}  // namespace vorlant
