/*
 * Turns a row-major table of floats, read as x, y column pairs, into a painted chart and answers
 * which point lies under a mouse position. The setters store state and drop the click index.
 * Painting, the rectangle queries and hit testing all derive their geometry afresh from layoutFor,
 * so they agree as long as target and scale match. mapPoint then carries a table row into that
 * layout, refusing points that can't be shown. The click index is a cache of pixel positions: it
 * must be dropped whenever data, style, size or font changes, and it is rebuilt after a paint or
 * on the next lookup.
 */
#include "platform/chart_widget.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vorlant {
namespace {

const QColor kBackground(255, 255, 255);
const QColor kGrid(226, 229, 234);
const QColor kFrame(196, 200, 206);
const QColor kAxis(55, 60, 68);
const QColor kText(35, 38, 45);

// Data first (blue), the fitted line next (red), then further distinct hues.
const QColor kPalette[] = {
    QColor(31, 100, 180), QColor(214, 39, 40),  QColor(44, 160, 44),
    QColor(255, 127, 14), QColor(148, 103, 189), QColor(140, 86, 75),
};

// Lengths here are in screen pixels and are multiplied by the layout's k before use, so a printed
// page keeps the proportions of the screen.
constexpr double kTickLength = 5.0;
constexpr double kGap = 4.0;
constexpr int kIntervals = 6;
// Automatic ranges keep a tenth of a step between the outermost points and
// the frame, so no marker sits on it.
constexpr double kEdgePad = 0.1;

// The order matters: pairs go before the lone carriage return, or "a\r\nb" would end up with two
// breaks instead of one.
QString NormalisedBreaks(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Tick text with a typographic minus sign in front.
QString TickText(double value, double step) {
    QString t = QString::fromStdString(TickLabel(value, step));
    // Only the leading sign is swapped; a minus inside an exponent stays a plain hyphen. The
    // replacement is one character for one, so the text length that layoutFor counts is
    // unaffected.
    if (t.startsWith(QLatin1Char('-'))) t[0] = QChar(0x2212);
    return t;
}

// Puts a break between characters, so "0.5" becomes three lines. layoutFor reserves one line
// spacing per character of the longest label to match.
QString StackedLetters(const QString& s) {
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (i) out += QLatin1Char('\n');
        out += s[i];
    }
    return out;
}

// One marker, drawn once per series and copied for every point.
QImage MarkerImage(const QColor& color, double radius, double dpr, bool open) {
    // A radius of 2 gives a side of 7: the circle plus a margin for its outline and smoothing,
    // with pixel 3 in the middle.
    const int side = 2 * static_cast<int>(std::ceil(radius)) + 3;  // odd: centred on a pixel
    // The pixel size is rounded up, so a side of 7 at a ratio of 1.5 becomes 11 device pixels
    // rather than losing part of the edge. Setting the ratio below lets the painting go on in
    // logical units.
    QImage image(static_cast<int>(std::ceil(side * dpr)), static_cast<int>(std::ceil(side * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlpha(200);
    if (open) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color.darker(120), 1.5));
        // The pen is 1.5 wide and straddles the ellipse, so taking 0.75 off the radius keeps the
        // outer edge of an open marker at the radius asked for. The floor of 1 keeps a ring
        // visible for small markers.
        p.drawEllipse(QPointF(side / 2.0, side / 2.0), std::max(radius - 0.75, 1.0), std::max(radius - 0.75, 1.0));
        return image;
    }
    p.setBrush(fill);
    // Below a radius of 2.5 the outline is left out, as it would take up most of the marker.
    p.setPen(radius >= 2.5 ? QPen(color.darker(135), 1.0) : Qt::NoPen);
    p.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
    return image;
}

}  // namespace

// The geometry of one chart for one target rectangle and scale. It is a value computed by
// layoutFor and not kept between calls, so it can't go stale; its lengths already include k.
struct ChartWidget::Layout {
    double k = 1.0;  // device pixels per screen pixel
    QFont font;
    QFont titleFont;
    QRectF target;
    QRectF plot;  // axes, labels and titles included
    QRectF data;  // inside the axes
    QRectF side;  // legend and captions
    AxisScale xs;
    AxisScale ys;
    std::vector<double> xTicks, yTicks;
    QStringList xLabels, yLabels;
    double xLabelExtent = 0;  // below the tick marks
};

// Points are drawn centred on whole pixels, and of several points on one
// pixel the last drawn is on top; so the index keeps, per series and pixel of
// the data area, the last row drawn there. Building it is one store per point.
struct ChartWidget::HitIndex {
    // Covers the data area plus a pixel on each side, in widget coordinates. Cells are stored row
    // by row, at (y - top) * width + (x - left).
    QRect area;
    std::vector<std::vector<int>> top;  // per series (index 0 = series 1): row + 0, 0 = none
    std::vector<double> tolerance;      // per series
    std::vector<bool> marker;
};

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    // Qt doesn't clear the background for an opaque widget, so paintChart has to fill its whole
    // target before drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

