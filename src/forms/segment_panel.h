// FrmTbModel, the "Specify" tab: the number of segments of the multi-segment
// model and the commands that set its break points and fit it. The window's
// handlers decide what each click does; the panel only holds the controls.
#pragma once

#include <array>
#include <cstdint>

#include "forms/tab_frame.h"

class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vorlant {

class SegmentPanel : public TabFrame {
    Q_OBJECT
public:
    explicit SegmentPanel(QWidget* parent = nullptr);

    QRadioButton* option(int index) const { return optLineSeg_[static_cast<std::size_t>(index)]; }
    QPushButton* cmdUseEvenInterval() const { return cmdUseEvenInterval_; }
    QPushButton* cmdSelectBreaks() const { return cmdSelectBreaks_; }
    QPushButton* CmdEnterBreakPoints() const { return CmdEnterBreakPoints_; }
    QPushButton* cmdMultiSegModel() const { return cmdMultiSegModel_; }
    // Shown, in the place of cmdMultiSegModel, only while the model is fitted.
    QProgressBar* progressBar() const { return pbrModel_; }
    void ShowProgress(bool shown);

    // Options 1..4 (two to five segments) as the number of points allows.
    void EnableSegmentOptions(std::int32_t numPoints);
    // The three ways of setting break points, and the fit.
    void SetCommands(bool evenInterval, bool selectBreaks, bool enterBreaks, bool generate);
    void SetBreakCommands(bool enabled);

signals:
    void segmentsClicked(int index);
    void useEvenIntervalClicked();
    void selectBreaksClicked();
    void enterBreakPointsClicked();
    void multiSegModelClicked();

private:
    std::array<QRadioButton*, 10> optLineSeg_{};
    QPushButton* cmdUseEvenInterval_;
    QPushButton* cmdSelectBreaks_;
    QPushButton* CmdEnterBreakPoints_;
    QPushButton* cmdMultiSegModel_;
    QProgressBar* pbrModel_;
    QStackedWidget* generateSlot_;
};

}  // namespace vorlant
