// Order statistics of the slopes (y_j - y_i)/(x_j - x_i) of the pairs of
// points within the same group (a season) with x_i != x_j, over the union of
// the groups' pair sets, without listing the pairs: a randomized selection
// with exact counts.
//
// Each slope is computed in double precision from the float values. A count
// of the slopes below a threshold t is the number of exchanges of a merge
// sort of the points by y - t x, group by group, each comparison exact (the
// keys are rounded once by a fused multiply-add, and equal keys are settled
// by an exact expansion of their difference). Thresholds come from random
// samples of the pairs between the current bounds, so each round leaves a few
// hundredth of the pairs; the last few are listed and the wanted ranks taken
// from them. Slopes equal to a threshold are counted, never listed, so a
// value shared by billions of pairs costs no more than any other.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "support/progress.h"

namespace vorlant {

struct GroupSlopeOptions {
    std::uint64_t seed = 0x2545f4914f6cdd1dULL;
    std::int64_t listLimit = 0;   // 0: from N; smaller values only take more rounds
    std::int64_t sampleSize = 0;  // 0: from N
    ProgressSpan progress;
};

class GroupSlopes {
public:
    // group[i] in [0, groups) names the group of point i; an empty span puts
    // every point in one group.
    GroupSlopes(std::span<const float> x, std::span<const float> y, std::span<const std::int32_t> group,
                int groups, GroupSlopeOptions options = {});

    // Pairs within a group with different x.
    std::int64_t pairCount() const { return pairs_; }

    // The slopes at the given 1-based ranks of the ascending slopes, each in
    // [1, pairCount()]; any order, repeats allowed.
    std::vector<double> Select(std::span<const std::int64_t> ranks);

    // Counts of the slopes below t and at most t (exact).
    struct Counts {
        std::int64_t below = 0;
        std::int64_t atMost = 0;
    };
    Counts CountAt(double t);

    // A bound of a band of slopes; a finite bound's value is outside the band.
    struct Bound {
        bool infinite = true;
        double value = 0.0;
    };

private:
    // One pass over every group: the pairs with slopes between lo and hi are
    // counted; those at the (ascending, 0-based) picks among them are
    // collected, or all of them when `all` is set.
    std::int64_t Band(const Bound& lo, const Bound& hi, std::span<const std::int64_t> picks, bool all,
                      std::vector<double>& out, std::int64_t* equalAtHi = nullptr);
    void Report();

    struct Item {
        double k;  // y - t x rounded once; settles every order but equal keys
        std::int32_t i;
    };

    std::vector<double> x_, y_;         // group by group, each by (x, y)
    std::vector<Item> itemsA_, itemsB_;  // the passes' buffers, kept between them
    std::vector<double> listed_;
    std::vector<std::int64_t> offset_;  // group starts, one past the last at the end
    std::int64_t pairs_ = 0;
    GroupSlopeOptions options_;
    std::uint64_t rng_;
    int passes_ = 0;
};

}  // namespace vorlant
