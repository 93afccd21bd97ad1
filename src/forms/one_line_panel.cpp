#include "forms/one_line_panel.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "forms/form_util.h"

namespace vorlant {

OneLinePanel::OneLinePanel(QWidget* parent) : QGroupBox("One-Line Model", parent) {
    setObjectName("FrameOneLine");
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(8, 4, 8, 4);
    struct Box {
        const char* label;
        const char* tip;
    };
    const Box boxes[17] = {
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
        {"Kendall's tau:",
         "Kendall's rank correlation (tau-b) of X and Y in the applied transforms: +1 when Y always rises "
         "with X, -1 when it always falls, 0 when there is no monotonic trend"},
        {"p-value:",
         "Two-sided p-value of Kendall's test that Y has no monotonic trend in X (tau = 0); "
         "the Mann-Kendall trend test when X is time"},
        {"ATS slope:", "Slope of the Akritas-Theil-Sen line, which takes nondetects as values below their limits"},
        {"ATS intercept:", "Intercept of the Akritas-Theil-Sen line: the median of the censored residuals (Turnbull)"},
    };
    // Two figures a row, the equation across the whole width: the window has
    // to fit a 768-pixel screen.
    grid->setHorizontalSpacing(4);
    grid->setColumnMinimumWidth(2, 6);
    int row = 0, column = 0;
    for (int i = 0; i < 17; ++i) {
        auto* label = MakeLabel(this, ("LabelText" + std::to_string(i + 1)).c_str(), boxes[i].label);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() - 0.5);
        label->setFont(small);
        Text_[i] = MakeReadOnlyBox(this, ("Text" + std::to_string(i + 1)).c_str(), "", boxes[i].tip);
        // Read-only figures: copied by mouse, never the place the focus lands.
        Text_[i]->setFocusPolicy(Qt::ClickFocus);
        if (i == 9 || i == 10 || i >= 13) label->setToolTip(boxes[i].tip);
        if (i >= 15) {
            atsLabels_[static_cast<std::size_t>(i - 15)] = label;
            label->setVisible(false);
            Text_[i]->setVisible(false);
        }
        if (i == 6) {
            QFont f = Text_[i]->font();
            f.setPointSize(8);
            Text_[i]->setFont(f);
            grid->addWidget(label, row, 0);
            grid->addWidget(Text_[i], row++, 1, 1, 4);
            continue;
        }
        // Room for the widest figure: a negative number in exponent form.
        Text_[i]->setMinimumWidth(Text_[i]->fontMetrics().horizontalAdvance("-1.234568E+07") + 8);
        Text_[i]->setMaximumWidth(Text_[i]->minimumWidth());
        grid->addWidget(label, row, column);
        grid->addWidget(Text_[i], row, column + 1);
        if (column == 0) {
            column = 3;
        } else {
            column = 0;
            ++row;
        }
    }
}

void OneLinePanel::showFigure(std::size_t i, const std::string& text) {
    QLineEdit* box = Text_[i];
    const QString t = QString::fromStdString(text);
    box->setText(t);
    box->setCursorPosition(0);
    if (i == 6 || font().pointSizeF() <= 0) return;
    // A figure wider than its box (a PRESS in the billions) is shown in a
    // smaller type rather than cut off.
    QFont f = font();
    const int room = box->minimumWidth() - 10;  // frame and text margins
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(t) > room) f.setPointSizeF(f.pointSizeF() - 0.5);
    box->setFont(f);
}

void OneLinePanel::setTexts(const std::array<std::string, 13>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) showFigure(i, texts[i]);
}

void OneLinePanel::setAts(bool shown, const std::string& slope, const std::string& intercept) {
    for (std::size_t k = 0; k < 2; ++k) {
        atsLabels_[k]->setVisible(shown);
        Text_[15 + k]->setVisible(shown);
    }
    showFigure(15, shown ? slope : std::string());
    showFigure(16, shown ? intercept : std::string());
}

void OneLinePanel::setKendallTau(const std::string& tau, const std::string& p) {
    showFigure(13, tau);
    showFigure(14, p);
}

}  // namespace vorlant
