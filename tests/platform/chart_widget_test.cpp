/*
 * Drives a chart widget through its public calls and checks layout, hit testing and painting
 * against each other. The fixture loads one marker series and one line series; tests then change
 * settings, ask for positions or scales, and compare these with mouse clicks or with pixels of a
 * rendered image. Series and rows count from 1 in the widget's interface, while the fixture's
 * vectors count from 0. Geometry is read again after each change of size, range or captions, since
 * the plot moves with them. The last tests build their own charts.
 */
#include "platform/chart_widget.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace vorlant {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Point { float x, y; };

// The pixel that holds a position (toPoint() would round x.5 up to the next one).
QPoint Pixel(QPointF p) { return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))); }

// Series 1: the points; series 2: a line through the first two `line` entries.
std::vector<float> Table(const std::vector<Point>& points, const std::vector<Point>& line) {
    std::vector<float> t;
    for (std::size_t r = 0; r < points.size(); ++r) {
        t.push_back(points[r].x);
        t.push_back(points[r].y);
        // The table is row by row, with an X and a Y column for each series. All rows need the
        // same width, so rows past the end of the line are filled with NaN, which is not drawn.
        t.push_back(r < line.size() ? line[r].x : kNaN);
        t.push_back(r < line.size() ? line[r].y : kNaN);
    }
    return t;
}

class ChartWidgetTest : public ::testing::Test {
protected:
    // Runs before each test, so changes to the chart do not carry over. The seven rows of four
    // columns include a last row with NaN as X, leaving six drawable data points.
    void SetUp() override {
        chart.resize(800, 600);
        chart.setPlotRect(QRectF(200, 200, 6600, 6600));
        chart.setSeriesMarker(1, true, 70);
        chart.setSeriesLine(1, false);
        chart.setSeriesMarker(2, false);
        chart.setSeriesLine(2, true);
        chart.setData(static_cast<int>(points.size()), 4, Table(points, line));
    }

    // Blue-ish: the data markers' colour dominates the pixel.
    static bool IsDataColour(QColor c) { return c.blue() > 120 && c.red() < 110; }
    // Cannot overlap with the data colour, which needs red below 110. White fails both tests
    // because all its channels are high.
    static bool IsLineColour(QColor c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }

    std::vector<Point> points{{0.3f, 1.0f}, {2.0f, 4.5f}, {4.0f, 3.0f}, {6.5f, 8.0f},
                              {8.0f, 6.0f}, {9.7f, 9.5f}, {kNaN, 2.0f}};
    std::vector<Point> line{{0.3f, 1.05f}, {9.7f, 9.0f}};
    ChartWidget chart;
};

TEST_F(ChartWidgetTest, ClickOnADrawnPointReportsItsSeriesAndRow) {
    QSignalSpy spy(&chart, &ChartWidget::pointSelected);
    for (int row = 1; row <= 6; ++row) {
        const auto pos = chart.pointPosition(1, row);
        ASSERT_TRUE(pos) << row;
        // The click lands slightly off centre, since a user need not hit the exact pixel; (2, -1)
        // is about 2.2 px away, inside the 3.5 px marker radius of size 70.
        QTest::mouseClick(&chart, Qt::LeftButton, {}, Pixel(*pos) + QPoint(2, -1));
        ASSERT_EQ(spy.count(), 1) << row;
        // Taking the signal out empties the spy, so the count of 1 holds for each row afresh.
        const auto args = spy.takeFirst();
        EXPECT_EQ(args.at(0).toInt(), 1);
        EXPECT_EQ(args.at(1).toInt(), row);
    }
}

