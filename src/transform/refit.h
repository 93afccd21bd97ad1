// The transform command's work: re-express the chosen variables and fit the
// one-line model again in transformed units.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "analysis/message.h"
#include "analysis/state.h"

namespace vorlant {

enum class TransformResult {
    Done,
    NoChange,      // nothing chosen differs from the transforms in force
    InvalidValue,  // a value outside a chosen transform's domain
    AllXEqual,     // every working X would be the same: no line to fit
    Overflow,      // a transformed value or a slope beyond single precision
};

struct TransformOutcome {
    TransformResult result = TransformResult::Done;
    std::optional<Message> message;        // the note or failure to show
    std::optional<Message> smearingError;  // Done, with BCF = -9999.99
};

// Whether the transform command has anything to do.
bool TransformChoiceDiffers(const GraphFormState& g);

// Applies XTransChosen/YTransChosen to the working data and re-fits the
// one-line model: median slope, intercept, confidence limits and residual
// statistics (1/N of the leverage in double). Except for NoChange, the chosen
// indexes equal the applied ones afterwards. On every failure the working
// data, labels and model are left as they were.
TransformOutcome TransformAndRefit(AnalysisState& s, GraphFormState& g);

// Text1..Text13 of the one-line-model panel after a transform.
std::array<std::string, 13> TransformedPanelTexts(const AnalysisState& s, const GraphFormState& g,
                                                  char decimalSeparator = '.');

Message NoTransformChangeMessage();
Message TransformCompleteMessage();

}  // namespace vorlant
