// The "Specify" tab driven through the scripted dialog service: the segment
// options, the three ways of setting break points, the fit and its window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "form_driver.h"
#include "forms/model_output_form.h"
#include "forms/segment_panel.h"
#include "model/chart_views.h"
#include "platform/chart_widget.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::ReadFile;
using test::WriteFile;

using Limits = std::vector<std::int32_t>;

// X = 1..n; Y rises to X = 10 and falls after it unless `line`.
std::string Points(int n, bool line = false) {
    // X equals the 1-based row number, which lets the tests read row limits and X values
    // interchangeably. Both branches give 10 at X = 10, so the two lines meet there; after it Y is
    // 9 at X = 11, 0 at X = 20 and -10 at X = 30. With `line` set the fall is left out and the
    // data have one slope throughout.
    std::string t = "X\tY\r\n";
    for (int x = 1; x <= n; ++x) t += std::to_string(x) + "\t" + std::to_string(line || x <= 10 ? x : 20 - x) + "\r\n";
    return t;
}

// Opens the graph window on the given data with the "Specify" tab in front. Tests act either
// through a button's click(), which does nothing on a disabled button, or through the form's
// handler, which runs whatever the button's state. Results are read from the form state, the
// enabled buttons and the recorded dialogs.
struct Panel {
    FormDriver d;
    explicit Panel(const std::string& content) {
        WriteFile(d.dir.file("in.txt"), content);
        // The input file has to exist before the pipeline runs, and d.graph is used straight after
        // it, so the pipeline must have created the window by the time it returns.
        d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
        d.graph->resize(1200, 760);
        // The window needs a real size and must be shown, because clickRow aims at pixel positions
        // and several tests ask isVisible(), which is false for children of a hidden window.
        d.graph->show();
        // The handler counts tabs from 1 while QTabBar counts from 0: tab 3 here is the tab that
        // later reads as currentIndex() 2.
        d.graph->TabStrip1_Click(3);
    }
    // The content of a data file of the model tests.
    static std::string Fixture(const std::string& name) {
        return ReadFile(std::string(VORLANT_TEST_DATA) + "/model/" + name);
    }
    VorlantForm2& g() { return *d.graph; }
    const GraphFormState& gs() { return d.graph->graphState(); }
    QPushButton* button(const char* name) { return d.find<QPushButton>(name); }
    // The index is zero-based, so option(2) is the button captioned ": 3" and selects three
    // segments.
    QRadioButton* option(int i) { return d.find<QRadioButton>(("optLineSeg_" + std::to_string(i)).c_str()); }
    // E, S, B, G: which of the four commands are enabled.
    std::vector<bool> commands() {
        return {button("cmdUseEvenInterval")->isEnabled(), button("cmdSelectBreaks")->isEnabled(),
                button("CmdEnterBreakPoints")->isEnabled(), button("cmdMultiSegModel")->isEnabled()};
    }
    // Keeps the recorded order but drops the input boxes, so an index into the result counts
    // message boxes alone. Tests that care how the two kinds interleave read graphDialogs.calls
    // instead.
    std::vector<Message> messages() const {
        std::vector<Message> m;
        for (const auto& c : d.graphDialogs.calls)
            if (c.kind == DialogCall::Kind::Message) m.push_back(c.message);
        return m;
    }
    // Rows count from 1, as in SegStart and SegEnd. ASSERT_TRUE returns from this helper and not
    // from the calling test, so a point missing from the chart marks the test as failed while its
    // later lines still run.
    void clickRow(int row) {
        const auto at = g().chart()->pointPosition(1, row);
        ASSERT_TRUE(at) << row;
        QTest::mouseClick(g().chart(), Qt::LeftButton, Qt::NoModifier, at->toPoint());
    }
    // Typed entry: the method answer, then the texts of the input boxes.
    void type(MessageAnswer method, const std::vector<std::string>& texts, MessageAnswer confirm) {
        // The dialogs are answered from a script, so the answers must be queued before the handler
        // is called; by the time it returns, the whole conversation is over.
        d.graphDialogs.AnswerMessage(method);
        for (const auto& t : texts) d.graphDialogs.AnswerInput(t);
        d.graphDialogs.AnswerMessage(confirm);
        g().CmdEnterBreakPoints_Click();
    }
};

