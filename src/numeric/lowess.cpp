#include "numeric/lowess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "support/run_both.h"

namespace vorlant {
namespace {

double Cube(double v) { return v * v * v; }
double Square(double v) { return v * v; }

struct Points {
    const double* x;
    const double* y;
    std::int64_t n;
    double range;
};

// A point where the local line is fitted. Its neighbourhood: the
// `neighbours` points nearest to it, h the distance to the farthest of them.
// Points farther than 0.999 h take no part (they are the run from..to-1 of
// the sorted X), those within 0.001 h count fully, the rest with tricube
// weights (1 - (r/h)^3)^3. Points from i to `ties` share its X and its value.
struct Anchor {
    std::int64_t i, ties, from, to;
    double h, h1, scale;
};

// Where the fits fall: at the first point, then at the last point within
// delta of the last one fitted (or the next point when there is none), the
// points between filled in on the straight line. They depend on X alone,
// so every pass shares them.
std::vector<Anchor> PlanFits(const Points& p, std::int64_t neighbours, double delta) {
    const double* x = p.x;
    const std::int64_t n = p.n;
    std::vector<Anchor> plan;
    std::int64_t left = 0, right = neighbours - 1, i = 0;
    for (;;) {
        // Slide the neighbourhood while its far left end is farther than the
        // next point on the right.
        while (right < n - 1 && x[i] - x[left] > x[right + 1] - x[i]) {
            ++left;
            ++right;
        }
        const double xs = x[i];
        const double h = std::max(xs - x[left], x[right] - xs);
        const double h9 = 0.999 * h;
        Anchor a{};
        a.i = i;
        a.h = h;
        a.h1 = 0.001 * h;
        // With h = 0 every point taking part sits on xs and counts fully.
        a.scale = h > 0 ? 1.0 / h : 0.0;
        a.from = std::partition_point(x + left, x + i, [&](double v) { return xs - v > h9; }) - x;
        a.to = std::partition_point(x + i, x + n, [&](double v) { return v - xs <= h9; }) - x;
        std::int64_t last = i, j = i + 1;
        const double cut = xs + delta;
        for (; j < n; ++j) {
            if (x[j] > cut) break;
            if (x[j] == xs) last = j;
        }
        a.ties = last;
        plan.push_back(a);
        if (last >= n - 1) break;
        i = std::max(last + 1, j - 1);
    }
    return plan;
}

struct Sums {
    double w = 0, wd = 0, wdd = 0, wy = 0, wdy = 0;
};

// Four lanes of doubles, one running total a lane: no add waits for the one
// before it, and the order of the additions is the same whether the lanes
// run as two SSE2 halves or as one AVX2 register, so every machine gets the
// same sums.
using Lane4 = double __attribute__((vector_size(32)));
using Mask4 = long long __attribute__((vector_size(32)));

inline __attribute__((always_inline)) void Load4(const double* p, Lane4& v) { std::memcpy(&v, p, sizeof v); }

inline __attribute__((always_inline)) void Broadcast4(double s, Lane4& v) {
    for (int i = 0; i < 4; ++i) v[i] = s;
}

// Adds the points from..to-1 to the sums of a fit. Sums are centred on the
// fit's X, so that X far from zero loses no digits.
template <bool kRobust>
inline __attribute__((always_inline)) void AccumulateBody(const Points& p, const Anchor& a, std::int64_t from,
                                                          std::int64_t to, const double* robust, Sums& s) {
    const double* x = p.x;
    const double* y = p.y;
    const double xs = x[a.i], h1 = a.h1, scale = a.scale;
    std::int64_t j = from;
    Lane4 sw = {}, swd = {}, swdd = {}, swy = {}, swdy = {};
    Lane4 vxs, vh1, vscale, one;
    Broadcast4(xs, vxs);
    Broadcast4(h1, vh1);
    Broadcast4(scale, vscale);
    Broadcast4(1.0, one);
    Mask4 magnitude;
    for (int i = 0; i < 4; ++i) magnitude[i] = 0x7fffffffffffffffLL;
    for (; j + 4 <= to; j += 4) {
        Lane4 xv, yv;
        Load4(x + j, xv);
        Load4(y + j, yv);
        const Lane4 d = xv - vxs;
        const Lane4 r = reinterpret_cast<Lane4>(reinterpret_cast<Mask4>(d) & magnitude);
        const Lane4 u = r * vscale;
        // (1 - (r/h)^3)^3, exactly 1 within h1.
        const Lane4 u3 = reinterpret_cast<Lane4>(reinterpret_cast<Mask4>(u * u * u) & ~(r <= vh1));
        const Lane4 t = one - u3;
        Lane4 w = t * t * t;
        if constexpr (kRobust) {
            Lane4 rv;
            Load4(robust + j, rv);
            w *= rv;
        }
        const Lane4 wd = w * d;
        sw += w;
        swd += wd;
        swdd += wd * d;
        swy += w * yv;
        swdy += wd * yv;
    }
    auto total = [](const Lane4& v) { return (v[0] + v[1]) + (v[2] + v[3]); };
    double tw = total(sw), twd = total(swd), twdd = total(swdd), twy = total(swy), twdy = total(swdy);
    for (; j < to; ++j) {
        const double d = x[j] - xs;
        const double r = std::fabs(d);
        double w = r <= h1 ? 1.0 : Cube(1.0 - Cube(r * scale));
        if constexpr (kRobust) w *= robust[j];
        tw += w;
        twd += w * d;
        twdd += w * d * d;
        twy += w * y[j];
        twdy += w * d * y[j];
    }
    s.w += tw;
    s.wd += twd;
    s.wdd += twdd;
    s.wy += twy;
    s.wdy += twdy;
}

// The same code for processors with AVX2 (no FMA: products are rounded as
// on every other machine).
#if defined(__x86_64__) && !defined(__AVX2__)
#define VORLANT_LOWESS_AVX2 1
__attribute__((target("avx2"))) void AccumulateAvx2(const Points& p, const Anchor& a, std::int64_t from,
                                                    std::int64_t to, const double* robust, Sums& s) {
    if (robust)
        AccumulateBody<true>(p, a, from, to, robust, s);
    else
        AccumulateBody<false>(p, a, from, to, robust, s);
}
#endif

void AccumulatePlain(const Points& p, const Anchor& a, std::int64_t from, std::int64_t to, const double* robust,
                     Sums& s) {
    if (robust)
        AccumulateBody<true>(p, a, from, to, robust, s);
    else
        AccumulateBody<false>(p, a, from, to, robust, s);
}

using AccumulateFn = void (*)(const Points&, const Anchor&, std::int64_t, std::int64_t, const double*, Sums&);

AccumulateFn PickAccumulate() {
#ifdef VORLANT_LOWESS_AVX2
    if (__builtin_cpu_supports("avx2")) return AccumulateAvx2;
#endif
    return AccumulatePlain;
}

// The weighted straight line at the fit's X; its weighted mean when the
// local spread of X is below a thousandth of the whole range; the point's
// own Y when every weight is zero.
double Fitted(const Points& p, const Anchor& a, const Sums& s) {
    if (!(s.w > 0)) return p.y[a.i];
    const double meanD = s.wd / s.w, meanY = s.wy / s.w;
    if (a.h > 0) {
        const double spread = s.wdd / s.w - meanD * meanD;
        if (spread > 0 && std::sqrt(spread) > 0.001 * p.range) {
            const double slope = (s.wdy / s.w - meanD * meanY) / spread;
            return meanY - slope * meanD;
        }
    }
    return meanY;
}

// One smoothing pass. The neighbourhoods overlap heavily (each holds f n
// points), so the points are visited in blocks that stay in the cache, each
// block adding to every fit whose neighbourhood it meets. The first and the
// second half of the blocks are summed apart (side by side when a thread can
// be had) and then added, the same sums either way.
void SmoothPass(const Points& p, const std::vector<Anchor>& plan, const double* robust, std::vector<double>& ys) {
    constexpr std::int64_t kBlock = 2048;
    static const AccumulateFn accumulate = PickAccumulate();
    auto add = [&](std::int64_t begin, std::int64_t end, std::vector<Sums>& sums) {
        sums.assign(plan.size(), Sums{});
        for (std::int64_t b = begin; b < end; b += kBlock) {
            const std::int64_t e = std::min(end, b + kBlock);
            for (std::size_t k = 0; k < plan.size(); ++k) {
                const Anchor& a = plan[k];
                const std::int64_t from = std::max(a.from, b), to = std::min(a.to, e);
                if (from >= to) continue;
                accumulate(p, a, from, to, robust, sums[k]);
            }
        }
    };
    const std::int64_t middle = (p.n + kBlock - 1) / kBlock / 2 * kBlock;
    std::vector<Sums> sums, second;
    if (middle >= 8 * kBlock) {
        RunBoth([&] { add(middle, p.n, second); }, [&] { add(0, middle, sums); });
    } else {
        add(0, middle, sums);
        add(middle, p.n, second);
    }
    for (std::size_t k = 0; k < plan.size(); ++k) {
        sums[k].w += second[k].w;
        sums[k].wd += second[k].wd;
        sums[k].wdd += second[k].wdd;
        sums[k].wy += second[k].wy;
        sums[k].wdy += second[k].wdy;
    }
    const double* x = p.x;
    for (std::size_t k = 0; k < plan.size(); ++k) {
        const Anchor& a = plan[k];
        const double v = Fitted(p, a, sums[k]);
        for (std::int64_t j = a.i; j <= a.ties; ++j) ys[j] = v;
        if (k == 0) continue;
        const std::int64_t last = plan[k - 1].ties;
        const double span = x[a.i] - x[last];
        for (std::int64_t j = last + 1; j < a.i; ++j) {
            const double t = (x[j] - x[last]) / span;
            ys[j] = t * v + (1.0 - t) * ys[last];
        }
    }
}

}  // namespace

std::int64_t LowessNeighbours(std::int64_t n, double f) {
    // The small allowance keeps f n that should be whole (0.29 x 100) from
    // falling one short through the binary representation of f.
    const double q = std::floor(f * static_cast<double>(n) + 1e-7);
    const std::int64_t count = q >= static_cast<double>(n) ? n : static_cast<std::int64_t>(q);
    return std::min(n, std::max<std::int64_t>(2, count));
}

double LowessDefaultDelta(std::span<const double> sortedX) {
    if (sortedX.empty()) return 0.0;
    return 0.01 * (sortedX.back() - sortedX.front());
}

std::vector<double> Lowess(std::span<const double> x, std::span<const double> y, double f, int iterations,
                           double delta) {
    if (x.size() != y.size()) throw std::invalid_argument("lowess: X and Y differ in length");
    if (!(f > 0.0 && f <= 1.0)) throw std::invalid_argument("lowess: the span must lie in (0, 1]");
    if (iterations < 0) throw std::invalid_argument("lowess: negative number of iterations");
    if (!(delta >= 0.0) || !std::isfinite(delta)) throw std::invalid_argument("lowess: delta must be finite and >= 0");
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) throw std::invalid_argument("lowess: value not finite");
        if (i && x[i] < x[i - 1]) throw std::invalid_argument("lowess: X not in ascending order");
    }
    const auto n = static_cast<std::int64_t>(x.size());
    std::vector<double> ys(x.size());
    if (n == 0) return ys;
    if (n == 1) {
        ys[0] = y[0];
        return ys;
    }
    const Points p{x.data(), y.data(), n, x.back() - x.front()};
    const std::vector<Anchor> plan = PlanFits(p, LowessNeighbours(n, f), delta);
    std::vector<double> robust, scratch;
    for (int pass = 0;; ++pass) {
        SmoothPass(p, plan, pass ? robust.data() : nullptr, ys);
        if (pass == iterations) break;
        // Bisquare weights on the residuals scaled by six times their median
        // absolute value.
        robust.resize(x.size());
        double sum = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            robust[i] = std::fabs(y[i] - ys[i]);
            sum += robust[i];
        }
        scratch = robust;
        const std::size_t m = x.size() / 2;
        std::nth_element(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(m), scratch.end());
        double median = scratch[m];
        if (x.size() % 2 == 0) {
            median = 0.5 * (median + *std::max_element(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(m)));
        }
        const double scale = 6.0 * median;
        // More than half the points fitted (all but) exactly: the weights
        // would have no scale, and the fit cannot get more robust.
        if (scale <= 1e-7 * (sum / static_cast<double>(n))) break;
        const double c9 = 0.999 * scale, c1 = 0.001 * scale;
        for (double& r : robust) r = r <= c1 ? 1.0 : r <= c9 ? Square(1.0 - Square(r / scale)) : 0.0;
    }
    return ys;
}

}  // namespace vorlant
