// How long a click on the chart takes to find its point at 10^6 points: the
// first click after the data or the size changed (it sorts the drawn points
// into a grid) and every click after it (a look at the cells around it).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <random>
#include <vector>

#include "platform/chart_widget.h"

namespace vorlant {
namespace {

// The data view: points scattered about a line, and the line itself.
std::vector<float> DataView(int n) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    std::normal_distribution<double> noise(0.0, 40.0);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x) v = u(rng);
    std::sort(x.begin(), x.end());
    std::vector<float> table;
    table.reserve(static_cast<std::size_t>(n) * 4);
    for (double v : x) {
        const double line = 0.3 * v + 5;
        table.insert(table.end(), {static_cast<float>(v), static_cast<float>(line + noise(rng)), static_cast<float>(v),
                                   static_cast<float>(line)});
    }
    return table;
}

struct Chart {
    ChartWidget w;
    std::vector<QPoint> clicks;
    explicit Chart(int n) {
        w.resize(900, 700);
        w.setData(n, 4, DataView(n));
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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