// The two resting states of the commands. kOnlyGenerate means the segment limits are complete and
// a fit can start; kThreeWays means a segment count is chosen but its limits are still to be set.
// Picking on the chart has a state of its own, with the selection button alone enabled among the
// three ways.
const std::vector<bool> kOnlyGenerate{false, false, false, true};
const std::vector<bool> kThreeWays{true, true, true, false};

TEST(SegmentPanel, ControlsAndStartStates) {
    Panel p(Points(20));
    struct Control {
        const char* name;
        const char* caption;
        const char* tip;
    };
    const Control buttons[] = {
        {"cmdUseEvenInterval", "Use Even Interval", "Use an even interval of data to specify a multisegment model"},
        {"cmdSelectBreaks", "Select Break Points From Graph", "Select break points for multisegment model from graph"},
        {"CmdEnterBreakPoints", "Enter Break Points", "Enter break points for multisegment model in an input box"},
        {"cmdMultiSegModel", "Generate Multisegment Model", "Generate Multisegment Model"},
    };
    for (const auto& c : buttons) {
        EXPECT_EQ(p.button(c.name)->text().toStdString(), c.caption);
        EXPECT_EQ(p.button(c.name)->toolTip().toStdString(), c.tip);
    }
    auto* frame = p.d.find<QWidget>("FrmTbModel");
    EXPECT_EQ(frame->toolTip().toStdString(),
              "The multi-segment model divides the data into even groups and calculates a line for each group ");
    EXPECT_EQ(p.d.find<QLabel>("Label24")->text().toStdString(), "3. Specify Regression        Model Segments");
    EXPECT_EQ(p.d.find<QLabel>("Label21")->text().toStdString(), "Number of Line Segments:");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p.option(i)->text().toStdString(), ": " + std::to_string(i + 1));
        EXPECT_EQ(p.option(i)->toolTip().toStdString(), i == 0 ? "1-Segment" : std::to_string(i + 1) + "-Segments");
        // Ten option buttons exist, but those for six to ten segments stay hidden. isHidden()
        // looks at the button's own flag, so the answer doesn't depend on which tab is in front.
        EXPECT_EQ(p.option(i)->isHidden(), i >= 5) << i;
    }
    EXPECT_TRUE(p.option(0)->isChecked());
    EXPECT_EQ(p.commands(), kOnlyGenerate);  // the Specify tab's one-segment reset
}

TEST(SegmentPanel, StartUpEnablesTheSegmentCountsThePointsAllow) {
    // The cases sit on both sides of a limit of ten points per segment: 19 points allow one
    // segment and 20 allow two, while 39 still allow three because 39 / 10 rounds down, and 40
    // allow four.
    const std::pair<int, std::vector<bool>> cases[] = {
        {19, {true, false, false, false, false}}, {20, {true, true, false, false, false}},
        {39, {true, true, true, false, false}},   {40, {true, true, true, true, false}},
        {50, {true, true, true, true, true}},
    };
    for (const auto& [n, enabled] : cases) {
        Panel p(Points(n));
        std::vector<bool> got;
        for (int i = 0; i < 5; ++i) got.push_back(p.option(i)->isEnabled());
        EXPECT_EQ(got, enabled) << n;
        // Six segments would take 60 points by the same rule, more than the largest case has, so
        // the hidden options must be disabled as well.
        for (int i = 5; i < 10; ++i) EXPECT_FALSE(p.option(i)->isEnabled()) << i;
    }
}

