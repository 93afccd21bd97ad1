// The ladder of powers: the eight transforms of X and Y, their domains and
// labels, and ApplyTransform, which re-expresses one working column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/state.h"
#include "text/message.h"

namespace vorlant {

enum class TransformVariable : std::int16_t { X = 1, Y = 2 };

inline constexpr std::int16_t kLadderSize = 8;

// The text beside the option rows: "( )^3" .. "1/( )".
std::string TransformCaption(std::int16_t index);

// "X^3", "LN(Y)", "(1/X)" ...
std::string TransformLabel(TransformVariable variable, std::int16_t index);

bool TransformAccepts(std::int16_t index, float v);

// f(v) in double from the single-precision value; only meaningful where
// TransformAccepts holds.
double TransformValue(std::int16_t index, float v);

// The "Error:" box for a value outside the transform's domain.
Message TransformDomainMessage(std::int16_t index);

// The message for the first untransformed value of the variable that the
// transform does not accept; nothing when every value is valid.
std::optional<Message> TestTransform(const AnalysisState& s, TransformVariable variable,
                                     std::int16_t index);

struct ApplyTransformResult {
    std::int16_t TransformFailed = 0;  // 1: a value was not valid, nothing changed
    std::optional<Message> message;
    std::string label;
};

// Re-expresses the variable's working column (and WorkYData for Y) from the
// untransformed data and sets its working median; the label goes to the
// caller, which stores it as XLabel or YLabel.
ApplyTransformResult ApplyTransform(AnalysisState& s, TransformVariable variable, std::int16_t index);

}  // namespace vorlant