TEST_F(ChartWidgetTest, ClicksAwayFromPointsOrWithOtherButtonsReportNothing) {
    QSignalSpy spy(&chart, &ChartWidget::pointSelected);
    const QRectF data = chart.dataRect();
    const auto p2 = chart.pointPosition(1, 2);
    ASSERT_TRUE(p2);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, (Pixel(*p2) + QPoint(12, 0)));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(795, 5));  // caption column
    QTest::mouseClick(&chart, Qt::LeftButton, {}, data.center().toPoint() + QPoint(0, 90));
    QTest::mouseClick(&chart, Qt::RightButton, {}, Pixel(*p2));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ChartWidgetTest, LineVerticesAnswerOnlyWhereNoMarkerIsNear) {
    const auto end = chart.pointPosition(2, 2);
    ASSERT_TRUE(end);
    // Data row 6 has the same X but lies 0.5 higher, a twentieth of the Y axis, so its marker is
    // too far away to claim this click.
    EXPECT_EQ(chart.pointAt(Pixel(*end)), std::make_pair(2, 2));
    // The line's first vertex lies a few pixels from data row 1: the marker wins.
    const auto start = chart.pointPosition(2, 1);
    ASSERT_TRUE(start);
    EXPECT_EQ(chart.pointAt(Pixel(*start)), std::make_pair(1, 1));
}

TEST_F(ChartWidgetTest, UndrawnPointsHaveNoPosition) {
    EXPECT_FALSE(chart.pointPosition(1, 7));  // NaN X
    EXPECT_FALSE(chart.pointPosition(2, 3));  // NaN in the line column
    EXPECT_FALSE(chart.pointPosition(3, 1));  // no third series
    // The table has rows 1 to 7, so 0 and 8 lie just outside it and must give no position.
    EXPECT_FALSE(chart.pointPosition(1, 0));
    EXPECT_FALSE(chart.pointPosition(1, 8));
    chart.setSeriesMarker(1, false);
    EXPECT_FALSE(chart.pointPosition(1, 1));  // neither marker nor line
}

TEST_F(ChartWidgetTest, ScalesAreNiceAndPointsLandWhereTheyAreDrawn) {
    // Automatic ends come from the data: X runs from 0.3 to 9.7, and 9.4 over 6 intervals is about
    // 1.57, which rounds up to step 2 and widens the axis to 0..10.
    EXPECT_EQ(chart.xScale().min, 0);
    EXPECT_EQ(chart.xScale().max, 10);
    EXPECT_EQ(chart.xScale().step, 2);
    EXPECT_EQ(chart.yScale().min, 0);
    EXPECT_EQ(chart.yScale().max, 10);

    const QRectF data = chart.dataRect();
    const QImage image = chart.toImage(chart.size());
    for (int row = 1; row <= 6; ++row) {
        // Dereferenced without a check, which holds only because rows 1 to 6 are drawn; row 7
        // would give an empty optional.
        const QPointF pos = *chart.pointPosition(1, row);
        const Point p = points[row - 1];
        // With both axes at 0..10 a value is a tenth part of the way: row 4, (6.5, 8), belongs 65%
        // across and 80% up. Y is measured from the bottom because pixel rows grow downwards.
        EXPECT_NEAR(pos.x(), data.left() + p.x / 10 * data.width(), 1.0) << row;
        EXPECT_NEAR(pos.y(), data.bottom() - p.y / 10 * data.height(), 1.0) << row;
        EXPECT_TRUE(IsDataColour(image.pixelColor(Pixel(pos)))) << row;
    }
    // Halfway along the fitted line.
    const QPointF a = *chart.pointPosition(2, 1), b = *chart.pointPosition(2, 2);
    // The midpoint is near (5, 5.03), well clear of the markers at (4, 3) and (6.5, 8), so nothing
    // blue covers the line there.
    EXPECT_TRUE(IsLineColour(image.pixelColor(Pixel((a + b) / 2))));
    // Empty plot space stays white.
    EXPECT_EQ(image.pixelColor(QPoint(static_cast<int>(data.left()) + 10, static_cast<int>(data.top()) + 5)),
              QColor(Qt::white));
}