TEST(SegmentPanel, EvenIntervalSegments) {
    // Limits are 1-based row numbers with both ends included. The first start is 1 and the last
    // end is n. Neighbouring segments overlap by three to five rows: with n = 100 and k = 4,
    // segment 1 ends at row 26 and segment 2 starts at row 24, so rows 24 to 26 belong to both.
    struct Case {
        int n;
        int k;
        Limits start, end;
    };
    const Case cases[] = {
        {100, 4, {1, 24, 49, 73}, {26, 51, 76, 100}}, {103, 4, {1, 23, 49, 74}, {26, 52, 78, 103}},
        {25, 2, {1, 11}, {14, 25}},                   {50, 5, {1, 9, 19, 29, 38}, {11, 21, 31, 41, 50}},
        {20, 2, {1, 8}, {11, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Panel p(Points(c.n));
        p.option(c.k - 1)->click();
        EXPECT_EQ(p.gs().NumSegments, c.k);
        // Choosing a count sizes the limits to k entries and clears them. Zero can stand for "not
        // set" because rows count from 1.
        EXPECT_EQ(p.gs().SegStart, Limits(static_cast<std::size_t>(c.k), 0));
        EXPECT_EQ(p.commands(), kThreeWays);
        p.button("cmdUseEvenInterval")->click();
        EXPECT_EQ(p.gs().SegStart, c.start);
        EXPECT_EQ(p.gs().SegEnd, c.end);
        EXPECT_EQ(p.commands(), kOnlyGenerate);
        EXPECT_TRUE(p.d.graphDialogs.calls.empty());
    }
}

TEST(SegmentPanel, OneSegmentAgainAfterTwo) {
    Panel p(Points(20));
    p.g().optLineSeg_Click(1);
    p.g().cmdUseEvenInterval_Click();
    // Going back to one segment needs no break points: the handler fills in rows 1 to 20 itself,
    // so Generate is available at once. The slopes shrink to a single zero too, which leaves no
    // entry behind from the two-segment choice.
    p.g().optLineSeg_Click(0);
    EXPECT_EQ(p.gs().NumSegments, 1);
    EXPECT_EQ(p.gs().SegStart, Limits{1});
    EXPECT_EQ(p.gs().SegEnd, Limits{20});
    EXPECT_EQ(p.commands(), kOnlyGenerate);
    EXPECT_EQ(p.d.state.SegSlope, std::vector<float>{0});
}

TEST(SegmentPanel, PickingNotes) {
    Panel p(Points(30));
    // Two segments have one break and get the singular note. Three segments have two breaks and
    // get the plural note, which also asks for them in rising order.
    p.g().optLineSeg_Click(1);
    p.g().cmdSelectBreaks_Click();
    p.g().optLineSeg_Click(2);
    p.g().cmdSelectBreaks_Click();
    const auto m = p.messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], (Message{"Please select breakpoint between lines by left-clicking on a data point on the graph",
                             "Note:"}));
    EXPECT_EQ(m[1], (Message{"Please select breakpoints between lines by left-clicking on the appropriate data "
                             "points on the graph.\r\n Select breakpoints from lowest to highest.",
                             "Note:"}));
}

