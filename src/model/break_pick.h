// Break points picked on the chart: the refusals, the question for a clicked
// point and what a confirmed pick leaves in the segment limits.
#pragma once

#include <cstdint>
#include <optional>

#include "model/state.h"
#include "text/message.h"

namespace vorlant {

// The note that starts picking, for NumSegments segments.
Message PickingStartNote(std::int16_t numSegments);

// The warning for row 1 or row N, which cannot end a segment; nothing for
// any other row.
std::optional<Message> PickRefusal(const AnalysisState& s, std::int32_t row);

// "Keep this as the maximum point of line k of K": the X and Y lines of the
// point and its X percentile (lines joined by LF CR).
Message PickQuestion(const AnalysisState& s, const GraphFormState& g, std::int32_t row);

enum class PickResult {
    Accepted,    // BreakLine moved on; lines are left to pick
    OutOfOrder,  // not beyond the previous break: BreakLine stays
    Complete,    // the last line was closed at row N and picking ended
};

// A Yes to the question for `row`: ends line BreakLine there.
PickResult AcceptPick(const AnalysisState& s, GraphFormState& g, std::int32_t row);

Message PickOutOfOrderMessage();
// Shown when every break point is set (picked or typed).
Message AllBreaksSelectedNote();

}  // namespace vorlant