// Defined here, where HitIndex is a complete type, because destroying the pointer that owns it
// needs the full definition.
ChartWidget::~ChartWidget() = default;

double ChartWidget::markerRadius(float size) {
    // Size is twenty times the radius in pixels: 80 gives 4, while 20 would give 1 and is raised
    // to 1.5 so that the marker can still be seen.
    return std::max(1.5, static_cast<double>(size) / 20.0);
}

void ChartWidget::setChartType(ChartType type) {
    type_ = type;
    changed();
}

void ChartWidget::setData(int rows, int columns, std::vector<float> rowMajorTable) {
    // The negative check must come first, since the casts would turn a negative count into a huge
    // one. It throws before any member is touched, so a refused table leaves the chart as it was.
    if (rows < 0 || columns < 0 ||
        rowMajorTable.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
        throw std::invalid_argument("chart table smaller than rows x columns");
    rows_ = rows;
    columns_ = columns;
    table_ = std::move(rowMajorTable);
    // Cuts off surplus values, so that the table holds exactly rows x columns.
    table_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));

    // The ranges start inverted, low at plus infinity and high at minus infinity, so the first
    // finite pair sets both ends. If no pair is finite they stay inverted, which is how haveData_
    // below becomes false.
    double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo, ylo = xlo, yhi = -xlo;
    // Columns go in x, y pairs; with an odd count the last column is left out, so 5 columns give 2
    // pairs.
    const int pairs = columns_ / 2;
    for (int r = 0; r < rows_; ++r) {
        const float* row = table_.data() + static_cast<std::size_t>(r) * columns_;
        for (int s = 0; s < pairs; ++s) {
            const double x = row[2 * s], y = row[2 * s + 1];
            // One bad half discards the pair: a finite x with a NaN y must not widen the x axis,
            // as mapPoint won't show that point either.
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            xlo = std::min(xlo, x);
            xhi = std::max(xhi, x);
            ylo = std::min(ylo, y);
            yhi = std::max(yhi, y);
        }
    }
    haveData_ = xlo <= xhi;
    // Without data the old limits stay in place, but the scales test haveData_ before reading
    // them.
    if (haveData_) {
        dataXMin_ = xlo;
        dataXMax_ = xhi;
        dataYMin_ = ylo;
        dataYMax_ = yhi;
    }
    changed();
}

void ChartWidget::setLegendVisible(bool visible) {
    legendVisible_ = visible;
    changed();
}

void ChartWidget::setCaptions(const QString& top, const QString& bottom) {
    topCaption_ = NormalisedBreaks(top);
    bottomCaption_ = NormalisedBreaks(bottom);
    changed();
}

void ChartWidget::setAxisTitles(const QString& horizontal, const QString& vertical) {
    xTitle_ = horizontal;
    yTitle_ = vertical;
    changed();
}

// Grows the list up to the number asked for, so styling series 3 first also creates 1 and 2 with
// default styles. Numbers start at 1, the list at 0. Don't hold the reference across a call with a
// higher number, as growing the list may move its entries.
ChartWidget::Series& ChartWidget::series(int number) {
    if (number < 1) throw std::out_of_range("chart series numbers start at 1");
    if (series_.size() < static_cast<std::size_t>(number)) series_.resize(number);
    return series_[number - 1];
}

// The reading side: it never creates an entry. Null means the series was not styled, and callers
// then apply the defaults themselves: marker on, line off, default size and a palette colour.
const ChartWidget::Series* ChartWidget::seriesOrNull(int number) const {
    if (number < 1 || static_cast<std::size_t>(number) > series_.size()) return nullptr;
    return &series_[number - 1];
}

void ChartWidget::setSeriesLegend(int number, const QString& text) {
    series(number).legend = text;
    changed();
}

void ChartWidget::setSeriesLine(int number, bool joined) {
    series(number).line = joined;
    changed();
}

void ChartWidget::setSeriesMarker(int number, bool visible, float size) {
    Series& s = series(number);
    s.marker = visible;
    s.markerSize = size;
    changed();
}

void ChartWidget::setSeriesMarkerOpen(int number, bool open) {
    series(number).open = open;
    changed();
}

void ChartWidget::setSeriesDropLines(int number, bool drop) {
    series(number).dropLines = drop;
    changed();
}

float ChartWidget::seriesMarkerSize(int number) const {
    const Series* s = seriesOrNull(number);
    return s ? s->markerSize : kDefaultMarkerSize;
}

void ChartWidget::setSeriesColor(int number, const QColor& color) {
    series(number).color = color;
    changed();
}

QColor ChartWidget::colorOf(int number) const {
    const Series* s = seriesOrNull(number);
    if (s && s->color.isValid()) return s->color;
    // The palette repeats after six entries, so series 7 gets the colour of series 1.
    return kPalette[(number - 1) % std::size(kPalette)];
}

void ChartWidget::setPlotRect(const QRectF& layoutUnits) {
    // Normalised so that a rectangle given with swapped corners has a positive width and height,
    // which layoutFor relies on. Setting a rectangle also turns the automatic layout off.
    plotUnits_ = layoutUnits.normalized();
    autoLayout_ = false;
    changed();
}

