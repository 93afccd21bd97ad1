#include "forms/graph_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "analysis/one_line_report.h"
#include "analysis/residual_stats.h"
#include "forms/form_util.h"
#include "graph/chart_views.h"
#include "input/input_file.h"
#include "platform/chart_widget.h"
#include "platform/dialogs.h"

namespace vorlant {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QFrame* MakeFrame(QWidget* parent, const char* name, const char* heading) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::NoFrame);
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(8, 8, 8, 8);
    auto* title = new QLabel(heading, f);
    title->setObjectName(QString(name) + "Heading");
    title->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    l->addWidget(title);
    return f;
}

}  // namespace

VorlantForm2::VorlantForm2(AnalysisState& state, Dialogs& dialogs, std::function<void()> endProgram,
                           QWidget* parent)
    : QWidget(parent), state_(state), dialogs_(dialogs), endProgram_(std::move(endProgram)) {
    setObjectName("VorlantForm2");
    setWindowTitle("Rivovev-Ivoda Vadizo Dodi V 1.0.1: Interpretive Graphing and Model Specification Form");
    BuildControls();
}

void VorlantForm2::BuildControls() {
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    auto* left = new QVBoxLayout;
    left->setSpacing(6);

    TabStrip1_ = new QTabBar(this);
    TabStrip1_->setObjectName("TabStrip1");
    TabStrip1_->addTab("Plot");
    TabStrip1_->addTab("Transform");
    TabStrip1_->addTab("Specify");
    TabStrip1_->setTabToolTip(0, "Plot data or regression residuals");
    TabStrip1_->setTabToolTip(1, "Transform independent and/or dependent variables");
    TabStrip1_->setTabToolTip(2, "Specify Regression Models");
    TabStrip1_->setExpanding(true);
    left->addWidget(TabStrip1_);

    auto* frames = new QFrame(this);
    frames->setObjectName("TabFrames");
    frames->setFrameShape(QFrame::StyledPanel);
    auto* stack = new QVBoxLayout(frames);
    stack->setContentsMargins(0, 0, 0, 0);
    FrmTbPlot_ = MakeFrame(frames, "FrmTbPlot", "1. Plot Data and       Regression Model");
    FrmTbTrans_ = MakeFrame(frames, "FrmTbTrans", "2. Transform Data");
    FrmTbModel_ = MakeFrame(frames, "FrmTbModel", "3. Specify Regression        Model Segments");
    FrmTbModel_->setToolTip(
        "The multi-segment model divides the data into even groups and calculates a line for each group ");
    stack->addWidget(FrmTbPlot_);
    stack->addWidget(FrmTbTrans_);
    stack->addWidget(FrmTbModel_);
    for (auto* f : {FrmTbTrans_, FrmTbModel_}) static_cast<QVBoxLayout*>(f->layout())->addStretch(1);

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
    auto* plotLayout = static_cast<QVBoxLayout*>(FrmTbPlot_->layout());
    for (const auto& o : options) {
        if (o.view == kViewXPercentiles)
            plotLayout->addWidget(MakeLabel(FrmTbPlot_, "LabelPercentiles", "Percentiles"));
        auto* b = MakeOption(FrmTbPlot_, o.name, o.caption, o.tip);
        optPlot_[static_cast<std::size_t>(o.view)] = b;
        plotLayout->addWidget(b);
        const std::int16_t view = o.view;
        connect(b, &QRadioButton::clicked, this, [this, view] { optPlot_Click(view); });
    }
    plotLayout->addStretch(1);
    optPlot_[kViewData]->setChecked(true);
    left->addWidget(frames);

    auto* panel = new QGroupBox("One-Line Model", this);
    panel->setObjectName("FrameOneLine");
    auto* grid = new QGridLayout(panel);
    grid->setVerticalSpacing(3);
    struct Box {
        const char* label;
        const char* tip;
    };
    const Box boxes[13] = {
        {"Number of Points:", "Number of data points"},
        {"Number of dY/dX pairs:", ""},
        {"Median of X's:", ""},
        {"Median of Y's:", ""},
        {"Median of Slopes:", ""},
        {"Intercept:", ""},
        {"Equation of Line:", ""},
        {"Root Mean Square Error:", ""},
        {"Median Error:", ""},
        {"MAD:", "Median Absolute Deviation"},
        {"BCF:", "Duan (1983) Bias Correction Factor (BCF) estimator"},
        {"X-Ties:", ""},
        {"PRESS", "NonParametric PRediction Error Sum of Squares (NPPRESS)"},
    };
    int row = 0;
    for (int i = 0; i < 13; ++i) {
        auto* label = MakeLabel(panel, ("LabelText" + std::to_string(i + 1)).c_str(), boxes[i].label);
        Text_[i] = MakeReadOnlyBox(panel, ("Text" + std::to_string(i + 1)).c_str(), "", boxes[i].tip);
        if (i == 9 || i == 10) label->setToolTip(boxes[i].tip);
        if (i == 6) {
            // The equation is long: its box takes the whole width under its label.
            QFont f = Text_[i]->font();
            f.setPointSize(8);
            Text_[i]->setFont(f);
            grid->addWidget(label, row++, 0, 1, 2);
            grid->addWidget(Text_[i], row++, 0, 1, 2);
            continue;
        }
        grid->addWidget(label, row, 0);
        grid->addWidget(Text_[i], row++, 1);
    }
    left->addWidget(panel);

    cmdPrintModel_ = MakeButton(this, "cmdPrintModel", "Save One-Line Model    to File",
                                "Save the 1-line model to the output file");
    CmdCloseMe_ = MakeButton(this, "CmdCloseMe", "Exit Program", "Close form; exit Vorlant");
    for (auto* b : {cmdPrintModel_, CmdCloseMe_}) {
        b->setMinimumHeight(30);
        left->addWidget(b);
    }
    left->addStretch(1);

    auto* leftWidget = new QWidget(this);
    leftWidget->setObjectName("LeftColumn");
    leftWidget->setLayout(left);
    leftWidget->setFixedWidth(330);
    root->addWidget(leftWidget);

    MSChart1_ = new ChartWidget(this);
    MSChart1_->setObjectName("MSChart1");
    MSChart1_->setToolTip("Graphical-Display Interface");
    MSChart1_->setMinimumSize(520, 420);
    root->addWidget(MSChart1_, 1);

    connect(TabStrip1_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) TabStrip1_Click(index + 1);
    });
    connect(cmdPrintModel_, &QPushButton::clicked, this, [this] { cmdPrintModel_Click(); });
    connect(CmdCloseMe_, &QPushButton::clicked, this, [this] { CmdCloseMe_Click(); });
    resize(1240, 760);
}

