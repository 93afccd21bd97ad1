// VorlantForm2: the interpretive graphing and model specification window:
// the chart with its six views, the one-line-model panel and the three tabs.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "analysis/state.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace vorlant {

class ChartWidget;
class Dialogs;

class VorlantForm2 : public QWidget {
    Q_OBJECT
public:
    VorlantForm2(AnalysisState& state, Dialogs& dialogs, std::function<void()> endProgram,
                 QWidget* parent = nullptr);

    // The start-up of the window: statistics, results section, chart, panel.
    void Form_Load();

    // Event handlers, public so tests drive exactly what a click does.
    void optPlot_Click(std::int16_t view);
    void TabStrip1_Click(int tab);  // 1..3
    void cmdPrintModel_Click();
    void CmdCloseMe_Click();

    const GraphFormState& graphState() const { return graph_; }
    ChartWidget* chart() const { return MSChart1_; }

private:
    void BuildControls();
    void DrawView();
    void FillPanel();

    AnalysisState& state_;
    Dialogs& dialogs_;
    std::function<void()> endProgram_;
    GraphFormState graph_;

    QTabBar* TabStrip1_;
    QFrame* FrmTbPlot_;
    QFrame* FrmTbTrans_;
    QFrame* FrmTbModel_;
    std::array<QRadioButton*, 6> optPlot_{};  // by view code
    std::array<QLineEdit*, 13> Text_{};        // Text1..Text13
    QPushButton* cmdPrintModel_;
    QPushButton* CmdCloseMe_;
    ChartWidget* MSChart1_;
};

}  // namespace vorlant