void ChartWidget::setAutoLayout(bool automatic) {
    autoLayout_ = automatic;
    changed();
}

void ChartWidget::setXAxisAutomatic() {
    xAuto_ = true;
    changed();
}

void ChartWidget::setXAxisRange(double min, double max) {
    xAuto_ = false;
    xMin_ = min;
    xMax_ = max;
    changed();
}

void ChartWidget::setXTickLabelOrientation(LabelOrientation orientation) {
    xLabels_ = orientation;
    changed();
}

void ChartWidget::redraw() {
    hits_.reset();
    update();
}

void ChartWidget::changed() {
    // The index holds pixel positions and visibility for the old state; keeping it would make
    // clicks report points where they used to be.
    hits_.reset();
    update();
}

AxisScale ChartWidget::xScale() const {
    if (!xAuto_) {
        // A fixed range seldom starts on a step: take finer steps until at
        // least four ticks fall inside it.
        AxisScale s = FixedScale(xMin_, xMax_, kIntervals);
        // Dividing by 2.5 and rounding up to a nice step moves one place down the series: 5
        // becomes 2, 2 becomes 1 (from 0.8) and 1 becomes 0.5 (from 0.4). The limit of three
        // rounds ends the loop even where the range never yields four ticks.
        for (int finer = 0; finer < 3 && s.Ticks().size() < 4; ++finer) s.step = NiceStep(s.step / 2.5, 1);
        return s;
    }
    return haveData_ ? NiceScale(dataXMin_, dataXMax_, kIntervals, kEdgePad) : NiceScale(0, 1, kIntervals);
}

AxisScale ChartWidget::yScale() const {
    return haveData_ ? NiceScale(dataYMin_, dataYMax_, kIntervals, kEdgePad) : NiceScale(0, 1, kIntervals);
}

// Works from the outside in: first the plot rectangle and the column beside it, then the scales
// and tick texts, and last the data area, which is what remains once the measured labels and
// titles are taken off. The scales don't depend on the pixel size, so there is no circle to
// resolve.
ChartWidget::Layout ChartWidget::layoutFor(const QRect& target, double k) const {
    Layout l;
    l.k = k;
    l.target = QRectF(target);
    l.font = font();
    // Pixel sizes must be at least 1 for Qt to accept them, hence the floor. At k = 6.25 the 12
    // pixel text becomes 75.
    l.font.setPixelSize(std::max(1, static_cast<int>(std::lround(12 * k))));
    l.titleFont = l.font;
    l.titleFont.setPixelSize(std::max(1, static_cast<int>(std::lround(13 * k))));
    l.titleFont.setBold(true);
    const QFontMetricsF fm(l.font);
    const QFontMetricsF tfm(l.titleFont);

    const double pad = 8 * k;
    if (autoLayout_) {
        // The square takes the full height less padding, or about two thirds of the width if that
        // is smaller. An 800 x 500 target at k = 1 gives min(484, 536) = 484, centred with 8
        // pixels above and below.
        const double side = std::max(10.0, std::min(l.target.height() - 2 * pad,
                                                     l.target.width() * 0.68 - pad));
        l.plot = QRectF(l.target.left() + pad, l.target.top() + (l.target.height() - side) / 2,
                        side, side);
    } else {
        // Layout units are scaled by the shorter side, so the plot rectangle keeps its shape when
        // the widget is stretched in one direction.
        const double unit = std::min(l.target.width(), l.target.height()) / kLayoutExtent;
        // The square gives way to the legend, so its texts stay readable on
        // a narrow chart; on a wide one the plot widens (up to half again its
        // height) instead of leaving the room empty.
        double legend = 0;
        if (legendVisible_) {
            for (int s = 1; s <= seriesCount(); ++s) {
                const Series* style = seriesOrNull(s);
                const QString t = style && !style->legend.isEmpty() ? style->legend : QStringLiteral("Series %1").arg(s);
                legend = std::max(legend, fm.horizontalAdvance(t));
            }
            // Text width plus 50 pixels at k = 1: inner margins, symbol, the gap before the text
            // and some slack. This is the same sum as the box width in paintChart, and the two
            // must change together or the names get elided.
            if (legend > 0) legend += (2 * 6 + 28 + 2 * kGap + 2) * k;
        }
        // The captions above and below the legend share its column: kept on
        // one line unless that would take more than a third of the chart.
        double caption = 0;
        for (const QString& c : {topCaption_, bottomCaption_})
            for (const QString& line : c.split(QLatin1Char('\n')))
                caption = std::max(caption, std::ceil(fm.horizontalAdvance(line)) + 2 * k);
        legend = std::max(legend, std::min(caption, l.target.width() / 3));
        // The width left for the plot after its own offset, the 16 pixel gutter, the right padding
        // and the legend column. It can be negative on a narrow chart; the floor of 10 below takes
        // care of that.
        const double room = l.target.width() - plotUnits_.left() * unit - 16 * k - pad - legend;
        const double side = std::max(10.0, std::min(std::min(plotUnits_.width(), plotUnits_.height()) * unit, room));
        // With a side of 400, a room of 450 gives a width of 450, and a room of 700 gives 600, the
        // limit of one and a half times the side.
        const double width = std::max(side, std::min(room, 1.5 * side));
        l.plot = QRectF(l.target.left() + plotUnits_.left() * unit,
                        l.target.top() + plotUnits_.top() * unit, width, side);
    }
    // The maximum keeps the column from getting a negative width when the plot reaches past the
    // right padding; it then has width zero and the legend is skipped.
    l.side = QRectF(QPointF(l.plot.right() + 16 * k, l.plot.top()),
                    QPointF(std::max(l.plot.right() + 16 * k, l.target.right() - pad), l.plot.bottom()));

    l.xs = xScale();
    l.ys = yScale();
    l.xTicks = l.xs.Ticks();
    l.yTicks = l.ys.Ticks();
    double xLabelWidth = 0, yLabelWidth = 0;
    int longest = 0;
    for (double v : l.xTicks) {
        const QString t = TickText(v, l.xs.step);
        xLabelWidth = std::max(xLabelWidth, fm.horizontalAdvance(t));
        longest = std::max(longest, static_cast<int>(t.size()));
        l.xLabels << t;
    }
    for (double v : l.yTicks) {
        const QString t = TickText(v, l.ys.step);
        yLabelWidth = std::max(yLabelWidth, fm.horizontalAdvance(t));
        l.yLabels << t;
    }
    // The height the labels take below the tick marks: one line, the widest text turned on its
    // side, or a stack as tall as the longest text has characters.
    switch (xLabels_) {
        case LabelOrientation::Horizontal: l.xLabelExtent = fm.height(); break;
        case LabelOrientation::Upward: l.xLabelExtent = xLabelWidth; break;
        case LabelOrientation::Vertical: l.xLabelExtent = fm.lineSpacing() * longest; break;
    }

    const double tick = kTickLength * k, gap = kGap * k;
    // From the frame outwards to the left: title, gap, labels, gap, tick. With a title 16 high and
    // labels 30 wide this is 16 + 4 + 30 + 4 + 5 = 59 pixels at k = 1.
    const double left = (yTitle_.isEmpty() ? 0 : tfm.height() + gap) + yLabelWidth + gap + tick;
    const double bottom =
        tick + gap + l.xLabelExtent + (xTitle_.isEmpty() ? 0 : gap + tfm.height()) + gap / 2;
    // Labels are centred on their ticks, so one at the end of an axis sticks out by half its size.
    // The top and right margins leave room for that half.
    const double top = fm.height() / 2 + 2 * k;
    const double right =
        (xLabels_ == LabelOrientation::Horizontal ? xLabelWidth / 2 : fm.height() / 2) + 2 * k;
    l.data = l.plot.adjusted(left, top, -right, -bottom);
    // A tiny target could leave nothing or a negative extent after the margins. The floor keeps
    // the mapping from collapsing or turning over, at the price of running past the plot
    // rectangle.
    if (l.data.width() < 10) l.data.setWidth(10);
    if (l.data.height() < 10) l.data.setHeight(10);
    return l;
}

