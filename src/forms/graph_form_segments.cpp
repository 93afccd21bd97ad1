// VorlantForm2, the "Specify" tab: the number of segments, the three ways of
// setting break points (even interval, picking on the chart, typed) and the
// fit of the multi-segment model with its output window.
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "forms/form_util.h"
#include "forms/graph_form.h"
#include "forms/model_output_form.h"
#include "forms/plot_panel.h"
#include "forms/segment_panel.h"
#include "model/break_entry.h"
#include "model/break_pick.h"
#include "model/chart_views.h"
#include "model/multi_segment_fit.h"
#include "model/segment_layout.h"
#include "platform/chart_widget.h"
#include "platform/dialogs.h"

namespace vorlant {

VorlantForm2::~VorlantForm2() = default;

void VorlantForm2::ConnectSegmentPanel() {
    connect(FrmTbModel_, &SegmentPanel::segmentsClicked, this, [this](int index) { optLineSeg_Click(index); });
    connect(FrmTbModel_, &SegmentPanel::useEvenIntervalClicked, this, [this] { cmdUseEvenInterval_Click(); });
    connect(FrmTbModel_, &SegmentPanel::selectBreaksClicked, this, [this] { cmdSelectBreaks_Click(); });
    connect(FrmTbModel_, &SegmentPanel::enterBreakPointsClicked, this, [this] { CmdEnterBreakPoints_Click(); });
    connect(FrmTbModel_, &SegmentPanel::multiSegModelClicked, this, [this] { cmdMultiSegModel_Click(); });
}

void VorlantForm2::optLineSeg_Click(int index) {
    FrmTbModel_->option(index)->setChecked(true);
    const auto k = static_cast<std::int16_t>(index + 1);
    ChooseNumSegments(state_, graph_, k);
    // A picking under way belongs to the discarded break points: left on, it
    // would count lines past the new number and never end.
    graph_.PickingBreaks = 0;
    if (k == 1)
        FrmTbModel_->SetCommands(false, false, false, true);
    else
        FrmTbModel_->SetCommands(true, true, true, false);
}

void VorlantForm2::SpecifyTabReset() {
    FrmTbModel_->SetCommands(false, false, false, false);
    if (FrmTbModel_->option(0)->isChecked()) {
        ChooseNumSegments(state_, graph_, 1);
        FrmTbModel_->cmdMultiSegModel()->setEnabled(true);
    } else {
        FrmTbModel_->SetBreakCommands(true);
    }
}

void VorlantForm2::cmdUseEvenInterval_Click() {
    UseEvenInterval(state_, graph_);
    FrmTbModel_->SetCommands(false, false, false, true);
    FrmTbModel_->cmdMultiSegModel()->setFocus();
}

void VorlantForm2::cmdSelectBreaks_Click() {
    graph_.PickingBreaks = 1;
    graph_.BreakLine = 1;
    RedrawDataView();
    TabStrip1_Click(3);
    FrmTbModel_->cmdUseEvenInterval()->setEnabled(false);
    FrmTbModel_->CmdEnterBreakPoints()->setEnabled(false);
    dialogs_.MessageBox(PickingStartNote(graph_.NumSegments));
}

void VorlantForm2::PickBreakPoint(int row) {
    if (const auto refusal = PickRefusal(state_, row)) {
        dialogs_.MessageBox(*refusal);
        return;
    }
    if (dialogs_.MessageBox(PickQuestion(state_, graph_, row)) == MessageAnswer::Yes) {
        const PickResult result = AcceptPick(state_, graph_, row);
        if (result == PickResult::OutOfOrder) {
            dialogs_.MessageBox(PickOutOfOrderMessage());
            return;
        }
        if (result == PickResult::Complete) {
            FrmTbModel_->SetCommands(false, false, false, true);
            FrmTbModel_->cmdMultiSegModel()->setFocus();
        }
    }
    if (graph_.BreakLine == graph_.NumSegments) dialogs_.MessageBox(AllBreaksSelectedNote());
}

void VorlantForm2::CmdEnterBreakPoints_Click() {
    FrmTbModel_->SetBreakCommands(false);
    const Message method{"Do you want to use overlapping data groups to define segments?",
                         "Break-Point Entry Method:", MessageIcon::None, MessageButtons::YesNoCancel};
    const MessageAnswer answer = dialogs_.MessageBox(method);
    if (answer == MessageAnswer::Cancel) {
        FrmTbModel_->SetBreakCommands(true);
        return;
    }
    BreakEntryDialogue dialogue(state_, graph_,
                                answer == MessageAnswer::Yes ? BreakEntryMode::Overlapping : BreakEntryMode::Adjoining);
    bool confirmed = false;
    for (;;) {
        const std::optional<BoundQuestion> question = dialogue.Question();
        if (!question) {
            confirmed = dialogs_.MessageBox(BreakConfirmationMessage(state_, graph_)) == MessageAnswer::Yes;
            break;
        }
        const BoundAnswer typed = dialogue.Answer(dialogs_.InputBox(question->prompt, question->title, ""));
        if (typed.status == kBoundCancelled) break;
        if (typed.refusal) dialogs_.MessageBox(*typed.refusal);
    }
    if (!confirmed) {
        dialogs_.MessageBox({"Input process canceled.", "Note:", MessageIcon::Information});
        FrmTbModel_->SetBreakCommands(true);
        return;
    }
    // A picking started earlier is abandoned.
    graph_.PickingBreaks = 0;
    dialogs_.MessageBox(AllBreaksSelectedNote());
    FrmTbModel_->cmdMultiSegModel()->setEnabled(true);
    FrmTbModel_->cmdMultiSegModel()->setFocus();
}

void VorlantForm2::cmdMultiSegModel_Click() {
    if (busy_) return;
    // The report of an earlier fit goes without its save question.
    if (VorlantForm3_) VorlantForm3_->close();
    VorlantForm3_.reset();
    BusyFlag busy(busy_);
    cmdPrintModel_->setEnabled(false);

    // Busy until the fit ends: the bar repaints, no click or key is handled.
    WaitCursor wait;
    QProgressBar* bar = FrmTbModel_->progressBar();
    bar->setValue(0);
    FrmTbModel_->ShowProgress(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const ProgressFn progress = BarProgress(bar);
    const MultiSegmentOutcome outcome = FitMultiSegmentModel(state_, graph_, progress);
    FrmTbModel_->ShowProgress(false);
    wait.release();
    for (const Message& m : outcome.warnings) dialogs_.MessageBox(m);
    for (const Message& m : outcome.smearingErrors) dialogs_.MessageBox(m);
    if (!outcome.success) {
        dialogs_.MessageBox(outcome.failure ? *outcome.failure : RespecifyModelMessage());
        return;
    }

    FrmTbModel_->cmdMultiSegModel()->setEnabled(false);
    RedrawDataView();
    FrmTbPlot_->option(kViewData)->setFocus();
    VorlantForm3_ = std::make_unique<VorlantForm3>(state_, dialogs_, this);
    VorlantForm3_->installEventFilter(this);
    VorlantForm3_->setKeepClear(MSChart1_);
    VorlantForm3_->Form_Load();
    VorlantForm3_->show();
}

}  // namespace vorlant
