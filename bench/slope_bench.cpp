// Kendall-Theil fits (median and both confidence limits): listing every
// pairwise slope against slope selection.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numeric/kendall_theil.h"
#include "numeric/order_stats.h"

namespace vorlant {
namespace {

struct Data {
    std::vector<float> x;
    std::vector<float> y;
};

// Continuous: X uniform, Y a line plus noise. Tied: integer X on 1000 values,
// Y rounded to 0.1, so equal X and equal slopes abound.
Data Make(std::int64_t n, bool tied) {
    // Doubling n and adding the flag gives each data set its own seed: n = 1000 uses 2000 for
    // continuous and 2001 for tied.
    std::mt19937_64 rng(static_cast<std::uint64_t>(n) * 2 + (tied ? 1 : 0));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    Data d;
    d.x.resize(static_cast<std::size_t>(n));
    d.y.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < d.x.size(); ++i) {
        double x = 0.0;
        double y = 0.0;
        if (tied) {
            x = std::floor(1000.0 * u(rng));
            // For x = 512 and a noise draw of 0.2, y is 10.24 + 1 = 11.24, which rounds to 11.2.
            y = std::round((0.02 * x + 5.0 * noise(rng)) * 10.0) / 10.0;
        } else {
            x = 1000.0 * u(rng);
            y = 0.3 * x + 40.0 * noise(rng);
        }
        // Narrowing to float can make distinct draws equal, so at 10^7 points even the continuous
        // set may hold a few equal X.
        d.x[i] = static_cast<float>(x);
        d.y[i] = static_cast<float>(y);
    }
    return d;
}

// The fit is a template argument, so one body times each method on the same data and ranks. A
// candidate must have exactly this signature, with the upper rank before the lower.
template <SlopeFit (*Fit)(std::span<const float>, std::span<const float>, std::int64_t, std::int64_t)>
void BM_Fit(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const Data d = Make(n, state.range(1) != 0);
    // The number of point pairs, including those with equal X. It needs 64 bits: 10^7 points give
    // about 5e13. The ranks are worked out here, ahead of the loop, and are not part of the time.
    const std::int64_t m = n * (n - 1) / 2;
    const ConfidenceRanks cr = SlopeConfidenceRanks(n, m);
    for (auto _ : state) {
        SlopeFit fit = Fit(d.x, d.y, cr.upperRank, cr.lowerRank);
        benchmark::DoNotOptimize(fit);
    }
    state.SetLabel(state.range(1) != 0 ? "tied" : "continuous");
}

// Big sizes run once: the literal 15,000 lists 1.1e8 slopes (about 0.9 GB).
void LiteralSmall(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond);
    for (int tied : {0, 1}) {
        b->Args({1000, tied});
        b->Args({5000, tied});
    }
}
// A fixed count of one stops the library from repeating the fit to fill its minimum time.
void LiteralBig(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1);
    for (int tied : {0, 1}) b->Args({15000, tied});
}
void SelectionSmall(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond);
    for (int tied : {0, 1}) {
        for (int n : {1000, 5000, 15000, 100000}) b->Args({n, tied});
    }
}
void SelectionBig(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1);
    for (int tied : {0, 1}) {
        b->Args({1000000, tied});
        b->Args({10000000, tied});
    }
}

// Forwards to the selection with just the four arguments that BM_Fit passes, because a function
// given as a template argument must match the parameter's type exactly.
SlopeFit Selection(std::span<const float> x, std::span<const float> y, std::int64_t upper, std::int64_t lower) {
    return FitKendallTheil(x, y, upper, lower);
}

// Small and big sizes are registered apart because their iteration settings differ, yet share a
// name so that they report as one series. Real time is used so that the figures are elapsed time,
// not the CPU time of the calling thread.
BENCHMARK(BM_Fit<FitKendallTheilLiteral>)->Name("Literal")->Apply(LiteralSmall)->UseRealTime();
BENCHMARK(BM_Fit<FitKendallTheilLiteral>)->Name("Literal")->Apply(LiteralBig)->UseRealTime();
BENCHMARK(BM_Fit<Selection>)->Name("Selection")->Apply(SelectionSmall)->UseRealTime();
BENCHMARK(BM_Fit<Selection>)->Name("Selection")->Apply(SelectionBig)->UseRealTime();

}  // namespace
}  // namespace vorlant

BENCHMARK_MAIN();
