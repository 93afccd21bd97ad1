// What the windows and the batch tool do after each step of a run: the
// message to show, whether to go on, and the cause in the tool's own words.
// Both front ends take these from here, so that a failure reads the same in
// either.
#pragma once

#include <optional>
#include <string>

#include "io/input_file.h"
#include "io/input_filter.h"
#include "model/state.h"
#include "text/message.h"
#include "workflow/process_input.h"

namespace vorlant {

// After the step: go on; stop; or stop and let the user choose the columns
// and the first line again (the filter found problems in the lines).
enum class StepNext { Go, Stop, ChooseAgain };

// What failed, for a summary that counts failures by kind.
enum class StepFailure { None, Input, Fit, Write };

struct StepReport {
    StepNext next = StepNext::Go;
    StepFailure failure = StepFailure::None;
    std::optional<Message> message;     // as the window shows it
    std::string cause;                  // beyond the message, for a tool that prints it; empty when none
    std::optional<std::string> status;  // the window's status line after the step, when it changes
    bool retry = false;                 // another try may not fail so: memory or a write
};

// The first line of the input file as tested before the column choices.
StepReport FirstLineStep(const FirstLineTest& first, const std::string& inputFile);

// The filter's outcome. A failed write names the error report when that was
// the file that failed (s.ErrFileName), else the results file; a problem
// count names `errorReport`, by default s.ErrFileName.
StepReport FilterStep(const FilterOutcome& out, const AnalysisState& s, const std::string& errorReport = {});

// Process Data's outcome; its warnings stay in the outcome.
StepReport ProcessStep(const ProcessOutcome& out, const AnalysisState& s);

// A section of the results file (or a line of the error report, when `file`
// is `errFileName`) that could not be written; `error` the system's number,
// 0 when none is known (then there is no cause).
StepReport WriteFailedStep(const std::string& file, int error, const std::string& errFileName = {});

// "line N is longer than 32767 characters"
std::string LineTooLongCause(std::int64_t lineNumber);

}  // namespace vorlant
