// Nondetects in the windows: the check box, the open markers and the ATS
// line with its boxes, and the point message of a nondetect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <vector>

#include "form_driver.h"
#include "model/chart_views.h"
#include "platform/chart_widget.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::ReadFile;
using test::WriteFile;

// y = 2x for the detects, "<20" at x = 5: ATS slope 2, intercept 0.
const char* kData = "X\tY\r\n1\t2\r\n2\t4\r\n3\t6\r\n4\t8\r\n5\t<20\r\n";

TEST(NondetectsForm, WithoutTheBoxALessThanIsAProblem) {
    FormDriver d;
    WriteFile(d.dir.file("in.txt"), kData);
    d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
    QCheckBox* box = d.find<QCheckBox>("chkNondetects");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isHidden());  // shown with the column options
    EXPECT_FALSE(box->isChecked());
    d.form.CmdFilter_Click();
    EXPECT_EQ(ReadFile(d.state.ErrFileName).rfind("Line: 6 Second Column is nonnumeric data\r\n", 0), 0u);
    EXPECT_FALSE(d.state.NondetectsOn);
}

TEST(NondetectsForm, TheBoxTakesThemAndTheGraphShowsTheAtsLine) {
    FormDriver d;
    WriteFile(d.dir.file("in.txt"), kData);
    d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
    QCheckBox* box = d.find<QCheckBox>("chkNondetects");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Y holds nondetects (<value)");
    box->setChecked(true);
    d.form.CmdFilter_Click();
    d.form.CmdReadData_Click();
    d.form.cmdGraph_Click();
    ASSERT_TRUE(d.graph);
    EXPECT_FALSE(box->isEnabled());

    const std::string results = ReadFile(d.dir.file("out.txt"));
    EXPECT_NE(results.find(" Nondetects taken at their reporting limits: 1\r\n"), std::string::npos);
    EXPECT_NE(results.find("Censored-data (ATS) line\r\n Number of points: 5\r\n Number of nondetects: 1\r\n"
                           " ATS slope: 2\r\n ATS intercept: 0\r\n"),
              std::string::npos)
        << results;

    // The panel's two boxes and the chart's four series: data, K-T line,
    // nondetects at their limits, ATS line.
    EXPECT_EQ(d.find<QLineEdit>("Text16")->text(), "2.0");
    EXPECT_EQ(d.find<QLineEdit>("Text17")->text(), ".0");
    EXPECT_EQ(d.find<QLabel>("LabelText16")->text(), "ATS slope:");
    EXPECT_EQ(d.find<QLabel>("LabelText17")->text(), "ATS intercept:");
    ChartWidget* chart = d.graph->chart();
    ASSERT_EQ(chart->seriesCount(), 4);
    d.graph->resize(1240, 760);
    d.graph->show();
    QApplication::processEvents();
    EXPECT_FALSE(chart->pointPosition(1, 5));  // the nondetect is not drawn as data
    const auto at = chart->pointPosition(3, 5);
    ASSERT_TRUE(at);
    EXPECT_TRUE(chart->pointPosition(4, 5));  // the ATS line at x = 5

    // A click on the open marker says it is a nondetect.
    d.graphDialogs.AnswerMessage(MessageAnswer::No);
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, at->toPoint());
    ASSERT_FALSE(d.graphDialogs.calls.empty());
    EXPECT_NE(d.graphDialogs.calls.back().message.text.find("Nondetect: Y lies below its reporting limit 20"),
              std::string::npos)
        << d.graphDialogs.calls.back().message.text;
}

// Detects at one X only and two nondetects, read with the box ticked: no
// line can be fitted.
void ReadTooFewDetects(FormDriver& d) {
    WriteFile(d.dir.file("in.txt"), "X\tY\r\n1\t5\r\n1\t6\r\n2\t<1\r\n3\t<1\r\n");
    d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
    d.find<QCheckBox>("chkNondetects")->setChecked(true);
    d.form.CmdFilter_Click();
    d.form.CmdReadData_Click();
}

TEST(NondetectsForm, TooFewDetectsIsSaidAndTheBoxesShowNa) {
    FormDriver d;
    ReadTooFewDetects(d);
    d.form.cmdGraph_Click();
    ASSERT_TRUE(d.graph);
    bool said = false;
    for (const auto& c : d.graphDialogs.calls) said = said || c.message.text == "too few detects to fit a line";
    EXPECT_TRUE(said);
    EXPECT_EQ(d.find<QLineEdit>("Text16")->text(), "n/a");
    EXPECT_EQ(d.graph->chart()->seriesCount(), 3);
}

// Records whether the hourglass is up whenever a message is shown.
struct CursorDialogs : ScriptedDialogs {
    std::vector<bool> waitAtMessage;
    MessageAnswer MessageBox(const Message& m) override {
        waitAtMessage.push_back(QApplication::overrideCursor() != nullptr);
        return ScriptedDialogs::MessageBox(m);
    }
};

TEST(NondetectsForm, TheFitsHourglassIsGoneBeforeItsMessage) {
    FormDriver d;
    ReadTooFewDetects(d);
    CursorDialogs dialogs;
    VorlantForm2 graph(d.state, dialogs, [] {});
    graph.Form_Load();
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.calls.back().message.text, "too few detects to fit a line");
    EXPECT_EQ(dialogs.waitAtMessage, std::vector<bool>(dialogs.calls.size(), false));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace vorlant
