// VorlantForm2: the X-axis range below the chart and the point size beside it.
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <exception>

#include "forms/graph_form.h"
#include "forms/point_size_frame.h"
#include "forms/x_range_panel.h"
#include "model/axis_range.h"
#include "platform/chart_widget.h"
#include "platform/dialogs.h"

namespace vorlant {
namespace {

// The slider messages join their lines LF CR.
const char* const kLowTooHigh =
    "The lower limit of graphed data cannot be greater than or equal to the upper limit. \n\r"
    "Please set the upper end then the lower end";
const char* const kHighTooLow =
    "The upper limit of graphed data cannot be less than or equal to the lower limit. \n\r"
    "Please reset the lower end then the upper end";

}  // namespace

Message VorlantForm2::TrappedFailure(const std::string& description) {
    return {"Error: " + description + kCrLf + "Please choose a different option and try again.", "Error:",
            MessageIcon::Critical};
}

void VorlantForm2::ConnectRangeControls() {
    connect(xRange_->LowSlider(), &QSlider::valueChanged, this, [this] {
        if (!settingSlider_) LowSlider_Scroll();
    });
    connect(xRange_->HighSlider(), &QSlider::valueChanged, this, [this] {
        if (!settingSlider_) HighSlider_Scroll();
    });
    connect(xRange_->cmdScaleX(), &QPushButton::clicked, this, [this] { cmdScaleX_Click(); });
    connect(xRange_->cmdRescaleX(), &QPushButton::clicked, this, [this] { cmdRescaleX_Click(); });
    connect(Frame3_->GraphSlider1(), &QSlider::valueChanged, this, [this] { GraphSlider1_Scroll(); });
}

void VorlantForm2::LowSlider_Scroll() {
    QSlider* low = xRange_->LowSlider();
    if (low->value() < xRange_->HighSlider()->value()) return;
    // A drag in progress would keep moving the slider under the message.
    low->setSliderDown(false);
    dialogs_.MessageBox({kLowTooHigh, "Error!"});
    settingSlider_ = true;
    low->setValue(1);
    settingSlider_ = false;
}

void VorlantForm2::HighSlider_Scroll() {
    QSlider* high = xRange_->HighSlider();
    if (xRange_->LowSlider()->value() < high->value()) return;
    high->setSliderDown(false);
    dialogs_.MessageBox({kHighTooLow, "Error!"});
    settingSlider_ = true;
    high->setValue(100);
    settingSlider_ = false;
}

void VorlantForm2::cmdScaleX_Click() {
    try {
        // Automatic scaling off: the axis keeps the range it shows until a new one is set.
        const AxisScale shown = MSChart1_->xScale();
        MSChart1_->setXAxisRange(shown.min, shown.max);
        const XRangeMode mode = xRange_->OptXRangePR()->isChecked() ? XRangeMode::PercentOfRange
                                                                     : XRangeMode::PercentileOfData;
        const XRangeOutcome range = ScaledXRange(graph_, state_.NumPoints, xRange_->LowSlider()->value(),
                                                 xRange_->HighSlider()->value(), mode);
        if (!range.ok) {
            dialogs_.MessageBox(TrappedFailure(range.error));
            return;
        }
        MSChart1_->setXAxisRange(range.minimum, range.maximum);
        MSChart1_->setXTickLabelOrientation(ChartWidget::LabelOrientation::Upward);
        MSChart1_->redraw();
        CmdPrintForm_->setFocus();
    } catch (const std::exception& e) {
        dialogs_.MessageBox(TrappedFailure(e.what()));
    }
}

void VorlantForm2::cmdRescaleX_Click() {
    try {
        MSChart1_->setXAxisAutomatic();
        MSChart1_->setXTickLabelOrientation(ChartWidget::LabelOrientation::Horizontal);
        MSChart1_->redraw();
        CmdPrintForm_->setFocus();
    } catch (const std::exception& e) {
        dialogs_.MessageBox(TrappedFailure(e.what()));
    }
}

void VorlantForm2::GraphSlider1_Scroll() {
    const auto size = static_cast<std::int16_t>(Frame3_->GraphSlider1()->value());
    MSChart1_->setSeriesMarker(1, true, static_cast<float>(size));
}

}  // namespace vorlant
