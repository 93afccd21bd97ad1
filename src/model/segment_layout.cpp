/*
 * Decides which segment counts suit a data set, resets the per-segment state for a chosen count,
 * and splits the points into index ranges; ChooseNumSegments comes first, as UseEvenInterval reads
 * NumSegments.
 */
#include "model/segment_layout.h"

#include <algorithm>
#include <cmath>

namespace vorlant {

bool SegmentCountOffered(std::int32_t n, std::int16_t k) {
    if (k == 1) return true;
    if (k < 2 || k > 5) return false;
    return n > 10 * k - 1;
}

void ChooseNumSegments(AnalysisState& s, GraphFormState& g, std::int16_t k) {
    g.NumSegments = k;
    const auto size = static_cast<std::size_t>(k);
    // For two or more segments the limits stay 0, which is no valid 1-based index, until a split
    // fills them.
    g.SegStart.assign(size, 0);
    g.SegEnd.assign(size, 0);
    for (auto* v : {&s.SegMedianX, &s.SegMedianY, &s.SegIntercept, &s.SegSlope, &s.SegMAD, &s.SegBCF,
                    &s.SegMaxX})
        v->assign(size, 0.0f);
    if (k == 1) {
        g.SegmentSize = s.NumPoints;
        g.SegStart[0] = 1;
        g.SegEnd[0] = s.NumPoints;
    }
}

void UseEvenInterval(const AnalysisState& s, GraphFormState& g) {
    const std::int32_t n = s.NumPoints;
    const std::int32_t k = g.NumSegments;
    const auto size = static_cast<std::int32_t>(
        std::nearbyint(static_cast<double>(n) / static_cast<double>(k)));
    const std::int32_t d = (n % k) / 2;
    g.SegmentSize = size;
    g.SegStart.assign(static_cast<std::size_t>(k), 0);
    g.SegEnd.assign(static_cast<std::size_t>(k), 0);
    std::int32_t r = 0;
    // Works from the last segment down, and neighbours overlap. For n = 32, k = 3: size 11, d 1,
    // giving 18..32, then 8..22, then 1..11.
    for (std::int32_t seg = k; seg >= 1; --seg) {
        std::int32_t& end = g.SegEnd[static_cast<std::size_t>(seg - 1)];
        std::int32_t& start = g.SegStart[static_cast<std::size_t>(seg - 1)];
        if (seg == k) {
            end = n;
            r = n - size;
        } else {
            end = r + 1;
            r -= size;
        }
        start = seg == 1 ? 1 : std::max(end - size - 2 - d, 1);
    }
}

}  // namespace vorlant
