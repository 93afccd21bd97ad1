// FrmTbTrans, the "Transform" tab: the ladder of powers for X and Y, the
// command that re-fits the model, and its progress bar.
#pragma once

#include <array>
#include <cstdint>

#include "forms/tab_frame.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vorlant {

class TransformPanel : public TabFrame {
    Q_OBJECT
public:
    explicit TransformPanel(QWidget* parent = nullptr);

    QRadioButton* xOption(std::int16_t index) const { return optXtrans_[static_cast<std::size_t>(index)]; }
    QRadioButton* yOption(std::int16_t index) const { return optYTrans_[static_cast<std::size_t>(index)]; }
    QPushButton* command() const { return cmdTransform_; }
    QProgressBar* progressBar() const { return pbrtransform_; }

    // Disables the options that data of the sign class (1 all positive,
    // 0 some zero, -1 some negative) rule out.
    void enableBySign(std::int16_t xSign, std::int16_t ySign);

signals:
    void xClicked(std::int16_t index);
    void yClicked(std::int16_t index);
    void transformClicked();

private:
    std::array<QRadioButton*, 8> optXtrans_{};
    std::array<QRadioButton*, 8> optYTrans_{};
    std::array<QLabel*, 8> rowLabels_{};
    QGroupBox* XTFrame_;
    QGroupBox* YTFrame_;
    QPushButton* cmdTransform_;
    QProgressBar* pbrtransform_;
};

}  // namespace vorlant
