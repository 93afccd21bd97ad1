// The Turnbull intercept alone, by the EM-ICM hybrid and by the EM, on the
// residuals of lognormal data with nondetects at several limits: iterations,
// seconds and the two medians.
// Usage: vorlant_turnbull_stage [N] [nondetect share] [limits] [seed] [em: 0 or 1]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "numeric/censored/turnbull.h"

using namespace vorlant;

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const double share = argc > 2 ? std::atof(argv[2]) : 0.3;
    const int limits = argc > 3 ? std::atoi(argv[3]) : 2;
    const unsigned seed = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1;
    const bool em = argc > 5 && std::atoi(argv[5]) != 0;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> ux(0.0, 1000.0);
    std::normal_distribution<double> z(0.0, 1.0);
    // Y lognormal with a trend in X; the limits are quantiles of Y spread
    // around the share asked for, each used on its own stretch of X.
    std::vector<double> x(n);
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = ux(rng);
        y[i] = std::exp(1.0 + 0.001 * x[i] + 0.8 * z(rng));
    }
    std::vector<double> sorted = y;
    std::vector<double> limit(limits);
    for (int l = 0; l < limits; ++l) {
        const double q = std::clamp(share * (0.6 + 0.8 * (l + 0.5) / limits), 0.01, 0.95);
        const auto at = static_cast<std::size_t>(q * static_cast<double>(n));
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(at), sorted.end());
        limit[static_cast<std::size_t>(l)] = sorted[at];
    }
    const double slope = 0.001 * std::exp(1.0);
    std::vector<double> lo(n);
    std::vector<double> hi(n);
    std::size_t censored = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double lim = limit[std::min<int>(limits - 1, static_cast<int>(x[i] / 1000.0 * limits))];
        const bool nd = y[i] < lim;
        censored += nd;
        const double v = nd ? lim : y[i];
        hi[i] = v - slope * x[i];
        lo[i] = nd ? -slope * x[i] : hi[i];
    }
    const auto t0 = std::chrono::steady_clock::now();
    const TurnbullMedianResult r = em ? TurnbullMedianEm(lo, hi) : TurnbullMedian(lo, hi);
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("N %zu nondetects %.1f %% limits %d: %s %lld iterations, %lld intervals, median %.17g, %.3f s\n", n,
                100.0 * static_cast<double>(censored) / static_cast<double>(n), limits, em ? "EM" : "hybrid",
                static_cast<long long>(r.iterations), static_cast<long long>(r.intervals), r.median,
                std::chrono::duration<double>(t1 - t0).count());
    return r.ok ? 0 : 1;
}
