// Drives the real windows through the scripted dialog service.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <string>
#include <vector>

#include "forms/graph_form.h"
#include "forms/input_form.h"
#include "model/state.h"
#include "platform/scripted_dialogs.h"
#include "test_files.h"

namespace vorlant::test {

struct FormDriver {
    TempDir dir;
    AnalysisState state;
    ScriptedDialogs dialogs;
    ScriptedDialogs graphDialogs;
    std::unique_ptr<VorlantForm2> graph;
    int graphOpened = 0;
    int ended = 0;
    VorlantForm1 form{state, dialogs,
                      [this] {
                          ++graphOpened;
                          graph = std::make_unique<VorlantForm2>(state, graphDialogs, [this] { ++ended; });
                          graph->Form_Load();
                      },
                      [this] { ++ended; }};

    // A control of the graph window once it is open, else of the input window.
    template <typename T>
    T* find(const char* name) const {
        return graph ? graph->findChild<T*>(name) : form.findChild<T*>(name);
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& c : dialogs.calls)
            if (c.kind == DialogCall::Kind::Message) texts.push_back(c.message.text);
        return texts;
    }

    // Answers for one successful open-and-test: input file, then results file.
    void openFiles(const std::string& input, const std::string& results) {
        dialogs.AnswerFile(input);
        dialogs.AnswerFile(results);
        form.CmdInputFile_Click();
    }

    // Open, filter and process the data.
    void processFiles(const std::string& input, const std::string& results) {
        openFiles(input, results);
        form.CmdFilter_Click();
        form.CmdReadData_Click();
    }

    // The whole input pipeline up to the graph window.
    void runPipeline(const std::string& input, const std::string& results) {
        processFiles(input, results);
        form.cmdGraph_Click();
    }
};

}  // namespace vorlant::test
