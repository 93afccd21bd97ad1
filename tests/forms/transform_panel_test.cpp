// The "Transform" tab of the graph window, driven through the scripted dialogs.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include "form_driver.h"
#include "model/chart_views.h"
#include "platform/chart_widget.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::WriteFile;

// Holds one graph window per test. There is no SetUp: a test calls Open itself, because the signs
// of its data decide which transformations are possible.
struct TransformFixture : testing::Test {
    // The default points (1,1), (2,2), (3,4) have pair slopes 1, 1.5 and 2, so the untransformed
    // slope, their median, is 1.5.
    FormDriver d;
    // Columns: X, Y. The default data are all positive.
    void Open(const std::string& rows = "1\t1\r\n2\t2\r\n3\t4\r\n") {
        WriteFile(d.dir.file("in.txt"), "Flow\tLoad\r\n" + rows);
        d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
        // Returns from Open alone if no window was created; the calling test isn't stopped by it.
        ASSERT_TRUE(d.graph);
        d.graph->resize(1200, 760);
        d.graph->show();
        g().TabStrip1_Click(2);
    }
    VorlantForm2& g() { return *d.graph; }
    const GraphFormState& gs() { return g().graphState(); }
    QRadioButton* x(int i) { return d.find<QRadioButton>(("optXtrans_" + std::to_string(i)).c_str()); }
    // The object names differ in case, optXtrans_ but optYTrans_, and the lookup needs the exact
    // spelling.
    QRadioButton* y(int i) { return d.find<QRadioButton>(("optYTrans_" + std::to_string(i)).c_str()); }
    std::string text(const char* name) { return d.find<QLineEdit>(name)->text().toStdString(); }
    // Takes the recorded calls without filtering by kind, so an unexpected dialog shows up as an
    // extra entry and breaks the comparison.
    std::vector<Message> shown() {
        std::vector<Message> m;
        for (const auto& c : d.graphDialogs.calls) m.push_back(c.message);
        return m;
    }
};

const Message kNoChange{"No change in transformation selected", "Note:"};
const Message kComplete{"The transformation is complete. Please print the one-segment model to the output data file",
                        "Note:"};
// Asked when more than one segment is in force. Cancel must leave the segments and the data alone.
const Message kOneLine{"Transformation will reset graph to a one line model.  Continue?", "Notice:",
                       MessageIcon::None, MessageButtons::OkCancel};

TEST_F(TransformFixture, PanelControlsCaptionsAndTips) {
    Open();
    EXPECT_EQ(d.find<QLabel>("Label10")->text().toStdString(), "Ladder of Powers:");
    EXPECT_TRUE(d.find<QLabel>("Label10")->font().underline());
    EXPECT_EQ(d.find<QWidget>("XTFrame")->toolTip().toStdString(), "Independent variable transformation.");
    EXPECT_EQ(d.find<QPushButton>("cmdTransform")->text().toStdString(), "Transform Data");
    EXPECT_EQ(d.find<QPushButton>("cmdTransform")->toolTip().toStdString(), "Convert data to selected transformation");
    EXPECT_EQ(d.find<QLabel>("Label25")->text().toStdString(), "Progress:");
    EXPECT_EQ(d.find<QProgressBar>("pbrtransform")->toolTip().toStdString(), "Progress bar will pause during execution.");
    EXPECT_FALSE(d.find<QProgressBar>("pbrtransform")->isVisible());
    // The index is the transformation's number in the state as well: 2 is no transformation, 3 and
    // 4 are the roots, 5 and 6 the logarithms and 7 the reciprocal.
    const char* captions[] = {"( )^3", "( )^2", "( )", "( )^1/2", "( )^1/3", "ln( )", "log10( )", "1/( )"};
    const char* xTips[] = {"Transform to X-cubed", "Transform to X-squared", "No transformation of X",
                           "Transform to the square root of X", "Transform to the cube root of X",
                           "Transform to the natrual logarithm of X", "Transform to the base 10 logarithm of X", ""};
    const char* yTips[] = {"Transform to Y-cubed", "Transform to Y-squared", "No transformation of Y",
                           "Transform to the square root of Y", "Transform to the cube root of Y",
                           "Transform to the natrual logarithm of Y", "Transform to the base 10 logarithm of Y", ""};
    for (int i = 0; i < 8; ++i) {
        auto* label = d.find<QLabel>(("LabelLadder" + std::to_string(i)).c_str());
        EXPECT_EQ(label->text().toStdString(), captions[i]);
        EXPECT_EQ(x(i)->toolTip().toStdString(), xTips[i]);
        EXPECT_EQ(y(i)->toolTip().toStdString(), yTips[i]);
        EXPECT_EQ(x(i)->isChecked(), i == 2);
        EXPECT_EQ(y(i)->isChecked(), i == 2);
        // Each caption is level with its two options.
        const int labelMid = label->mapTo(&g(), label->rect().center()).y();
        EXPECT_NEAR(x(i)->mapTo(&g(), x(i)->rect().center()).y(), labelMid, 2) << i;
        EXPECT_NEAR(y(i)->mapTo(&g(), y(i)->rect().center()).y(), labelMid, 2) << i;
    }
}

