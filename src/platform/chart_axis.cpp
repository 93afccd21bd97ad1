#include "platform/chart_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace vorlant {
namespace {

constexpr double kEps = 1e-9;

void Widen(double& lo, double& hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0.0;
        hi = 1.0;
    }
    if (lo > hi) std::swap(lo, hi);
    if (hi - lo <= std::max(std::abs(lo), std::abs(hi)) * 1e-12) {
        const double pad = lo == 0.0 ? 1.0 : std::abs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
}

}  // namespace

std::vector<double> AxisScale::Ticks() const {
    std::vector<double> ticks;
    if (!(step > 0.0) || !(max >= min)) return ticks;
    const double first = std::ceil(min / step - kEps);
    const double last = std::floor(max / step + kEps);
    if (last - first > 1000.0) return ticks;
    for (double k = first; k <= last; k += 1.0) {
        double v = k * step;
        if (std::abs(v) < step * kEps) v = 0.0;
        ticks.push_back(v);
    }
    return ticks;
}

double NiceStep(double range, int intervals) {
    if (!(range > 0.0) || !std::isfinite(range)) return 1.0;
    intervals = std::max(1, intervals);
    const double rough = range / intervals;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double n = rough / magnitude;
    double nice = 10.0;
    if (n <= 1.0 + kEps) nice = 1.0;
    else if (n <= 2.0 + kEps) nice = 2.0;
    else if (n <= 5.0 + kEps) nice = 5.0;
    return nice * magnitude;
}

AxisScale NiceScale(double lo, double hi, int intervals, double pad) {
    Widen(lo, hi);
    AxisScale s;
    s.step = NiceStep(hi - lo, intervals);
    // Widening to step multiples can add an interval at each end; take the
    // next step up when that overshoots the wanted count.
    for (int tries = 0; tries < 3; ++tries) {
        // A positive range is not padded below zero: an axis that starts at
        // zero reads better than one that starts at a negative tick.
        double low = lo - pad * s.step;
        if (lo > 0.0 && low < 0.0) low = 0.0;
        s.min = std::floor(low / s.step + kEps) * s.step;
        s.max = std::ceil((hi + pad * s.step) / s.step - kEps) * s.step;
        if ((s.max - s.min) / s.step <= intervals + kEps) break;
        s.step = NiceStep(s.step * 1.5 * intervals, intervals);
    }
    if (std::abs(s.min) < s.step * kEps) s.min = 0.0;
    if (std::abs(s.max) < s.step * kEps) s.max = 0.0;
    return s;
}

AxisScale FixedScale(double lo, double hi, int intervals) {
    Widen(lo, hi);
    return AxisScale{lo, hi, NiceStep(hi - lo, intervals)};
}

std::string TickLabel(double value, double step) {
    if (std::abs(value) < step * kEps) value = 0.0;
    char buf[64];
    const double magnitude = std::abs(value);
    if (value != 0.0 && (magnitude >= 1e6 || step < 1e-4)) {
        // Enough significant digits to tell neighbouring ticks apart.
        const int digits = std::clamp(
            static_cast<int>(std::floor(std::log10(magnitude)) - std::floor(std::log10(step) + kEps)) + 1,
            1, 15);
        std::snprintf(buf, sizeof buf, "%.*E", digits - 1, value);
        return buf;
    }
    const int decimals = step >= 1.0 - kEps
                             ? 0
                             : std::clamp(static_cast<int>(std::ceil(-std::log10(step) - kEps)), 0, 15);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

void PolylineThinner::Add(double x, double y) {
    if (out_.empty()) {
        out_.emplace_back(x, y);
        lastX_ = x;
        lastY_ = y;
        return;
    }
    const auto [ax, ay] = out_.back();
    const double dx = x - ax, dy = y - ay;
    const double dist = std::hypot(dx, dy);
    if (!open_) {
        open_ = true;
        coned_ = false;
    }
    if (dist > tol_) {
        // The directions from the run's start whose line passes within the
        // tolerance of this vertex; angles relative to the first far vertex.
        const double half = std::asin(std::min(1.0, tol_ / dist));
        if (!coned_) {
            coned_ = true;
            lo_ = std::atan2(dy, dx) - half;
            hi_ = lo_ + 2 * half;
        } else {
            double a = std::atan2(dy, dx);
            const double mid = (lo_ + hi_) / 2;
            while (a - mid > std::numbers::pi) a -= 2 * std::numbers::pi;
            while (a - mid < -std::numbers::pi) a += 2 * std::numbers::pi;
            // A vertex whose direction leaves the cone (the line to it would
            // miss an earlier vertex), or one that turns back towards the
            // start, ends the run at the vertex before it.
            const double back = (x - lastX_) * (lastX_ - ax) + (y - lastY_) * (lastY_ - ay);
            if (a < lo_ || a > hi_ || back < 0) {
                out_.emplace_back(lastX_, lastY_);
                lastX_ = x;
                lastY_ = y;
                open_ = false;
                Add(x, y);
                return;
            }
            lo_ = std::max(lo_, a - half);
            hi_ = std::min(hi_, a + half);
        }
    }
    lastX_ = x;
    lastY_ = y;
}

std::vector<std::pair<double, double>> PolylineThinner::Finish() {
    if (open_) out_.emplace_back(lastX_, lastY_);
    open_ = false;
    return std::move(out_);
}

}  // namespace vorlant
