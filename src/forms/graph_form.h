// VorlantForm2: the interpretive graphing and model specification window.
// It owns the window state and the chart and composes the panels: one per
// tab (plot, transform, segments, stacked on each other), the one-line-model
// panel and the buttons below them. Its handlers live in graph_form*.cpp by
// subject.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "io/results_file.h"
#include "model/chart_smooth.h"
#include "model/state.h"

class QPushButton;
class QSlider;
class QStackedWidget;
class QTabBar;

namespace vorlant {

class ChartWidget;
class Dialogs;
class OneLinePanel;
class PlotPanel;
class PointSizeFrame;
class SegmentPanel;
class TransformPanel;
class TrendPanel;
class VorlantForm3;
class XRangePanel;
struct Message;

class VorlantForm2 : public QWidget {
    Q_OBJECT
public:
    VorlantForm2(AnalysisState& state, Dialogs& dialogs, std::function<void()> endProgram,
                 QWidget* parent = nullptr);
    ~VorlantForm2() override;

    // The start-up of the window: statistics, results section, chart, panel.
    void Form_Load();
    // Start-up first, then the window on the screen: no empty window stands
    // behind a message of the start-up.
    void Open();

    // Event handlers, public so tests drive exactly what a click does.
    void optPlot_Click(std::int16_t view);
    void TabStrip1_Click(int tab);  // 1..4
    void cmdPrintModel_Click();
    void CmdCloseMe_Click();
    // The "Specify" tab (graph_form_segments.cpp). optLineSeg_Click(0) is
    // also how a transform returns the model to one segment.
    void optLineSeg_Click(int index);
    void cmdUseEvenInterval_Click();
    void cmdSelectBreaks_Click();
    void CmdEnterBreakPoints_Click();
    void cmdMultiSegModel_Click();
    // The report of the last fit; null before the first one.
    VorlantForm3* outputForm() const { return VorlantForm3_.get(); }

    // X-axis range and point size (graph_form_range.cpp).
    void LowSlider_Scroll();
    void HighSlider_Scroll();
    void cmdScaleX_Click();
    void cmdRescaleX_Click();
    void GraphSlider1_Scroll();
    // The chart as a figure file, and the smooth on the residual views
    // (graph_form_figure.cpp).
    void SaveChartAs_Click();
    void chkSmooth_Click();
    // A picture of the window on the printer (graph_form_print.cpp).
    void CmdPrintForm_Click();
    // A click on a plotted point: inspection, or a break point while
    // picking (graph_form_points.cpp).
    void MSChart1_PointSelected(int series, int row);

    // Fills the one-line-model panel with Text1..Text13 and Kendall's tau and p
    // of the working data. Every change of the one-line model (start-up, a
    // transform's re-fit) ends with it.
    void RefreshOneLinePanel(const std::array<std::string, 13>& texts);

    // The "Transform" tab (graph_form_transform.cpp).
    void optXtrans_Click(std::int16_t index);
    void optYTrans_Click(std::int16_t index);
    void cmdTransform_Click();

    // The "Trend Tests" tab (graph_form_trend.cpp).
    void cmdRunTrend_Click();
    void cmdSaveTrend_Click();

    // After a model change: the "Plot" tab, the residuals-vs-X view, then the
    // data view, so the data view is rebuilt even when it is the one shown.
    void RedrawDataView();

    const GraphFormState& graphState() const { return graph_; }
    ChartWidget* chart() const { return MSChart1_; }

protected:
    // No close while a command lets events through for its progress bar: the
    // request is refused, the command ends as usual.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void DrawView();
    // The smooth into ChartData when chosen and the view takes one; true if added.
    bool AddSmooth();
    // Nondetects on: fits the ATS line, appends its section, keeps it in the state.
    void FitAtsLine();
    void ConnectSegmentPanel();
    void SpecifyTabReset();
    void PickBreakPoint(int row);
    void ConnectRangeControls();
    void InspectPoint(int row);
    // A failure trapped inside a command: its description and what to do.
    static Message TrappedFailure(const std::string& description);
    void ConnectTransformPanel();
    void ConnectTrendPanel();

    AnalysisState& state_;
    Dialogs& dialogs_;
    std::function<void()> endProgram_;
    GraphFormState graph_;

    QTabBar* TabStrip1_;
    QStackedWidget* tabFrames_;
    PlotPanel* FrmTbPlot_;
    TransformPanel* FrmTbTrans_;
    SegmentPanel* FrmTbModel_;
    TrendPanel* FrmTbTrend_;
    Section trendSection_;  // the last run's, until saved
    OneLinePanel* oneLine_;
    QPushButton* cmdPrintModel_;
    QPushButton* CmdPrintForm_;
    QPushButton* CmdCloseMe_;
    ChartWidget* MSChart1_;
    int smoothSeries_ = 0;  // the series of the smooth on the chart, 0 none
    SmoothCache smoothCache_;  // the residual views' smooths, fitted once while their points stay
    std::unique_ptr<VorlantForm3> VorlantForm3_;
    XRangePanel* xRange_;
    PointSizeFrame* Frame3_;
    bool settingSlider_ = false;  // a slider set by the program runs no check
    bool busy_ = false;           // a transform or a fit is under way
};

}  // namespace vorlant
