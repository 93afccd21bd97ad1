// The X-axis range and point-size controls of the graph window.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "form_driver.h"
#include "model/chart_views.h"
#include "platform/chart_widget.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::WriteFile;
using Orientation = ChartWidget::LabelOrientation;

struct RangeFixture : testing::Test {
    FormDriver d;
    void SetUp() override {
        // Ten points, X from 10 to 50 (given out of order: the loader sorts them).
        WriteFile(d.dir.file("in.txt"),
                  "X\tY\r\n50\t9\r\n10\t1\r\n14\t2\r\n18\t2\r\n22\t4\r\n26\t5\r\n30\t5\r\n34\t7\r\n38\t8\r\n42\t8\r\n");
        d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
        ASSERT_TRUE(d.graph);
        d.graph->resize(1240, 760);
        d.graph->show();
    }
    ChartWidget* chart() { return d.graph->chart(); }
    QSlider* slider(const char* name) { return d.find<QSlider>(name); }
    void click(const char* name) { d.find<QPushButton>(name)->click(); }
    std::vector<Message> messages() const {
        std::vector<Message> m;
        for (const auto& c : d.graphDialogs.calls) m.push_back(c.message);
        return m;
    }
    // A user's move of a slider to `value`.
    void move(const char* name, int value) { slider(name)->setValue(value); }
};

TEST_F(RangeFixture, ControlsStartAsDesigned) {
    EXPECT_EQ(d.find<QGroupBox>("Frame1")->findChild<QLabel*>("Frame1Caption")->text().toStdString(),
              "Set Desired X-Axis Range as a Percentage of Total Range of Data ");
    EXPECT_EQ(d.find<QGroupBox>("Frame1")->toolTip().toStdString(), "Scale x-axis");
    EXPECT_EQ(d.find<QGroupBox>("Frame2")->title().toStdString(), "Scale By:");
    EXPECT_EQ(d.find<QGroupBox>("Frame3")->title().toStdString(), "Adjust ");
    EXPECT_EQ(d.find<QLabel>("Label1")->text().toStdString(), "Data- Point Size");
    struct Slider {
        const char* name;
        const char* tip;
        int min, max, value;
        Qt::Orientation orientation;
    };
    const Slider sliders[] = {
        {"LowSlider", "Lower limit of graph", 0, 100, 0, Qt::Horizontal},
        {"HighSlider", "Upper limit of graph", 0, 100, 100, Qt::Horizontal},
        {"GraphSlider1", "Adjust size of data points", 20, 200, 70, Qt::Vertical},
    };
    for (const auto& s : sliders) {
        QSlider* w = slider(s.name);
        ASSERT_TRUE(w) << s.name;
        EXPECT_EQ(w->toolTip().toStdString(), s.tip);
        EXPECT_EQ(w->minimum(), s.min) << s.name;
        EXPECT_EQ(w->maximum(), s.max) << s.name;
        EXPECT_EQ(w->value(), s.value) << s.name;
        EXPECT_EQ(w->orientation(), s.orientation) << s.name;
    }
    struct Control {
        const char* name;
        const char* caption;
        const char* tip;
    };
    const Control buttons[] = {
        {"cmdScaleX", "Rescale X-Axis to the slide-bar values", "Rescale X-Axis to percent of range or percentile of data"},
        {"cmdRescaleX", "Rescale X-Axis to the default values", "Rescale X-Axis to the default values"},
        {"CmdPrintForm", "Print Form", "Print form to printer"},
    };
    for (const auto& b : buttons) {
        auto* w = d.find<QPushButton>(b.name);
        ASSERT_TRUE(w) << b.name;
        EXPECT_EQ(w->text().toStdString(), b.caption);
        EXPECT_EQ(w->toolTip().toStdString(), b.tip);
        EXPECT_TRUE(w->isEnabled()) << b.name;
    }
    const Control options[] = {
        {"OptXRangePR", "Percent of Range", "Regraph data by the percent of the X data range"},
        {"optXRangePD", "Percentile of Data", "Regraph data by the percentile of the X data values"},
    };
    for (const auto& o : options) {
        auto* w = d.find<QRadioButton>(o.name);
        ASSERT_TRUE(w) << o.name;
        EXPECT_EQ(w->text().toStdString(), o.caption);
        EXPECT_EQ(w->toolTip().toStdString(), o.tip);
    }
    EXPECT_TRUE(d.find<QRadioButton>("OptXRangePR")->isChecked());
    EXPECT_FALSE(d.find<QRadioButton>("optXRangePD")->isChecked());
    EXPECT_EQ(chart()->seriesMarkerSize(1), 70.0f);
}

