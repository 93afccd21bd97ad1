#include "forms/graph_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "forms/form_util.h"
#include "forms/model_output_form.h"
#include "forms/one_line_panel.h"
#include "forms/plot_panel.h"
#include "forms/point_size_frame.h"
#include "forms/segment_panel.h"
#include "forms/transform_panel.h"
#include "forms/trend_panel.h"
#include "forms/x_range_panel.h"
#include "io/ats_report.h"
#include "io/input_file.h"
#include "io/one_line_report.h"
#include "model/censored_line.h"
#include "model/chart_views.h"
#include "model/residual_stats.h"
#include "text/number_text.h"
#include "numeric/kendall_tau.h"
#include "platform/chart_widget.h"
#include "platform/dialogs.h"
#include "workflow/graph_startup.h"
#include "workflow/panel_texts.h"

namespace vorlant {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

VorlantForm2::VorlantForm2(AnalysisState& state, Dialogs& dialogs, std::function<void()> endProgram,
                           QWidget* parent)
    : QWidget(parent), state_(state), dialogs_(dialogs), endProgram_(std::move(endProgram)) {
    setObjectName("VorlantForm2");
    setWindowTitle("Rivovev-Ivoda Vadizo Dodi V 1.0.1: Interpretive Graphing and Model Specification Form");
    BuildControls();
}

void VorlantForm2::BuildControls() {
    // Two rows: the tab frames and the one-line model beside the chart, then
    // the buttons beside the X-axis range below it, so the window fits a
    // 1366 x 768 screen.
    auto* root = new QGridLayout(this);
    root->setContentsMargins(10, 6, 10, 6);
    root->setHorizontalSpacing(10);
    root->setVerticalSpacing(4);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);

    TabStrip1_ = new QTabBar(this);
    TabStrip1_->setObjectName("TabStrip1");
    TabStrip1_->addTab("Plot");
    TabStrip1_->addTab("Transform");
    TabStrip1_->addTab("Specify");
    TabStrip1_->addTab("Trend Tests");
    TabStrip1_->setTabToolTip(0, "Plot data or regression residuals");
    TabStrip1_->setTabToolTip(1, "Transform independent and/or dependent variables");
    TabStrip1_->setTabToolTip(2, "Specify Regression Models");
    TabStrip1_->setTabToolTip(3, "Seasonal Kendall, serial correlation and covariable trend tests");
    TabStrip1_->setExpanding(true);
    left->addWidget(TabStrip1_);

    // The three frames lie on top of each other: a tab change moves nothing
    // below them.
    tabFrames_ = new QStackedWidget(this);
    tabFrames_->setObjectName("TabFrames");
    tabFrames_->setFrameShape(QFrame::StyledPanel);
    FrmTbPlot_ = new PlotPanel(tabFrames_);
    FrmTbTrans_ = new TransformPanel(tabFrames_);
    FrmTbModel_ = new SegmentPanel(tabFrames_);
    FrmTbTrend_ = new TrendPanel(tabFrames_);
    tabFrames_->addWidget(FrmTbPlot_);
    tabFrames_->addWidget(FrmTbTrans_);
    tabFrames_->addWidget(FrmTbModel_);
    tabFrames_->addWidget(FrmTbTrend_);
    left->addWidget(tabFrames_);
    connect(FrmTbPlot_, &PlotPanel::viewClicked, this, [this](std::int16_t view) { optPlot_Click(view); });

    oneLine_ = new OneLinePanel(this);
    left->addWidget(oneLine_);

    cmdPrintModel_ = MakeButton(this, "cmdPrintModel", "Save One-Line Model    to File",
                                "Save the 1-line model to the output file");
    CmdPrintForm_ = MakeButton(this, "CmdPrintForm", "Print Form", "Print form to printer");
    CmdCloseMe_ = MakeButton(this, "CmdCloseMe", "Exit Program", "Close form; exit Vorlant");
    // Hidden while a transform runs; its room is kept so the chart stays put.
    QSizePolicy keep = cmdPrintModel_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    cmdPrintModel_->setSizePolicy(keep);
    auto* buttonColumn = new QWidget(this);
    buttonColumn->setObjectName("ButtonColumn");
    auto* buttons = new QVBoxLayout(buttonColumn);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    for (auto* b : {cmdPrintModel_, CmdPrintForm_, CmdCloseMe_}) {
        b->setMinimumHeight(28);
        buttons->addWidget(b);
    }
    left->addStretch(1);

    auto* leftWidget = new QWidget(this);
    leftWidget->setObjectName("LeftColumn");
    leftWidget->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    root->addWidget(leftWidget, 0, 0);