// The range from the smallest to the largest X puts those points on the frame:
// their markers are drawn whole, over the frame line.
TEST_F(ChartWidgetTest, MarkersOnTheFrameAreWhole) {
    // The points are floats and the range is double: 0.3f lies a hair above 0.3 and 9.7f a hair
    // below 9.7, so both stay inside the range.
    chart.setXAxisRange(0.3, 9.7);
    const QImage image = chart.toImage(chart.size());
    const double r = ChartWidget::markerRadius(70);
    // The samples below sit 0.6 r from the centre. A smaller radius would leave them on the frame
    // line itself and prove nothing about clipping.
    ASSERT_GT(r, 2.5);
    for (const auto& [row, side] : {std::pair{1, -1.0}, std::pair{6, 1.0}}) {
        const QPointF pos = *chart.pointPosition(1, row);
        EXPECT_NEAR(pos.x(), side < 0 ? chart.dataRect().left() : chart.dataRect().right(), 1.0);
        for (double dx : {-0.6 * r, 0.0, 0.6 * r})
            EXPECT_TRUE(IsDataColour(image.pixelColor(Pixel(pos + QPointF(dx, 0))))) << row << " " << dx;
    }
}

TEST_F(ChartWidgetTest, FixedXRangeHidesPointsOutsideIt) {
    chart.setXAxisRange(1.0, 9.0);
    EXPECT_EQ(chart.xScale().min, 1.0);
    EXPECT_EQ(chart.xScale().max, 9.0);
    EXPECT_FALSE(chart.pointPosition(1, 1));  // x = 0.3
    EXPECT_FALSE(chart.pointPosition(1, 6));  // x = 9.7
    for (int row = 2; row <= 5; ++row) EXPECT_TRUE(chart.pointPosition(1, row)) << row;

    // Drawn exactly as if the hidden points were not there (same Y values,
    // so the automatic Y scale is the same).
    ChartWidget without;
    without.resize(chart.size());
    without.setPlotRect(QRectF(200, 200, 6600, 6600));
    // Series 1 gets no settings here, so the image comparison also relies on its defaults matching
    // the fixture: size 70 markers and no line.
    without.setSeriesMarker(2, false);
    without.setSeriesLine(2, true);
    without.setXAxisRange(1.0, 9.0);
    auto inside = points;
    // Only X becomes NaN. The Y values 1.0 and 9.5 stay in the table, as they are the extremes
    // that set the automatic Y scale.
    inside[0].x = kNaN;
    inside[5].x = kNaN;
    without.setData(static_cast<int>(inside.size()), 4, Table(inside, line));
    EXPECT_TRUE(chart.toImage(chart.size()) == without.toImage(chart.size()));

    chart.setXAxisAutomatic();
    EXPECT_TRUE(chart.pointPosition(1, 1));

    // A fixed range between nice steps still gets at least four ticks.
    const std::pair<double, double> ranges[] = {{643.5, 1913.5}, {1.0, 9.0}, {10.4, 10.6}, {0.0, 1.0}, {5.0, 1.0}};
    // For 643.5..1913.5 a step of 500 would give only the ticks 1000 and 1500, so a finer one is
    // needed; 200 gives six, from 800 to 1800. The last pair has its ends reversed.
    for (const auto& [lo, hi] : ranges) {
        chart.setXAxisRange(lo, hi);
        EXPECT_GE(chart.xScale().Ticks().size(), 4u) << lo << ".." << hi;
        EXPECT_LE(chart.xScale().Ticks().size(), 13u) << lo << ".." << hi;
    }
}

TEST_F(ChartWidgetTest, PaintsOnlyInsideTheTargetOfAnyDevice) {
    // As when printing: the chart goes into a part of a larger page.
    QImage page(900, 700, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::green);
    const QRect target(50, 40, 600, 450);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&page);
        chart.paintChart(p, target);
    }
    int dataPixels = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Green serves as a marker for untouched pixels: outside the target all of it must
            // survive, inside none may, so the chart has to fill its own background as well.
            if (!target.contains(x, y)) {
                ASSERT_EQ(c, QColor(Qt::green)) << x << "," << y;
            } else {
                EXPECT_NE(c, QColor(Qt::green)) << x << "," << y;
                dataPixels += IsDataColour(c);
            }
        }
    }
    EXPECT_GT(dataPixels, 6 * 20);  // six markers of about 7 px across
}

