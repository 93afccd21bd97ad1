// The input window's Process Data step, shared with the batch tool: load the
// checked file, fit the line of all data, append its section.
#pragma once

#include <cstdint>
#include <vector>

#include "io/input_load.h"
#include "model/all_data_fit.h"
#include "model/state.h"
#include "text/message.h"

namespace vorlant {

// BeyondSinglePrecision: values too small or too large for the statistics of
// the line (RescaleMessage).
enum class ProcessResult { Success, TooFewDistinctX, MemoryExhausted, Failure, WriteFailed, BeyondSinglePrecision };

struct ProcessOutcome {
    ProcessResult result = ProcessResult::Success;
    std::vector<Message> warnings;  // zero or negative data, in showing order
    int writeError = 0;             // WriteFailed: the system's error number
};

// Appends the all-data section to OutputFileName only after every computation
// has succeeded.
// rowsSorted: as for FitAllData.
ProcessOutcome ProcessInputData(AnalysisState& state, const LoadChoices& choices,
                                const StatusCallback& status = {}, const RowsSortedCallback& rowsSorted = {});

Message TooFewDistinctXMessage();
Message ProcessingErrorMessage();

}  // namespace vorlant
