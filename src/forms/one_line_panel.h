// The "One-Line Model" panel of the graph window: Text1..Text13, read only,
// Kendall's tau with its p-value in Text14 and Text15, and with nondetects
// the ATS line's slope and intercept in Text16 and Text17.
#pragma once

#include <QGroupBox>
#include <array>
#include <string>

class QLineEdit;

namespace vorlant {

class OneLinePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit OneLinePanel(QWidget* parent = nullptr);

    // Text1..Text13 in order.
    void setTexts(const std::array<std::string, 13>& texts);
    // Text14 (tau) and Text15 (p).
    void setKendallTau(const std::string& tau, const std::string& p);
    // Text16 (ATS slope) and Text17 (ATS intercept), shown only with
    // nondetects on.
    void setAts(bool shown, const std::string& slope, const std::string& intercept);
    QLineEdit* box(int number) const { return Text_[static_cast<std::size_t>(number - 1)]; }

private:
    void showFigure(std::size_t i, const std::string& text);
    std::array<QLineEdit*, 17> Text_{};
    std::array<QWidget*, 2> atsLabels_{};
};

}  // namespace vorlant