TEST_F(ChartWidgetTest, ManualLayoutPlacesThePlotAtTheLeftAndUsesTheRoom) {
    chart.setSeriesLegend(1, "Data");
    chart.setSeriesLegend(2, "K-T Line");
    QFont font = chart.font();
    font.setPixelSize(12);  // the chart's text size on screen
    // The longer of the two legends decides how much room the column beside the plot needs.
    const double legend = QFontMetricsF(font).horizontalAdvance("K-T Line");
    // On a narrow chart the square gives way so that the legend stays
    // readable; on a wide one the plot widens, up to half again its height.
    for (const auto& [size, full] : {std::pair{QSize(800, 600), true}, std::pair{QSize(1000, 500), true},
                                     std::pair{QSize(500, 700), false}}) {
        chart.resize(size);
        const QRectF plot = chart.plotRect();
        // Layout units scale with the shorter side of the widget, so at 1000 x 500 the height sets
        // the unit and the extra width is free for the plot to grow into.
        const double unit = std::min(size.width(), size.height()) / ChartWidget::kLayoutExtent;
        EXPECT_NEAR(plot.left(), 200 * unit, 0.5);
        EXPECT_NEAR(plot.top(), 200 * unit, 0.5);
        if (full) EXPECT_NEAR(plot.height(), 6600 * unit, 0.5) << size.width();
        else EXPECT_LT(plot.height(), 6600 * unit) << size.width();
        EXPECT_GT(size.width() - plot.right(), legend + 40) << size.width();
        EXPECT_GE(plot.width(), plot.height() - 0.5);
        EXPECT_LE(plot.width(), 1.5 * plot.height() + 0.5);
        // No empty room beside the legend unless the plot is as wide as it gets.
        EXPECT_TRUE(size.width() - plot.right() <= legend + 80 || plot.width() >= 1.5 * plot.height() - 0.5)
            << size.width();
        EXPECT_TRUE(plot.contains(chart.dataRect())) << size.width();
    }
}

TEST_F(ChartWidgetTest, CaptionsBesideThePlotStayOnOneLine) {
    chart.setSeriesLegend(1, "Data");
    chart.setCaptions("Residuals vs Yp", "Log10(X) & Log10(Y)");
    QFont font = chart.font();
    font.setPixelSize(12);
    const double caption = QFontMetricsF(font).horizontalAdvance("Log10(X) & Log10(Y)");
    for (const QSize size : {QSize(660, 560), QSize(800, 600), QSize(500, 700)}) {
        chart.resize(size);
        const QRectF plot = chart.plotRect();
        // column beside the plot: 16 px gap, 8 px margin
        EXPECT_GE(size.width() - plot.right() - 16 - 8, caption) << size.width();
        EXPECT_GE(plot.width(), 0.5 * size.width()) << size.width();
    }
}

TEST_F(ChartWidgetTest, UprightTickLabelsTakeMoreRoomBelowTheAxis) {
    chart.setAxisTitles("Discharge", "Concentration");
    // Large values give long labels, so turning them upright costs visible height. Titles and
    // range stay the same for all three readings; only the orientation changes between them.
    chart.setXAxisRange(100000, 700000);
    const double horizontal = chart.dataRect().height();
    chart.setXTickLabelOrientation(ChartWidget::LabelOrientation::Upward);
    const double upward = chart.dataRect().height();
    chart.setXTickLabelOrientation(ChartWidget::LabelOrientation::Vertical);
    const double stacked = chart.dataRect().height();
    EXPECT_LT(upward, horizontal - 20);
    EXPECT_LT(stacked, upward);
}