// Shared by drawing and hit testing, so that a point can be clicked exactly when it is eligible to
// be drawn. On false, px and py are left untouched.
bool ChartWidget::mapPoint(const Layout& l, int s, int row, double& px, double& py) const {
    if (s < 1 || s > seriesCount() || row < 1 || row > rows_) return false;
    // Series and rows count from 1. With 4 columns, row 3 of series 2 starts at 2 * 4 + 2 = 10, so
    // x is table_[10] and y is table_[11].
    const float* r = table_.data() + static_cast<std::size_t>(row - 1) * columns_ + 2 * (s - 1);
    const double x = r[0], y = r[1];
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    // A fixed x range may exclude points; they are dropped here, whereas joining lines still run
    // to them and are clipped. The ends themselves count as inside.
    if (x < l.xs.min || x > l.xs.max || y < l.ys.min || y > l.ys.max) return false;
    // On an axis from 0 to 10 with the data area at 50 and 400 wide, x = 2.5 lands at 50 + 0.25 *
    // 400 = 150. The y line subtracts from the bottom because pixel rows grow downwards.
    px = l.data.left() + (x - l.xs.min) / (l.xs.max - l.xs.min) * l.data.width();
    py = l.data.bottom() - (y - l.ys.min) / (l.ys.max - l.ys.min) * l.data.height();
    return true;
}

void ChartWidget::paintChart(QPainter& p, const QRect& target) const {
    double k = 1.0;
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(p.device()))
        k = std::max(1.0, paged->logicalDpiY() / 96.0);
    paintChart(p, target, k);
}

