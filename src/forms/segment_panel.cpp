#include "forms/segment_panel.h"

#include <QGridLayout>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "forms/form_util.h"
#include "model/segment_layout.h"

namespace vorlant {

SegmentPanel::SegmentPanel(QWidget* parent)
    : TabFrame("FrmTbModel", "Label24", "3. Specify Regression        Model Segments", parent) {
    setToolTip("The multi-segment model divides the data into even groups and calculates a line for each group ");

    body()->addWidget(MakeLabel(this, "Label21", "Number of Line Segments:"));
    // Options 0..4 in the first column, 5..9 beside them (never shown: the
    // panel offers at most five segments).
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    for (int i = 0; i < 10; ++i) {
        const std::string name = "optLineSeg_" + std::to_string(i);
        const std::string caption = ": " + std::to_string(i + 1);
        const std::string tip = i == 0 ? "1-Segment" : std::to_string(i + 1) + "-Segments";
        auto* o = MakeOption(this, name.c_str(), caption.c_str(), tip.c_str());
        optLineSeg_[static_cast<std::size_t>(i)] = o;
        grid->addWidget(o, i % 5, i / 5);
        o->setEnabled(i == 0);
        if (i >= 5) o->setVisible(false);
        connect(o, &QRadioButton::clicked, this, [this, i] { emit segmentsClicked(i); });
    }
    grid->setColumnStretch(2, 1);
    body()->addLayout(grid);
    optLineSeg_[0]->setChecked(true);

    cmdUseEvenInterval_ = MakeButton(this, "cmdUseEvenInterval", "Use Even Interval",
                                     "Use an even interval of data to specify a multisegment model");
    cmdSelectBreaks_ = MakeButton(this, "cmdSelectBreaks", "Select Break Points From Graph",
                                  "Select break points for multisegment model from graph");
    CmdEnterBreakPoints_ = MakeButton(this, "CmdEnterBreakPoints", "Enter Break Points",
                                      "Enter break points for multisegment model in an input box");
    cmdMultiSegModel_ = MakeButton(this, "cmdMultiSegModel", "Generate Multisegment Model",
                                   "Generate Multisegment Model");
    for (auto* b : {cmdUseEvenInterval_, cmdSelectBreaks_, CmdEnterBreakPoints_, cmdMultiSegModel_}) {
        b->setMinimumHeight(30);
        if (b != cmdMultiSegModel_) body()->addWidget(b);
    }
    cmdUseEvenInterval_->setEnabled(false);
    // While the model is fitted its progress bar stands in the place of the
    // command, so the panel keeps its size and nothing below it moves.
    generateSlot_ = new QStackedWidget(this);
    generateSlot_->setObjectName("GenerateSlot");
    pbrModel_ = new QProgressBar(generateSlot_);
    pbrModel_->setObjectName("pbrModel");
    pbrModel_->setToolTip("Progress bar will pause during execution.");
    pbrModel_->setRange(0, 1000);
    pbrModel_->setTextVisible(false);
    generateSlot_->addWidget(cmdMultiSegModel_);
    generateSlot_->addWidget(pbrModel_);
    generateSlot_->setFixedHeight(cmdMultiSegModel_->sizeHint().expandedTo(QSize(0, 30)).height());
    body()->addWidget(generateSlot_);
    connect(cmdUseEvenInterval_, &QPushButton::clicked, this, &SegmentPanel::useEvenIntervalClicked);
    connect(cmdSelectBreaks_, &QPushButton::clicked, this, &SegmentPanel::selectBreaksClicked);
    connect(CmdEnterBreakPoints_, &QPushButton::clicked, this, &SegmentPanel::enterBreakPointsClicked);
    connect(cmdMultiSegModel_, &QPushButton::clicked, this, &SegmentPanel::multiSegModelClicked);
    body()->addStretch(1);
}

void SegmentPanel::EnableSegmentOptions(std::int32_t numPoints) {
    for (int i = 1; i <= 4; ++i)
        if (SegmentCountOffered(numPoints, static_cast<std::int16_t>(i + 1)))
            optLineSeg_[static_cast<std::size_t>(i)]->setEnabled(true);
}

void SegmentPanel::ShowProgress(bool shown) {
    generateSlot_->setCurrentWidget(shown ? static_cast<QWidget*>(pbrModel_) : cmdMultiSegModel_);
}

void SegmentPanel::SetCommands(bool evenInterval, bool selectBreaks, bool enterBreaks, bool generate) {
    cmdUseEvenInterval_->setEnabled(evenInterval);
    cmdSelectBreaks_->setEnabled(selectBreaks);
    CmdEnterBreakPoints_->setEnabled(enterBreaks);
    cmdMultiSegModel_->setEnabled(generate);
}

void SegmentPanel::SetBreakCommands(bool enabled) {
    cmdUseEvenInterval_->setEnabled(enabled);
    cmdSelectBreaks_->setEnabled(enabled);
    CmdEnterBreakPoints_->setEnabled(enabled);
}

}  // namespace vorlant
