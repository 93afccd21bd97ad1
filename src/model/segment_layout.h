// The number of segments of the multi-segment model and the even-interval
// split of the points into segments.
#pragma once

#include <cstdint>

#include "model/state.h"

namespace vorlant {

inline constexpr std::int16_t kMaxSegments = 10;

// Whether the panel offers k segments for n points: two from 20 points, three
// from 30, four from 40, five from 50; never more than five.
bool SegmentCountOffered(std::int32_t n, std::int16_t k);

// The segment option's click (k = option index + 1): segment limits and
// per-segment results re-created for k segments, all zero. One segment is a
// complete specification at once.
void ChooseNumSegments(AnalysisState& s, GraphFormState& g, std::int16_t k);

// "Use Even Interval" for the chosen NumSegments (2 or more).
void UseEvenInterval(const AnalysisState& s, GraphFormState& g);

}  // namespace vorlant
