// VorlantForm2, "Transform" tab: the ladder options and the transform command.
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "forms/form_util.h"
#include "forms/graph_form.h"
#include "forms/one_line_panel.h"
#include "forms/transform_panel.h"
#include "model/refit.h"
#include "platform/chart_widget.h"
#include "platform/dialogs.h"
#include "workflow/panel_texts.h"

namespace vorlant {
namespace {

Message OneLineQuestion() {
    return {"Transformation will reset graph to a one line model.  Continue?", "Notice:", MessageIcon::None,
            MessageButtons::OkCancel};
}

}  // namespace

void VorlantForm2::ConnectTransformPanel() {
    connect(FrmTbTrans_, &TransformPanel::xClicked, this, [this](std::int16_t i) { optXtrans_Click(i); });
    connect(FrmTbTrans_, &TransformPanel::yClicked, this, [this](std::int16_t i) { optYTrans_Click(i); });
    connect(FrmTbTrans_, &TransformPanel::transformClicked, this, [this] { cmdTransform_Click(); });
}

void VorlantForm2::optXtrans_Click(std::int16_t index) {
    FrmTbTrans_->xOption(index)->setChecked(true);
    graph_.TransChoiceChanged = 1;
    graph_.XTransChosen = index;
}

void VorlantForm2::optYTrans_Click(std::int16_t index) {
    FrmTbTrans_->yOption(index)->setChecked(true);
    graph_.TransChoiceChanged = 1;
    graph_.YTransChosen = index;
}

void VorlantForm2::cmdTransform_Click() {
    // A deferred call reaching here mid-command must not start a second one.
    if (busy_) return;
    BusyFlag busy(busy_);
    if (graph_.NumSegments > 1) {
        if (dialogs_.MessageBox(OneLineQuestion()) != MessageAnswer::Ok) return;
        optLineSeg_Click(0);
    }
    if (auto stop = TransformCheck(state_, graph_)) {
        dialogs_.MessageBox(*stop->message);
        if (stop->result == TransformResult::InvalidValue) {
            // The options show the transforms in force again.
            optXtrans_Click(graph_.XTransApplied);
            optYTrans_Click(graph_.YTransApplied);
        }
        return;
    }

    // Busy until the chart is redrawn: paint events get through, so the bar
    // moves, but no click or key is handled before the command ends.
    WaitCursor wait;
    QPushButton* command = FrmTbTrans_->command();
    QProgressBar* bar = FrmTbTrans_->progressBar();
    command->setText("Transforming Data");
    cmdPrintModel_->hide();
    bar->setValue(0);
    bar->show();
    MSChart1_->setXAxisAutomatic();
    MSChart1_->redraw();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const ProgressFn progress = BarProgress(bar);
    const TransformOutcome outcome = TransformApplyAndRefit(state_, graph_, progress);

    if (outcome.result != TransformResult::Done) {
        // The working data were left as they were; so are the options.
        command->setText("Transform Data");
        bar->hide();
        cmdPrintModel_->show();
        wait.release();
        dialogs_.MessageBox(*outcome.message);
        optXtrans_Click(graph_.XTransApplied);
        optYTrans_Click(graph_.YTransApplied);
        return;
    }
    if (outcome.smearingError) {
        wait.release();
        dialogs_.MessageBox(*outcome.smearingError);
    }
    RefreshOneLinePanel(TransformedPanelTexts(state_, graph_, state_.DecimalSeparator));

    command->setText("Transform Data");
    bar->hide();
    RedrawDataView();
    wait.release();
    cmdPrintModel_->show();
    cmdPrintModel_->setEnabled(true);
    dialogs_.MessageBox(TransformCompleteMessage());
    cmdPrintModel_->setFocus();
}

}  // namespace vorlant
