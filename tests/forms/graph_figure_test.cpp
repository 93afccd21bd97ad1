// The graph window's "Save Chart As…" and "Smooth": the dialogs asked, the
// files written, the failures, and the smooth on the chart.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QTest>
#include <filesystem>

#include "form_driver.h"
#include "io/input_file.h"
#include "model/chart_smooth.h"
#include "model/chart_views.h"
#include "platform/chart_widget.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::ReadFile;
using test::WriteFile;

// Brings the real windows to an open graph before each test. Answers must be queued in
// d.graphDialogs before save(), because the graph window asks that service and not the input
// window's d.dialogs.
struct FigureFixture : testing::Test {
    FormDriver d;
    void SetUp() override {
        std::string text = "Flow\tLoad\r\n";
        // X runs from 1 to 30 without repeats and Y is 2X plus 0, 3, 6 or 9: X = 1 gives 5 and X =
        // 4 gives 8. The scatter leaves residuals that vary, so there is something to smooth.
        for (int i = 1; i <= 30; ++i) text += std::to_string(i) + "\t" + std::to_string(2 * i + (i % 4) * 3) + "\r\n";
        WriteFile(d.dir.file("in.txt"), text);
        d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use d.graph
        // without checking it again.
        ASSERT_TRUE(d.graph);
        // The window is sized and shown first because the save dialog offers the chart's size on
        // screen, which depends on the layout.
        d.graph->resize(1240, 760);
        d.graph->show();
    }
    ChartWidget* chart() { return d.find<ChartWidget>("MSChart1"); }
    QAction* saveAction() { return d.graph->findChild<QAction*>("mnuSaveChartAs"); }
    void save() { saveAction()->trigger(); }
    // The dialogs asked, in order. Comparing the whole list also shows that no other dialog came
    // up between them.
    std::vector<DialogCall::Kind> kinds() const {
        std::vector<DialogCall::Kind> k;
        for (const auto& c : d.graphDialogs.calls) k.push_back(c.kind);
        return k;
    }
    std::vector<Message> messages() const {
        std::vector<Message> m;
        for (const auto& c : d.graphDialogs.calls)
            if (c.kind == DialogCall::Kind::Message) m.push_back(c.message);
        return m;
    }
};

// Qt builds an ActionsContextMenu from the widget's own actions, so the action must be on the
// chart. Being on the window as well lets the shortcut work when the chart has no focus.
TEST_F(FigureFixture, OfferedInTheChartsMenuAndOnAShortcut) {
    QAction* action = saveAction();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), QString::fromUtf8("Save Chart As\u2026"));
    EXPECT_EQ(chart()->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(chart()->actions().contains(action));
    EXPECT_TRUE(d.graph->actions().contains(action));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

TEST_F(FigureFixture, WritesTheViewAtTheChartsSizeOrTheChosenOne) {
    // Read once and used for both the queued answer and the expected request, so the test does not
    // depend on the size the layout gives.
    const QSize shown = chart()->size();
    // The chart's own size: the size dialog's answer left as offered.
    d.graphDialogs.AnswerFile(d.dir.file("chart.png"));
    // At 96 dots per inch, pixels divided by 96 give inches that turn back into the same pixels:
    // 960 pixels are 10 inches.
    d.graphDialogs.AnswerFigureSize(shown.width() / 96.0, shown.height() / 96.0, 96);
    save();
    ASSERT_EQ(kinds(), (std::vector{DialogCall::Kind::SaveFile, DialogCall::Kind::FigureSize}));
    const auto& file = d.graphDialogs.calls[0].file;
    EXPECT_EQ(file.title, "Save Chart As");
    EXPECT_EQ(file.filter, "SVG Image (*.svg)|*.svg|PNG Image (*.png)|*.png|PDF Document (*.pdf)|*.pdf");
    EXPECT_EQ(d.graphDialogs.calls[1].figureSize,
              (FigureSizeRequest{"Chart Size", shown.width() / 96.0, shown.height() / 96.0, 96}));
    const QImage image(QString::fromStdString(d.dir.file("chart.png")));
    // RGB32 ignores transparency, so converting both pictures compares their colours and not their
    // pixel formats.
    EXPECT_EQ(image.size(), shown);
    // The picture is the chart's: the same pixels as the chart drawn alone.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
              chart()->toImage(shown).convertToFormat(QImage::Format_RGB32));

    // A chosen size of a residual view, as SVG.
    d.graph->optPlot_Click(kViewResidualsVsX);
    // Clears the calls of the first save, so the check for no messages below covers the second
    // one.
    d.graphDialogs.calls.clear();
    d.graphDialogs.AnswerFile(d.dir.file("residuals.svg"));
    d.graphDialogs.AnswerFigureSize(4, 3, 150);
    save();
    const std::string svg = ReadFile(d.dir.file("residuals.svg"));
    // 4 by 3 inches are 101.6 by 76.2 mm at 25.4 mm to the inch. At 150 dots per inch the drawing
    // area is 600 by 450.
    EXPECT_NE(svg.find(R"(width="101.6mm" height="76.2mm")"), std::string::npos);
    EXPECT_NE(svg.find(R"(viewBox="0 0 600 450")"), std::string::npos);
    EXPECT_NE(svg.find(">Residuals vs X</text>"), std::string::npos);
    EXPECT_NE(svg.find(">ei Residuals</text>"), std::string::npos);
    EXPECT_TRUE(messages().empty());
}