TEST(SegmentPanel, PickingThreeSegmentsOnTheChart) {
    Panel p(Points(30));
    // Three segments need two picks, since the last segment ends at the last row by itself.
    p.g().optLineSeg_Click(2);
    p.g().optPlot_Click(kViewXPercentiles);  // picking redraws the data view first
    p.g().cmdSelectBreaks_Click();
    EXPECT_EQ(p.gs().PlotView, kViewData);
    EXPECT_TRUE(p.d.find<QWidget>("FrmTbModel")->isVisible());
    EXPECT_EQ(p.d.find<QTabBar>("TabStrip1")->currentIndex(), 2);
    EXPECT_EQ(p.gs().PickingBreaks, 1);
    // While picking is on, the other two ways of setting limits are locked and the selection
    // button stays enabled.
    EXPECT_EQ((std::vector<bool>{p.button("cmdUseEvenInterval")->isEnabled(),
                                 p.button("cmdSelectBreaks")->isEnabled(),
                                 p.button("CmdEnterBreakPoints")->isEnabled()}),
              (std::vector<bool>{false, true, false}));

    // A break at the first or last row would leave a neighbouring segment with no extent. Both
    // clicks are refused before the "Keep this" question, so no answer is queued for them.
    p.clickRow(1);                                        // refused
    p.clickRow(30);                                       // refused
    p.d.graphDialogs.AnswerMessage(MessageAnswer::Yes);   // row 10 ends line 1
    p.clickRow(10);
    p.d.graphDialogs.AnswerMessage(MessageAnswer::Yes);   // row 8 is below it
    p.clickRow(8);
    EXPECT_EQ(p.gs().BreakLine, 2);
    // Declining the point leaves everything as it was, and the same row can be offered again.
    p.d.graphDialogs.AnswerMessage(MessageAnswer::No);
    p.clickRow(20);
    EXPECT_EQ(p.gs().BreakLine, 2);
    EXPECT_EQ(p.commands()[3], false);
    p.d.graphDialogs.AnswerMessage(MessageAnswer::Yes);
    p.clickRow(20);

    EXPECT_EQ(p.gs().SegStart, (Limits{1, 10, 20}));
    EXPECT_EQ(p.gs().SegEnd, (Limits{10, 20, 30}));
    EXPECT_EQ(p.gs().PickingBreaks, 0);
    EXPECT_EQ(p.commands(), kOnlyGenerate);

    const auto m = p.messages();
    // The nine are the opening note, two refusals, the question for row 10, the question and the
    // error for row 8, two questions for row 20, and the closing note.
    ASSERT_EQ(m.size(), 9u);
    const Message lowest{"Cannot choose lowest data point. Please reselect.", "Error!", MessageIcon::Exclamation};
    const Message highest{"Cannot choose highest data point. Please reselect.", "Error!", MessageIcon::Exclamation};
    EXPECT_EQ(m[1], lowest);
    EXPECT_EQ(m[2], highest);
    // The percentile is 100 * (rank - 0.4) / (n + 0.2). For rank 10 of 30 that is 960 / 30.2 =
    // 31.78808.
    EXPECT_EQ(m[3], (Message{"X = 10\n\rY = 10\n\rPercentile of independent variable (X)= 31.78808",
                             " Keep this as the maximum point of line 1 of 3", MessageIcon::None,
                             MessageButtons::YesNo}));
    EXPECT_EQ(m[4].title, " Keep this as the maximum point of line 2 of 3");
    EXPECT_EQ(m[5], (Message{"Please reselect the previous data point",
                             "ERROR! Selected point is less than that selected for previous segment."}));
    EXPECT_EQ(m[6].text, "X = 20\n\rY = 0\n\rPercentile of independent variable (X)= 64.90067");
    EXPECT_EQ(m[7], m[6]);
    EXPECT_EQ(m[8], (Message{"All variables are selected. Please generate the Multisegment model", "Note:"}));
}

TEST(SegmentPanel, ANewNumberOfSegmentsEndsAPicking) {
    Panel p(Points(30));
    p.g().optLineSeg_Click(2);
    p.g().cmdSelectBreaks_Click();
    p.d.graphDialogs.AnswerMessage(MessageAnswer::Yes);
    p.clickRow(10);
    p.g().optLineSeg_Click(1);
    EXPECT_EQ(p.gs().PickingBreaks, 0);
    EXPECT_EQ(p.gs().SegEnd, (Limits{0, 0}));
    // The next click inspects the point instead of ending line 2 of 2.
    p.d.graphDialogs.AnswerMessage(MessageAnswer::No);
    p.clickRow(20);
    EXPECT_EQ(p.messages().back().title, "Print outlier to file?");
    EXPECT_EQ(p.gs().SegEnd, (Limits{0, 0}));
    EXPECT_EQ(p.commands(), kThreeWays);
}

