// VorlantForm3: the report of the multi-segment model, to read, print and
// append to the results file.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "model/state.h"

class QPlainTextEdit;
class QPushButton;

namespace vorlant {

class Dialogs;

class VorlantForm3 : public QWidget {
    Q_OBJECT
public:
    // A window of its own, kept above its owner and, when shown, placed beside
    // it or else over as little of `keepClear` (the owner's chart) as can be.
    // Its dialogs come from a service of its own made from `ownerDialogs`, so
    // they are modal over this window and it stays in front.
    VorlantForm3(const AnalysisState& state, Dialogs& ownerDialogs, QWidget* owner = nullptr);
    ~VorlantForm3() override;

    void Form_Load();
    void setKeepClear(const QWidget* widget) { keepClear_ = widget; }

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
    std::unique_ptr<Dialogs> dialogs_;
    std::int16_t OutputSaved_ = 0;
    const QWidget* keepClear_ = nullptr;

    QPlainTextEdit* Text1_;
    QPushButton* cmdSaveData_;
    QPushButton* cmdPrintData_;
    QPushButton* cmdClose_;
};

}  // namespace vorlant