    MSChart1_ = new ChartWidget(this);
    MSChart1_->setObjectName("MSChart1");
    MSChart1_->setToolTip("Graphical-Display Interface");
    // The chart takes what the panels leave and is the first to give way,
    // so the window can be about 1024 pixels wide.
    MSChart1_->setMinimumSize(360, 300);
    Frame3_ = new PointSizeFrame(this);
    xRange_ = new XRangePanel(this);
    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(MSChart1_, 1);
    chartRow->addWidget(Frame3_);
    root->addLayout(chartRow, 0, 1);
    // The buttons and the X-axis range share the row below both columns:
    // the range panel is wider than the chart's narrowest.
    auto* bottomRow = new QHBoxLayout;
    bottomRow->setSpacing(10);
    buttonColumn->setMaximumWidth(leftWidget->sizeHint().width());
    buttonColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bottomRow->addWidget(buttonColumn, 0, Qt::AlignBottom);
    bottomRow->addWidget(xRange_, 0, Qt::AlignBottom);
    root->addLayout(bottomRow, 1, 0, 1, 2);
    root->setColumnStretch(1, 1);
    root->setRowStretch(0, 1);
    ConnectRangeControls();

    // Every way of changing the tab (click, arrow keys, wheel) runs the
    // handler; a click on the tab already shown runs it again.
    connect(TabStrip1_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0) TabStrip1_Click(index + 1);
    });
    connect(TabStrip1_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == TabStrip1_->currentIndex()) TabStrip1_Click(index + 1);
    });
    connect(cmdPrintModel_, &QPushButton::clicked, this, [this] { cmdPrintModel_Click(); });
    connect(CmdCloseMe_, &QPushButton::clicked, this, [this] { CmdCloseMe_Click(); });
    connect(CmdPrintForm_, &QPushButton::clicked, this, [this] { CmdPrintForm_Click(); });
    // "Save Chart As…" in the chart's menu and on Ctrl+Shift+S anywhere in the window.
    auto* saveChart = new QAction(QStringLiteral("Save Chart As\u2026"), this);
    saveChart->setObjectName("mnuSaveChartAs");
    saveChart->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveChart->setShortcutContext(Qt::WindowShortcut);
    addAction(saveChart);
    MSChart1_->addAction(saveChart);
    MSChart1_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(saveChart, &QAction::triggered, this, [this] { SaveChartAs_Click(); });
    connect(FrmTbPlot_, &PlotPanel::smoothClicked, this, [this] { chkSmooth_Click(); });
    connect(MSChart1_, &ChartWidget::pointSelected, this,
            [this](int series, int row) { MSChart1_PointSelected(series, row); });
    ConnectSegmentPanel();
    ConnectTransformPanel();
    ConnectTrendPanel();
    resize(1240, 760);
}

void VorlantForm2::Form_Load() {
    const StartupOutcome startup = GraphStartup(state_, graph_);
    if (startup.smearingError) dialogs_.MessageBox(*startup.smearingError);
    if (startup.writeFailed) dialogs_.MessageBox(ResultsWriteFailedMessage(state_.OutputFileName));

    if (state_.NondetectsOn) FitAtsLine();

    // The start-up chart: the data view with the standing settings.
    FillChartData(state_, graph_, kViewData);
    MSChart1_->setSeriesLine(1, false);
    MSChart1_->setSeriesMarker(1, true, ChartWidget::kDefaultMarkerSize);
    MSChart1_->setSeriesLine(2, true);
    MSChart1_->setSeriesMarker(2, false);
    // Nondetects: open markers at their limits with a line down; the ATS
    // line in a colour of its own.
    MSChart1_->setSeriesLine(3, false);
    MSChart1_->setSeriesMarker(3, true, ChartWidget::kDefaultMarkerSize);
    MSChart1_->setSeriesMarkerOpen(3, true);
    MSChart1_->setSeriesDropLines(3, true);
    MSChart1_->setSeriesColor(3, QColor(QRgb(kNondetectRgb)));
    MSChart1_->setSeriesLine(4, true);
    MSChart1_->setSeriesMarker(4, false);
    MSChart1_->setSeriesColor(4, QColor(QRgb(kAtsLineRgb)));
    MSChart1_->setPlotRect(QRectF(200, 200, 6600, 6600));
    DrawView();
    const auto n = static_cast<std::size_t>(state_.NumPoints);
    MSChart1_->setXAxisRange(state_.WorkXY.X[0], state_.WorkXY.X[n - 1]);
    MSChart1_->redraw();

    RefreshOneLinePanel(OneLinePanelTexts(state_, state_.DecimalSeparator));
    FrmTbModel_->EnableSegmentOptions(state_.NumPoints);
    FrmTbTrans_->enableBySign(state_.XSign, state_.YSign);
    {
        const QSignalBlocker quiet(TabStrip1_);
        TabStrip1_->setCurrentIndex(0);
    }
    tabFrames_->setCurrentWidget(FrmTbPlot_);
    cmdPrintModel_->setEnabled(true);
    // The markers start at 70; the slider shows where they stand.
    Frame3_->GraphSlider1()->setValue(static_cast<int>(ChartWidget::kDefaultMarkerSize));
}

void VorlantForm2::Open() {
    // Placed before the start-up can show a message: the message makes the
    // window's native handle, and a window placed after that loses its
    // title bar above the screen under some window managers.
    if (const QScreen* screen = this->screen()) {
        // Room for the title bar and the frame around the window.
        const QRect room = screen->availableGeometry().adjusted(0, 0, -16, -40);
        resize(std::max(minimumSizeHint().width(), std::min(width(), room.width())),
               std::max(minimumSizeHint().height(), std::min(height(), room.height())));
        move(screen->availableGeometry().center() - QPoint(width() / 2 + 8, height() / 2 + 16));
    }
    Form_Load();
    show();
}

