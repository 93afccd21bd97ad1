// How long one repaint of the data view takes: markers of every point and
// the fitted line through all of them, at 10^5 and 10^6 points.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <random>
#include <vector>

#include "platform/chart_widget.h"

namespace vorlant {
namespace {

std::vector<float> DataView(int n) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    std::normal_distribution<double> noise(0.0, 40.0);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x) v = u(rng);
    std::sort(x.begin(), x.end());
    std::vector<float> table;
    table.reserve(static_cast<std::size_t>(n) * 4);
    for (double v : x) {
        const double line = 0.3 * v + 5;
        table.insert(table.end(), {static_cast<float>(v), static_cast<float>(line + noise(rng)),
                                   static_cast<float>(v), static_cast<float>(line)});
    }
    return table;
}

void BM_RepaintDataView(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ChartWidget w;
    w.setData(n, 4, DataView(n));
    w.setSeriesLine(1, false);
    w.setSeriesLine(2, true);
    w.setSeriesMarker(2, false);
    w.setAutoLayout(false);
    w.setPlotRect(QRectF(200, 200, 6600, 6600));
    QImage image(960, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        w.paintChart(p, image.rect());
        benchmark::DoNotOptimize(image.bits());
    }
}

BENCHMARK(BM_RepaintDataView)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
