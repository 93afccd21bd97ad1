// The windows at 10^6 points (offscreen): reading the data, opening the graph
// window, a three-segment fit and the transform command, with the moves of
// the transform's progress bar.
// usage: vorlant_transform_bench [points]
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QDir>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>

#include "forms/graph_form.h"
#include "forms/input_form.h"
#include "platform/chart_widget.h"
#include "platform/scripted_dialogs.h"
#include "support/huge_pages.h"

int main(int argc, char** argv) {
    vorlant::ReuseFreedMemory();
    // The platform plugin is chosen when QApplication is constructed, so this must be set before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString work = QDir::temp().filePath("vorlant-transform-bench");
    // Clears what an earlier run left behind, so each run starts from an empty folder.
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const std::string input = QDir(work).filePath("QobrInputData.txt").toStdString();
    {
        std::mt19937_64 rng(5);
        std::lognormal_distribution<double> flow(5.0, 1.0);
        std::normal_distribution<double> noise(0.0, 0.3);
        // Binary mode keeps the written line ends as they are on every platform. The stream closes
        // at the end of this block, so the data is on file before the form reads it.
        std::ofstream out(input, std::ios::binary);
        out << "Flow\tLoad\r\n";
        for (int i = 0; i < n; ++i) {
            const double q = flow(rng);
            // A flow of 100 gives a load of 0.01 * 1000 = 10, times a noise factor around 1: a
            // straight line once both are in logarithms.
            out << q << '\t' << 0.01 * std::pow(q, 1.5) * std::exp(noise(rng)) << "\r\n";
        }
    }
    vorlant::AnalysisState state;
    vorlant::ScriptedDialogs dialogs, graphDialogs;
    std::unique_ptr<vorlant::VorlantForm2> graph;
    // The callback fills graph when the form asks for its graph window, so the pointer is null
    // until cmdGraph_Click has run. state, the dialogs and graph are declared before the form
    // because it holds references to them, and app comes before them all so that the widgets are
    // destroyed first.
    vorlant::VorlantForm1 form(state, dialogs, [&] {
        graph = std::make_unique<vorlant::VorlantForm2>(state, graphDialogs, [] {});
        graph->resize(1280, 760);
        graph->Form_Load();
        graph->show();
    }, [] {});
    dialogs.AnswerFile(input);
    dialogs.AnswerFile(QDir(work).filePath("QobrDatFile0.txt").toStdString());
    QElapsedTimer clock;
    // Prints the time since the last start and restarts the clock, so successive laps don't
    // overlap.
    auto lap = [&](const char* what) {
        std::printf("%s: %.3f s\n", what, static_cast<double>(clock.nsecsElapsed()) / 1e9);
        clock.restart();
    };
    form.CmdInputFile_Click();
    clock.start();
    form.CmdFilter_Click();
    lap("filter");
    form.CmdReadData_Click();
    lap("read data (the fit of all points)");
    form.cmdGraph_Click();
    // Showing a window only queues its events; handling them here puts the first layout and paint
    // into this lap.
    QApplication::processEvents();
    lap("graph window shown");

    graph->TabStrip1_Click(3);
    graph->optLineSeg_Click(2);
    graph->cmdUseEvenInterval_Click();
    // Restarting here leaves the tab change and the segment choices out of the fit's time.
    clock.restart();
    graph->cmdMultiSegModel_Click();
    QApplication::processEvents();
    lap("three-segment fit with its report");

    auto* bar = graph->findChild<QProgressBar*>("pbrtransform");
    // Prints the time at each change of the bar, measured on the same clock as the transform. It
    // has to be connected before the click, since the moves happen while that call runs.
    QObject::connect(bar, &QProgressBar::valueChanged, bar,
                     [&](int v) { std::printf("  %7.3f s  bar %4d\n", static_cast<double>(clock.nsecsElapsed()) / 1e9, v); });
    graphDialogs.AnswerMessage(vorlant::MessageAnswer::Ok);  // back to one line: continue
    graph->TabStrip1_Click(2);
    graph->optXtrans_Click(6);
    graph->optYTrans_Click(6);
    // Starting a running timer again resets it to zero, so the bar's times and the total count
    // from the click.
    clock.start();
    graph->cmdTransform_Click();
    std::printf("transform of %d points: %.3f s\n", n, static_cast<double>(clock.nsecsElapsed()) / 1e9);

    // Repaints of the data view at the window's size.
    for (int k = 0; k < 3; ++k) {
        clock.restart();
        // repaint() draws at once instead of queueing an update, so the time covers the painting
        // without running the event loop.
        graph->chart()->repaint();
        std::printf("repaint: %.3f s\n", static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    return 0;
}