TEST(SegmentPanel, TypedAdjoiningTwoSegments) {
    Panel p(Points(20));
    p.g().optLineSeg_Click(1);
    // No selects adjoining groups, where one maximum per break is asked for. 7.5 falls between two
    // points and is moved down to 7. Segment 2 then starts one row before that, at 6, so rows 6
    // and 7 are shared.
    p.type(MessageAnswer::No, {"7.5"}, MessageAnswer::Yes);
    EXPECT_EQ(p.gs().SegStart, (Limits{1, 6}));
    EXPECT_EQ(p.gs().SegEnd, (Limits{7, 20}));
    EXPECT_EQ(p.commands(), kOnlyGenerate);
    const auto& calls = p.d.graphDialogs.calls;
    // The four calls are the method question, one input box, the confirmation and the closing
    // note.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].message, (Message{"Do you want to use overlapping data groups to define segments?",
                                         "Break-Point Entry Method:", MessageIcon::None,
                                         MessageButtons::YesNoCancel}));
    EXPECT_EQ(calls[1].kind, DialogCall::Kind::Input);
    EXPECT_EQ(calls[1].title, "Enter segment: 1 of 2");
    EXPECT_EQ(calls[1].prompt,
              "Please enter maximum X\n\r of segment 1 of 2\n\r The maximum X is: 20\n\r The minimum X is: 1\n\r");
    EXPECT_EQ(calls[1].defaultText, "");
    EXPECT_EQ(calls[2].message.title, "Confirm interval selection:");
    // Segment 1 holds rows 1 to 7 and gets the note about fewer than 10 points; segment 2 holds
    // rows 6 to 20, which is 15 points, and gets none. The percentiles follow the same formula as
    // in picking: for row 1 of 20, 100 * 0.6 / 20.2 = 2.970297.
    EXPECT_EQ(calls[2].message.text,
              "Confirm selection:\n\rNote: input values have been modified to next data-point value.\n\r"
              " Segment: 1 Minimum data point: 1\n\r Maximum data point: 7\n\r"
              " Note: there are less than 10 data points in this category\n\r"
              "  Percentile of minimum point: 2.970297\n\r  Percentile of maximum point: 32.67327\n\r"
              " Segment: 2 Minimum data point: 6\n\r Maximum data point: 20\n\r"
              "  Percentile of minimum point: 27.72277\n\r  Percentile of maximum point: 97.0297\n\r"
              " Confirm (Yes) or Cancel (No) selection:");
    EXPECT_EQ(calls[3].message, (Message{"All variables are selected. Please generate the Multisegment model",
                                         "Note:"}));
}

TEST(SegmentPanel, TypedOverlappingThreeSegmentsAbandonsAPicking) {
    Panel p(Points(30));
    p.g().optLineSeg_Click(2);
    p.g().cmdSelectBreaks_Click();
    // The handler is called directly because its button is disabled during picking. Yes selects
    // overlapping groups, so the boxes ask for maximum 1, minimum 2, maximum 2 and minimum 3.
    // 10.5, 8.5 and 20.5 become rows 10, 8 and 20. 25 lies beyond the end of segment 2 and is
    // refused, the same box returns, and 18.5 becomes row 18.
    p.type(MessageAnswer::Yes, {"10.5", "8.5", "20.5", "25", "18.5"}, MessageAnswer::Yes);
    EXPECT_EQ(p.gs().SegStart, (Limits{1, 8, 18}));
    EXPECT_EQ(p.gs().SegEnd, (Limits{10, 20, 30}));
    EXPECT_EQ(p.gs().PickingBreaks, 0);
    EXPECT_EQ(p.commands(), kOnlyGenerate);
    std::vector<std::string> titles;
    for (const auto& c : p.d.graphDialogs.calls)
        titles.push_back(c.kind == DialogCall::Kind::Input ? c.title : c.message.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Note:", "Break-Point Entry Method:", "Enter segment: 1 of 3",
                                                "Enter Minimum for segment: 2 of 3", "Enter Maximum for segment: 2 of 3",
                                                "Enter segment: 3 of 3", "Data Entry Error:", "Enter segment: 3 of 3",
                                                "Confirm interval selection:", "Note:"}));
    const auto m = p.messages();
    // The message quotes 20, the data point that segment 2 was given, and not the 20.5 that was
    // typed.
    EXPECT_EQ(m[2], (Message{" Error: The value 25 is greater than the maximum (20) of segment: 2", "Data Entry Error:",
                             MessageIcon::Critical}));
}

