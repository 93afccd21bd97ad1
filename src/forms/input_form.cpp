/*
 * Leads the user through the input steps one button at a time: choosing and testing the files,
 * filtering the lines, processing the data and opening the graph. Each step that succeeds shows or
 * enables the next button and locks the choices it relied on, so widget state is what keeps the
 * order. File names, options and results travel in the shared AnalysisState, while the form itself
 * holds the chosen columns and the column count. The workflow functions do the work and hand back
 * a report, which the handlers turn into a message, a focus move or the next step.
 */
#include "forms/input_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <ctime>

#include "forms/form_util.h"
#include "io/input_file.h"
#include "support/version.h"
#include "io/input_filter.h"
#include "platform/dialogs.h"
#include "workflow/process_input.h"
#include "workflow/step_report.h"

namespace vorlant {
namespace {

const char* kIntroduction =
    "This program calculates the Rivovev-Ivoda vadizo dodi, the Kendall-Theil robust line. It reads a "
    "two- or three-column tab-delimited input file with the variable names in the first row, and lets "
    "you choose which columns are the independent (X) and the dependent (Y) variables. A third column, "
    "if present, is for metadata such as the sample date. The Kendall-Theil line is a nonparametric "
    "linear-regression method (Theil, 1950; Sen, 1968).";

const char* kCitation =
    "Theil, H., 1950, A rank-invariant method of linear and polynomial regression analysis: Proceedings "
    "of the Koninklijke Nederlandse Akademie van Wetenschappen, v. 53. Sen, P.K., 1968, Estimates of "
    "the regression coefficient based on Kendall's tau: Journal of the American Statistical "
    "Association, v. 63, p. 1379-1389.";

// Built as a std::string because the version is joined in when the program starts; the two texts
// above are plain literals.
const std::string kAbout =
    std::string("Vorlant ") + kVersion + "\n\nRobust, nonparametric regression between two variables: the Kendall-Theil line "
    "with the confidence interval of its slope, residual statistics, ladder-of-powers transforms and "
    "multi-segment models.\n\nThe method and the program are described in the Vorlant user guide.\n\n"
    "Copyright (c) 2026, The Vorlant authors. Vorlant is free software under the BSD 3-Clause licence "
    "(the file LICENSE). The libraries it uses, their licences and where their sources are, are listed "
    "in THIRD_PARTY.md, which comes with the program.";

}  // namespace

// Keeps references to the state and the dialogs, so both must outlive the form. The controls are
// built first, then the fields and the shared state get their starting values.
VorlantForm1::VorlantForm1(AnalysisState& state, Dialogs& dialogs, std::function<void()> openGraph,
                           std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent),
      state_(state),
      dialogs_(dialogs),
      openGraph_(std::move(openGraph)),
      endProgram_(std::move(endProgram)) {
    setObjectName("VorlantForm1");
    setWindowTitle("Rivovev-Ivoda Vadizo Dodi v 1.0.1: Input-Data Specification Form");
    BuildControls();
    // Form load: a fresh run.
    XColumn_ = 1;
    // Columns 1 and 2 match the options BuildControls has just checked. setChecked does not emit
    // clicked, so the fields have to be set here as well.
    YColumn_ = 2;
    state_.XSign = 1;
    state_.YSign = 1;
    state_.TieCount.fill(0);
}

// Creates each widget, lays it out, connects it and then hides what belongs to later steps. It
// must run before any handler, since the widget pointers have no value until then.
void VorlantForm1::BuildControls() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 14, 18, 14);
    root->setSpacing(8);

    auto* top = new QHBoxLayout;
    auto* title = MakeLabel(this, "LabelTitle", "Rivovev-Ivoda Vadizo Dodi (Vorlant--version 1.0)");
    // Changing a QFont copy does nothing to the label until setFont hands it back; the other
    // labels below are styled the same way.
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    top->addWidget(title, 1);
    cmdAbout_ = MakeButton(this, "cmdAbout", "About Vorlant ", "Information about this program");
    top->addWidget(cmdAbout_, 0, Qt::AlignTop);
    root->addLayout(top);

    auto* publication = MakeLabel(this, "LabelPublication",
                                  "The method and the program are described in the Vorlant user guide.");
    QFont italic = publication->font();
    italic.setItalic(true);
    publication->setFont(italic);
    root->addWidget(publication);
    auto* intro = MakeLabel(this, "LabelIntroduction", kIntroduction);
    intro->setWordWrap(true);
    root->addWidget(intro);
    auto* equation = MakeLabel(this, "LabelEquation",
                               "Y = bo + b1 * X + e;  where b1 = Median of pairwise slopes,  bo = Med(Y) - "
                               "b1* Med(X), and e is the independent random error");
    equation->setWordWrap(true);
    QFont bold = equation->font();
    bold.setBold(true);
    equation->setFont(bold);
    root->addWidget(equation);
    auto* citation = MakeLabel(this, "LabelCitation", kCitation);
    citation->setWordWrap(true);
    QFont small = citation->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    citation->setFont(small);
    root->addWidget(citation);
    auto* rule = new QFrame(this);
    rule->setObjectName("Line1");
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    root->addWidget(rule);

    CmdInputFile_ = MakeButton(this, "CmdInputFile", "Open and Test Input File", "Specify File Names");
    CmdInputFile_->setMinimumHeight(32);
    root->addWidget(CmdInputFile_);

    auto* paths = new QGridLayout;
    Label5_ = MakeLabel(this, "Label5", "Input File:");
    Text1_ = MakeReadOnlyBox(this, "Text1", "", "Input file path and name.");
    Label8_ = MakeLabel(this, "Label8", "Output File:");
    Text2_ = MakeReadOnlyBox(this, "Text2", "", "Output file path and name.");
    paths->addWidget(Label5_, 0, 0);
    paths->addWidget(Text1_, 0, 1);
    paths->addWidget(Label8_, 1, 0);
    paths->addWidget(Text2_, 1, 1);
    root->addLayout(paths);

    // Column choice: one row per input column, X and Y options at the left.
    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(10);
    Label7_ = MakeLabel(this, "Label7", "    X           Y    ");
    Label9_ = MakeLabel(this, "Label9", "Headings:");
    columns->addWidget(Label7_, 0, 0, 1, 2);
    columns->addWidget(Label9_, 0, 3);
    // The X and Y options sit in separate frames, so showing or hiding a frame covers its whole
    // set of options.
    Frame1x_ = new QFrame(this);
    Frame1x_->setObjectName("Frame1x");
    Frame1x_->setFrameShape(QFrame::NoFrame);
    Frame1y_ = new QFrame(this);
    Frame1y_->setObjectName("Frame1y");
    Frame1y_->setFrameShape(QFrame::NoFrame);
    // Each group is exclusive by itself: one X and one Y option can be checked at the same time.
    // That both name the same column is prevented by the click handlers, not by the groups.
    auto* xGroup = new QButtonGroup(this);
    auto* yGroup = new QButtonGroup(this);
    auto* xLayout = new QVBoxLayout(Frame1x_);
    auto* yLayout = new QVBoxLayout(Frame1y_);
    // Without margins, and with the same spacing of 6 as the headings grid, option row i stays
    // level with heading row i.
    for (auto* l : {xLayout, yLayout}) {
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
    }
    const char* xNames[3] = {"optXCol1", "optXCol2", "optXCol3"};
    const char* yNames[3] = {"optYCol1", "OptYCol2", "optYcol3"};
    const char* rowLabels[3] = {"1st Column:", "2nd Column:", "3rd Column:"};
    auto* headings = new QGridLayout;
    headings->setVerticalSpacing(6);
    headings->setHorizontalSpacing(10);
    for (int i = 0; i < 3; ++i) {
        optXCol_[i] = MakeOption(Frame1x_, xNames[i], "", "Set column as independent (X) variable");
        optYCol_[i] = MakeOption(Frame1y_, yNames[i], "", "Set column as dependent (Y) variable");
        xGroup->addButton(optXCol_[i]);
        yGroup->addButton(optYCol_[i]);
        Label6_[i] = MakeLabel(this, ("Label6_" + std::to_string(i)).c_str(), rowLabels[i]);
        Text3_[i] = new QLineEdit("Text3", this);
        Text3_[i]->setObjectName(QString("Text3_%1").arg(i));
        Text3_[i]->setToolTip(
            "Specify information about this variable such as variable name and units that will be used "
            "in Vorlant graphs and output files.");
        // The form sees the box's focus events in eventFilter, which is how an empty heading is
        // noticed when the user leaves it.
        Text3_[i]->installEventFilter(this);
        // Option rows line up with the heading rows.
        const int rowHeight = Text3_[i]->sizeHint().height();
        optXCol_[i]->setFixedHeight(rowHeight);
        optYCol_[i]->setFixedHeight(rowHeight);
        xLayout->addWidget(optXCol_[i]);
        yLayout->addWidget(optYCol_[i]);
        headings->addWidget(Label6_[i], i, 0);
        headings->addWidget(Text3_[i], i, 1);
        // Widgets are indexed 0 to 2 but columns are numbered 1 to 3. The lambdas copy this value,
        // since i has moved on by the time of a click.
        const int column = i + 1;
        connect(optXCol_[i], &QRadioButton::clicked, this, [this, column] { optXCol_Click(column); });
        connect(optYCol_[i], &QRadioButton::clicked, this, [this, column] { optYCol_Click(column); });
    }
    // X starts on column 1 and Y on column 2, the same pair the constructor stores in XColumn_ and
    // YColumn_.
    optXCol_[0]->setChecked(true);
    optYCol_[1]->setChecked(true);
    columns->addWidget(Frame1x_, 1, 0, Qt::AlignTop);
    columns->addWidget(Frame1y_, 1, 1, Qt::AlignTop);
    // Top-aligned like the option frames: with a hidden third row the two
    // heading rows keep their places beside their options.
    columns->addLayout(headings, 1, 3, Qt::AlignTop);
    columns->setColumnStretch(3, 1);

    HDFrame_ = new QGroupBox("  First Line Contains:  ", this);
    HDFrame_->setObjectName("HDFrame");
    auto* hd = new QVBoxLayout(HDFrame_);
    optHeader_ = MakeOption(HDFrame_, "optHeader", "Header Information ", "First line contains header information");
    OptData_ = MakeOption(HDFrame_, "OptData", "Data", "First line contains data");
    // Neither option is checked here; CmdInputFile_Click picks one from the test of the first
    // line.
    firstLineGroup_ = new QButtonGroup(this);
    firstLineGroup_->addButton(optHeader_);
    firstLineGroup_->addButton(OptData_);
    hd->addWidget(optHeader_);
    hd->addWidget(OptData_);
    connect(optHeader_, &QRadioButton::clicked, this, [this] { optHeader_Click(); });
    connect(OptData_, &QRadioButton::clicked, this, [this] { OptData_Click(); });
    columns->addWidget(HDFrame_, 1, 4, Qt::AlignTop);
    // Laboratory values reported as "<0.5": kept as nondetects for the
    // censored-data line instead of being refused.
    chkNondetects_ = new QCheckBox("Y holds nondetects (<value)", this);
    chkNondetects_->setObjectName("chkNondetects");
    chkNondetects_->setToolTip(
        "Accept Y values written <v (below the reporting limit v) and fit the Akritas-Theil-Sen line "
        "as well");
    columns->addWidget(chkNondetects_, 2, 0, 1, 4, Qt::AlignLeft);
    root->addLayout(columns);
    root->addStretch(1);

    auto* bottom = new QHBoxLayout;
    CmdFilter_ = MakeButton(this, "CmdFilter", "Filter Input Data", "Test data for format and count valid data points");
    CmdReadData_ = MakeButton(this, "CmdReadData", "Process Input Data", "Calculate linear Kendall-Theil parameters");
    // Read-only, not disabled: the status stays readable while processing;
    // like a disabled box it takes no focus.
    Text4_ = MakeReadOnlyBox(this, "Text4", "Status", "Program Status");
    Text4_->setFocusPolicy(Qt::NoFocus);
    cmdGraph_ = MakeButton(this, "cmdGraph", "Graph Data", "Graph data to check linearity.");
    CmdClose_ = MakeButton(this, "CmdClose", "Exit Program", "Exit Vorlant program without further analysis");
    for (QWidget* w : std::initializer_list<QWidget*>{CmdFilter_, CmdReadData_, Text4_, cmdGraph_, CmdClose_}) {
        w->setMinimumHeight(32);
        w->setMinimumWidth(150);
    }
    // The status box stands where "Graph Data" appears once processing is
    // done, wide enough for its longest text.
    Text4_->setMinimumWidth(Text4_->fontMetrics().horizontalAdvance("Calculating X-Y Pair Statistics") + 24);
    auto* statusOrGraph = new QGridLayout;
    statusOrGraph->setContentsMargins(0, 0, 0, 0);
    statusOrGraph->addWidget(Text4_, 0, 0);
    statusOrGraph->addWidget(cmdGraph_, 0, 0, Qt::AlignLeft);
    bottom->addWidget(CmdFilter_);
    bottom->addWidget(CmdReadData_);
    bottom->addLayout(statusOrGraph);
    bottom->addStretch(1);
    bottom->addWidget(CmdClose_);
    root->addLayout(bottom);

    connect(cmdAbout_, &QPushButton::clicked, this, [this] { cmdAbout_Click(); });
    connect(CmdInputFile_, &QPushButton::clicked, this, [this] { CmdInputFile_Click(); });
    connect(CmdFilter_, &QPushButton::clicked, this, [this] { CmdFilter_Click(); });
    connect(CmdReadData_, &QPushButton::clicked, this, [this] { CmdReadData_Click(); });
    connect(cmdGraph_, &QPushButton::clicked, this, [this] { cmdGraph_Click(); });
    connect(CmdClose_, &QPushButton::clicked, this, [this] { CmdClose_Click(); });

    // Only the first step is offered at start.
    for (QWidget* w : std::initializer_list<QWidget*>{Label5_, Text1_, Label8_, Text2_, Label7_, Label9_, Frame1x_,
                                                      Frame1y_, HDFrame_, chkNondetects_, CmdFilter_, CmdReadData_,
                                                      Text4_, cmdGraph_})
        w->setVisible(false);
    // All three rows start hidden. The first two return once a file has been accepted, the third
    // only if ShowColumnControls finds a third column.
    for (int i = 0; i < 3; ++i) {
        Label6_[i]->setVisible(false);
        Text3_[i]->setVisible(false);
    }
    // The third options need hiding on their own: the frames reappear for every accepted file, and
    // would bring these along for a two-column one.
    optXCol_[2]->setVisible(false);
    optYCol_[2]->setVisible(false);
    // The first command of the workflow, so a first Return opens the input
    // file rather than the About box.
    CmdInputFile_->setFocus();
    resize(980, 540);
}

