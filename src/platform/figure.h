// Figure files of a chart: PNG, SVG or PDF at a size in inches and a
// resolution, painted by the chart's own code. Fonts, lines and markers
// scale with the resolution; SVG and PDF get vector markers and real text.
#pragma once

#include <QSize>
#include <QString>

#include "model/figure_plan.h"

class QPainter;

namespace vorlant {

class ChartWidget;

// Inches x dpi, rounded to whole pixels (at least one).
QSize FigurePixels(const FigureInches& inches, int dpi);

// Paints the whole chart onto `pixels` of the painter's device at `dpi`.
void PaintFigure(const ChartWidget& chart, QPainter& painter, QSize pixels, int dpi);

struct FigureWrite {
    bool ok = false;
    QString error;  // why not, when not
};

// Writes the file through a temporary beside `path`, renamed over it only
// when whole: a failure leaves no file and an older one as it was.
FigureWrite WriteFigure(const ChartWidget& chart, FigureFormat format, const QString& path,
                        const FigureInches& inches, int dpi, const QString& title);

// Sets the chart up as the graph window shows the plan's view.
void ApplyFigurePlan(ChartWidget& chart, const FigurePlan& plan);

}  // namespace vorlant
