// Kendall's tau-b with its p-value, on the data of the slope benchmarks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numeric/kendall_tau.h"

namespace vorlant {
namespace {

struct Data {
    std::vector<float> x;
    std::vector<float> y;
};

// As the slope benchmarks: continuous X uniform with Y a line plus noise;
// tied: integer X on 1000 values and Y rounded to 0.1.
Data Make(std::int64_t n, bool tied) {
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
            y = std::round((0.02 * x + 5.0 * noise(rng)) * 10.0) / 10.0;
        } else {
            x = 1000.0 * u(rng);
            y = 0.3 * x + 40.0 * noise(rng);
        }
        d.x[i] = static_cast<float>(x);
        d.y[i] = static_cast<float>(y);
    }
    return d;
}

void BM_KendallTau(benchmark::State& state) {
    const Data d = Make(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        KendallTauResult r = KendallTau(d.x, d.y);
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(state.range(1) != 0 ? "tied" : "continuous");
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond);
    for (int tied : {0, 1})
        for (int n : {100000, 1000000, 10000000}) b->Args({n, tied});
}

BENCHMARK(BM_KendallTau)->Name("KendallTau")->Apply(Sizes)->UseRealTime();

}  // namespace
}  // namespace vorlant