TEST(SegmentPanel, TypedEntryCancelledAtEachKindOfStep) {
    // One way of leaving the typed entry. The texts are queued in the order the boxes appear, and
    // confirmAsked tells whether the dialog gets as far as the confirmation, which is then
    // answered No.
    struct Case {
        const char* what;
        MessageAnswer method;
        std::vector<std::string> texts;
        bool confirmAsked;
        std::vector<std::string> messages;  // after the method question
    };
    const std::string canceled = "Input process canceled.";
    const Case cases[] = {
        {"method question", MessageAnswer::Cancel, {}, false, {}},
        {"first maximum", MessageAnswer::No, {""}, false, {canceled}},
        {"refused, then cancelled", MessageAnswer::No, {"abc", ""}, false, {"Please enter a numerical value", canceled}},
        {"overlapping minimum", MessageAnswer::Yes, {"7.5", ""}, false, {canceled}},
        {"confirmation", MessageAnswer::No, {"7.5"}, true,
         {"", canceled}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Panel p(Points(20));
        p.g().optLineSeg_Click(1);
        p.d.graphDialogs.AnswerMessage(c.method);
        for (const auto& t : c.texts) p.d.graphDialogs.AnswerInput(t);
        if (c.confirmAsked) p.d.graphDialogs.AnswerMessage(MessageAnswer::No);
        p.g().CmdEnterBreakPoints_Click();
        // An empty queue proves that the dialog went as far as the case intends; an entry that
        // stopped early would leave answers behind.
        EXPECT_EQ(p.d.graphDialogs.PendingAnswers(), 0u);
        // Whatever the step, a cancelled entry leaves the limits unset, so the three ways are
        // still on offer and Generate stays disabled.
        EXPECT_EQ(p.commands(), kThreeWays);
        auto m = p.messages();
        // The method question comes first in each case and is checked elsewhere.
        m.erase(m.begin());
        ASSERT_EQ(m.size(), c.messages.size());
        for (std::size_t i = 0; i < m.size(); ++i) {
            // An expected text left empty is counted but not compared; the confirmation's long
            // text is checked in the two-segment test.
            if (!c.messages[i].empty()) {
                EXPECT_EQ(m[i].text, c.messages[i]);
            }
        }
        // Cancelling at the method question ends without any further message, so back() needs this
        // guard.
        if (!m.empty()) {
            EXPECT_EQ(m.back(), (Message{canceled, "Note:", MessageIcon::Information}));
        }
    }
}

TEST(SegmentPanel, GenerateDrawsEverySegmentAndOpensTheReport) {
    Panel p(Points(20));
    p.g().optLineSeg_Click(1);
    p.g().cmdUseEvenInterval_Click();
    auto* bar = p.d.find<QProgressBar>("pbrModel");
    // The bar is hidden again by the time the command returns. The spy records its movement during
    // the fit, which can't be observed afterwards.
    QSignalSpy moves(bar, &QProgressBar::valueChanged);
    // The bar takes the command's place: the panels below stay put.
    QWidget* panel = p.d.find<QWidget>("FrameOneLine");
    const QRect panelAt = panel->geometry();
    p.d.graph->findChild<SegmentPanel*>("FrmTbModel")->ShowProgress(true);
    // Showing and hiding widgets only schedules a new layout. The events must be processed before
    // the geometry is compared, or the old positions would be read.
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(p.button("cmdMultiSegModel")->isVisible());
    EXPECT_EQ(panel->geometry(), panelAt);
    p.d.graph->findChild<SegmentPanel*>("FrmTbModel")->ShowProgress(false);
    p.g().cmdMultiSegModel_Click();
    EXPECT_TRUE(p.d.graphDialogs.calls.empty());
    EXPECT_FALSE(bar->isVisible());  // shown only while fitting
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.back()[0].toInt(), bar->maximum());
    VorlantForm3* report = p.g().outputForm();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isVisible());
    // A modal report would keep the user from the graph window while it is open.
    EXPECT_FALSE(report->isModal());
    EXPECT_EQ(report->windowTitle().toStdString(), "Multisegment Regression Model Output");
    EXPECT_FALSE(p.button("cmdMultiSegModel")->isEnabled());
    EXPECT_FALSE(p.button("cmdPrintModel")->isEnabled());
    EXPECT_EQ(p.d.find<QTabBar>("TabStrip1")->currentIndex(), 0);
    EXPECT_TRUE(p.d.find<QWidget>("FrmTbPlot")->isVisible());
    EXPECT_FALSE(p.d.find<QWidget>("FrmTbModel")->isVisible());
    // The line series follows both lines: up to X = 10, down after it.
    const auto& t = p.gs().ChartData;
    // Each of the 20 rows has four values: X and Y of the data, then X and Y of the fitted line at
    // offsets 2 and 3.
    ASSERT_EQ(t.size(), 80u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(t[static_cast<std::size_t>(4 * i + 2)], static_cast<float>(i + 1));
        // Row i has X = i + 1, so 20 - X is 19 - i. Segment 1 covers rows 1 to 11 and so includes
        // one point off its line, yet the expected values are exact: 45 of its 55 point pairs have
        // slope 1, and a median slope isn't moved by the other ten.
        EXPECT_NEAR(t[static_cast<std::size_t>(4 * i + 3)], i + 1 <= 10 ? i + 1 : 19 - i, 1e-5) << i;
    }
    EXPECT_NE(p.d.state.ModelOutputText.find("Segment: 2 of 2"), std::string::npos);

    // Again: the first report goes without its question.
    QPointer<VorlantForm3> first = report;
    p.g().TabStrip1_Click(3);
    // The limits are set again because a fit disables Generate.
    p.g().cmdUseEvenInterval_Click();
    p.g().cmdMultiSegModel_Click();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(p.d.graphDialogs.calls.empty());
    ASSERT_TRUE(p.g().outputForm());
    EXPECT_TRUE(p.g().outputForm()->isVisible());
}

