// How long a click on the chart takes to find its point at 10^6 points: the
// first click after the data or the size changed (it sorts the drawn points
// into a grid) and every click after it (a look at the cells around it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "chart_bench.h"
#include "platform/chart_widget.h"

namespace vorlant {
namespace {

struct Chart {
    ChartWidget w;
    std::vector<QPoint> clicks;
    explicit Chart(int n) {
        w.resize(900, 700);
        w.setData(n, 4, DataView(n, 7));
        w.setSeriesLine(2, true);
        w.setSeriesMarker(2, false);
        // Clicks on drawn points spread over the data.
        for (int r = 1; r <= n; r += std::max(1, n / 97))
            if (const auto p = w.pointPosition(1, r)) clicks.push_back(p->toPoint());
    }
};

void BM_FirstClick(benchmark::State& state) {
    Chart c(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.w.redraw();  // forgets the grid, as new data or a new size does
        state.ResumeTiming();
        benchmark::DoNotOptimize(c.w.pointAt(c.clicks[i++ % c.clicks.size()]));
    }
}

void BM_Click(benchmark::State& state) {
    Chart c(static_cast<int>(state.range(0)));
    c.w.pointAt(c.clicks.front());
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(c.w.pointAt(c.clicks[i++ % c.clicks.size()]));
}

BENCHMARK(BM_FirstClick)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Click)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorlant

int main(int argc, char** argv) { return vorlant::RunChartBenchmarks(argc, argv); }