void VorlantForm1::Show(const Message& m) { dialogs_.MessageBox(m); }

// The work runs in the same thread as the window, so a normal update would wait until it ends;
// repaint draws the new text at once.
void VorlantForm1::SetStatus(const std::string& text) {
    Text4_->setText(QString::fromStdString(text));
    Text4_->repaint();
}

// --- Open and test the input file -------------------------------------------------

void VorlantForm1::CmdInputFile_Click() {
    // Shared ending for both file dialogs. Yes gives up: the open button is disabled and the focus
    // goes to the exit button. Any other answer leaves the open button ready for another try.
    auto cancelled = [this] {
        if (dialogs_.MessageBox(CancelMessage()) == MessageAnswer::Yes) {
            CmdInputFile_->setEnabled(false);
            CmdClose_->setFocus();
        } else {
            CmdInputFile_->setEnabled(true);
            CmdInputFile_->setFocus();
        }
    };
    // Unlike a confirmed cancel, a failure leaves the open button enabled, though the focus moves
    // to the exit button.
    auto fatal = [this] {
        Show(FatalFormErrorMessage());
        CmdInputFile_->setEnabled(true);
        CmdClose_->setFocus();
    };

    // Asks again until a file passes the check, the user cancels or the dialog fails. Name and
    // folder are stored before the check, so after a refused file followed by a cancel the state
    // still holds the refused name.
    for (;;) {
        FileDialogRequest open{"Specify Input Data File Name", kFileTypeList, 2, kDefaultInputName,
                               QDir::currentPath().toStdString()};
        const FileDialogResult chosen = dialogs_.OpenFile(open);
        if (chosen.cancelled) return cancelled();
        if (chosen.failed) return fatal();
        state_.InputFileName = chosen.path;
        state_.InputFolder = FolderOf(chosen.path);
        const InputFileProblem problem = CheckInputFile(state_.InputFileName);
        if (problem == InputFileProblem::None) break;
        Show(InputFileMessage(problem, state_.InputFileName));
    }
    Label5_->setVisible(true);
    Text1_->setText(QString::fromStdString(state_.InputFileName));
    Text1_->setVisible(true);

    // An empty error file at the earlier try's name goes, as at the exit.
    if (!state_.ErrFileName.empty()) TidyErrorFile(state_.ErrFileName);
    // The error file's name depends on the input folder, so it can only be worked out after the
    // input file is settled. No available name ends the step through fatal.
    const auto errName = DefaultErrFileName(state_.InputFolder);
    if (!errName) return fatal();
    state_.ErrFileName = *errName;

    // Appending the header block doubles as the test that the results file can be written. If it
    // fails, the user is asked for a name again; the loop ends only after a successful write or
    // through cancelled or fatal.
    for (;;) {
        const ResultsChoice choice = ChooseResultsFile();
        if (choice == ResultsChoice::Cancelled) return cancelled();
        if (choice == ResultsChoice::Failed) return fatal();
        Label8_->setVisible(true);
        Text2_->setText(QString::fromStdString(state_.OutputFileName));
        Text2_->setVisible(true);
        if (AppendSection(state_.OutputFileName, HeaderBlock(state_.InputFileName, std::time(nullptr)))) break;
        Show(WriteErrorMessage());
    }
    CmdInputFile_->setEnabled(false);

    // A new input file makes the earlier point count stale, so it is zeroed before the first line
    // is even tested.
    state_.NumPoints = 0;
    const FirstLineTest first = TestFirstLine(state_.InputFileName);
    // Anything but Go must carry a message, as it is dereferenced without a test. The open button
    // comes back for another file; the header block already written stays in the results file.
    if (const StepReport step = FirstLineStep(first, state_.InputFileName); step.next != StepNext::Go) {
        Show(*step.message);
        CmdInputFile_->setEnabled(true);
        CmdClose_->setFocus();
        return;
    }
    // Holds the real count, which may exceed three, although only the first three columns can be
    // chosen. The filter and the loader both receive it unchanged.
    NumColumns_ = first.check.columnCount;

    for (QWidget* w : std::initializer_list<QWidget*>{Label7_, Label9_, Frame1x_, Frame1y_, HDFrame_, chkNondetects_})
        w->setVisible(true);
    // The first two rows are shown for every accepted file; row three is left to
    // ShowColumnControls. The boxes are filled from the first line even if it turns out to hold
    // data.
    for (int i = 0; i < 2; ++i) {
        Label6_[i]->setVisible(true);
        Text3_[i]->setText(QString::fromStdString(first.fields[i]));
        Text3_[i]->setVisible(true);
    }
    if (NumColumns_ > 3) Show(OnlyThreeColumnsNote(NumColumns_));
    ShowColumnControls(NumColumns_);
    // The third field is read only when the line has at least three columns.
    if (NumColumns_ >= 3) Text3_[2]->setText(QString::fromStdString(first.fields[2]));

    // This shows a message of its own, so the user sees the note on the first line before the
    // warning about empty header fields and the note on headings.
    SelectFirstLine(first.header);
    if (first.header && first.nullFieldWarning) Show(NullHeaderFieldWarning());

    CmdInputFile_->setEnabled(false);
    CmdFilter_->setVisible(true);
    CmdFilter_->setEnabled(true);
    Show(ColumnHeadingsNote());
    CmdFilter_->setFocus();
}