TEST(SegmentPanel, WarningsAndAFailingSpecification) {
    const std::string tail =
        "\r\nAdjust the specified break points or modify the number of segments that are specified\r\n"
        "Vorlant will not plot segments outside the range of input data points.";
    const std::string title = "Warning: Model Specification/Calculation Problem";
    {
        SCOPED_TRACE("equal slopes");
        // With all points on one line both segments get the same slope, so there is no single X
        // where they cross. This is a warning and not a failure: the report still opens.
        Panel p(Points(20, true));
        p.g().optLineSeg_Click(1);
        p.g().cmdUseEvenInterval_Click();
        p.g().cmdMultiSegModel_Click();
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0],
                  (Message{"There is a discontinutity in the intersection of line 1 and line 2" + tail, title,
                           MessageIcon::Exclamation}));
        EXPECT_TRUE(p.g().outputForm());
    }
    {
        SCOPED_TRACE("lines meet left of the data");
        Panel p(Panel::Fixture("flow_load.txt"));
        p.g().optLineSeg_Click(1);
        p.type(MessageAnswer::No, {"36"}, MessageAnswer::Yes);
        // Drops the dialogs of the typed entry, so that the messages counted below come from the
        // fit alone.
        p.d.graphDialogs.calls.clear();
        p.g().cmdMultiSegModel_Click();
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0],
                  (Message{"The intersection of the lines is outside the range of data.\r\nThe minimum X data point "
                           "selected: 3.2 of line 1 is greater than the calculated maximum X value: 1.295234" + tail,
                           title, MessageIcon::Exclamation}));
        EXPECT_TRUE(p.g().outputForm());
    }
    {
        SCOPED_TRACE("first segment of two points with equal X");
        Panel p(Panel::Fixture("flow_load.txt"));
        p.g().optLineSeg_Click(1);
        // Two points with the same X have no slope, so the fit itself fails. Unlike the two
        // warnings above, this ends with an error and no report.
        p.type(MessageAnswer::No, {"3.5"}, MessageAnswer::Yes);
        p.d.graphDialogs.calls.clear();
        p.g().cmdMultiSegModel_Click();
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0], (Message{"Please respecify multiline model", "Error", MessageIcon::Exclamation}));
        EXPECT_FALSE(p.g().outputForm());
        EXPECT_FALSE(p.button("cmdPrintModel")->isEnabled());
        // A null override cursor shows that the failing path leaves no busy cursor behind.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(SegmentPanel, SpecifyTabResets) {
    Panel p(Points(30));
    p.g().optLineSeg_Click(2);
    p.g().cmdUseEvenInterval_Click();
    p.g().cmdMultiSegModel_Click();
    // ": 1" chosen without its handler: the tab completes one segment itself.
    p.option(0)->setChecked(true);
    p.g().TabStrip1_Click(3);
    EXPECT_EQ(p.gs().NumSegments, 1);
    EXPECT_EQ(p.gs().SegStart, Limits{1});
    EXPECT_EQ(p.gs().SegEnd, Limits{30});
    EXPECT_EQ(p.d.state.SegSlope, std::vector<float>{0});
    EXPECT_EQ(p.d.state.SegMaxX, std::vector<float>{0});
    EXPECT_EQ(p.commands(), kOnlyGenerate);

    // ": 3" while picking: the three ways are offered again, picking goes on.
    p.g().optLineSeg_Click(2);
    p.g().cmdSelectBreaks_Click();
    p.g().TabStrip1_Click(1);
    p.g().TabStrip1_Click(3);
    EXPECT_EQ(p.commands(), kThreeWays);
    EXPECT_EQ(p.gs().PickingBreaks, 1);
    EXPECT_EQ(p.gs().BreakLine, 1);
}

