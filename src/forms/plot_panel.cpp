#include "forms/plot_panel.h"

#include <QLabel>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/form_util.h"
#include "model/chart_views.h"

namespace vorlant {

PlotPanel::PlotPanel(QWidget* parent)
    : TabFrame("FrmTbPlot", "FrmTbPlotHeading", "1. Plot Data and       Regression Model", parent) {
    struct ViewOption {
        std::int16_t view;
        const char* name;
        const char* caption;
        const char* tip;
    };
    const ViewOption options[] = {
        {kViewData, "optPlotData", "Data", "Plot Data"},
        {kViewResidualsVsX, "optPlotResidualsvX", "Residuals vs X", "Plot residuals vs X variable"},
        {kViewResidualsVsYp, "optPlotResidualsvY", "Residuals vs Yp", "Plot residuals vs the predicted Y value"},
        {kViewXPercentiles, "optPlotXPercentiles", "X", "Cunnane plotting position of X variables"},
        {kViewYPercentiles, "optPlotYPercentiles", "Y", "Cunnane plotting position of untransformed Y variables"},
        {kViewResidualPercentiles, "optPlotRPercentiles", "Percentiles of Residuals",
         "Cunnane plotting position of residuals"},
    };
    for (const auto& o : options) {
        if (o.view == kViewXPercentiles) {
            auto* label = MakeLabel(this, "LabelPercentiles", "Percentiles");
            label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            body()->addWidget(label);
        }
        auto* b = MakeOption(this, o.name, o.caption, o.tip);
        optPlot_[static_cast<std::size_t>(o.view)] = b;
        body()->addWidget(b);
        const std::int16_t view = o.view;
        connect(b, &QRadioButton::clicked, this, [this, view] { emit viewClicked(view); });
    }
    // No stretch: the options spread over the frame, which is as tall as the
    // tallest tab, rather than leaving its lower part empty.
    // The smooth is drawn on the residual views; greyed on the others.
    chkSmooth_ = new QCheckBox("Smooth", this);
    chkSmooth_->setObjectName("chkSmooth");
    chkSmooth_->setToolTip("LOWESS smooth through the residuals");
    chkSmooth_->setEnabled(false);
    body()->addWidget(chkSmooth_);
    connect(chkSmooth_, &QCheckBox::clicked, this, [this] { emit smoothClicked(); });
    optPlot_[kViewData]->setChecked(true);
}

}  // namespace vorlant
