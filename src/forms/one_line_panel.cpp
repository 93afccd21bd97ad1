#include "forms/one_line_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "forms/form_util.h"

namespace vorlant {

OneLinePanel::OneLinePanel(QWidget* parent) : QGroupBox("One-Line Model", parent) {
    setObjectName("FrameOneLine");
    auto* grid = new QGridLayout(this);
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
        auto* label = MakeLabel(this, ("LabelText" + std::to_string(i + 1)).c_str(), boxes[i].label);
        Text_[i] = MakeReadOnlyBox(this, ("Text" + std::to_string(i + 1)).c_str(), "", boxes[i].tip);
        // Read-only figures: copied by mouse, never the place the focus lands.
        Text_[i]->setFocusPolicy(Qt::ClickFocus);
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
}

void OneLinePanel::setTexts(const std::array<std::string, 13>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Text_[i]->setText(QString::fromStdString(texts[i]));
        Text_[i]->setCursorPosition(0);
    }
}

}  // namespace vorlant
