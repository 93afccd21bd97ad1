// The "One-Line Model" panel of the graph window: Text1..Text13, read only,
// and Kendall's tau with its p-value in Text14 and Text15.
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
    QLineEdit* box(int number) const { return Text_[static_cast<std::size_t>(number - 1)]; }

private:
    void showFigure(std::size_t i, const std::string& text);
    std::array<QLineEdit*, 15> Text_{};
};

}  // namespace vorlant