void VorlantForm2::RefreshOneLinePanel(const std::array<std::string, 13>& texts) {
    oneLine_->setTexts(texts);
    const KendallTauTexts tau = KendallTauPanelTexts(state_, state_.DecimalSeparator);
    oneLine_->setKendallTau(tau.tau, tau.p);
    const bool ats = state_.NondetectsOn && state_.AtsFitted;
    oneLine_->setAts(state_.NondetectsOn, ats ? FormatFixed6(state_.AtsSlope, state_.DecimalSeparator) : "n/a",
                     ats ? FormatFixed6(state_.AtsIntercept, state_.DecimalSeparator) : "n/a");
}

void VorlantForm2::FitAtsLine() {
    // The censored-data line of the data as read: its section follows the
    // error information; too few detects is said and the rest goes on.
    // About two seconds at a million points: the hourglass meanwhile.
    WaitCursor wait;
    const AtsLineResult r = FitStateAtsLine(state_);
    state_.AtsFitted = r.ok;
    state_.AtsSlope = static_cast<float>(r.slope);
    state_.AtsIntercept = static_cast<float>(r.intercept);
    if (!r.ok) {
        wait.release();
        dialogs_.MessageBox(AtsTooFewDetectsMessage());
        return;
    }
    const bool saved = AppendSection(state_.OutputFileName, AtsSection(state_, r));
    wait.release();
    if (!saved) dialogs_.MessageBox(ResultsWriteFailedMessage(state_.OutputFileName));
}

void VorlantForm2::DrawView() {
    const ChartViewTexts t = ViewTexts(state_, graph_, graph_.PlotView);
    MSChart1_->setChartType(ChartWidget::ChartType::XY);
    MSChart1_->setData(state_.NumPoints, graph_.ChartColumns, graph_.ChartData);
    MSChart1_->setLegendVisible(true);
    MSChart1_->setCaptions(Q(t.caption), Q(t.plotTitle));
    MSChart1_->setToolTip(Q(t.toolTip));
    MSChart1_->setAxisTitles(Q(t.xAxisTitle), Q(t.yAxisTitle));
    MSChart1_->setSeriesLegend(1, Q(t.dataLegend));
    if (!t.lineLegend.empty()) MSChart1_->setSeriesLegend(2, Q(t.lineLegend));
    if (smoothSeries_) MSChart1_->setSeriesLegend(smoothSeries_, "LOWESS");
    if (!t.nondetectLegend.empty()) MSChart1_->setSeriesLegend(3, Q(t.nondetectLegend));
    if (!t.atsLegend.empty()) MSChart1_->setSeriesLegend(4, Q(t.atsLegend));
    MSChart1_->setXAxisAutomatic();
    MSChart1_->redraw();
}

void VorlantForm2::optPlot_Click(std::int16_t view) {
    FrmTbPlot_->option(view)->setChecked(true);
    if (graph_.PlotView == view) return;
    WaitCursor wait;
    SelectPlotView(state_, graph_, view);
    AddSmooth();
    DrawView();
}

void VorlantForm2::TabStrip1_Click(int tab) {
    {
        const QSignalBlocker quiet(TabStrip1_);
        TabStrip1_->setCurrentIndex(tab - 1);
    }
    if (tab == 3) optPlot_Click(kViewData);
    QWidget* frames[] = {FrmTbPlot_, FrmTbTrans_, FrmTbModel_, FrmTbTrend_};
    tabFrames_->setCurrentWidget(frames[tab - 1]);
    if (tab == 3) SpecifyTabReset();
}

void VorlantForm2::RedrawDataView() {
    TabStrip1_Click(1);
    optPlot_Click(kViewResidualsVsX);
    optPlot_Click(kViewData);
}

void VorlantForm2::cmdPrintModel_Click() {
    if (!SaveOneLineModel(state_, graph_)) {
        dialogs_.MessageBox(ResultsWriteFailedMessage(state_.OutputFileName));
        return;
    }
    dialogs_.MessageBox(OneLineSavedMessage(state_.OutputFileName));
    cmdPrintModel_->setEnabled(false);
    CmdPrintForm_->setFocus();
}

void VorlantForm2::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// The report window is refused a close the same way.
bool VorlantForm2::eventFilter(QObject* watched, QEvent* event) {
    if (busy_ && event->type() == QEvent::Close && watched == VorlantForm3_.get()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VorlantForm2::CmdCloseMe_Click() {
    if (busy_) return;
    if (dialogs_.MessageBox(ExitQuestion()) != MessageAnswer::Yes) return;
    if (TidyErrorFile(state_.ErrFileName) == ErrorFileAtExit::Report)
        dialogs_.MessageBox(ErrorFileReport(state_.ErrFileName, MessageIcon::None));
    if (endProgram_) endProgram_();
}

}  // namespace vorlant
