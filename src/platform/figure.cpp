#include "platform/figure.h"

#include <QColor>

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "platform/chart_widget.h"

namespace vorlant {
namespace {

// The chart's sizes are screen pixels at 96 to the inch.
constexpr double kScreenDpi = 96.0;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QSize FigurePixels(const FigureInches& inches, int dpi) {
    return {std::max(1, static_cast<int>(std::lround(inches.width * dpi))),
            std::max(1, static_cast<int>(std::lround(inches.height * dpi)))};
}

void PaintFigure(const ChartWidget& chart, QPainter& painter, QSize pixels, int dpi) {
    chart.paintChart(painter, QRect(QPoint(0, 0), pixels), dpi / kScreenDpi);
}

FigureWrite WriteFigure(const ChartWidget& chart, FigureFormat format, const QString& path,
                        const FigureInches& inches, int dpi, const QString& title) {
    FigureWrite result;
    const QSize pixels = FigurePixels(inches, dpi);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    bool painted = true;
    switch (format) {
        case FigureFormat::Png: {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            if (image.isNull()) {
                result.error = QStringLiteral("not enough memory for a %1 x %2 image").arg(pixels.width()).arg(pixels.height());
                file.cancelWriting();
                return result;
            }
            image.fill(Qt::white);
            image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
            image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
            {
                QPainter p(&image);
                PaintFigure(chart, p, pixels, dpi);
            }
            painted = image.save(&file, "PNG");
            break;
        }
        case FigureFormat::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(pixels);
            svg.setViewBox(QRect(QPoint(0, 0), pixels));
            svg.setResolution(dpi);
            svg.setTitle(title);
            QPainter p;
            painted = p.begin(&svg);
            if (painted) {
                PaintFigure(chart, p, pixels, dpi);
                painted = p.end();
            }
            break;
        }
        case FigureFormat::Pdf: {
            QPdfWriter pdf(&file);
            pdf.setResolution(dpi);
            pdf.setPageSize(QPageSize(QSizeF(inches.width, inches.height), QPageSize::Inch));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setTitle(title);
            pdf.setCreator(QStringLiteral("Vorlant"));
            QPainter p;
            painted = p.begin(&pdf);
            if (painted) {
                PaintFigure(chart, p, pixels, dpi);
                painted = p.end();
            }
            break;
        }
    }
    if (!painted) {
        result.error = file.error() != QFileDevice::NoError ? file.errorString()
                                                            : QStringLiteral("the figure could not be drawn");
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

void ApplyFigurePlan(ChartWidget& chart, const FigurePlan& plan) {
    chart.setChartType(ChartWidget::ChartType::XY);
    chart.setPlotRect(QRectF(200, 200, 6600, 6600));
    for (std::size_t i = 0; i < plan.series.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const FigureSeries& s = plan.series[i];
        chart.setSeriesLine(number, s.line);
        chart.setSeriesMarker(number, s.marker, ChartWidget::kDefaultMarkerSize);
        chart.setSeriesLegend(number, Q(s.legend));
        chart.setSeriesMarkerOpen(number, s.open);
        chart.setSeriesDropLines(number, s.dropLines);
        if (s.rgb != 0) chart.setSeriesColor(number, QColor(QRgb(s.rgb)));
    }
    chart.setData(plan.rows, plan.columns, plan.table);
    chart.setLegendVisible(true);
    chart.setCaptions(Q(plan.caption), Q(plan.plotTitle));
    chart.setAxisTitles(Q(plan.xAxisTitle), Q(plan.yAxisTitle));
    chart.setXAxisAutomatic();
}

}  // namespace vorlant
