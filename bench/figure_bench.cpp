// Figures of the data view at 10^6 points written as PNG, SVG and PDF at the
// default size (6.4 x 4.8 in at 100 dpi), and the LOWESS smooth of a residual
// view of 10^6 points with the usual delta.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <random>

#include "chart_bench.h"
#include "model/chart_smooth.h"
#include "model/chart_views.h"
#include "platform/chart_widget.h"
#include "platform/figure.h"

namespace vorlant {
namespace {

void BM_WriteDataViewFigure(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto format = static_cast<FigureFormat>(state.range(1));
    ChartWidget w;
    w.setData(n, 4, DataView(n, 11));
    w.setSeriesLine(1, false);
    w.setSeriesLine(2, true);
    w.setSeriesMarker(2, false);
    w.setPlotRect(QRectF(200, 200, 6600, 6600));
    const char* ending[] = {".svg", ".png", ".pdf"};
    const QString path = QDir::temp().filePath(QStringLiteral("vorlant_figure_bench") + ending[state.range(1)]);
    for (auto _ : state) {
        const FigureWrite w2 = WriteFigure(w, format, path, FigureInches{}, 100, "Data");
        if (!w2.ok) state.SkipWithError(w2.error.toStdString().c_str());
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    QFile::remove(path);
}

BENCHMARK(BM_WriteDataViewFigure)
    ->ArgsProduct({{1000000}, {static_cast<int>(FigureFormat::Png), static_cast<int>(FigureFormat::Svg),
                                static_cast<int>(FigureFormat::Pdf)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Residuals against X: rows in X order, a curve and noise.
void BM_SmoothResidualView(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<float> data = DataView(static_cast<int>(n), 7);
    GraphFormState g;
    g.PlotView = kViewResidualsVsX;
    g.ChartColumns = 2;
    g.ChartData.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        g.ChartData[2 * i] = data[4 * i];
        g.ChartData[2 * i + 1] = data[4 * i + 1] - data[4 * i + 3] + 20.0f * std::sin(data[4 * i] / 100.0f);
    }
    for (auto _ : state) benchmark::DoNotOptimize(SmoothView(g));
}

BENCHMARK(BM_SmoothResidualView)->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// What the graph window does when "Smooth" is ticked on the residuals
// against X: the smooth, its series added to the view, the chart repainted
// at a window's size.
void BM_SmoothAndDrawResidualView(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<float> data = DataView(static_cast<int>(n), 7);
    GraphFormState view;
    view.PlotView = kViewResidualsVsX;
    view.ChartColumns = 2;
    view.ChartData.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        view.ChartData[2 * i] = data[4 * i];
        view.ChartData[2 * i + 1] = data[4 * i + 1] - data[4 * i + 3] + 20.0f * std::sin(data[4 * i] / 100.0f);
    }
    ChartWidget w;
    w.setAutoLayout(false);
    w.setPlotRect(QRectF(200, 200, 6600, 6600));
    QImage image(960, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        GraphFormState g = view;
        AppendSmoothSeries(g, SmoothView(g));
        w.setData(static_cast<int>(n), g.ChartColumns, g.ChartData);
        w.setSeriesLine(2, true);
        w.setSeriesMarker(2, false);
        QPainter p(&image);
        w.paintChart(p, image.rect());
        benchmark::DoNotOptimize(image.bits());
    }
}

BENCHMARK(BM_SmoothAndDrawResidualView)->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace vorlant

int main(int argc, char** argv) { return vorlant::RunChartBenchmarks(argc, argv); }
