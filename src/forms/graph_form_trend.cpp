// VorlantForm2, "Trend Tests" tab: run the tests of the data as loaded, show
// them, and append their section to the results file on request.
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>

#include "forms/form_util.h"
#include "forms/graph_form.h"
#include "forms/trend_panel.h"
#include "platform/dialogs.h"
#include "workflow/graph_startup.h"
#include "workflow/trend_run.h"

namespace vorlant {
namespace {

// From this many points a run takes long enough to show its progress.
constexpr std::int32_t kTrendProgressPoints = 20000;

}  // namespace

void VorlantForm2::ConnectTrendPanel() {
    connect(FrmTbTrend_, &TrendPanel::runClicked, this, [this] { cmdRunTrend_Click(); });
    connect(FrmTbTrend_, &TrendPanel::saveClicked, this, [this] { cmdSaveTrend_Click(); });
}

// Runs the tests in the panel's request: check, clear, run, then show. The results file is
// untouched here; cmdSaveTrend_Click appends the section this leaves in trendSection_.
void VorlantForm2::cmdRunTrend_Click() {
    if (busy_) return;
    BusyFlag busy(busy_);
    const TrendRequest request = FrmTbTrend_->request();
    if (auto stop = CheckTrendRequest(request)) {
        dialogs_.MessageBox(*stop);
        return;
    }
    // Clearing waits until the request has passed its check, so a refused request leaves the
    // earlier results on show and still savable.
    FrmTbTrend_->clearResults();
    trendSection_.clear();
    WaitCursor wait;
    QPushButton* command = FrmTbTrend_->runCommand();
    QProgressBar* bar = FrmTbTrend_->progressBar();
    // Stays empty below kTrendProgressPoints: with 19999 points the run gets no callback and no
    // bar, with 20000 it gets both.
    ProgressFn progress;
    if (state_.NumPoints >= kTrendProgressPoints) {
        bar->setValue(0);
        bar->show();
        command->setText("Running Trend Tests");
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        progress = BarProgress(bar);
    }
    const TrendRunOutcome out = RunTrendRequest(state_, request, progress);
    bar->hide();
    command->setText("Run Trend Tests");
    // The normal cursor must be back before a failure message waits for an answer.
    wait.release();
    if (out.failure) {
        dialogs_.MessageBox(*out.failure);
        return;
    }
    // Set only on success; after a failure it stays empty and cmdSaveTrend_Click returns at once.
    trendSection_ = out.section;
    FrmTbTrend_->showResults(out.results, out.section, state_.DecimalSeparator);
}

void VorlantForm2::cmdSaveTrend_Click() {
    if (busy_ || trendSection_.empty()) return;
    // A failed write keeps the section and leaves the button as it is, so the save can be tried
    // again.
    if (!AppendSection(state_.OutputFileName, trendSection_)) {
        dialogs_.MessageBox(ResultsWriteFailedMessage(state_.OutputFileName));
        return;
    }
    dialogs_.MessageBox(TrendSavedMessage(state_.OutputFileName));
    // The section itself is kept, so the disabled button is what stops a second click from
    // appending it twice.
    FrmTbTrend_->saveCommand()->setEnabled(false);
}

}  // namespace vorlant