// Offers a default name and repeats until the chosen file differs from the input file. The name is
// stored before that comparison, so OutputFileName counts as settled only when Chosen is returned.
VorlantForm1::ResultsChoice VorlantForm1::ChooseResultsFile() {
    for (;;) {
        // Every numbered name taken: there is no name to offer.
        const auto defaultName = DefaultResultsFileName(state_.InputFolder);
        if (!defaultName) return ResultsChoice::Failed;
        FileDialogRequest save{"Specify Output Result File Name", kFileTypeList, 2, FileTitleOf(*defaultName),
                               state_.InputFolder};
        const FileDialogResult chosen = dialogs_.SaveFile(save);
        if (chosen.cancelled) return ResultsChoice::Cancelled;
        if (chosen.failed) return ResultsChoice::Failed;
        state_.OutputFileName = chosen.path;
        // Results are appended to this file, so accepting the input file here would write the
        // header block into the user's data.
        if (!SameFile(state_.OutputFileName, state_.InputFileName)) return ResultsChoice::Chosen;
        Show(SameAsInputMessage());
    }
}

// Shows or hides the third row and keeps the column choice within what is visible.
void VorlantForm1::ShowColumnControls(int numColumns) {
    const bool third = numColumns >= 3;
    Label6_[2]->setVisible(third);
    Text3_[2]->setVisible(third);
    optXCol_[2]->setVisible(third);
    optYCol_[2]->setVisible(third);
    // A two-column file after a wider one: the third column cannot stay chosen.
    if (!third && (XColumn_ == 3 || YColumn_ == 3)) {
        // Both choices are reset even if only one was 3: X=3, Y=1 becomes X=1, Y=2. Setting X
        // alone would make both 1. The handlers are bypassed, so no clash warning appears in
        // between.
        SelectX(1, false);
        SelectY(2, false);
    }
}

