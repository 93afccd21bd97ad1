#include "forms/model_output_form.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "forms/form_util.h"
#include "forms/print_file_name.h"
#include "forms/window_place.h"
#include "io/model_report.h"
#include "platform/dialogs.h"
#include "platform/qt_dialogs.h"
#include "platform/text_printer.h"

namespace vorlant {

VorlantForm3::VorlantForm3(const AnalysisState& state, Dialogs& ownerDialogs, QWidget* owner)
    : QWidget(owner, Qt::Window), state_(state), dialogs_(ownerDialogs.ForWindow(this)) {
    setObjectName("VorlantForm3");
    setWindowTitle("Multisegment Regression Model Output");

    Text1_ = new QPlainTextEdit(this);
    Text1_->setObjectName("Text1");
    Text1_->setToolTip("Regression Model Information");
    Text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = ReportFont();
    font.setPointSize(10);
    Text1_->setFont(font);
    Text1_->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * kTabColumns);

    cmdSaveData_ = MakeButton(this, "cmdSaveData", "Save Model Output", "Save Model Output");
    cmdPrintData_ = MakeButton(this, "cmdPrintData", "Print Model Output", "Print model output to printer");
    cmdClose_ = MakeButton(this, "cmdClose", "Close", "Close This Form");

    auto* buttons = new QHBoxLayout;
    for (auto* b : {cmdSaveData_, cmdPrintData_, cmdClose_}) {
        b->setMinimumHeight(30);
        buttons->addWidget(b);
    }
    auto* root = new QVBoxLayout(this);
    root->addWidget(Text1_, 1);
    root->addLayout(buttons);

    connect(cmdSaveData_, &QPushButton::clicked, this, [this] { cmdSaveData_Click(); });
    connect(cmdPrintData_, &QPushButton::clicked, this, [this] { cmdPrintData_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    resize(900, 600);
}

VorlantForm3::~VorlantForm3() = default;

void VorlantForm3::showEvent(QShowEvent* event) {
    const QWidget* owner = parentWidget();
    if (const QScreen* screen = owner ? owner->screen() : nullptr) {
        // The window manager's frame is not known before the first show: the
        // owner's stands for it.
        const QRect ownerFrame = owner->frameGeometry();
        const QSize decoration = ownerFrame.size() - owner->geometry().size();
        const QWidget* clear = keepClear_ ? keepClear_ : owner;
        const QRect keepClear(clear->mapToGlobal(QPoint(0, 0)), clear->size());
        move(PlaceBeside(screen->availableGeometry(), ownerFrame, keepClear, size() + decoration));
    }
    QWidget::showEvent(event);
}

namespace {

// Tab stops that make each column of the report's tab-separated table as
// wide as its widest cell plus a gap, so no column runs into the next and
// the last one is not pushed out of sight.
QList<QTextOption::Tab> ColumnStops(const QString& text, const QFontMetricsF& metrics) {
    std::vector<qreal> widths;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i + 1 < cells.size(); ++i) {  // a line's last cell ends no column
            if (widths.size() <= static_cast<std::size_t>(i)) widths.push_back(0);
            widths[static_cast<std::size_t>(i)] =
                std::max(widths[static_cast<std::size_t>(i)], metrics.horizontalAdvance(cells[i]));
        }
    }
    const qreal gap = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    QList<QTextOption::Tab> stops;
    qreal x = 0;
    for (const qreal w : widths) {
        x += w + gap;
        stops.append(QTextOption::Tab(x, QTextOption::LeftTab));
    }
    return stops;
}

}  // namespace

void VorlantForm3::Form_Load() {
    const QString report = QString::fromStdString(DisplayLineBreaks(state_.ModelOutputText));
    QTextOption option = Text1_->document()->defaultTextOption();
    option.setTabs(ColumnStops(report, QFontMetricsF(Text1_->font())));
    Text1_->document()->setDefaultTextOption(option);
    Text1_->setPlainText(report);
    OutputSaved_ = 0;
    cmdSaveData_->setEnabled(true);
}

void VorlantForm3::SaveData() {
    if (!SaveModelOutput(state_)) {
        dialogs_->MessageBox(ModelOutputSaveFailedMessage(state_.OutputFileName));
        return;
    }
    dialogs_->MessageBox(ModelOutputSavedMessage(state_.OutputFileName));
    OutputSaved_ = 1;
    cmdSaveData_->setEnabled(false);
    cmdPrintData_->setFocus();
}

void VorlantForm3::cmdSaveData_Click() { SaveData(); }

void VorlantForm3::cmdPrintData_Click() {
    const PrintResult chosen =
        dialogs_->Print({"Print Output", true, 2, FreePrintFileName(state_.InputFileName, "model")});
    if (chosen.cancelled) return;
    bool printed = false;
    if (QPrinter* printer = chosen.printer) {
        printer->setPageOrientation(chosen.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        const std::string now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
        WaitCursor wait;
        printed = PrintTextLines(*printer, ModelOutputPrintLines(state_, now)) > 0;
    }
    if (!printed) {
        dialogs_->MessageBox({"The data can't be printed. Check system settings.", "Vorlant"});
        return;
    }
    (OutputSaved_ == 1 ? cmdClose_ : cmdSaveData_)->setFocus();
}

void VorlantForm3::cmdClose_Click() {
    if (OutputSaved_ == 0) {
        const Message question{std::string("Multisegment model information is not saved. ") + kCrLf +
                                   "Do you wish to save it now?",
                               "Warning: ", MessageIcon::None, MessageButtons::YesNo};
        if (dialogs_->MessageBox(question) == MessageAnswer::Yes) SaveData();
    }
    close();
}

}  // namespace vorlant