TEST(TransformStartup, SignClassesDisableTheOptionsTheyRuleOut) {
    // The options are ordered so that the ones ruled out form a tail, and one index per axis
    // describes them. A zero rules out the logarithms and the reciprocal, from 5 on; a negative
    // value rules out the roots too, from 3 on. In the third case X holds -1 and Y holds 0, which
    // gives 3 and 5.
    struct Case {
        const char* rows;
        int xFirstOff;  // first disabled index, 8 for none
        int yFirstOff;
    };
    const Case cases[] = {
        {"1\t1\r\n2\t2\r\n3\t4\r\n", 8, 8},
        {"0\t1\r\n2\t2\r\n3\t4\r\n", 5, 8},
        {"-1\t0\r\n2\t2\r\n3\t4\r\n", 3, 5},
        {"1\t-2\r\n0\t2\r\n3\t4\r\n", 5, 3},
    };
    for (const auto& c : cases) {
        // A new window for each case, since the options are set from the data at start-up.
        FormDriver d;
        WriteFile(d.dir.file("in.txt"), std::string("Flow\tLoad\r\n") + c.rows);
        d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
        ASSERT_TRUE(d.graph) << c.rows;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(d.find<QRadioButton>(("optXtrans_" + std::to_string(i)).c_str())->isEnabled(), i < c.xFirstOff)
                << c.rows << " X " << i;
            EXPECT_EQ(d.find<QRadioButton>(("optYTrans_" + std::to_string(i)).c_str())->isEnabled(), i < c.yFirstOff)
                << c.rows << " Y " << i;
        }
    }
}

TEST_F(TransformFixture, NoChangeOnlyNotes) {
    Open();
    d.find<QPushButton>("cmdTransform")->click();
    // Choosing the transform in force again is no change either.
    x(5)->click();
    x(2)->click();
    // The flag records that an option was clicked, not that the choice differs. The command
    // compares the choice with the transformation in force, finds both to be 2, shows the note and
    // clears the flag.
    EXPECT_EQ(gs().TransChoiceChanged, 1);
    d.find<QPushButton>("cmdTransform")->click();
    EXPECT_EQ(shown(), (std::vector<Message>{kNoChange, kNoChange}));
    EXPECT_EQ(gs().TransChoiceChanged, 0);
    EXPECT_EQ(gs().PlotTitle, "X & Y");
}

