#include "forms/transform_panel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "forms/form_util.h"
#include "model/ladder.h"

namespace vorlant {
namespace {

constexpr int kRowHeight = 20;

// The reciprocal rows have no tool-tip.
const char* const kXTips[8] = {
    "Transform to X-cubed", "Transform to X-squared", "No transformation of X",
    "Transform to the square root of X", "Transform to the cube root of X",
    "Transform to the natrual logarithm of X", "Transform to the base 10 logarithm of X", ""};
const char* const kYTips[8] = {
    "Transform to Y-cubed", "Transform to Y-squared", "No transformation of Y",
    "Transform to the square root of Y", "Transform to the cube root of Y",
    "Transform to the natrual logarithm of Y", "Transform to the base 10 logarithm of Y", ""};

// A titled box drawn behind one column of options.
QGroupBox* LadderFrame(QWidget* parent, const char* name, const char* title) {
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    frame->setAlignment(Qt::AlignHCenter);
    frame->setMinimumWidth(56);
    return frame;
}

}  // namespace

TransformPanel::TransformPanel(QWidget* parent) : TabFrame("FrmTbTrans", "Label26", "2. Transform Data", parent) {
    auto* ladderTitle = MakeLabel(this, "Label10", "Ladder of Powers:");
    QFont underlined = ladderTitle->font();
    underlined.setUnderline(true);
    ladderTitle->setFont(underlined);
    ladderTitle->setAlignment(Qt::AlignHCenter);
    body()->addWidget(ladderTitle);

    // One grid holds the options of both columns and the captions between
    // them, so that every row is level; the two frames lie behind their
    // columns, the title in the first row.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(0);
    XTFrame_ = LadderFrame(this, "XTFrame", "(X)");
    XTFrame_->setToolTip("Independent variable transformation.");
    YTFrame_ = LadderFrame(this, "YTFrame", "(Y)");
    grid->addWidget(XTFrame_, 0, 1, kLadderSize + 2, 1);
    grid->addWidget(YTFrame_, 0, 3, kLadderSize + 2, 1);
    grid->setRowMinimumHeight(0, QFontMetrics(XTFrame_->font()).height() + 6);
    grid->setRowMinimumHeight(kLadderSize + 1, 6);
    // The two columns share a parent: each needs its own group.
    auto* xGroup = new QButtonGroup(this);
    auto* yGroup = new QButtonGroup(this);
    for (std::int16_t i = 0; i < kLadderSize; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string index = std::to_string(i);
        optXtrans_[k] = MakeOption(this, ("optXtrans_" + index).c_str(), "", kXTips[i]);
        optYTrans_[k] = MakeOption(this, ("optYTrans_" + index).c_str(), "", kYTips[i]);
        const std::string caption = TransformCaption(i);
        rowLabels_[k] = MakeLabel(this, ("LabelLadder" + index).c_str(), caption.c_str());
        rowLabels_[k]->setAlignment(Qt::AlignCenter);
        rowLabels_[k]->setMinimumWidth(64);
        optXtrans_[k]->setFixedHeight(kRowHeight);
        rowLabels_[k]->setFixedHeight(kRowHeight);
        optYTrans_[k]->setFixedHeight(kRowHeight);
        grid->addWidget(optXtrans_[k], i + 1, 1, Qt::AlignHCenter);
        grid->addWidget(rowLabels_[k], i + 1, 2);
        grid->addWidget(optYTrans_[k], i + 1, 3, Qt::AlignHCenter);
        xGroup->addButton(optXtrans_[k]);
        yGroup->addButton(optYTrans_[k]);
        optXtrans_[k]->raise();
        optYTrans_[k]->raise();
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(4, 1);
    body()->addLayout(grid);

    cmdTransform_ = MakeButton(this, "cmdTransform", "Transform Data", "Convert data to selected transformation");
    cmdTransform_->setMinimumHeight(28);
    body()->addWidget(cmdTransform_);

    auto* progress = new QHBoxLayout;
    progress->addWidget(MakeLabel(this, "Label25", "Progress:"));
    pbrtransform_ = new QProgressBar(this);
    pbrtransform_->setObjectName("pbrtransform");
    pbrtransform_->setToolTip("Progress bar will pause during execution.");
    pbrtransform_->setRange(0, 1000);
    pbrtransform_->setTextVisible(false);
    // Hidden but keeping its place, so nothing moves when it appears.
    QSizePolicy keep = pbrtransform_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    pbrtransform_->setSizePolicy(keep);
    pbrtransform_->hide();
    progress->addWidget(pbrtransform_, 1);
    body()->addLayout(progress);
    body()->addStretch(1);

    optXtrans_[kLadderNone]->setChecked(true);
    optYTrans_[kLadderNone]->setChecked(true);
    for (std::int16_t i = 0; i < kLadderSize; ++i) {
        connect(xOption(i), &QRadioButton::clicked, this, [this, i] { emit xClicked(i); });
        connect(yOption(i), &QRadioButton::clicked, this, [this, i] { emit yClicked(i); });
    }
    connect(cmdTransform_, &QPushButton::clicked, this, [this] { emit transformClicked(); });
}

void TransformPanel::enableBySign(std::int16_t xSign, std::int16_t ySign) {
    // Negative values rule out the roots, the logarithms and the reciprocal;
    // zero values the logarithms and the reciprocal.
    auto firstRuledOut = [](std::int16_t sign) -> std::int16_t { return sign < 0 ? 3 : sign == 0 ? 5 : kLadderSize; };
    for (std::int16_t i = 0; i < kLadderSize; ++i) {
        xOption(i)->setEnabled(i < firstRuledOut(xSign));
        yOption(i)->setEnabled(i < firstRuledOut(ySign));
    }
}

}  // namespace vorlant