// --- Column and first-line options ---------------------------------------------------

void VorlantForm1::SelectX(int column, bool runHandler) {
    // Without the handler only the option and the field change, with no clash check; the caller
    // must make sure that X and Y end up different.
    optXCol_[column - 1]->setChecked(true);
    if (runHandler)
        optXCol_Click(column);
    else
        XColumn_ = static_cast<std::int16_t>(column);
}

// The Y counterpart of SelectX. Both click handlers use it without the handler to move Y off a
// clashing column, which also avoids a second round of checks.
void VorlantForm1::SelectY(int column, bool runHandler) {
    optYCol_[column - 1]->setChecked(true);
    if (runHandler)
        optYCol_Click(column);
    else
        YColumn_ = static_cast<std::int16_t>(column);
}

void VorlantForm1::optXCol_Click(int column) {
    optXCol_[column - 1]->setChecked(true);
    XColumn_ = static_cast<std::int16_t>(column);
    // X wins a clash and Y moves silently, to column 2 unless X has just taken it. With X=1, Y=2,
    // a click on X 2 gives X=2, Y=1; with X=1, Y=3, a click on X 3 gives X=3, Y=2.
    if (optYCol_[column - 1]->isChecked()) SelectY(column == 2 ? 1 : 2, false);
}

// Here too X keeps its column, but the user is told. With X=2, a click on Y 2 shows the warning
// and puts Y on 1; with X=1, a click on Y 1 puts it on 2.
void VorlantForm1::optYCol_Click(int column) {
    optYCol_[column - 1]->setChecked(true);
    if (optXCol_[column - 1]->isChecked()) {
        Show({"Cannot have two independent (X) variables please reselect.", "Warning!"});
        // SelectY stores YColumn_ as well, so returning here must skip the assignment below, which
        // would put the clashing column back.
        SelectY(column == 2 ? 1 : 2, false);
        return;
    }
    YColumn_ = static_cast<std::int16_t>(column);
}

