// The transform command's work: re-express the chosen variables and fit the
// one-line model again in transformed units.
#pragma once

#include <optional>

#include "model/state.h"
#include "support/progress.h"
#include "text/message.h"

namespace vorlant {

enum class TransformResult {
    Done,
    NoChange,      // nothing chosen differs from the transforms in force
    InvalidValue,  // a value outside a chosen transform's domain
    AllXEqual,     // every working X would be the same: no line to fit
    Overflow,      // a transformed value or a slope beyond single precision
    MemoryExhausted,  // the fit needed more memory than there was
};

struct TransformOutcome {
    TransformResult result = TransformResult::Done;
    std::optional<Message> message;        // the note or failure to show
    std::optional<Message> smearingError;  // Done, with BCF = -9999.99
};

// Whether the transform command has anything to do.
bool TransformChoiceDiffers(const GraphFormState& g);

// The tests before anything changes: whether there is anything to do, and
// every value of each changing variable against its chosen transform (X
// first). Clears TransChoiceChanged. Gives the outcome when the command ends
// here (NoChange, or InvalidValue with the chosen indexes back at the applied
// ones); nothing when it goes on.
std::optional<TransformOutcome> TransformCheck(AnalysisState& s, GraphFormState& g);

// After a passed check: applies XTransChosen/YTransChosen to the working data
// and re-fits the one-line model: median slope, intercept, confidence limits
// and residual statistics (1/N of the leverage in double). The chosen indexes
// equal the applied ones afterwards. On a failure, running out of memory
// included, the working data, labels, model and statistics are left as they
// were. Progress 0..1 over the fit.
TransformOutcome TransformApplyAndRefit(AnalysisState& s, GraphFormState& g, const ProgressFn& progress = {});

// Both of the above.
TransformOutcome TransformAndRefit(AnalysisState& s, GraphFormState& g, const ProgressFn& progress = {});

Message NoTransformChangeMessage();
Message TransformCompleteMessage();

}  // namespace vorlant