TEST(ChartWidget, NearestPointFromTheIndexMatchesABruteForceSearch) {
    ChartWidget chart;
    chart.resize(700, 500);
    std::mt19937 rng(11);
    std::normal_distribution<float> d(0.0f, 1.0f);
    const int rows = 20000;
    std::vector<float> table;
    for (int r = 0; r < rows; ++r) {
        const float x = d(rng);
        table.push_back(x);
        table.push_back(0.5f * x + d(rng));
    }
    chart.setData(rows, 2, table);
    std::vector<QPointF> pos(rows + 1);
    // Slot 0 stays unused so that rows index directly. A row without a position is put so far away
    // that its squared distance, about 2e18, exceeds the starting best of 1e18 and it can never
    // win.
    for (int r = 1; r <= rows; ++r) pos[r] = chart.pointPosition(1, r).value_or(QPointF(-1e9, -1e9));

    std::uniform_int_distribution<int> px(0, chart.width() - 1), py(0, chart.height() - 1);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const QPoint click(px(rng), py(rng));
        // A click names a whole pixel, so distances are taken from its centre.
        const QPointF c = QPointF(click) + QPointF(0.5, 0.5);
        double best = 1e18;
        for (int r = 1; r <= rows; ++r) {
            const QPointF v = pos[r] - c;
            best = std::min(best, v.x() * v.x() + v.y() * v.y());
        }
        const auto hit = chart.pointAt(click);
        // The reach of a marker is its radius plus 3 px. Distances stay squared throughout, hence
        // the squared tolerance in the comparison.
        const double tolerance = ChartWidget::markerRadius(ChartWidget::kDefaultMarkerSize) + 3;
        if (best > tolerance * tolerance) {
            EXPECT_FALSE(hit) << click.x() << "," << click.y();
            continue;
        }
        ASSERT_TRUE(hit) << click.x() << "," << click.y();
        ++hits;
        const QPointF v = pos[hit->second] - c;
        // Compares distances, not row numbers, because two rows may be equally near and either is
        // a correct answer.
        EXPECT_DOUBLE_EQ(v.x() * v.x() + v.y() * v.y(), best);
    }
    EXPECT_GT(hits, 20);  // the sample did exercise the hit path
}

TEST(ChartWidget, SettingsMayComeBeforeDataAndBadTablesAreRefused) {
    ChartWidget chart;
    chart.resize(400, 300);
    // Series 3 does not exist yet; its settings must be kept until a table with enough columns
    // arrives. Series 0 is refused, as numbering starts at 1, and so is a 3 x 2 table with 5
    // values instead of 6.
    chart.setSeriesLegend(3, "late");
    chart.setSeriesMarker(3, true, 200);
    EXPECT_THROW(chart.setSeriesLine(0, true), std::out_of_range);
    EXPECT_THROW(chart.setData(3, 2, std::vector<float>(5)), std::invalid_argument);
    // Six columns make three series of one point each, which also shows that the chart is still
    // usable after the two refused calls.
    chart.setData(1, 6, {1, 1, 2, 2, 3, 3});
    EXPECT_EQ(chart.seriesCount(), 3);
    EXPECT_TRUE(chart.pointPosition(3, 1));
}

TEST(ChartWidget, MarkerSizeScalesTheRadius) {
    // The radius is the size divided by 20. Size 10 would give 0.5, so the lower limit of 1.5
    // applies there.
    EXPECT_DOUBLE_EQ(ChartWidget::markerRadius(70), 3.5);
    EXPECT_DOUBLE_EQ(ChartWidget::markerRadius(300), 15);
    EXPECT_DOUBLE_EQ(ChartWidget::markerRadius(10), 1.5);  // never thinner than a dot
    EXPECT_LT(ChartWidget::markerRadius(100), ChartWidget::markerRadius(140));
}

}  // namespace
}  // namespace vorlant
