// Vorlant, the desktop program: one analysis state for the run, the input
// window first, the graph window after it.
#include <QApplication>
#include <QScreen>
#include <clocale>
#include <memory>

#include "forms/form_util.h"
#include "forms/graph_form.h"
#include "forms/input_form.h"
#include "forms/program_icon.h"
#include "model/state.h"
#include "platform/qt_dialogs.h"
#include "support/version.h"
#include "support/huge_pages.h"

namespace {

void CentreOnScreen(QWidget& w) {
    if (const QScreen* screen = w.screen())
        w.move(screen->availableGeometry().center() - w.rect().center());
}

}  // namespace

int main(int argc, char** argv) {
    vorlant::ReuseFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vorlant");
    QApplication::setApplicationVersion(vorlant::kVersion);
    QApplication::setWindowIcon(vorlant::ProgramIcon());
    // Qt takes over the user's locale for the C library; number texts are
    // built in "C" notation and given the user's separator afterwards.
    std::setlocale(LC_NUMERIC, "C");

    vorlant::AnalysisState state;
    state.DecimalSeparator = vorlant::LocaleDecimalSeparator();
    auto endProgram = [] { QApplication::exit(0); };

    vorlant::QtDialogs graphDialogs(nullptr);
    std::unique_ptr<vorlant::VorlantForm2> graph;
    auto openGraph = [&] {
        graph = std::make_unique<vorlant::VorlantForm2>(state, graphDialogs, endProgram);
        graphDialogs.setParentWidget(graph.get());
        graph->Open();
    };

    vorlant::QtDialogs inputDialogs(nullptr);
    vorlant::VorlantForm1 input(state, inputDialogs, openGraph, endProgram);
    inputDialogs.setParentWidget(&input);
    CentreOnScreen(input);
    input.show();
    return QApplication::exec();
}
