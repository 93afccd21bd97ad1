// The XY chart of the main window: data points as circle markers, the fitted
// line as a joined series, a legend and two captions to the right. Painted by
// hand because a chart framework with one scene item per marker cannot show
// a million points quickly.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/chart_axis.h"

class QImage;
class QPainter;

namespace vorlant {

class ChartWidget : public QWidget {
    Q_OBJECT

public:
    enum class ChartType { XY };
    enum class LabelOrientation { Horizontal, Vertical /*letters stacked*/, Upward };

    // Layout units span 0..kLayoutExtent on the shorter side of the widget.
    static constexpr double kLayoutExtent = 8000.0;
    static constexpr float kDefaultMarkerSize = 70.0f;

    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    void setChartType(ChartType type);
    ChartType chartType() const { return type_; }

    // Row-major table of `rows` x `columns`; columns 2s-1 and 2s (1-based) are
    // X and Y of series s, one point per row. NaN values are not plotted.
    void setData(int rows, int columns, std::vector<float> rowMajorTable);
    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }
    int seriesCount() const { return columns_ / 2; }

    void setLegendVisible(bool visible);
    void setCaptions(const QString& top, const QString& bottom);
    void setAxisTitles(const QString& horizontal, const QString& vertical);

    // Series numbers are 1-based. Settings may come before the data.
    void setSeriesLegend(int series, const QString& text);
    void setSeriesLine(int series, bool joined);
    void setSeriesMarker(int series, bool visible, float size = kDefaultMarkerSize);
    void setSeriesColor(int series, const QColor& color);
    // Open (unfilled) markers, and a thin line from each point down to 0, or
    // to the bottom of the axis where it lies above 0: values known only to
    // lie below the point.
    void setSeriesMarkerOpen(int series, bool open);
    void setSeriesDropLines(int series, bool drop);

    // Manual layout: the plot area (axes, tick labels and titles included) is
    // the given rectangle in layout units, kept square; the legend and the
    // captions use the space to its right.
    void setPlotRect(const QRectF& layoutUnits);
    void setAutoLayout(bool automatic);

    void setXAxisAutomatic();
    void setXAxisRange(double min, double max);  // points outside are not drawn
    void setXTickLabelOrientation(LabelOrientation orientation);
    bool xAxisAutomatic() const { return xAuto_; }
    LabelOrientation xTickLabelOrientation() const { return xLabels_; }
    float seriesMarkerSize(int series) const;

    void redraw();

    // Paints the whole chart into `target` of any paint device (widget,
    // image, printer); on-screen painting and hit-testing use the same layout.
    void paintChart(QPainter& painter, const QRect& target) const;
    // The same at `scale` device pixels per screen pixel: fonts, lines and
    // markers grow with it (a figure at 300 dpi paints at 300 / 96).
    void paintChart(QPainter& painter, const QRect& target, double scale) const;
    QImage toImage(const QSize& size) const;

    // Where the point is drawn on the widget, or nothing when it is not drawn
    // (outside the axis range, NaN, no marker and no line).
    std::optional<QPointF> pointPosition(int series, int row) const;
    // The drawn point nearest to `pos` within a few pixels: {series, row}.
    std::optional<std::pair<int, int>> pointAt(const QPoint& pos) const;

    // The plot area (axes and titles included) and the inner data rectangle,
    // in widget coordinates.
    QRectF plotRect() const;
    QRectF dataRect() const;

    AxisScale xScale() const;
    AxisScale yScale() const;
    // Marker radius in screen pixels for a marker size.
    static double markerRadius(float size);

signals:
    void pointSelected(int series, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Series {
        QString legend;
        bool line = false;
        bool marker = true;
        float markerSize = kDefaultMarkerSize;
        QColor color;
        bool open = false;
        bool dropLines = false;
    };
    struct Layout;
    struct HitIndex;

    Series& series(int number);
    const Series* seriesOrNull(int number) const;
    QColor colorOf(int number) const;
    Layout layoutFor(const QRect& target, double scale) const;
    void changed();
    const HitIndex& hitIndex() const;
    bool mapPoint(const Layout& l, int series, int row, double& px, double& py) const;

    ChartType type_ = ChartType::XY;
    int rows_ = 0;
    int columns_ = 0;
    std::vector<float> table_;
    double dataXMin_ = 0, dataXMax_ = 0, dataYMin_ = 0, dataYMax_ = 0;
    bool haveData_ = false;

    std::vector<Series> series_;
    bool legendVisible_ = true;
    QString topCaption_, bottomCaption_;
    QString xTitle_, yTitle_;
    bool autoLayout_ = true;
    QRectF plotUnits_{200, 200, 6600, 6600};
    bool xAuto_ = true;
    double xMin_ = 0, xMax_ = 1;
    LabelOrientation xLabels_ = LabelOrientation::Horizontal;

    mutable std::unique_ptr<HitIndex> hits_;
    bool indexQueued_ = false;
};

}  // namespace vorlant