TEST_F(FigureFixture, CancelAndFailureLeaveNoFile) {
    const Message writeError = WriteErrorMessage();
    // Cancelled at either dialog.
    d.graphDialogs.CancelFile();
    save();
    d.graphDialogs.AnswerFile(d.dir.file("a.pdf"));
    d.graphDialogs.CancelFigureSize();
    save();
    EXPECT_FALSE(std::filesystem::exists(d.dir.file("a.pdf")));
    // A folder that is not there, and a name of another kind.
    d.graphDialogs.AnswerFile(d.dir.file("missing/b.pdf"));
    d.graphDialogs.AnswerFigureSize(3, 2, 100);
    save();
    // No size answer is queued, because the name is expected to be turned down before a size is
    // asked.
    d.graphDialogs.AnswerFile(d.dir.file("c.jpg"));
    save();
    // An existing file is replaced only when the user says so.
    WriteFile(d.dir.file("d.svg"), "older");
    d.graphDialogs.AnswerFile(d.dir.file("d.svg"));
    d.graphDialogs.AnswerFigureSize(3, 2, 100);
    // Choosing No must leave the older text in place, so the question has to come before the file
    // is opened for writing.
    d.graphDialogs.AnswerMessage(MessageAnswer::No);
    save();
    EXPECT_EQ(ReadFile(d.dir.file("d.svg")), "older");
    const auto m = messages();
    // One message each for the missing folder, the .jpg name and the existing file, in that order.
    // The two cancelled saves give none.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0], writeError);
    EXPECT_EQ(m[1].title, "Save Chart As");
    EXPECT_EQ(m[2].buttons, MessageButtons::YesNo);
    EXPECT_EQ(m[2].text, d.dir.file("d.svg") + "\n\ralready exists. Do you want to replace it?");
    // No answer is left over, which shows that the dialogs they were queued for were really asked.
    EXPECT_EQ(d.graphDialogs.PendingAnswers(), 0u);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(d.dir.path())) files.push_back(e.path().filename());
    // Searches for the ending anywhere in the name, so a partly written file under a longer
    // temporary name is found too.
    for (const auto& f : files) EXPECT_TRUE(f.find(".pdf") == std::string::npos && f.find(".jpg") == std::string::npos) << f;
}

TEST_F(FigureFixture, SmoothIsDrawnOnTheResidualViews) {
    auto* box = d.find<QCheckBox>("chkSmooth");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Smooth");
    EXPECT_FALSE(box->isEnabled());  // the data view
    d.graph->optPlot_Click(kViewResidualsVsYp);
    ASSERT_TRUE(box->isEnabled());
    // A series takes two columns of the chart table, so the residual view has one and the smooth
    // adds a second.
    EXPECT_EQ(chart()->seriesCount(), 1);
    box->click();
    ASSERT_EQ(chart()->seriesCount(), 2);
    // Its points are the view's in X order, each with its smoothed value.
    const ViewSmooth expected = [&] {
        // Works on a form state of its own, so the expected smooth is computed from the data
        // without touching what the window shows. The view must be filled before SmoothView reads
        // it.
        GraphFormState g;
        g.PlotView = kViewResidualsVsYp;
        FillChartData(d.state, g, kViewResidualsVsYp);
        return SmoothView(g);
    }();
    const GraphFormState& g = d.graph->graphState();
    // The table is stored row by row: columns 0 and 1 hold the residual points, 2 and 3 the
    // smooth. Row r therefore has its smooth at r * 4 + 2 and r * 4 + 3.
    ASSERT_EQ(g.ChartColumns, 4);
    ASSERT_EQ(expected.x.size(), 30u);
    for (std::size_t r = 0; r < 30; ++r) {
        EXPECT_EQ(g.ChartData[r * 4 + 2], expected.x[r]) << r;
        EXPECT_EQ(g.ChartData[r * 4 + 3], expected.y[r]) << r;
    }
    // Switching views keeps the choice; the data view has no smooth.
    d.graph->optPlot_Click(kViewData);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(chart()->seriesCount(), 2);  // data and the K-T line
    d.graph->optPlot_Click(kViewResidualsVsX);
    // The box was not clicked again, so the second series here is the smooth coming back after the
    // visit to the data view.
    EXPECT_EQ(chart()->seriesCount(), 2);
    box->click();
    EXPECT_EQ(chart()->seriesCount(), 1);
}

}  // namespace
}  // namespace vorlant
