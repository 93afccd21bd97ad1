// Clicking plotted points: the point's message and the outlier lines.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "form_driver.h"
#include "model/chart_views.h"
#include "platform/chart_widget.h"
#include "text/number_text.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::ReadFile;
using test::WriteFile;

struct PointsFixture : testing::Test {
    FormDriver d;
    std::string before;  // the results file once the window is open
    void SetUp() override {
        // Sorted by X: (1, 1), (2, 2), (3, 4); line -1 + 1.5 X; residuals 0.5, 0, 0.5.
        WriteFile(d.dir.file("in.txt"), "Flow\tLoad\tDate\r\n3\t4\t2001-05-03\r\n1\t1\t2001-05-01\r\n2\t2\t\r\n");
        d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
        ASSERT_TRUE(d.graph);
        d.graph->resize(1240, 760);
        d.graph->show();
        before = ReadFile(d.dir.file("out.txt"));
    }
    ChartWidget* chart() { return d.graph->chart(); }
    // A real click on the marker of `row`; the answer to the question first.
    void clickPoint(int row, MessageAnswer answer) {
        d.graphDialogs.AnswerMessage(answer);
        const auto at = chart()->pointPosition(1, row);
        ASSERT_TRUE(at) << "row " << row << " not drawn";
        QTest::mouseClick(chart(), Qt::LeftButton, Qt::NoModifier, at->toPoint());
    }
    std::string appended() { return ReadFile(d.dir.file("out.txt")).substr(before.size()); }
    const Message& last() const { return d.graphDialogs.calls.back().message; }
};

TEST_F(PointsFixture, EveryViewAsksAboutItsPointAndLogsIt) {
    struct Case {
        const char* option;
        int row;
        std::string message;
        std::string lines;  // appended by the Yes
    };
    const Case cases[] = {
        {"optPlotData", 3,
         "X-Y Data Information: \n\rX = 3\n\rY = 4\n\rK-T Line Value = 3.5\n\rY Residual  = 0.5\n\r2001-05-03",
         "*****\r\nX & Y\r\nX\tY\tK-T Line Value\tY Residual\t\tMetadata\r\n3.0\t4.0\t3.5\t.5\t\t2001-05-03\r\n"},
        // Row 2 has no metadata: no metadata line, no metadata column.
        {"optPlotResidualsvX", 2, "X-Y Data Information: \n\rX = 2\n\rY = 2\n\rK-T Line Value = 2\n\rY Residual  = 0\n\r",
         "2.0\t2.0\t2.0\t.0\t\r\n"},
        {"optPlotResidualsvY", 1,
         "X-Y Data Information: \n\rX = 1\n\rY = 1\n\rK-T Line Value = 0.5\n\rY Residual  = 0.5\n\r2001-05-01",
         "1.0\t1.0\t.5\t.5\t\t2001-05-01\r\n"},
        {"optPlotXPercentiles", 2, "X Data Percentile Information:\n\rX = 2\n\rPercentile = 50\n\r", "2.0\t50.0\t\r\n"},
        {"optPlotYPercentiles", 3, "Y Data Percentile Information:\n\rY = 4\n\rPercentile = 81.25\n\r",
         "4.0\t81.25\t\r\n"},
        {"optPlotRPercentiles", 1,
         "Percentile Information for Residuals:\n\rY\n\rY Residual  = 0\n\rPercentile = 18.75\n\r", ".0\t18.75\t\r\n"},
    };
    std::string log;
    for (const auto& c : cases) {
        d.find<QRadioButton>(c.option)->click();
        d.find<QWidget>("CmdCloseMe")->setFocus();
        clickPoint(c.row, MessageAnswer::Yes);
        ASSERT_FALSE(d.graphDialogs.calls.empty());
        EXPECT_EQ(last(), (Message{c.message, "Print outlier to file?", MessageIcon::None, MessageButtons::YesNo}))
            << c.option;
        log += c.lines;
        EXPECT_EQ(appended(), log) << c.option;
        EXPECT_EQ(d.graph->focusWidget(), d.find<QWidget>("CmdPrintForm")) << c.option;
    }
    EXPECT_EQ(d.graph->graphState().OutlierHeaderDone, 1);

    // No writes nothing; the focus still moves on.
    d.find<QWidget>("CmdCloseMe")->setFocus();
    clickPoint(2, MessageAnswer::No);
    EXPECT_EQ(appended(), log);
    EXPECT_EQ(d.graph->focusWidget(), d.find<QWidget>("CmdPrintForm"));
    EXPECT_EQ(d.graphDialogs.PendingAnswers(), 0u);
}

