/*
 * Drives the real graph window from small input files and checks the panel texts, the chart's
 * table and the messages that result. A file goes through the input window into the shared
 * AnalysisState, and the graph window reads that state when it loads and again on later commands,
 * so some tests change the state while the window is open. GraphFixture does this with three
 * points that can be worked by hand; the Kendall transform and window width tests set up a driver
 * of their own. Handlers are called directly or reached by clicks and keys, and a scripted answer
 * must be queued before the command that asks for it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <filesystem>

#include "form_driver.h"
#include "forms/one_line_panel.h"
#include "model/chart_views.h"
#include "platform/chart_widget.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::ReadFile;
using test::WriteFile;

// The rows are out of X order on purpose, so the sorted tables in the tests show that the window
// orders them. The window is shown because isVisible() is false for the children of a hidden one.
struct GraphFixture : testing::Test {
    FormDriver d;
    void SetUp() override {
        WriteFile(d.dir.file("in.txt"), "Flow\tLoad\r\n3\t4\r\n1\t1\r\n2\t2\r\n");
        d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
        ASSERT_TRUE(d.graph);
        d.graph->resize(1200, 760);
        d.graph->show();
    }
    VorlantForm2& g() { return *d.graph; }
    // Expects the box to exist; a wrong name gives a null pointer here and not a failed
    // comparison.
    std::string text(const char* name) { return d.find<QLineEdit>(name)->text().toStdString(); }
};

TEST_F(GraphFixture, StartupFillsThePanelAndDrawsTheDataView) {
    EXPECT_EQ(g().windowTitle().toStdString(),
              "Rivovev-Ivoda Vadizo Dodi V 1.0.1: Interpretive Graphing and Model Specification Form");
    // The three pairwise slopes are 1, 1.5 and 2, so the median is 1.5. With both medians at 2 the
    // intercept is 2 - 1.5 * 2 = -1. The residuals are 0.5, 0 and 0.5; their squares add up to
    // 0.5, and over n - 2 = 1 the root is 0.70711. The three pairs all rise, so tau is 1, and 2 of
    // the 6 possible orders are as extreme, which gives p = 0.3333.
    const std::pair<const char*, const char*> panel[] = {
        {"Text1", "3"},         {"Text2", "3"},         {"Text3", "2.0"},       {"Text4", "2.0"},
        {"Text5", "1.5"},       {"Text6", "-1.0"},      {"Text7", "Y = -1 + 1.5 * X + ei"},
        {"Text8", "7.0711e-1"}, {"Text9", "5.0000e-1"}, {"Text10", "5.0000e-1"}, {"Text11", "3.3333e-1"},
        {"Text12", "0"},        {"Text13", "18.0"},        {"Text14", "1.0000"},  {"Text15", "0.3333"},
    };
    for (const auto& [name, want] : panel) EXPECT_EQ(text(name), want) << name;
    EXPECT_TRUE(d.find<QWidget>("FrmTbPlot")->isVisible());
    EXPECT_FALSE(d.find<QWidget>("FrmTbTrans")->isVisible());
    EXPECT_FALSE(d.find<QWidget>("FrmTbModel")->isVisible());
    ChartWidget* chart = g().chart();
    EXPECT_EQ(chart->columnCount(), 4);
    EXPECT_EQ(chart->rowCount(), 3);
    EXPECT_EQ(chart->toolTip().toStdString(), "Chart of data and Kendal-Theil Robust Line");
    // Start-up only: the X range is fixed to the data.
    EXPECT_EQ(chart->xScale().min, 1.0);
    EXPECT_EQ(chart->xScale().max, 3.0);
    // Rows of four: X and Y of the point, then X and the line's value there. The last row is 3, 4,
    // 3, 3.5 because -1 + 1.5 * 3 = 3.5.
    EXPECT_EQ(g().graphState().ChartData, (std::vector<float>{1, 1, 1, 0.5f, 2, 2, 2, 2, 3, 4, 3, 3.5f}));
    EXPECT_NE(ReadFile(d.dir.file("out.txt")).find("Information on independent random errors"), std::string::npos);
}

TEST_F(GraphFixture, ViewSwitchingFillsEachTable) {
    struct Case {
        std::int16_t view;
        const char* option;
        std::vector<float> table;
        const char* tip;
    };
    // The Cunnane position is (i - 0.4) / (n + 0.2), so three points give 18.75, 50 and 81.25
    // percent.
    const float p1 = CunnanePercent(1, 3), p2 = CunnanePercent(2, 3), p3 = CunnanePercent(3, 3);
    // The order matters: the window opens on the data view, and choosing the view already shown
    // does nothing, so that view comes last. Equal values keep separate positions, as the two
    // residuals of 0.5 do with p2 and p3.
    const Case cases[] = {
        {kViewResidualsVsX, "optPlotResidualsvX", {1, 0.5f, 2, 0, 3, 0.5f}, "Chart of residuals for Kendal-Theil Robust Line"},
        {kViewResidualsVsYp, "optPlotResidualsvY", {0.5f, 0.5f, 2, 0, 3.5f, 0.5f}, "Chart of residuals for Kendal-Theil Robust Line"},
        {kViewXPercentiles, "optPlotXPercentiles", {1, p1, 2, p2, 3, p3},
         "Chart of percentiles (Cunnane plotting position) of independent variable (X)"},
        {kViewYPercentiles, "optPlotYPercentiles", {1, p1, 2, p2, 4, p3},
         "Chart of percentiles (Cunnane plotting position) of dependent variable (Y)"},
        {kViewResidualPercentiles, "optPlotRPercentiles", {0, p1, 0.5f, p2, 0.5f, p3},
         "Chart of percentiles (Cunnane plotting position) of residuals"},
        {kViewData, "optPlotData", {1, 1, 1, 0.5f, 2, 2, 2, 2, 3, 4, 3, 3.5f}, "Chart of data and Kendal-Theil Robust Line"},
    };
    EXPECT_EQ(p2, 50.0f);
    for (const auto& c : cases) {
        d.find<QRadioButton>(c.option)->click();  // a real click on the option
        EXPECT_EQ(g().graphState().PlotView, c.view) << c.option;
        EXPECT_EQ(g().graphState().ChartData, c.table) << c.option;
        // The data view has the points and the line, two columns each. The other views have a
        // single series.
        EXPECT_EQ(g().chart()->columnCount(), c.view == kViewData ? 4 : 2) << c.option;
        EXPECT_EQ(g().chart()->toolTip().toStdString(), c.tip) << c.option;
    }
    // Any view makes the range automatic again: the predicted values reach below 1.
    g().optPlot_Click(kViewResidualsVsYp);
    // The smallest predicted value is -1 + 1.5 * 1 = 0.5, which would fall outside the start-up
    // range that begins at 1.
    EXPECT_LE(g().chart()->xScale().min, 0.5);
}

TEST_F(GraphFixture, SelectingTheShownViewDoesNothing) {
    // Leaves the start-up view first, so that the second call is the one that repeats the view
    // shown.
    g().optPlot_Click(kViewResidualsVsX);
    // Drawing a view sets the tool tip, so a marker that survives proves that nothing was redrawn.
    g().chart()->setToolTip("marker");
    g().optPlot_Click(kViewResidualsVsX);
    EXPECT_EQ(g().chart()->toolTip().toStdString(), "marker");
}

TEST_F(GraphFixture, ClickOnADrawnPointReportsSeriesAndRow) {
    ChartWidget* chart = g().chart();
    // Must be connected before the click, because a spy records just the signals sent after it is
    // made.
    QSignalSpy spy(chart, &ChartWidget::pointSelected);
    // Series and rows count from 1: row 3 is the last of the three, the point (3, 4), and series 1
    // is the data. An empty result would mean that the point is not drawn.
    const auto pos = chart->pointPosition(1, 3);
    ASSERT_TRUE(pos);
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, pos->toPoint());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 1);
    EXPECT_EQ(spy[0][1].toInt(), 3);
}

// Each tab's frame carries its heading as the control the window names, and
// only that one.
TEST_F(GraphFixture, EachTabFrameHeadsItselfWithItsNamedLabel) {
    const struct {
        const char* frame;
        const char* heading;
        const char* text;
    } cases[] = {
        {"FrmTbPlot", "FrmTbPlotHeading", "1. Plot Data and       Regression Model"},
        {"FrmTbTrans", "Label26", "2. Transform Data"},
        {"FrmTbModel", "Label24", "3. Specify Regression        Model Segments"},
        {"FrmTbTrend", "FrmTbTrendHeading", "4. Trend Tests"},
    };
    for (const auto& c : cases) {
        auto* frame = d.find<QWidget>(c.frame);
        const auto named = frame->findChildren<QLabel*>(c.heading);
        ASSERT_EQ(named.size(), 1) << c.frame;
        EXPECT_EQ(named[0]->text().toStdString(), c.text) << c.frame;
        EXPECT_TRUE(named[0]->font().bold()) << c.frame;
        // Two frames have headings with a name of their own, such as Label26 in FrmTbTrans. There
        // a second label called FrmTbTransHeading must not exist. For the other two that name is
        // the heading itself, so the check is skipped.
        if (std::string(c.heading) != std::string(c.frame) + "Heading") {
            EXPECT_EQ(frame->findChild<QLabel*>(QString(c.frame) + "Heading"), nullptr) << c.frame;
        }
    }
}

TEST_F(GraphFixture, TabsShowOneFrameAtATime) {
    // The tab number counts from 1, followed by whether the plot, transform and model frames are
    // visible.
    const std::tuple<int, bool, bool, bool> cases[] = {
        {2, false, true, false}, {3, false, false, true}, {1, true, false, false}};
    // Starts from another view, so that the change to the data view on tab 3 can be seen.
    g().optPlot_Click(kViewYPercentiles);
    for (const auto& [tab, plot, trans, model] : cases) {
        g().TabStrip1_Click(tab);
        EXPECT_EQ(d.find<QWidget>("FrmTbPlot")->isVisible(), plot) << tab;
        EXPECT_EQ(d.find<QWidget>("FrmTbTrans")->isVisible(), trans) << tab;
        EXPECT_EQ(d.find<QWidget>("FrmTbModel")->isVisible(), model) << tab;
        if (tab == 3) {
            EXPECT_EQ(g().graphState().PlotView, kViewData);  // "Specify" shows the data view
        }
    }
}

TEST_F(GraphFixture, KeysChangeTheTabLikeClicksAndFramesStayInPlace) {
    auto* tabs = d.find<QTabBar>("TabStrip1");
    QWidget* panel = d.find<QWidget>("FrameOneLine");
    QWidget* exitButton = d.find<QWidget>("CmdCloseMe");
    // Taken before any tab change, as the reference for the check that frames of different heights
    // do not push the lower controls about.
    const QRect panelAt = panel->geometry(), exitAt = exitButton->geometry();
    g().optPlot_Click(kViewYPercentiles);
    // The tab bar handles the arrow keys itself and needs the focus for them.
    tabs->setFocus();
    // Arrow keys: Transform, then Specify, which switches the chart to the data view.
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_TRUE(d.find<QWidget>("FrmTbTrans")->isVisible());
    EXPECT_FALSE(d.find<QWidget>("FrmTbPlot")->isVisible());
    EXPECT_EQ(g().graphState().PlotView, kViewYPercentiles);
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_TRUE(d.find<QWidget>("FrmTbModel")->isVisible());
    EXPECT_EQ(g().graphState().PlotView, kViewData);
    // Two steps back, from Specify over Transform to Plot, with no mouse involved.
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Left);
    EXPECT_TRUE(d.find<QWidget>("FrmTbPlot")->isVisible());
    // Nothing below the frames moved, and no read-only box took the focus.
    EXPECT_EQ(panel->geometry(), panelAt);
    EXPECT_EQ(exitButton->geometry(), exitAt);
    QWidget* focus = QApplication::focusWidget();
    // A null focus passes. The name is read only when the check fails, and focus is then a line
    // edit.
    EXPECT_FALSE(focus && focus->inherits("QLineEdit")) << focus->objectName().toStdString();

    // A click on the tab already shown runs its handler again.
    g().optPlot_Click(kViewXPercentiles);
    // The index counts from 0, so 2 is the tab that TabStrip1_Click calls 3. Moving there switches
    // to the data view, which is why the percentile view is chosen once more afterwards.
    tabs->setCurrentIndex(2);
    g().optPlot_Click(kViewXPercentiles);
    // The current tab does not change, so Qt sends no currentChanged. The data view can come back
    // only if the click itself runs the handler.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    EXPECT_EQ(g().graphState().PlotView, kViewData);
}

TEST_F(GraphFixture, RedrawOfTheDataViewRebuildsItOnTheFirstTab) {
    g().TabStrip1_Click(2);
    // The data view is already the one shown, and optPlot_Click would leave it alone. The stale
    // tip has to disappear, which proves that this call rebuilds it regardless.
    g().chart()->setToolTip("stale");
    g().RedrawDataView();
    EXPECT_EQ(d.find<QTabBar>("TabStrip1")->currentIndex(), 0);
    EXPECT_TRUE(d.find<QWidget>("FrmTbPlot")->isVisible());
    EXPECT_EQ(g().graphState().PlotView, kViewData);
    EXPECT_TRUE(d.find<QRadioButton>("optPlotData")->isChecked());
    EXPECT_EQ(g().chart()->toolTip().toStdString(), "Chart of data and Kendal-Theil Robust Line");
    EXPECT_EQ(g().chart()->columnCount(), 4);
}

TEST_F(GraphFixture, SaveOneLineModelOnce) {
    d.graphDialogs.AnswerMessage(MessageAnswer::Ok);
    g().cmdPrintModel_Click();
    ASSERT_EQ(d.graphDialogs.calls.size(), 1u);
    EXPECT_EQ(d.graphDialogs.calls[0].message.text, " Information saved to: " + d.state.OutputFileName);
    EXPECT_EQ(d.graphDialogs.calls[0].message.title, "Confirm Output");
    EXPECT_EQ(d.graphDialogs.calls[0].message.icon, MessageIcon::None);
    // The disabled button is what prevents the same model from being saved to the file a second
    // time.
    EXPECT_FALSE(d.find<QWidget>("cmdPrintModel")->isEnabled());
    const std::string out = ReadFile(d.dir.file("out.txt"));
    // -1 and 1.5 are the intercept and slope from the panel. The row of stars must follow
    // directly, and the lines end in CRLF.
    EXPECT_NE(out.find("  Y\tX\t1\t1\t-1\t1.5\t0.5\t3\t3\r\n**********************\r\n"), std::string::npos);
}

TEST_F(GraphFixture, ExitReportsANonEmptyErrorFileWithoutIcon) {
    // Set after the window has opened, so the exit command has to read the name from the shared
    // state at that moment.
    d.state.ErrFileName = d.dir.file("QobrErrFile0.txt");
    WriteFile(d.state.ErrFileName, "Line: 2 x\r\n");
    // Answers the first message, after which the exit goes on. The report of the error file is the
    // second call.
    d.graphDialogs.AnswerMessage(MessageAnswer::Yes);
    g().CmdCloseMe_Click();
    ASSERT_EQ(d.graphDialogs.calls.size(), 2u);
    EXPECT_EQ(d.graphDialogs.calls[1].message.text, "Errors occured check error file: " + d.state.ErrFileName);
    EXPECT_EQ(d.graphDialogs.calls[1].message.icon, MessageIcon::None);
    EXPECT_EQ(d.ended, 1);
    // An error file with content must outlive the exit, since the message has just sent the user
    // to it.
    EXPECT_TRUE(std::filesystem::exists(d.state.ErrFileName));
}

// Kendall's tau and p share one row of the panel and show their widest texts
// whole.
TEST_F(GraphFixture, KendallBoxesFitTheirTexts) {
    g().resize(1240, 760);
    // Lets the resize reach the layout. Without it the box widths measured below could still be
    // the old ones.
    QApplication::processEvents();
    auto* panel = d.find<OneLinePanel>("FrameOneLine");
    const std::pair<const char*, const char*> widest[] = {{"-0.8222", "1.15e-299"}, {"-1.0000", "< 1e-300"}, {"n/a", "n/a"}};
    for (const auto& [tau, p] : widest) {
        // Sets the texts directly, because no small data set would produce these extremes.
        panel->setKendallTau(tau, p);
        for (const char* name : {"Text14", "Text15"}) {
            QLineEdit* box = d.find<QLineEdit>(name);
            // The text has to fit in what is left of the box, otherwise the line edit would cut it
            // off.
            const int room = box->width() - 10;  // frame and text margins
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), room) << name << " " << box->text().toStdString();
        }
    }
    // Nothing in the panel overlaps.
    for (int i = 1; i <= 15; ++i)
        for (int j = i + 1; j <= 15; ++j)
            EXPECT_FALSE(panel->box(i)->geometry().intersects(panel->box(j)->geometry())) << i << " " << j;
    // With the check for overlaps above, equal tops mean that the two boxes stand side by side in
    // one row.
    EXPECT_EQ(panel->box(15)->geometry().top(), panel->box(14)->geometry().top());
    EXPECT_LE(panel->box(15)->geometry().right(), panel->contentsRect().right());
}

// A figure longer than the box was made for (a PRESS in the billions after a
// transform) is still shown whole.
TEST_F(GraphFixture, FigureBoxesShowLongValuesWhole) {
    g().resize(1240, 760);
    QApplication::processEvents();
    auto* panel = d.find<OneLinePanel>("FrameOneLine");
    // The short value comes last on purpose: by then the boxes have held long ones, and the type
    // must be back at the panel's size, as checked after the loop.
    for (const char* value : {"259284336640.000", "-1.234568E+07", "12345678901234.000", "7"}) {
        // One text for each of the boxes 1 to 13. Tau and p in boxes 14 and 15 are set through
        // setKendallTau instead.
        std::array<std::string, 13> texts;
        texts.fill(value);
        panel->setTexts(texts);
        for (int i : {1, 2, 5, 8, 13}) {
            QLineEdit* box = panel->box(i);
            EXPECT_EQ(box->text().toStdString(), value);
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->width() - 10) << i << " " << value;
        }
    }
    // Short figures keep the panel's type.
    EXPECT_EQ(panel->box(13)->font().pointSizeF(), panel->font().pointSizeF());
}

// Kendall's tau and p of the working data follow every re-fit: an increasing
// transform keeps tau, a reciprocal flips its sign, p stays.
TEST(GraphKendallTau, PanelFollowsTheTransforms) {
    // Uses ten points rather than the fixture's three. Four of the 45 pairs fall (2.5 to 1.2, 3.9
    // to 3.1, 5.0 to 4.4, 7.3 to 6.1), so tau is (41 - 4) / 45 = 0.8222.
    FormDriver d;
    // Positive, distinct, and no transform below merges two values in single
    // precision. scipy 1.10 kendalltau: tau 0.8222222222222221,
    // p 0.0003576940035273369 (exact distribution).
    WriteFile(d.dir.file("in.txt"),
              "Year\tLoad\r\n1\t2.5\r\n2\t1.2\r\n3\t3.9\r\n4\t3.1\r\n5\t5.0\r\n"
              "6\t4.4\r\n7\t7.3\r\n8\t6.1\r\n9\t8.8\r\n10\t9.5\r\n");
    d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
    ASSERT_TRUE(d.graph);
    auto text = [&](const char* name) { return d.find<QLineEdit>(name)->text().toStdString(); };
    EXPECT_EQ(d.find<QLabel>("LabelText14")->text().toStdString(), "Kendall's tau:");
    EXPECT_EQ(d.find<QLabel>("LabelText15")->text().toStdString(), "p-value:");
    for (const char* box : {"Text14", "Text15"}) {
        EXPECT_TRUE(d.find<QLineEdit>(box)->isReadOnly()) << box;
        EXPECT_FALSE(d.find<QLineEdit>(box)->toolTip().isEmpty()) << box;
    }
    EXPECT_NE(d.find<QLineEdit>("Text15")->toolTip().indexOf("Mann-Kendall"), -1);
    EXPECT_EQ(text("Text14"), "0.8222");
    EXPECT_EQ(text("Text15"), "3.58e-4");

    // The transform command, driven by clicks on the Transform tab. Ladder
    // indexes: 2 none, 4 cube root, 5 ln, 7 reciprocal.
    d.graph->resize(1200, 760);
    d.graph->show();
    d.graph->TabStrip1_Click(2);
    // Chooses both options before pressing the button, then confirms that they were applied. A
    // refused transform would otherwise leave the old tau in place and could pass for a right one.
    auto transform = [&](int x, int y) {
        d.find<QRadioButton>(("optXtrans_" + std::to_string(x)).c_str())->click();
        d.find<QRadioButton>(("optYTrans_" + std::to_string(y)).c_str())->click();
        d.find<QPushButton>("cmdTransform")->click();
        EXPECT_EQ(d.graph->graphState().XTransApplied, x);
        EXPECT_EQ(d.graph->graphState().YTransApplied, y);
    };
    struct Step {
        int x, y;
        const char* tau;
    };
    // The steps do not build on each other: after {7, 2} has flipped the sign, {2, 5} is back at
    // +0.8222, so each starts from the untransformed data. In {7, 7} both axes are reversed and
    // the two flips cancel. The last step returns to no transform.
    const Step steps[] = {
        {7, 2, "-0.8222"}, {2, 5, "0.8222"}, {7, 7, "0.8222"}, {4, 7, "-0.8222"}, {4, 5, "0.8222"}, {2, 2, "0.8222"},
    };
    for (const Step& step : steps) {
        transform(step.x, step.y);
        EXPECT_EQ(text("Text14"), step.tau) << step.x << " " << step.y;
        EXPECT_EQ(text("Text15"), "3.58e-4") << step.x << " " << step.y;
    }
    // The panel's texts are made when the line is fitted, so a transform has to follow before the
    // comma can be seen.
    d.state.DecimalSeparator = ',';
    transform(7, 2);
    EXPECT_EQ(text("Text14"), "-0,8222");
    EXPECT_EQ(text("Text15"), "3,58e-4");
}

}  // namespace
}  // namespace vorlant

namespace vorlant {
namespace {

// The window fits a 1024-pixel-wide screen; as it narrows the chart gives
// way first and the panels keep their width until it has reached its least.
TEST(GraphWindow, NarrowsToAbout1024PixelsThePlotFirst) {
    test::FormDriver d;
    test::WriteFile(d.dir.file("in.txt"), "Flow\tLoad\r\n3\t4\r\n1\t1\r\n2\t2\r\n");
    d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
    ASSERT_TRUE(d.graph);
    d.graph->show();
    // The layout's own minimum comes first: a window that needed more room could not be narrowed
    // to 1024 below.
    EXPECT_LE(d.graph->minimumSizeHint().width(), 1024);
    auto* chart = d.graph->findChild<QWidget*>("MSChart1");
    auto* left = d.graph->findChild<QWidget*>("LeftColumn");
    d.graph->resize(1240, 740);
    QApplication::processEvents();
    // Measured after the events have run, so these are the settled widths at 1240 and not those
    // from before the resize.
    const int chartWide = chart->width(), leftWide = left->width();
    d.graph->resize(1100, 740);
    QApplication::processEvents();
    EXPECT_EQ(left->width(), leftWide);
    // 1240 - 1100 = 140: the chart gives up the whole difference while the left column keeps its
    // width.
    EXPECT_EQ(chart->width(), chartWide - 140);
    d.graph->resize(1024, 740);
    QApplication::processEvents();
    // Qt holds a resize at the window's minimum, so an exact 1024 shows that the request was
    // really met.
    EXPECT_EQ(d.graph->width(), 1024);
    EXPECT_EQ(left->width(), leftWide);
    // Every control still inside the window.
    for (auto* w : d.graph->findChildren<QPushButton*>()) {
        // Buttons on the hidden tabs are left out, as they cannot be seen at this width.
        if (w->isVisible()) {
            // Maps the button's right edge into window coordinates, because its own position is
            // relative to its parent frame.
            EXPECT_LE(w->mapTo(d.graph.get(), QPoint(w->width(), 0)).x(), 1024) << w->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace vorlant
