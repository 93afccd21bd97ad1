// How long one repaint of the data view takes: markers of every point and
// the fitted line through all of them, at 10^5 and 10^6 points.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "chart_bench.h"
#include "platform/chart_widget.h"

namespace vorlant {
namespace {

void BM_RepaintDataView(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ChartWidget w;
    w.setData(n, 4, DataView(n, 11));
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

int main(int argc, char** argv) { return vorlant::RunChartBenchmarks(argc, argv); }
