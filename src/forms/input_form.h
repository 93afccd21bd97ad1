// VorlantForm1: the input-data specification window. Its buttons run the
// input pipeline in order: open and test the file, filter, process, graph.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "model/state.h"

// These classes are used only through pointers here, so declaring them is enough and the widget
// headers stay in the source file.
class QButtonGroup;
class QFrame;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vorlant {

class Dialogs;

// One instance serves one run through the input steps. It shares AnalysisState with its creator
// and reports the end of its work through the two callbacks, either of which may be empty.
class VorlantForm1 : public QWidget {
    Q_OBJECT
public:
    // `openGraph` shows the graph window; the input window closes itself after it.
    VorlantForm1(AnalysisState& state, Dialogs& dialogs, std::function<void()> openGraph,
                 std::function<void()> endProgram, QWidget* parent = nullptr);

    // Event handlers, public so tests drive exactly what a click does.
    void CmdInputFile_Click();
    void CmdFilter_Click();
    void CmdReadData_Click();
    void cmdGraph_Click();
    void CmdClose_Click();
    void cmdAbout_Click();
    void optXCol_Click(int column);  // 1..3
    void optYCol_Click(int column);
    void optHeader_Click();
    void OptData_Click();
    void Text3_LostFocus(int index);  // 0..2

    // Column numbers count from 1. NumColumns is 0 until a first line has been accepted and may be
    // more than 3.
    int XColumn() const { return XColumn_; }
    int YColumn() const { return YColumn_; }
    int NumColumns() const { return NumColumns_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // With runHandler false the option and the field are set without the clash check or its
    // warning.
    void SelectX(int column, bool runHandler);
    void SelectY(int column, bool runHandler);
    void SelectFirstLine(bool header);
    // Chosen means that OutputFileName is set and is not the input file; after the other two it
    // must not be relied on.
    enum class ResultsChoice { Chosen, Cancelled, Failed };
    ResultsChoice ChooseResultsFile();
    void ShowColumnControls(int numColumns);
    void Show(const struct Message& m);
    void SetStatus(const std::string& text);

    // Held by reference and not owned, as is the dialogs object below; both must outlive the form.
    AnalysisState& state_;
    Dialogs& dialogs_;
    std::function<void()> openGraph_;
    std::function<void()> endProgram_;
    // Both run from 1 to 3 and are kept different by the click handlers; they must agree with the
    // checked options.
    std::int16_t XColumn_ = 1;
    std::int16_t YColumn_ = 2;
    std::int16_t NumColumns_ = 0;
    // True while Text3_LostFocus is at work, so that its own warning does not start it again.
    bool inFocusCheck_ = false;

    // Created in BuildControls and owned through Qt's parent chain, so none of these pointers is
    // deleted by hand.
    QPushButton* cmdAbout_;
    QPushButton* CmdInputFile_;
    QLabel* Label5_;
    QLineEdit* Text1_;
    QLabel* Label8_;
    QLineEdit* Text2_;
    QLabel* Label7_;
    QLabel* Label9_;
    QFrame* Frame1x_;
    QFrame* Frame1y_;
    std::array<QRadioButton*, 3> optXCol_;
    std::array<QRadioButton*, 3> optYCol_;
    std::array<QLabel*, 3> Label6_;
    std::array<QLineEdit*, 3> Text3_;
    QGroupBox* HDFrame_;
    QRadioButton* optHeader_;
    QRadioButton* OptData_;
    QCheckBox* chkNondetects_;
    QButtonGroup* firstLineGroup_;
    QPushButton* CmdFilter_;
    QPushButton* CmdReadData_;
    QLineEdit* Text4_;
    QPushButton* cmdGraph_;
    QPushButton* CmdClose_;
};

}  // namespace vorlant
