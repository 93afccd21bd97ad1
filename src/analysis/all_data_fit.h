// Loads the validated input file into the analysis state and fits the
// Kendall-Theil line of all data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "analysis/message.h"
#include "analysis/results_file.h"
#include "analysis/state.h"

namespace vorlant {

struct LoadChoices {
    int XColumn = 1;
    int YColumn = 2;
    int NumColumns = 2;
    bool firstLineIsHeader = true;
};

// BeyondSinglePrecision: values too small or too large for the statistics of
// the line (RescaleMessage).
enum class ProcessResult { Success, TooFewDistinctX, MemoryExhausted, Failure, WriteFailed, BeyondSinglePrecision };

struct ProcessOutcome {
    ProcessResult result = ProcessResult::Success;
    std::vector<Message> warnings;  // zero or negative data, in showing order
    int writeError = 0;             // WriteFailed: the system's error number
};

// Receives each stage's status text before the stage starts.
using StatusCallback = std::function<void(const std::string&)>;

// Appends the all-data section to OutputFileName only after every computation
// has succeeded.
ProcessOutcome ProcessInputData(AnalysisState& state, const LoadChoices& choices,
                                const StatusCallback& status = {});

Section AllDataSection(const AnalysisState& state);

Message TooFewDistinctXMessage();
// Names the points that could not be held.
Message MemoryExhaustedMessage(std::int64_t points);
Message ProcessingErrorMessage();

}  // namespace vorlant