// What the windows write for a three-segment model equals the batch tool's.
TEST(SegmentPanel, ResultsFileEqualsTheBatchTool) {
    FormDriver d;
    const std::string input = d.dir.file("flow_load.txt");
    // Both programs read this one copy by the same file name and write their results next to it,
    // so the input can't be a source of difference.
    std::filesystem::copy_file(std::string(VORLANT_TEST_DATA) + "/model/flow_load.txt", input);
    d.runPipeline(input, d.dir.file("gui.txt"));
    d.graphDialogs.AnswerMessage(MessageAnswer::Ok);
    // The one-segment model goes to the results file ahead of the three-segment one. The files are
    // compared as whole texts, so the order of the two writes matters.
    d.graph->cmdPrintModel_Click();
    d.graph->TabStrip1_Click(3);
    d.graph->optLineSeg_Click(2);
    // Adjoining groups with two maxima, 14.5 and 31, match the batch tool's --segments 3 --breaks
    // 14.5,31.
    d.graphDialogs.AnswerMessage(MessageAnswer::No);
    d.graphDialogs.AnswerInput("14.5");
    d.graphDialogs.AnswerInput("31");
    d.graphDialogs.AnswerMessage(MessageAnswer::Yes);
    d.graph->CmdEnterBreakPoints_Click();
    d.graph->cmdMultiSegModel_Click();
    ASSERT_TRUE(d.graph->outputForm());
    d.graph->outputForm()->cmdSaveData_Click();

    // The quotes protect paths that contain spaces. LC_ALL=C fixes the locale, so the decimal
    // point doesn't depend on the machine.
    const std::string cmd = std::string("cd '") + d.dir.path().string() + "' && LC_ALL=C '" + VORLANT_BATCH +
                            "' flow_load.txt batch.txt --segments 3 --breaks 14.5,31 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Blanks the time stamp, which differs between the two runs. If the date is on a last line
    // without a line break, find() returns npos and erase() stops at the end of the text.
    auto withoutDate = [](std::string text) {
        const auto p = text.find("Analysis done on: ");
        if (p != std::string::npos) text.erase(p, text.find('\n', p) - p);
        return text;
    };
    const std::string gui = ReadFile(d.dir.file("gui.txt"));
    // Without this check, two files that both lacked the segments would compare equal.
    EXPECT_NE(gui.find("  Segment: 3 of 3"), std::string::npos);
    EXPECT_EQ(withoutDate(gui), withoutDate(ReadFile(d.dir.file("batch.txt"))));
}

}  // namespace
}  // namespace vorlant
