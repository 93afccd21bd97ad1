// VorlantForm2: the chart as a figure file, and the LOWESS smooth on the
// residual views.
#include <QCheckBox>
#include <QFileInfo>
#include <cmath>

#include "forms/form_util.h"
#include "forms/graph_form.h"
#include "forms/plot_panel.h"
#include "io/input_file.h"
#include "model/chart_smooth.h"
#include "model/chart_views.h"
#include "model/figure_plan.h"
#include "platform/chart_widget.h"
#include "platform/dialogs.h"
#include "platform/figure.h"

namespace vorlant {
namespace {

constexpr const char* kFigureFilter =
    "SVG Image (*.svg)|*.svg|PNG Image (*.png)|*.png|PDF Document (*.pdf)|*.pdf";
// The chart's own pixels are screen pixels, 96 to the inch.
constexpr int kScreenDpi = 96;
constexpr double kMaxPixels = 1e8;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

bool VorlantForm2::AddSmooth() {
    smoothSeries_ = 0;
    const bool takes = ViewTakesSmooth(graph_.PlotView);
    FrmTbPlot_->smooth()->setEnabled(takes);
    if (!takes || !FrmTbPlot_->smooth()->isChecked()) return false;
    AppendSmoothSeries(graph_, smoothCache_.Get(graph_));
    smoothSeries_ = graph_.ChartColumns / 2;
    MSChart1_->setSeriesLine(smoothSeries_, true);
    MSChart1_->setSeriesMarker(smoothSeries_, false);
    return true;
}

void VorlantForm2::chkSmooth_Click() {
    if (!ViewTakesSmooth(graph_.PlotView)) return;
    WaitCursor wait;
    FillChartData(state_, graph_, graph_.PlotView);
    AddSmooth();
    DrawView();
}

void VorlantForm2::SaveChartAs_Click() {
    FileDialogRequest request;
    request.title = "Save Chart As";
    request.filter = kFigureFilter;
    request.filterIndex = 2;
    request.initialFolder = state_.InputFolder;
    request.initialFileName = ViewName(graph_.PlotView) + ".png";
    const FileDialogResult chosen = dialogs_.SaveFile(request);
    if (chosen.cancelled) return;
    if (chosen.failed) {
        dialogs_.MessageBox(WriteErrorMessage());
        return;
    }
    std::string path = chosen.path;
    if (QFileInfo(Q(path)).suffix().isEmpty()) path += ".png";
    const auto format = FigureFormatOf(path);
    if (!format) {
        dialogs_.MessageBox({"A chart is saved as an SVG, PNG or PDF file: its name ends in .svg, .png or .pdf.",
                             "Save Chart As", MessageIcon::Exclamation});
        return;
    }
    // The chart's size on the screen unless the user changes it.
    const FigureSizeResult size = dialogs_.FigureSize(
        {"Chart Size", MSChart1_->width() / double(kScreenDpi), MSChart1_->height() / double(kScreenDpi), kScreenDpi});
    if (size.cancelled) return;
    const FigureInches inches{size.widthInches, size.heightInches};
    const QSize pixels = FigurePixels(inches, size.dpi);
    if (double(pixels.width()) * pixels.height() > kMaxPixels) {
        dialogs_.MessageBox({"The chart would have more than 100 million pixels: please choose a smaller size or "
                             "resolution.",
                             "Save Chart As", MessageIcon::Exclamation});
        return;
    }
    if (QFileInfo::exists(Q(path)) &&
        dialogs_.MessageBox({path + kLfCr + "already exists. Do you want to replace it?", "Save Chart As",
                             MessageIcon::Exclamation, MessageButtons::YesNo}) != MessageAnswer::Yes)
        return;
    FigureWrite written;
    {
        WaitCursor wait;
        const ChartViewTexts t = ViewTexts(state_, graph_, graph_.PlotView);
        written = WriteFigure(*MSChart1_, *format, Q(path), inches, size.dpi, Q(t.caption));
    }
    if (!written.ok) dialogs_.MessageBox(WriteErrorMessage());
}

}  // namespace vorlant