TEST_F(RangeFixture, WorkedExamplesSetTheAxisWithUpwardLabels) {
    struct Case {
        const char* mode;
        int lo, hi;
        double min, max;
    };
    const Case cases[] = {
        {"OptXRangePR", 25, 75, 20, 40},   // 25% and 75% of 10..50
        {"optXRangePD", 25, 75, 14, 38},   // rows 2 and 8 of 10
        {"OptXRangePR", 0, 100, 10, 50},
        {"optXRangePD", 0, 100, 10, 50},   // row 0 raised to 1
    };
    for (const auto& c : cases) {
        d.find<QRadioButton>(c.mode)->click();
        move("HighSlider", c.hi);
        move("LowSlider", c.lo);
        click("cmdScaleX");
        EXPECT_FALSE(chart()->xAxisAutomatic()) << c.mode << c.lo;
        EXPECT_DOUBLE_EQ(chart()->xScale().min, c.min) << c.mode << " " << c.lo;
        EXPECT_DOUBLE_EQ(chart()->xScale().max, c.max) << c.mode << " " << c.hi;
        EXPECT_EQ(chart()->xTickLabelOrientation(), Orientation::Upward);
        EXPECT_EQ(d.graph->focusWidget(), d.find<QWidget>("CmdPrintForm"));
        d.find<QWidget>("CmdCloseMe")->setFocus();
    }
    EXPECT_TRUE(messages().empty());

    // A view drawn afterwards scales automatically but keeps the labels upward.
    d.find<QRadioButton>("optPlotResidualsvX")->click();
    EXPECT_TRUE(chart()->xAxisAutomatic());
    EXPECT_EQ(chart()->xTickLabelOrientation(), Orientation::Upward);
    click("cmdRescaleX");
    EXPECT_TRUE(chart()->xAxisAutomatic());
    EXPECT_EQ(chart()->xTickLabelOrientation(), Orientation::Horizontal);
    EXPECT_EQ(d.graph->focusWidget(), d.find<QWidget>("CmdPrintForm"));
}

TEST_F(RangeFixture, SlidersThatCrossAreSetBack) {
    const Message low{"The lower limit of graphed data cannot be greater than or equal to the upper limit. \n\r"
                      "Please set the upper end then the lower end",
                      "Error!"};
    const Message high{"The upper limit of graphed data cannot be less than or equal to the lower limit. \n\r"
                       "Please reset the lower end then the upper end",
                       "Error!"};
    move("HighSlider", 60);
    move("LowSlider", 59);
    EXPECT_TRUE(messages().empty());
    move("LowSlider", 60);  // onto the upper limit
    EXPECT_EQ(messages(), std::vector<Message>{low});
    EXPECT_EQ(slider("LowSlider")->value(), 1);
    move("HighSlider", 1);  // onto the lower limit
    EXPECT_EQ(messages(), (std::vector<Message>{low, high}));
    EXPECT_EQ(slider("HighSlider")->value(), 100);

    // Both at 1: the check puts the lower one at 1 again, once, and the
    // range then asked for has no width; the chart still shows an axis.
    move("LowSlider", 0);
    move("HighSlider", 1);
    d.graphDialogs.calls.clear();
    move("LowSlider", 1);
    EXPECT_EQ(messages(), std::vector<Message>{low});
    EXPECT_EQ(slider("LowSlider")->value(), 1);
    EXPECT_EQ(slider("HighSlider")->value(), 1);
    click("cmdScaleX");
    EXPECT_EQ(messages(), std::vector<Message>{low});
    EXPECT_LT(chart()->xScale().min, 10.4);
    EXPECT_GT(chart()->xScale().max, 10.4);

    // Keyboard steps run the same check.
    move("HighSlider", 30);
    move("LowSlider", 29);
    d.graphDialogs.calls.clear();
    slider("LowSlider")->setFocus();
    QTest::keyClick(slider("LowSlider"), Qt::Key_Right);
    EXPECT_EQ(messages(), std::vector<Message>{low});
    EXPECT_EQ(slider("LowSlider")->value(), 1);
}

TEST_F(RangeFixture, ARowOutsideTheDataFailsAndLeavesTheAxisFixed) {
    d.find<QRadioButton>("optXRangePD")->click();
    move("HighSlider", 4);  // 0.4 of a row rounds to row 0
    d.find<QWidget>("CmdCloseMe")->setFocus();
    click("cmdScaleX");
    const Message failed{"Error: Subscript out of range\r\nPlease choose a different option and try again.", "Error:",
                         MessageIcon::Critical};
    EXPECT_EQ(messages(), std::vector<Message>{failed});
    EXPECT_FALSE(chart()->xAxisAutomatic());
    EXPECT_EQ(chart()->xTickLabelOrientation(), Orientation::Horizontal);
    EXPECT_EQ(d.graph->focusWidget(), d.find<QWidget>("CmdCloseMe"));
}

TEST_F(RangeFixture, PointSizeFollowsTheSliderInEveryView) {
    move("GraphSlider1", 20);
    EXPECT_EQ(chart()->seriesMarkerSize(1), 20.0f);
    const float lineMarker = chart()->seriesMarkerSize(2);
    move("GraphSlider1", 200);
    EXPECT_EQ(chart()->seriesMarkerSize(1), 200.0f);
    EXPECT_EQ(chart()->seriesMarkerSize(2), lineMarker);
    d.find<QRadioButton>("optPlotXPercentiles")->click();
    EXPECT_EQ(chart()->seriesMarkerSize(1), 200.0f);
}

}  // namespace
}  // namespace vorlant

namespace vorlant {
namespace {

using test::FormDriver;
using test::WriteFile;

// A 1366 x 768 screen less a task bar, a title bar and the window frame.
TEST(GraphWindowSize, FitsASmallLaptopScreen) {
    FormDriver d;
    WriteFile(d.dir.file("in.txt"), "X\tY\r\n1\t1\r\n2\t2\r\n3\t4\r\n");
    d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
    ASSERT_TRUE(d.graph);
    for (int tab : {4, 3, 2, 1}) {
        d.graph->TabStrip1_Click(tab);
        const QSize least = d.graph->minimumSizeHint();
        EXPECT_LE(least.width(), 1366 - 16) << "tab " << tab;
        EXPECT_LE(least.height(), 768 - 72) << "tab " << tab;
    }
}

}  // namespace
}  // namespace vorlant
