// The X-axis range controls below the chart: the two limit sliders (Frame1),
// the choice of percent of range or percentile of data (Frame2) and the two
// rescale buttons. The window wires them to its handlers.
#pragma once

#include <QWidget>

class QPushButton;
class QRadioButton;
class QSlider;

namespace vorlant {

class XRangePanel : public QWidget {
    Q_OBJECT
public:
    explicit XRangePanel(QWidget* parent = nullptr);

    QSlider* LowSlider() const { return LowSlider_; }
    QSlider* HighSlider() const { return HighSlider_; }
    QRadioButton* OptXRangePR() const { return OptXRangePR_; }
    QRadioButton* optXRangePD() const { return optXRangePD_; }
    QPushButton* cmdScaleX() const { return cmdScaleX_; }
    QPushButton* cmdRescaleX() const { return cmdRescaleX_; }

private:
    QSlider* LowSlider_;
    QSlider* HighSlider_;
    QRadioButton* OptXRangePR_;
    QRadioButton* optXRangePD_;
    QPushButton* cmdScaleX_;
    QPushButton* cmdRescaleX_;
};

}  // namespace vorlant
