// Makes the user guide's picture of nondetects: drives both windows through
// the input pipeline on the nondetect sample with the box ticked.
// usage: vorlant_nondetect_screenshot SAMPLE OUTPUT_FOLDER
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>

#include "forms/graph_form.h"
#include "forms/input_form.h"
#include "platform/scripted_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString work = QDir::temp().filePath("vorlant-nondetect-screenshot");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString input = QDir(work).filePath("NondetectsPhosphorus.txt");
    QFile::copy(QString::fromLocal8Bit(argv[1]), input);

    vorlant::AnalysisState state;
    vorlant::ScriptedDialogs dialogs;
    vorlant::ScriptedDialogs graphDialogs;
    std::unique_ptr<vorlant::VorlantForm2> graph;
    vorlant::VorlantForm1 form(
        state, dialogs,
        [&] {
            graph = std::make_unique<vorlant::VorlantForm2>(state, graphDialogs, [] {});
            graph->resize(1280, 800);
            graph->Form_Load();
            graph->show();
        },
        [] {});
    form.show();
    dialogs.AnswerFile(input.toStdString());
    dialogs.AnswerFile(QDir(work).filePath("QobrDatFile0.txt").toStdString());
    form.CmdInputFile_Click();
    form.findChild<QCheckBox*>("chkNondetects")->setChecked(true);
    form.CmdFilter_Click();
    form.CmdReadData_Click();
    QApplication::processEvents();
    form.grab().save(out + "/input-window-nondetects.png");
    form.cmdGraph_Click();
    QApplication::processEvents();
    graph->grab().save(out + "/graph-window-nondetects.png");
    return 0;
}
