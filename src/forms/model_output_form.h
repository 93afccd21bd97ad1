// VorlantForm3: the report of the multi-segment model, to read, print and
// append to the results file.
#pragma once

#include <QWidget>
#include <cstdint>

#include "analysis/state.h"

class QPlainTextEdit;
class QPushButton;

namespace vorlant {

class Dialogs;

class VorlantForm3 : public QWidget {
    Q_OBJECT
public:
    // A window of its own, kept above its owner and centred on it when shown.
    VorlantForm3(const AnalysisState& state, Dialogs& dialogs, QWidget* owner = nullptr);

    void Form_Load();

    // Appends the report to the results file; the save button and the close
    // question both use it.
    void SaveData();

    void cmdSaveData_Click();
    void cmdPrintData_Click();
    void cmdClose_Click();

    std::int16_t outputSaved() const { return OutputSaved_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const AnalysisState& state_;
    Dialogs& dialogs_;
    std::int16_t OutputSaved_ = 0;

    QPlainTextEdit* Text1_;
    QPushButton* cmdSaveData_;
    QPushButton* cmdPrintData_;
    QPushButton* cmdClose_;
};

}  // namespace vorlant
