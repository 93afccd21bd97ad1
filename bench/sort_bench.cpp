// QuickSortByX on orders that drive a plain middle-pivot quicksort quadratic
// (a hydrograph listed by date rises, then falls) against shuffled rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "numeric/order_stats.h"

namespace {

using vorlant::PointTable;

// The values travel as integer benchmark arguments, so a report shows order:1 for OrganPipe;
// reordering the list changes what those numbers mean.
enum Order { Shuffled, OrganPipe, Sawtooth, Descending, AllEqual };

// Builds n rows whose Y is the row's starting position. With n = 6, OrganPipe gives X = 0, 1, 2,
// 2, 1, 0 and Descending gives 6 down to 1, while Sawtooth climbs from 0 to 999 and starts again.
PointTable Rows(Order order, std::int64_t n) {
    PointTable t;
    t.X.resize(static_cast<std::size_t>(n));
    t.Y.resize(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        float x = 0.0f;
        switch (order) {
            case Shuffled:
            case Descending: x = static_cast<float>(n - i); break;
            case OrganPipe: x = static_cast<float>(std::min(i, n - 1 - i)); break;
            case Sawtooth: x = static_cast<float>(i % 1000); break;
            case AllEqual: x = 1.0f; break;
        }
        t.X[static_cast<std::size_t>(i)] = x;
        t.Y[static_cast<std::size_t>(i)] = static_cast<float>(i);
    }
    // Shuffled begins as the descending values and is mixed here with a fixed seed, so each run
    // sorts the same order.
    if (order == Shuffled) std::shuffle(t.X.begin(), t.X.end(), std::mt19937(5));
    return t;
}

void BM_QuickSortByX(benchmark::State& state) {
    const auto order = static_cast<Order>(state.range(0));
    const std::int64_t n = state.range(1);
    const PointTable rows = Rows(order, n);
    std::vector<std::string> none;
    for (auto _ : state) {
        state.PauseTiming();
        // The sort works in place, so without a fresh copy later iterations would time rows that
        // are already sorted.
        PointTable t = rows;
        state.ResumeTiming();
        // The bounds passed are 1 and n, although the vectors themselves are indexed from 0.
        vorlant::QuickSortByX(t, none, 1, n);
        benchmark::DoNotOptimize(t.X.data());
    }
}

}  // namespace

BENCHMARK(BM_QuickSortByX)
    ->ArgNames({"order", "n"})
    ->ArgsProduct({{Shuffled, OrganPipe, Sawtooth, Descending, AllEqual}, {100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
