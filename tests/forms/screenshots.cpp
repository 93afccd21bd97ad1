// Makes the screenshots of the user guide: drives both windows through the
// input pipeline on the bundled sample and saves what they show.
// usage: vorlant_screenshots SAMPLE OUTPUT_FOLDER [MONTHLY_SAMPLE]
// With the monthly sample, also the "Trend Tests" tab after a run on it;
// VORLANT_SCREENSHOT_HOLD=ms keeps that window on the screen so long.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "forms/graph_form.h"
#include "forms/input_form.h"
#include "forms/model_output_form.h"
#include "forms/print_canvas.h"
#include "model/chart_views.h"
#include "platform/scripted_dialogs.h"

namespace {

// Both windows over one state; the input window's Graph command opens the
// graph window at the size the pictures are taken at.
struct Windows {
    vorlant::AnalysisState state;
    vorlant::ScriptedDialogs dialogs;
    vorlant::ScriptedDialogs graphDialogs;
    std::unique_ptr<vorlant::VorlantForm2> graph;
    vorlant::VorlantForm1 form{state, dialogs,
                               [this] {
                                   graph = std::make_unique<vorlant::VorlantForm2>(state, graphDialogs, [] {});
                                   graph->resize(1280, 800);
                                   graph->Form_Load();
                                   graph->show();
                               },
                               [] {}};
};

// The monthly sample through the input pipeline, then the trend tests with
// months from X, correlated seasons, serial correlation and the flow.
int TrendTab(QApplication& app, const QString& sample, const QString& out, const QString& work) {
    const QString input = QDir(work).filePath("MonthlyNitrate.txt");
    QFile::copy(sample, input);
    Windows w;
    auto& dialogs = w.dialogs;
    auto& graph = w.graph;
    auto& form = w.form;
    dialogs.AnswerFile(input.toStdString());
    dialogs.AnswerFile(QDir(work).filePath("QobrDatFile1.txt").toStdString());
    form.CmdInputFile_Click();
    form.CmdFilter_Click();
    form.CmdReadData_Click();
    form.cmdGraph_Click();
    if (!graph) return 1;
    graph->TabStrip1_Click(4);
    graph->findChild<QRadioButton*>("optSeasonX12")->setChecked(true);
    graph->findChild<QCheckBox*>("chkCorrelated")->setChecked(true);
    graph->findChild<QCheckBox*>("chkSerial")->setChecked(true);
    graph->findChild<QCheckBox*>("chkCovariable")->setChecked(true);
    graph->findChild<QSpinBox*>("spnCovariable")->setValue(3);
    graph->cmdRunTrend_Click();
    QApplication::processEvents();
    graph->grab().save(out + "/trend-tests-tab.png");
    const int hold = qEnvironmentVariableIntValue("VORLANT_SCREENSHOT_HOLD");
    if (hold > 0) {
        QTimer::singleShot(hold, &app, &QApplication::quit);
        app.exec();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) return 2;
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString work = QDir::temp().filePath("vorlant-screenshots");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString input = QDir(work).filePath("QobrInputData.txt");
    QFile::copy(QString::fromLocal8Bit(argv[1]), input);

    Windows w;
    auto& dialogs = w.dialogs;
    auto& graphDialogs = w.graphDialogs;
    auto& graph = w.graph;
    auto& form = w.form;
    form.show();
    dialogs.AnswerFile(input.toStdString());
    dialogs.AnswerFile(QDir(work).filePath("QobrDatFile0.txt").toStdString());
    form.CmdInputFile_Click();
    form.CmdFilter_Click();
    form.CmdReadData_Click();
    QApplication::processEvents();
    form.grab().save(out + "/input-window.png");
    form.cmdGraph_Click();
    QApplication::processEvents();
    graph->grab().save(out + "/graph-window.png");
    graph->findChild<QWidget*>("FrameOneLine")->grab().save(out + "/one-line-panel.png");
    graph->optPlot_Click(vorlant::kViewResidualsVsX);
    QApplication::processEvents();
    graph->grab().save(out + "/graph-window-residuals.png");
    // The smooth through the residuals.
    graph->findChild<QCheckBox*>("chkSmooth")->click();
    QApplication::processEvents();
    graph->grab().save(out + "/graph-window-smooth.png");
    graph->findChild<QCheckBox*>("chkSmooth")->click();

    // The data view narrowed to 25..75 % of the range of X, then widened again.
    graph->optPlot_Click(vorlant::kViewData);
    graph->findChild<QSlider*>("HighSlider")->setValue(75);
    graph->findChild<QSlider*>("LowSlider")->setValue(25);
    graph->cmdScaleX_Click();
    QApplication::processEvents();
    graph->grab().save(out + "/graph-window-axis-range.png");
    // The page that Print Form makes of it, as a PDF beside the work files.
    QPdfWriter page(QDir(work).filePath("printed-page.pdf"));
    page.setPageSize(QPageSize(QPageSize::Letter));
    page.setPageOrientation(QPageLayout::Landscape);
    page.setResolution(300);
    vorlant::VorlantForm4(*graph).PrintForm(page);
    graph->findChild<QSlider*>("LowSlider")->setValue(0);
    graph->findChild<QSlider*>("HighSlider")->setValue(100);
    graph->cmdRescaleX_Click();

    // A three-segment model made in the "Specify" tab: break points typed at
    // 272 and 1070 cfs, then generated.
    graph->TabStrip1_Click(3);
    graph->optLineSeg_Click(2);
    QApplication::processEvents();
    graph->grab().save(out + "/specify-tab.png");
    graphDialogs.AnswerMessage(vorlant::MessageAnswer::No);
    graphDialogs.AnswerInput("272");
    graphDialogs.AnswerInput("1070");
    graphDialogs.AnswerMessage(vorlant::MessageAnswer::Yes);
    graph->CmdEnterBreakPoints_Click();
    graph->cmdMultiSegModel_Click();
    QApplication::processEvents();
    graph->grab().save(out + "/graph-window-segments.png");
    vorlant::VorlantForm3* report = graph->outputForm();
    if (!report) return 1;
    report->grab().save(out + "/model-output-window.png");
    report->findChild<QPlainTextEdit*>("Text1")->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    report->grab().save(out + "/model-output-table.png");

    // Base-10 logarithms of both variables, before and after the command
    // (which first returns the model to one segment).
    graph->TabStrip1_Click(2);
    graph->optXtrans_Click(6);
    graph->optYTrans_Click(6);
    QApplication::processEvents();
    graph->grab().save(out + "/graph-window-transform.png");
    graphDialogs.AnswerMessage(vorlant::MessageAnswer::Ok);
    graph->cmdTransform_Click();
    QApplication::processEvents();
    graph->grab().save(out + "/graph-window-transformed.png");
    if (argc == 4) return TrendTab(app, QString::fromLocal8Bit(argv[3]), out, work);
    return 0;
}
