// Time of each stage of the censored-data (ATS) line at N points with about
// 30 % nondetects at two limits and continuous X (the data of
// make_nondetects.py): the score set-up, the exact slope with its narrowing
// rounds, the Turnbull intercept and the censored tau.
// Usage: vorlant_ats_stages [N]
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "numeric/censored/ats_score.h"
#include "numeric/censored/ats_slope.h"
#include "numeric/censored/censored_tau.h"
#include "numeric/censored/turnbull.h"

using namespace vorlant;

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> ux(0.0, 1000.0);
    std::normal_distribution<double> noise(0.0, 40.0);
    std::vector<float> x(n);
    std::vector<float> y(n);
    std::vector<std::uint8_t> nd(n);
    std::size_t censored = 0;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<float>(ux(rng));
        const double v = 0.3 * x[i] + noise(rng) + 200.0;
        const double limit = x[i] < 500.0f ? 245.0 : 390.0;
        nd[i] = v < limit;
        y[i] = static_cast<float>(nd[i] ? limit : v);
        censored += nd[i];
    }
    const CensoredData data{x, y, nd};
    // CPU seconds of this process: on a shared machine the wall clock
    // mostly measures the wait for a core.
    struct Clock {
        static std::clock_t now() { return std::clock(); }
    };
    auto seconds = [](std::clock_t a, std::clock_t b) { return static_cast<double>(b - a) / CLOCKS_PER_SEC; };
    const auto t0 = Clock::now();
    const AtsScorer scorer(data);
    const auto t1 = Clock::now();
    const AtsSlopeResult slope = AtsSlope(scorer);
    const auto t2 = Clock::now();
    const TurnbullMedianResult med = ResidualTurnbullMedian(data, static_cast<float>(slope.slope));
    const auto t3 = Clock::now();
    const CensoredTauResult tau = CensoredKendallTau(scorer);
    const auto t4 = Clock::now();
    std::printf("N %zu, nondetects %zu (%.1f %%)\n", n, censored, 100.0 * static_cast<double>(censored) / static_cast<double>(n));
    std::printf("CPU seconds\nset-up    %8.3f s\n", seconds(t0, t1));
    std::printf("slope     %8.3f s  (%d narrowing rounds; slope %.9g)\n", seconds(t1, t2), slope.rounds, slope.slope);
    std::printf("turnbull  %8.3f s  (%lld iterations, %lld intervals; intercept %.9g)\n", seconds(t2, t3),
                static_cast<long long>(med.iterations), static_cast<long long>(med.intervals), med.median);
    std::printf("tau       %8.3f s  (tau %.6f)\n", seconds(t3, t4), tau.tau);
    std::printf("total     %8.3f s\n", seconds(t0, t4));
    return slope.ok && med.ok ? 0 : 1;
}