TEST_F(PointsFixture, AResultsFileThatCannotBeWrittenIsReportedAndTheHeadingWaits) {
    const std::string results = d.state.OutputFileName;
    d.state.OutputFileName = d.dir.file("folder");
    std::filesystem::create_directory(d.state.OutputFileName);
    d.find<QWidget>("CmdCloseMe")->setFocus();
    clickPoint(2, MessageAnswer::Yes);
    EXPECT_EQ(last(), (Message{"Error: Cannot write to " + d.state.OutputFileName + ": Is a directory" +
                                   "\r\nPlease choose a different option and try again.",
                               "Error:", MessageIcon::Critical}));
    EXPECT_EQ(d.graph->focusWidget(), d.find<QWidget>("CmdCloseMe"));
    // Nothing reached the file, so the next Yes still writes the heading block.
    EXPECT_EQ(d.graph->graphState().OutlierHeaderDone, 0);
    d.state.OutputFileName = results;
    clickPoint(2, MessageAnswer::Yes);
    EXPECT_EQ(appended(), "*****\r\nX & Y\r\nX\tY\tK-T Line Value\tY Residual\t\r\n2.0\t2.0\t2.0\t.0\t\r\n");
}

TEST_F(PointsFixture, ATransformStartsANewHeadingBlockAndShowsBothValues) {
    clickPoint(3, MessageAnswer::Yes);
    const std::string firstBlock = appended();
    ASSERT_EQ(firstBlock.rfind("*****\r\nX & Y\r\n", 0), 0u);

    // X to its natural logarithm on the Transform tab; the fit runs again.
    d.graph->TabStrip1_Click(2);
    d.find<QRadioButton>("optXtrans_5")->click();
    d.find<QPushButton>("cmdTransform")->click();
    const GraphFormState& g = d.graph->graphState();
    ASSERT_EQ(g.XTransApplied, 5);
    EXPECT_EQ(g.OutlierHeaderDone, 0);
    EXPECT_NE(g.PlotTitle, "X & Y");

    clickPoint(3, MessageAnswer::Yes);
    const float work = d.state.WorkXY.X[2];
    const std::string message = last().text;
    EXPECT_EQ(message.rfind("X-Y Data Information: \n\rX = 3  " + g.XLabel + " = " + GeneralText(work) +
                                "\n\rY = 4\n\rTransformed K-T Line Value = " + GeneralText(d.state.Predicted[2]) +
                                "\n\rY Residual  = ",
                            0),
              0u)
        << message;
    EXPECT_EQ(appended(), firstBlock + "*****\r\n" + g.PlotTitle + "\r\nX\t" + g.XLabel +
                              "\tY\tTransformed K-T Line Value\tY Residual\t\tMetadata\r\n3.0\t" + FormatFixed6(work) +
                              "\t4.0\t" + FormatFixed6(d.state.Predicted[2]) + "\t" +
                              FormatFixed6(d.state.Residuals[2]) + "\t\t2001-05-03\r\n");
    EXPECT_EQ(g.OutlierHeaderDone, 1);
}

TEST_F(PointsFixture, AClickBesideThePointsAsksNothing) {
    const auto at = chart()->pointPosition(1, 1);
    ASSERT_TRUE(at);
    QTest::mouseClick(chart(), Qt::LeftButton, Qt::NoModifier, (*at + QPointF(0, -60)).toPoint());
    QTest::mouseClick(chart(), Qt::RightButton, Qt::NoModifier, at->toPoint());
    EXPECT_TRUE(d.graphDialogs.calls.empty());
}

}  // namespace
}  // namespace vorlant