// Goes through the click handlers on purpose of their message: the choice made by the program is
// announced just like one made by the user.
void VorlantForm1::SelectFirstLine(bool header) {
    if (header)
        optHeader_Click();
    else
        OptData_Click();
}

void VorlantForm1::optHeader_Click() {
    optHeader_->setChecked(true);
    Show(HeaderOptionMessage());
}

void VorlantForm1::OptData_Click() {
    OptData_->setChecked(true);
    Show(DataOptionMessage());
}

namespace {

// True for reasons such as Tab or a mouse click, where the user has really left the box.
bool FocusMovesOn(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

}  // namespace

bool VorlantForm1::eventFilter(QObject* watched, QEvent* event) {
    // The box's own context menu and a switch to another window take the
    // focus only for a while: the check waits until it really moves on.
    if (event->type() == QEvent::FocusOut && FocusMovesOn(static_cast<QFocusEvent*>(event)->reason())) {
        // A hidden box is passed over, so a third heading that is not in use never causes a
        // warning.
        for (int i = 0; i < 3; ++i)
            if (watched == Text3_[i] && Text3_[i]->isVisible()) Text3_LostFocus(i);
    }
    // The event is only observed: passing it on lets the box finish its own focus handling.
    return QWidget::eventFilter(watched, event);
}

void VorlantForm1::Text3_LostFocus(int index) {
    if (inFocusCheck_) return;  // the warning box itself takes the focus away
    // Set before anything else happens, because the warning below can cause further focus changes
    // that come back here through eventFilter.
    inFocusCheck_ = true;
    // Leaving a heading box locks the first-line choice, whether or not the box is empty. In this
    // form only the ChooseAgain branch of CmdFilter_Click unlocks it.
    HDFrame_->setEnabled(false);
    optHeader_->setEnabled(false);
    OptData_->setEnabled(false);
    if (Text3_[index]->text().isEmpty()) {
        Show({"Please enter a column name, it will be used in the output file.", "Warning!"});
        Text3_[index]->setFocus();
    }
    inFocusCheck_ = false;
}

// --- Filter, process, graph ------------------------------------------------------------

void VorlantForm1::CmdFilter_Click() {
    // Collects the choices as they stand at the click. Columns are numbered from 1, hence the -1
    // when the heading boxes are indexed.
    FilterChoices choices;
    choices.XColumn = XColumn_;
    choices.YColumn = YColumn_;
    choices.NumColumns = NumColumns_;
    choices.firstLineIsHeader = optHeader_->isChecked();
    choices.xHeading = Text3_[XColumn_ - 1]->text().toStdString();
    choices.yHeading = Text3_[YColumn_ - 1]->text().toStdString();
    choices.nondetects = chkNondetects_->isChecked();
    // Also kept in the shared state, because the load choices passed in CmdReadData_Click do not
    // include it.
    state_.NondetectsOn = choices.nondetects;
    // Seconds on a large file; every message comes after the work.
    WaitCursor wait;
    const FilterOutcome out = FilterInputData(state_, choices);
    wait.release();
    const StepReport step = FilterStep(out, state_);
    if (step.next != StepNext::Go) {
        Show(*step.message);
        // Problems in the lines: the user may choose another file or first line.
        if (step.next == StepNext::ChooseAgain) {
            CmdInputFile_->setEnabled(true);
            CmdInputFile_->setFocus();
            CmdFilter_->setVisible(false);
            HDFrame_->setEnabled(true);
            optHeader_->setEnabled(true);
            OptData_->setEnabled(true);
        }
        return;
    }
    for (auto* w : {optHeader_, OptData_}) w->setEnabled(false);
    // The loader reads the file as the filter judged it.
    chkNondetects_->setEnabled(false);
    // From here the columns and headings are fixed: CmdReadData_Click reads XColumn_, YColumn_ and
    // the header option again, and they must still be what the filter was given.
    for (int i = 0; i < 3; ++i) {
        optXCol_[i]->setEnabled(false);
        optYCol_[i]->setEnabled(false);
        Text3_[i]->setEnabled(false);
    }
    CmdReadData_->setVisible(true);
    CmdReadData_->setEnabled(true);
    CmdReadData_->setFocus();
    CmdFilter_->setEnabled(false);
}

void VorlantForm1::CmdReadData_Click() {
    // Released by hand on both paths before any message is shown, so the user never answers a
    // dialog under the wait cursor.
    WaitCursor wait;
    Text4_->setVisible(true);
    // The callback uses this form directly, so status texts appear in Text4_ while the data are
    // processed.
    const ProcessOutcome out = ProcessInputData(
        state_, LoadChoices{XColumn_, YColumn_, NumColumns_, optHeader_->isChecked()},
        [this](const std::string& text) { SetStatus(text); });
    // A failure leaves the status box visible and the process button enabled, and the graph button
    // is not offered. The status is optional but the message is required.
    if (const StepReport step = ProcessStep(out, state_); step.next != StepNext::Go) {
        if (step.status) SetStatus(*step.status);
        wait.release();
        Show(*step.message);
        if (step.status) Text4_->repaint();
        CmdClose_->setFocus();
        return;
    }
    // The status box shares its grid cell with the graph button, so it has to go before that
    // button is shown.
    Text4_->setVisible(false);
    Text4_->clear();
    repaint();
    wait.release();
    // Warnings do not stop the workflow; they are shown one after another before the graph button
    // appears.
    for (const Message& w : out.warnings) Show(w);
    cmdGraph_->setVisible(true);
    cmdGraph_->setEnabled(true);
    CmdReadData_->setEnabled(false);
}

void VorlantForm1::cmdGraph_Click() {
    // The graph window opens before this one closes, so the program is not left without a window;
    // by default Qt quits when the last one closes. An empty function is skipped, as calling it
    // would throw.
    if (openGraph_) openGraph_();
    close();
}

// --- About and exit ----------------------------------------------------------------------

void VorlantForm1::cmdAbout_Click() { Show({kAbout, "About Vorlant:"}); }

void VorlantForm1::CmdClose_Click() {
    // Any answer other than Yes leaves the program running and the error file untouched.
    if (dialogs_.MessageBox(ExitQuestion()) != MessageAnswer::Yes) return;
    // The error file is dealt with before the program ends, while a message about it can still be
    // shown.
    if (TidyErrorFile(state_.ErrFileName) == ErrorFileAtExit::Report)
        Show(ErrorFileReport(state_.ErrFileName, MessageIcon::Exclamation));
    if (endProgram_) endProgram_();
}

}  // namespace vorlant
