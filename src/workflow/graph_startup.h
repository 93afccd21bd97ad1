// The graph window's start-up, shared by the window and the batch tool.
#pragma once

#include <optional>
#include <string>

#include "model/state.h"
#include "text/message.h"

namespace vorlant {

struct StartupOutcome {
    std::optional<Message> smearingError;
    bool writeFailed = false;
};

// The graph window's start-up: start values of the window state, statistics of
// the all-data line, and the error-information section.
StartupOutcome GraphStartup(AnalysisState& s, GraphFormState& g);

Message ResultsWriteFailedMessage(const std::string& path);

}  // namespace vorlant