TEST_F(TransformFixture, SegmentQuestionComesFirst) {
    Open();
    auto* one = d.find<QRadioButton>("optLineSeg_0");
    auto* three = d.find<QRadioButton>("optLineSeg_2");
    ASSERT_TRUE(one && three);
    // The handler is called directly, as three points are too few for the three-segment option to
    // be enabled.
    g().optLineSeg_Click(2);
    d.graphDialogs.AnswerMessage(MessageAnswer::Cancel);
    g().cmdTransform_Click();
    // The question comes before the check for a change: no transformation was chosen here, yet it
    // is asked. After Cancel the three segments and their option remain.
    EXPECT_EQ(shown(), std::vector<Message>{kOneLine});
    EXPECT_EQ(gs().NumSegments, 3);
    EXPECT_TRUE(three->isChecked());

    d.graphDialogs.AnswerMessage(MessageAnswer::Ok);
    g().cmdTransform_Click();
    // Ok resets to one segment first, and only then does the command find nothing to transform.
    // The reset stays even though no transformation follows.
    EXPECT_EQ(shown(), (std::vector<Message>{kOneLine, kOneLine, kNoChange}));
    EXPECT_EQ(gs().NumSegments, 1);
    EXPECT_TRUE(one->isChecked());
}

TEST_F(TransformFixture, InvalidValueRestoresTheOptions) {
    Open("0\t1\r\n2\t2\r\n3\t4\r\n");
    // Forgets what was recorded while the window opened, so the count below covers the command
    // alone.
    d.graphDialogs.calls.clear();
    // click() on the disabled option would do nothing, so the handler is used to reach the
    // command's own check of the data.
    g().optXtrans_Click(5);  // disabled for a zero X, asked for anyway
    g().cmdTransform_Click();
    const Message ln{"Cannot do a natural log transformation on zero or negative data", "Error:",
                     MessageIcon::Exclamation};
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, ln.text);
    EXPECT_EQ(shown()[0].title, ln.title);
    EXPECT_TRUE(x(2)->isChecked());
    EXPECT_EQ(gs().XTransChosen, 2);
    EXPECT_EQ(gs().XLabel, "X");
    // WorkXY holds the values in use and XYData the untransformed ones; equality means the failed
    // logarithm left nothing behind.
    EXPECT_EQ(d.state.WorkXY.X, d.state.XYData.X);
    // A second try reports no change, which shows that the stored choice was reset along with the
    // visible button.
    g().cmdTransform_Click();
    EXPECT_EQ(shown().back(), kNoChange);
}

TEST_F(TransformFixture, YFailingKeepsXUntransformed) {
    Open("1\t0\r\n4\t2\r\n9\t4\r\n");
    d.graphDialogs.calls.clear();
    // The square root suits X = 1, 4, 9 but the logarithm fails on Y = 0. Both axes must succeed
    // or neither is applied, so the valid X choice is undone as well.
    x(3)->click();
    g().optYTrans_Click(5);
    g().cmdTransform_Click();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "Cannot do a natural log transformation on zero or negative data");
    EXPECT_EQ(d.state.WorkXY.X, d.state.XYData.X);
    EXPECT_EQ(gs().XLabel, "X");
    EXPECT_EQ(gs().XTransApplied, 2);
    EXPECT_TRUE(x(2)->isChecked());
    EXPECT_TRUE(y(2)->isChecked());
    // Had X stayed transformed to 1, 2, 3 against Y = 0, 2, 4, each pair would give a slope of 2.
    EXPECT_EQ(text("Text5"), ".5");  // still the all-data slope, the middle of .4, .5, 2/3
}