// Draws from back to front: grid, axes, labels, series, captions, legend. It touches no members,
// so the same code serves the screen, images and pages; the painter's state is saved first and
// restored at the end.
void ChartWidget::paintChart(QPainter& p, const QRect& target, double k) const {
    const Layout l = layoutFor(target, k);
    const QFontMetricsF fm(l.font);
    const QFontMetricsF tfm(l.titleFont);
    const double tick = kTickLength * k, gap = kGap * k;

    p.save();
    p.setClipRect(target);
    p.fillRect(target, kBackground);

    // The same formulas as in mapPoint but without its range checks, because a line needs the
    // position of vertices outside the axes too. Keep the two in step, or lines and markers drift
    // apart.
    auto xPixel = [&](double v) {
        return l.data.left() + (v - l.xs.min) / (l.xs.max - l.xs.min) * l.data.width();
    };
    auto yPixel = [&](double v) {
        return l.data.bottom() - (v - l.ys.min) / (l.ys.max - l.ys.min) * l.data.height();
    };

    // Grid, frame and axes.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kGrid, k));
    for (double v : l.xTicks) p.drawLine(QPointF(xPixel(v), l.data.top()), QPointF(xPixel(v), l.data.bottom()));
    for (double v : l.yTicks) p.drawLine(QPointF(l.data.left(), yPixel(v)), QPointF(l.data.right(), yPixel(v)));
    p.setPen(QPen(kFrame, k));
    p.setBrush(Qt::NoBrush);
    p.drawLine(l.data.topLeft(), l.data.topRight());
    p.drawLine(l.data.topRight(), l.data.bottomRight());
    p.setPen(QPen(kAxis, 1.2 * k));
    p.drawLine(l.data.bottomLeft(), l.data.topLeft());
    p.drawLine(l.data.bottomLeft(), l.data.bottomRight());
    for (double v : l.xTicks)
        p.drawLine(QPointF(xPixel(v), l.data.bottom()), QPointF(xPixel(v), l.data.bottom() + tick));
    for (double v : l.yTicks)
        p.drawLine(QPointF(l.data.left() - tick, yPixel(v)), QPointF(l.data.left(), yPixel(v)));

    // Tick labels.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(l.font);
    p.setPen(kText);
    const double labelTop = l.data.bottom() + tick + gap;
    for (std::size_t i = 0; i < l.xTicks.size(); ++i) {
        const double x = xPixel(l.xTicks[i]);
        const QString& t = l.xLabels[static_cast<int>(i)];
        switch (xLabels_) {
            case LabelOrientation::Horizontal:
                p.drawText(QRectF(x - 200 * k, labelTop, 400 * k, fm.height()),
                           Qt::AlignHCenter | Qt::AlignTop, t);
                break;
            case LabelOrientation::Vertical:
                // The box is one line taller than the reserved extent, which leaves room for the
                // last character.
                p.drawText(QRectF(x - 50 * k, labelTop, 100 * k, l.xLabelExtent + fm.height()),
                           Qt::AlignHCenter | Qt::AlignTop, StackedLetters(t));
                break;
            case LabelOrientation::Upward:
                p.save();
                // The origin moves to the label's end at the axis before turning, so that after
                // the rotation the local x axis points up the page and the text box lies at
                // negative x, below the axis.
                p.translate(x, labelTop);
                p.rotate(-90);
                // Reads bottom to top, its end against the axis.
                p.drawText(QRectF(-l.xLabelExtent, -fm.height() / 2, l.xLabelExtent, fm.height()),
                           Qt::AlignRight | Qt::AlignVCenter, t);
                p.restore();
                break;
        }
    }
    for (std::size_t i = 0; i < l.yTicks.size(); ++i) {
        const double y = yPixel(l.yTicks[i]);
        p.drawText(QRectF(l.plot.left(), y - fm.height() / 2, l.data.left() - tick - gap - l.plot.left(),
                          fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, l.yLabels[static_cast<int>(i)]);
    }

    // Axis titles.
    p.setFont(l.titleFont);
    if (!xTitle_.isEmpty())
        p.drawText(QRectF(l.data.left(), l.plot.bottom() - tfm.height() - gap / 2, l.data.width(),
                          tfm.height()),
                   Qt::AlignCenter, tfm.elidedText(xTitle_, Qt::ElideRight, l.plot.width()));
    if (!yTitle_.isEmpty()) {
        p.save();
        p.translate(l.plot.left(), l.data.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-l.data.height() / 2, 0, l.data.height(), tfm.height()), Qt::AlignCenter,
                   tfm.elidedText(yTitle_, Qt::ElideRight, l.plot.height()));
        p.restore();
    }

    // Series: each joining line, then its markers, series 1 at the bottom.
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    const double dpr = p.device()->devicePixelRatioF();
    // The extra pixel catches points on the far edges: a data area from 50 to 450 has 449 as its
    // last pixel, but a point at the axis maximum falls on pixel 450.
    const QRect seenArea = l.data.toAlignedRect().adjusted(-1, -1, 1, 1);
    std::vector<unsigned char> seen;
    for (int s = 1; s <= seriesCount(); ++s) {
        const Series* style = seriesOrNull(s);
        const bool line = style ? style->line : false;
        const bool marker = style ? style->marker : true;
        const float size = style ? style->markerSize : kDefaultMarkerSize;
        const QColor color = colorOf(s);
        if (line && rows_ > 1) {
            p.save();
            // Vertices outside a fixed range are still passed on, so segments crossing the frame
            // get the right slope; the clip cuts them at the data area.
            p.setClipRect(l.data, Qt::IntersectClip);
            p.setPen(QPen(color, 2.0 * k, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Only the vertices that bend the line are stroked: a straight
            // line of a million points is one segment.
            PolylineThinner run;
            // Draws the run gathered so far and starts a fresh one. A single vertex between two
            // gaps makes no line. It must be called once more after the loop, or the last run
            // would be lost.
            auto flush = [&] {
                const auto kept = run.Finish();
                if (kept.size() > 1) {
                    QPolygonF poly;
                    poly.reserve(static_cast<qsizetype>(kept.size()));
                    for (const auto& [x, y] : kept) poly << QPointF(x, y);
                    p.drawPolyline(poly);
                }
                run = PolylineThinner();
            };
            for (int r = 0; r < rows_; ++r) {
                const float* v = table_.data() + static_cast<std::size_t>(r) * columns_ + 2 * (s - 1);
                // A non-finite value breaks the line here instead of joining its neighbours across
                // the gap.
                if (!std::isfinite(v[0]) || !std::isfinite(v[1])) {
                    flush();
                    continue;
                }
                run.Add(xPixel(v[0]), yPixel(v[1]));
            }
            flush();
            p.restore();
        }
        if (style && style->dropLines) {
            p.save();
            p.setClipRect(l.data, Qt::IntersectClip);
            p.setPen(QPen(color, 0.8 * k));
            // Lines drop to zero if the axis reaches below it, otherwise to the bottom: an axis
            // from -5 to 10 uses 0, one from 2 to 8 uses 2. Points at or below that level get no
            // line, which the comparison below ensures.
            const double floorY = yPixel(std::max(l.ys.min, 0.0));
            double px = 0, py = 0;
            for (int r = 1; r <= rows_; ++r)
                if (mapPoint(l, s, r, px, py) && floorY > py) p.drawLine(QPointF(px, py), QPointF(px, floorY));
            p.restore();
        }
        if (!marker) continue;
        const double radius = markerRadius(size) * k;
        const bool open = style && style->open;
        if (raster) {
            const QImage image = MarkerImage(color, radius, dpr, open);
            // Half the logical side, rounded down: a side of 7 gives 3, so the image drawn at ix -
            // 3 has its middle at ix + 0.5, the centre of the pixel. pointPosition reports the
            // same spot.
            const int half = static_cast<int>(image.width() / dpr) / 2;
            // A point on a pixel already covered by the same series would
            // paint the same image again; skip it.
            seen.assign(static_cast<std::size_t>(seenArea.width()) * seenArea.height(), 0);
            double px = 0, py = 0;
            for (int r = 1; r <= rows_; ++r) {
                if (!mapPoint(l, s, r, px, py)) continue;
                const int ix = static_cast<int>(std::floor(px)), iy = static_cast<int>(std::floor(py));
                const int cx = ix - seenArea.left(), cy = iy - seenArea.top();
                if (cx >= 0 && cy >= 0 && cx < seenArea.width() && cy < seenArea.height()) {
                    unsigned char& mark = seen[static_cast<std::size_t>(cy) * seenArea.width() + cx];
                    if (mark) continue;
                    mark = 1;
                }
                p.drawImage(QPoint(ix - half, iy - half), image);
            }
        } else {
            QColor fill = color;
            fill.setAlpha(200);
            if (open)
                p.setBrush(Qt::NoBrush);
            else
                p.setBrush(fill);
            // Set again for each series, since the drop lines and the joining line restore the
            // painter's earlier pen.
            p.setPen(QPen(color.darker(135), (open ? 1.2 : 0.6) * k));
            // One shape per occupied pixel of the device, the first point
            // that falls on it, as on the screen: a vector file of a million
            // points keeps what can be seen at its resolution.
            seen.assign(static_cast<std::size_t>(seenArea.width()) * seenArea.height(), 0);
            double px = 0, py = 0;
            for (int r = 1; r <= rows_; ++r) {
                if (!mapPoint(l, s, r, px, py)) continue;
                const int cx = static_cast<int>(std::floor(px)) - seenArea.left();
                const int cy = static_cast<int>(std::floor(py)) - seenArea.top();
                if (cx >= 0 && cy >= 0 && cx < seenArea.width() && cy < seenArea.height()) {
                    unsigned char& mark = seen[static_cast<std::size_t>(cy) * seenArea.width() + cx];
                    if (mark) continue;
                    mark = 1;
                }
                p.drawEllipse(QPointF(px, py), radius, radius);
            }
        }
    }

    // Captions at the top and bottom of the right-hand column, legend between.
    p.setFont(l.font);
    p.setPen(kText);
    const int wrap = Qt::TextWordWrap | Qt::AlignLeft;
    // The height the captions really take after wrapping, as reported by drawText, plus a gap. The
    // legend is placed between them, so captions must be drawn first.
    double topUsed = 0, bottomUsed = 0;
    if (!topCaption_.isEmpty()) {
        QRectF used;
        p.drawText(l.side, wrap | Qt::AlignTop, topCaption_, &used);
        topUsed = used.height() + gap;
    }
    if (!bottomCaption_.isEmpty()) {
        QRectF used;
        p.drawText(l.side, wrap | Qt::AlignBottom, bottomCaption_, &used);
        bottomUsed = used.height() + gap;
    }

    if (legendVisible_ && seriesCount() > 0 && l.side.width() > 20 * k) {
        const double symbol = 28 * k, inner = 6 * k;
        double textWidth = 0, rowHeight = fm.height() + 4 * k;
        QStringList texts;
        for (int s = 1; s <= seriesCount(); ++s) {
            const Series* style = seriesOrNull(s);
            QString t = style && !style->legend.isEmpty() ? style->legend
                                                          : QStringLiteral("Series %1").arg(s);
            texts << t;
            textWidth = std::max(textWidth, fm.horizontalAdvance(t));
            if (style && style->marker)
                rowHeight = std::max(rowHeight, 2 * markerRadius(style->markerSize) * k + 4 * k);
        }
        // A little slack: eliding measures the text by its own layout.
        const double width = std::min(l.side.width(), 2 * inner + symbol + gap * 2 + textWidth + 2 * k);
        const double height = 2 * inner + rowHeight * seriesCount();
        // Centred beside the plot, unless that would cover a caption.
        const double free0 = l.side.top() + topUsed, free1 = l.side.bottom() - bottomUsed;
        // The inner maximum keeps the upper limit from falling below the lower one, which
        // std::clamp requires. In a column from 0 to 400 with 40 used on top, a box 340 high would
        // be centred at 30 and is moved to 40. A box too tall for the room starts below the top
        // caption and runs over at the bottom.
        const double top = std::clamp(l.side.center().y() - height / 2, free0,
                                      std::max(free0, free1 - height));
        const QRectF box(l.side.left(), top, width, height);
        p.setPen(QPen(kFrame, k));
        p.setBrush(kBackground);
        p.drawRect(box);
        for (int s = 1; s <= seriesCount(); ++s) {
            const Series* style = seriesOrNull(s);
            const QColor color = colorOf(s);
            // The middle of row s, with half a row above it: s = 1 lies half a row below the inner
            // margin.
            const double cy = box.top() + inner + rowHeight * (s - 0.5);
            const double x0 = box.left() + inner;
            if (style && style->line) {
                p.setPen(QPen(color, 2.0 * k, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(x0, cy), QPointF(x0 + symbol, cy));
            }
            if (!style || style->marker) {
                // Capped at half the symbol width, so a very large marker can't run into the text
                // beside it.
                const double r = std::min(markerRadius(style ? style->markerSize : kDefaultMarkerSize) * k,
                                          symbol / 2);
                QColor fill = color;
                fill.setAlpha(200);
                if (style && style->open)
                    p.setBrush(Qt::NoBrush);
                else
                    p.setBrush(fill);
                p.setPen(QPen(color.darker(135), (style && style->open ? 1.5 : 1.0) * k));
                p.drawEllipse(QPointF(x0 + symbol / 2, cy), r, r);
            }
            p.setPen(kText);
            const double tx = x0 + symbol + gap * 2;
            p.drawText(QRectF(tx, cy - fm.height() / 2, box.right() - inner - tx, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(texts[s - 1], Qt::ElideRight, box.right() - inner - tx));
        }
    }
    p.restore();
}

// Renders at k = 1 for the size given, independent of the widget's own size, so the layout may
// differ from the one on screen.
QImage ChartWidget::toImage(const QSize& size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    QPainter p(&image);
    paintChart(p, QRect(QPoint(0, 0), size));
    return image;
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintChart(p, rect());
    // The click index of what is now on the screen, built once the paint is
    // through, so that even the first click answers at once.
    if (!hits_ && !indexQueued_) {
        indexQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            indexQueued_ = false;
            // Called for its effect of filling the cache. It returns at once if a click has
            // already built the index.
            hitIndex();
        });
    }
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
    hits_.reset();
    QWidget::resizeEvent(event);
}

void ChartWidget::changeEvent(QEvent* event) {
    // Label sizes follow the font, so a new font shifts the data area and with it the indexed
    // pixels.
    if (event->type() == QEvent::FontChange) hits_.reset();
    QWidget::changeEvent(event);
}

QRectF ChartWidget::plotRect() const { return layoutFor(rect(), 1.0).plot; }
QRectF ChartWidget::dataRect() const { return layoutFor(rect(), 1.0).data; }

// Gives nothing for a series with neither marker nor line, for a row out of range, and for points
// that mapPoint refuses. A series without a style counts as shown, since its marker is on by
// default.
std::optional<QPointF> ChartWidget::pointPosition(int s, int row) const {
    const Series* style = seriesOrNull(s);
    if (style && !style->marker && !style->line) return std::nullopt;
    const Layout l = layoutFor(rect(), 1.0);
    double px = 0, py = 0;
    if (!mapPoint(l, s, row, px, py)) return std::nullopt;
    // Markers are centred on the middle of the pixel holding the point.
    return QPointF(std::floor(px) + 0.5, std::floor(py) + 0.5);
}

// Builds the index on demand and keeps it until a change resets it; the reference is valid only
// until then. The cost is one int per pixel of the area for each visible series, so 500 x 400
// pixels take 200,000 entries.
const ChartWidget::HitIndex& ChartWidget::hitIndex() const {
    if (hits_) return *hits_;
    auto h = std::make_unique<HitIndex>();
    const Layout l = layoutFor(rect(), 1.0);
    const int count = seriesCount();
    h->tolerance.assign(count, 0.0);
    h->marker.assign(count, false);
    h->top.resize(count);
    h->area = l.data.toAlignedRect().adjusted(-1, -1, 1, 1);
    const std::size_t cells = static_cast<std::size_t>(h->area.width()) * h->area.height();
    for (int s = 1; s <= count; ++s) {
        const Series* style = seriesOrNull(s);
        const bool marker = style ? style->marker : true;
        const bool line = style ? style->line : false;
        h->marker[s - 1] = marker;
        // A marker can be hit up to 3 pixels beyond its edge: size 80 gives a radius of 4 and a
        // tolerance of 7. A bare line's vertices get 5. Zero marks a series that can't be clicked,
        // and its cell list stays empty.
        if (marker) h->tolerance[s - 1] = markerRadius(style ? style->markerSize : kDefaultMarkerSize) + 3;
        else if (line) h->tolerance[s - 1] = 5;
        if (h->tolerance[s - 1] <= 0) continue;
        std::vector<int>& top = h->top[s - 1];
        top.assign(cells, 0);
        double px = 0, py = 0;
        for (int r = 1; r <= rows_; ++r) {
            if (!mapPoint(l, s, r, px, py)) continue;
            const int cx = static_cast<int>(std::floor(px)) - h->area.left();
            const int cy = static_cast<int>(std::floor(py)) - h->area.top();
            if (cx < 0 || cy < 0 || cx >= h->area.width() || cy >= h->area.height()) continue;
            // Rows are visited in ascending order, so a later row overwrites an earlier one on the
            // same pixel. Zero can mean "no point" because rows start at 1.
            top[static_cast<std::size_t>(cy) * h->area.width() + cx] = r;
        }
    }
    hits_ = std::move(h);
    return *hits_;
}

std::optional<std::pair<int, int>> ChartWidget::pointAt(const QPoint& pos) const {
    const HitIndex& h = hitIndex();
    // The middle of the clicked pixel. Cells are measured from their middles as well, so the
    // offsets are whole numbers and the test for equal distances further down is exact.
    const double x = pos.x() + 0.5, y = pos.y() + 0.5;
    // A marker wins over a bare line vertex; among equals the nearer, then
    // the one drawn last (on top).
    int bestSeries = 0, bestRow = 0;
    bool bestMarker = false;
    double bestD2 = 0;
    for (int s = 1; s <= static_cast<int>(h.top.size()); ++s) {
        const double tol = h.tolerance[s - 1];
        const std::vector<int>& top = h.top[s - 1];
        if (tol <= 0 || top.empty()) continue;
        const bool m = h.marker[s - 1];
        // Rounded up so that the square searched contains the whole circle; the distance test then
        // discards the corners. Clamping to the area keeps the cell index within the list, and a
        // click far outside leaves an empty loop.
        const int reach = static_cast<int>(std::ceil(tol));
        const int x0 = std::max(h.area.left(), pos.x() - reach), x1 = std::min(h.area.right(), pos.x() + reach);
        const int y0 = std::max(h.area.top(), pos.y() - reach), y1 = std::min(h.area.bottom(), pos.y() + reach);
        for (int py = y0; py <= y1; ++py) {
            const int* line = top.data() + static_cast<std::size_t>(py - h.area.top()) * h.area.width();
            for (int px = x0; px <= x1; ++px) {
                const int row = line[px - h.area.left()];
                if (!row) continue;
                const double dx = px + 0.5 - x, dy = py + 0.5 - y, d2 = dx * dx + dy * dy;
                if (d2 > tol * tol) continue;
                // Takes the first hit, or a marker over a bare vertex at whatever distance: a
                // marker 6 pixels away beats a line vertex 1 pixel away. The next test replaces
                // this verdict when both are of the same kind.
                bool better = !bestSeries || (m && !bestMarker);
                if (bestSeries && m == bestMarker)
                    better = d2 < bestD2 || (d2 == bestD2 && std::pair(s, row) > std::pair(bestSeries, bestRow));
                if (better) {
                    bestSeries = s;
                    bestRow = row;
                    bestMarker = m;
                    bestD2 = d2;
                }
            }
        }
    }
    if (!bestSeries) return std::nullopt;
    return std::pair(bestSeries, bestRow);
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A click that hits nothing, or comes from another button, goes on to the base class,
        // whose default lets the parent widget have it.
        if (const auto hit = pointAt(event->position().toPoint())) {
            emit pointSelected(hit->first, hit->second);
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

}  // namespace vorlant
