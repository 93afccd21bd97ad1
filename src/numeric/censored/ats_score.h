// The Akritas-Theil-Sen score S(beta) of points with nondetects in Y.
//
// A pair with different X compares its residuals r = y - beta x (a
// nondetect's residual is an upper bound): two detects score
// sgn(r_j - r_i) sgn(x_j - x_i); a nondetect i and a detect j score
// sgn(x_j - x_i) when r_i <= r_j and 0 otherwise; two nondetects score 0.
// S(beta) is the sum over all pairs, a non-increasing step function.
//
// Counted in O(N log N): points sorted by residual, exactly (rounding never
// decides an order), then one sweep that counts, for every detect, the points
// below it in residual order left and right of it in X with a Fenwick tree.
//
// With seasons, only pairs within a season count: S is the sum of the
// seasons' own scores. The residual order is then each season's in turn and
// the X ranks run season by season, so a pair of two seasons never changes
// order and the sweep counts each detect against its own season alone.
#include <span>
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/censored/censored_data.h"

namespace vorlant {

// Where S is taken: at beta, or just above or just below it (the limits
// from the right and from the left).
enum class ScoreSide : std::int8_t { At, Above, Below };

class AtsScorer {
public:
    // data (and season) must stay alive and unchanged while the scorer is
    // used. season[i] >= 0 names point i's season; empty: no seasons.
    explicit AtsScorer(CensoredData data, std::span<const std::int32_t> season = {});

    std::size_t size() const { return data_.size(); }
    const CensoredData& data() const { return data_; }

    // Point ids in ascending residual order at beta on the given side, ties
    // of exactly equal residual (and, off beta, equal X) side by side, then
    // by id; with seasons, season by season. groupStart[k] is 1 where a
    // group of such ties begins.
    // beta may be -infinity with Above and +infinity with Below.
    void Order(double beta, ScoreSide side, std::vector<std::uint32_t>& order,
               std::vector<std::uint8_t>& groupStart) const;

    // S over a residual order made by Order.
    std::int64_t ScoreOf(const std::vector<std::uint32_t>& order,
                         const std::vector<std::uint8_t>& groupStart) const;

    std::int64_t Score(double beta, ScoreSide side = ScoreSide::At) const;

    // S just above -infinity (atPlus false) or just below +infinity, from
    // the X ranks alone: there every pair with different X is ordered by X,
    // so each detect counts +1 for every point left of it (or -1 for every
    // point right of it). Equal to Score there, in O(N) without a sort.
    std::int64_t ScoreAtInfinity(bool atPlus) const;

    // 1-based dense rank of each point's X (with seasons, of its season and
    // X, season by season).
    const std::vector<std::uint32_t>& xRank() const { return xRank_; }
    std::uint32_t distinctX() const { return distinctX_; }
    bool seasonal() const { return !season_.empty(); }

private:
    CensoredData data_;
    std::span<const std::int32_t> season_;
    std::vector<std::uint32_t> xRank_;
    std::uint32_t distinctX_ = 0;
    // With seasons: the points of the seasons before each season (one more
    // entry than seasons).
    std::vector<std::int64_t> pointsBefore_;
};

}  // namespace vorlant
