/*
 * Fits a LOWESS curve to the first two columns of ChartData, keeps the result for reuse, and can
 * append it to the table as one more pair of columns. The path is FillChartData for the view, then
 * SmoothCache::Get, then AppendSmoothSeries. Both fitting and cache lookup read just the first
 * series, so a table that has already been widened still gives the same points.
 */
#include "model/chart_smooth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "model/chart_views.h"

namespace vorlant {

bool ViewTakesSmooth(std::int16_t view) { return view == kViewResidualsVsX || view == kViewResidualsVsYp; }

ViewSmooth SmoothView(const GraphFormState& g, double f) {
    ViewSmooth s;
    s.view = g.PlotView;
    s.f = f;
    const auto columns = static_cast<std::size_t>(g.ChartColumns);
    const std::size_t rows = columns ? g.ChartData.size() / columns : 0;
    std::vector<std::size_t> order;
    order.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const float x = g.ChartData[r * columns], y = g.ChartData[r * columns + 1];
        // Skipped rows make the smooth shorter than the table, so its i-th point need not belong
        // to table row i: with a NaN in row 1 of four rows, order is 0, 2, 3.
        if (std::isfinite(x) && std::isfinite(y)) order.push_back(r);
    }
    auto xOf = [&](std::size_t r) { return g.ChartData[r * columns]; };
    // Residuals against X come in X order already.
    if (!std::is_sorted(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return xOf(a) < xOf(b); }))
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return xOf(a) < xOf(b); });
    std::vector<double> x(order.size()), y(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        x[i] = g.ChartData[order[i] * columns];
        y[i] = g.ChartData[order[i] * columns + 1];
    }
    s.delta = LowessDefaultDelta(x);
    const std::vector<double> smooth = Lowess(x, y, s.f, s.iterations, s.delta);
    s.x.resize(x.size());
    s.y.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        s.x[i] = static_cast<float>(x[i]);
        s.y[i] = static_cast<float>(smooth[i]);
    }
    return s;
}

// The returned reference holds only until the next call that has to fit: that call may refill the
// same entry, or grow entries_ and move them all.
const ViewSmooth& SmoothCache::Get(const GraphFormState& g, double f) {
    const auto columns = static_cast<std::size_t>(g.ChartColumns);
    const std::size_t rows = columns >= 2 ? g.ChartData.size() / columns : 0;
    std::vector<float> points(2 * rows);
    for (std::size_t r = 0; r < rows; ++r) {
        points[2 * r] = g.ChartData[r * columns];
        points[2 * r + 1] = g.ChartData[r * columns + 1];
    }
    Entry* entry = nullptr;
    for (Entry& e : entries_)
        if (e.view == g.PlotView && e.f == f) entry = &e;
    // Comparing bytes rather than floats lets a table with NaN match itself; with == a NaN would
    // differ from itself and force a new fit each time.
    if (entry && entry->points.size() == points.size() &&
        (points.empty() || std::memcmp(entry->points.data(), points.data(), points.size() * sizeof(float)) == 0))
        return entry->smooth;
    if (!entry) entry = &entries_.emplace_back();
    // Let go of the old smooth before the new one is fitted.
    entry->smooth = ViewSmooth{};
    // The points are cleared here and stored only after the fit, so if the fit throws, the entry
    // cannot pass off an empty smooth as the answer for these points.
    entry->points.clear();
    entry->view = g.PlotView;
    entry->f = f;
    entry->smooth = SmoothView(g, f);
    entry->points = std::move(points);
    ++fits_;
    return entry->smooth;
}

void AppendSmoothSeries(GraphFormState& g, const ViewSmooth& smooth) {
    const auto columns = static_cast<std::size_t>(g.ChartColumns);
    const std::size_t rows = columns ? g.ChartData.size() / columns : 0;
    const std::size_t wider = columns + 2;
    // Starting from NaN leaves the tail of the new columns undrawn. Five rows with one point left
    // out give four smoothed values, and row 4 keeps NaN in both new columns.
    std::vector<float> table(rows * wider, std::numeric_limits<float>::quiet_NaN());
    for (std::size_t r = 0; r < rows; ++r) {
        std::copy_n(g.ChartData.begin() + static_cast<std::ptrdiff_t>(r * columns), columns,
                    table.begin() + static_cast<std::ptrdiff_t>(r * wider));
        // The smooth is laid down in X order from the top, independent of the data point that
        // shares its row.
        if (r < smooth.x.size()) {
            table[r * wider + columns] = smooth.x[r];
            table[r * wider + columns + 1] = smooth.y[r];
        }
    }
    g.ChartData = std::move(table);
    g.ChartColumns = static_cast<std::int32_t>(wider);
}

}  // namespace vorlant