TEST_F(TransformFixture, BothLogarithmsRefitAndRedraw) {
    Open();
    d.graphDialogs.calls.clear();
    // Starts from another view, so the later check for the data view proves that the command
    // switches back.
    g().optPlot_Click(kViewYPercentiles);
    g().TabStrip1_Click(2);
    auto* bar = d.find<QProgressBar>("pbrtransform");
    QSignalSpy moves(bar, &QProgressBar::valueChanged);
    bool busyShown = false;
    // Nothing moves while the save button is hidden: the chart keeps its place.
    auto chartPlace = [&] { return QRect(g().chart()->mapTo(&g(), QPoint()), g().chart()->size()); };
    // Lets the pending layout settle, so that `before` is the chart's final place.
    QApplication::processEvents();
    const QRect before = chartPlace();
    QRect busy;
    // The command runs to its end before click() returns, so its busy state can be seen only from
    // within a signal it emits. Both variables are overwritten at each move and end up describing
    // the last one.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&] {
        busyShown = bar->isVisible() && !d.find<QWidget>("cmdPrintModel")->isVisible() &&
                    d.find<QPushButton>("cmdTransform")->text() == "Transforming Data";
        busy = chartPlace();
    });
    x(6)->click();
    y(6)->click();
    d.find<QPushButton>("cmdTransform")->click();

    EXPECT_EQ(shown(), std::vector<Message>{kComplete});
    EXPECT_EQ(gs().PlotTitle, "Log10(X) & Log10(Y)");
    // The parentheses and plus signs of the equation are escaped, and the two groups capture the
    // intercept and the slope. \S+ also takes a leading minus sign, which the negative intercept
    // needs.
    const QRegularExpression eq(R"(^Log10\(Y\) = (\S+) \+ (\S+) \* Log10\(X\) \+ ei$)");
    const auto m = eq.match(QString::fromStdString(text("Text7")));
    ASSERT_TRUE(m.hasMatch()) << text("Text7");
    // Slopes of the logarithms: 1, 1.2619, 1.7095; the median and
    // a = log10 2 - b log10 2.
    const double b = std::log10(4.0) / std::log10(3.0);
    EXPECT_NEAR(m.captured(2).toDouble(), b, 1e-6);
    EXPECT_NEAR(m.captured(1).toDouble(), std::log10(2.0) * (1 - b), 1e-6);
    EXPECT_EQ(text("Text3"), ".30103");
    EXPECT_EQ(text("Text1"), "3");
    // The bar moved while the command ran and is hidden again.
    ASSERT_GE(moves.count(), 2);
    // The bar must rise strictly from move to move and finish at 1000, so a restart halfway would
    // fail here.
    for (int i = 1; i < moves.count(); ++i) EXPECT_GT(moves[i][0].toInt(), moves[i - 1][0].toInt());
    EXPECT_EQ(moves.back()[0].toInt(), 1000);
    EXPECT_TRUE(busyShown);
    EXPECT_EQ(busy, before);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(d.find<QPushButton>("cmdTransform")->text().toStdString(), "Transform Data");
    // The data view, redrawn on the first tab, in transformed units.
    EXPECT_EQ(d.find<QTabBar>("TabStrip1")->currentIndex(), 0);
    EXPECT_EQ(gs().PlotView, kViewData);
    EXPECT_EQ(g().chart()->columnCount(), 4);
    EXPECT_EQ(gs().ChartData[0], 0.0f);  // log10 1
    EXPECT_TRUE(d.find<QWidget>("cmdPrintModel")->isVisible());
    EXPECT_TRUE(d.find<QWidget>("cmdPrintModel")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), d.find<QWidget>("cmdPrintModel"));
    EXPECT_EQ(gs().OutlierHeaderDone, 0);
}

TEST_F(TransformFixture, BackToNoneRestoresTheUntransformedModel) {
    Open();
    const std::string equation = text("Text7");
    x(5)->click();
    d.find<QPushButton>("cmdTransform")->click();
    EXPECT_EQ(gs().PlotTitle, "LN(X) & Y");
    EXPECT_NE(d.state.WorkXY.X, d.state.XYData.X);
    // Going back to no transformation is a change like the others and ends with the same
    // completion note.
    x(2)->click();
    d.find<QPushButton>("cmdTransform")->click();
    EXPECT_EQ(shown(), (std::vector<Message>{kComplete, kComplete}));
    // Exact equality, without a tolerance: taking the exponential of the logarithms could leave
    // rounding differences, while the stored untransformed values can't.
    EXPECT_EQ(d.state.WorkXY.X, d.state.XYData.X);
    EXPECT_EQ(gs().XLabel, "X");
    EXPECT_EQ(gs().PlotTitle, "X & Y");
    EXPECT_EQ(text("Text7"), equation);
    EXPECT_EQ(text("Text5"), "1.5");
}

}  // namespace
}  // namespace vorlant
