// The multi-segment model: one Kendall-Theil line per segment, the X where
// each line hands over to the next, and the residual statistics of the
// piecewise model.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/state.h"
#include "support/progress.h"
#include "text/message.h"

namespace vorlant {

// Working counts of one fit, 0-based by segment.
struct SegmentCounts {
    std::vector<std::int32_t> RegCount;    // points used for the line
    std::vector<std::int32_t> ResidCount;  // points assigned for the residuals
};

struct MultiSegmentOutcome {
    bool success = true;
    std::vector<Message> warnings;        // intersections out of order or range
    std::vector<Message> smearingErrors;  // a segment's BCF is then -9999.99
    std::optional<Message> failure;       // "Please respecify multiline model", or memory ran out
    bool memoryExhausted = false;         // the failure was memory: another try may succeed
    SegmentCounts counts;
};

// Fits the model that NumSegments, SegStart and SegEnd specify on the working
// data and builds ModelOutputText. A failure, running out of memory included,
// keeps whatever was written before it and builds no report. The progress goes from 0 to 1, the lines
// sharing most of it by their number of pairs.
MultiSegmentOutcome FitMultiSegmentModel(AnalysisState& s, const GraphFormState& g,
                                         const ProgressFn& progress = {});

Message RespecifyModelMessage();

}  // namespace vorlant