void VorlantForm2::Form_Load() {
    const StartupOutcome startup = GraphStartup(state_, graph_);
    if (startup.smearingError) dialogs_.MessageBox(*startup.smearingError);
    if (startup.writeFailed) dialogs_.MessageBox(ResultsWriteFailedMessage(state_.OutputFileName));

    // The start-up chart: the data view with the standing settings.
    FillChartData(state_, graph_, kViewData);
    MSChart1_->setSeriesLine(1, false);
    MSChart1_->setSeriesMarker(1, true, ChartWidget::kDefaultMarkerSize);
    MSChart1_->setSeriesLine(2, true);
    MSChart1_->setSeriesMarker(2, false);
    MSChart1_->setPlotRect(QRectF(200, 200, 6600, 6600));
    DrawView();
    const auto n = static_cast<std::size_t>(state_.NumPoints);
    MSChart1_->setXAxisRange(state_.WorkXY.X[0], state_.WorkXY.X[n - 1]);
    MSChart1_->redraw();

    FillPanel();
    TabStrip1_->setCurrentIndex(0);
    FrmTbPlot_->setVisible(true);
    FrmTbTrans_->setVisible(false);
    FrmTbModel_->setVisible(false);
    cmdPrintModel_->setEnabled(true);
}

void VorlantForm2::FillPanel() {
    const auto texts = OneLinePanelTexts(state_, state_.DecimalSeparator);
    for (int i = 0; i < 13; ++i) {
        Text_[i]->setText(Q(texts[i]));
        Text_[i]->setCursorPosition(0);
    }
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
    MSChart1_->setXAxisAutomatic();
    MSChart1_->redraw();
}

void VorlantForm2::optPlot_Click(std::int16_t view) {
    optPlot_[static_cast<std::size_t>(view)]->setChecked(true);
    if (graph_.PlotView == view) return;
    WaitCursor wait;
    SelectPlotView(state_, graph_, view);
    DrawView();
}

void VorlantForm2::TabStrip1_Click(int tab) {
    TabStrip1_->setCurrentIndex(tab - 1);
    if (tab == 3) optPlot_Click(kViewData);
    FrmTbPlot_->setVisible(tab == 1);
    FrmTbTrans_->setVisible(tab == 2);
    FrmTbModel_->setVisible(tab == 3);
}

void VorlantForm2::cmdPrintModel_Click() {
    if (!SaveOneLineModel(state_, graph_)) {
        dialogs_.MessageBox(ResultsWriteFailedMessage(state_.OutputFileName));
        return;
    }
    dialogs_.MessageBox(OneLineSavedMessage(state_.OutputFileName));
    cmdPrintModel_->setEnabled(false);
}

void VorlantForm2::CmdCloseMe_Click() {
    if (dialogs_.MessageBox(ExitQuestion()) != MessageAnswer::Yes) return;
    if (TidyErrorFile(state_.ErrFileName) == ErrorFileAtExit::Report)
        dialogs_.MessageBox(ErrorFileReport(state_.ErrFileName, MessageIcon::None));
    if (endProgram_) endProgram_();
}

}  // namespace vorlant
