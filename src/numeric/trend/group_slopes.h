// Order statistics of the slopes (y_j - y_i)/(x_j - x_i) of the pairs of
// points within the same group (a season) with x_i != x_j, over the union of
// the groups' pair sets or within one group, without listing the pairs: a
// randomized selection with exact counts.
//
// Each slope is computed in double precision from the float values. The pairs
// with slopes between two cuts a < b are the exchanges that carry the points
// from their order by y - a x to their order by y - b x, group by group, each
// comparison exact (the keys are rounded once by a fused multiply-add, and
// equal keys are settled by an exact expansion of their difference). A round
// takes its cuts from a random sample of the pairs between the current bounds
// and walks one order of the points up through them: a merge sort where many
// pairs lie between two cuts, straight insertion where few do, so the narrow
// bands around the wanted ranks cost little more than reading the points. The
// narrow bands are listed (or sampled for the next round) during that walk.
// Slopes equal to a cut are counted, never listed, so a value shared by
// billions of pairs costs no more than any other.
#pragma once

#include <cstdint>
#include <memory>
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

// A copy shares the points with the selector it was made from and selects on
// its own: copies may select at the same time on different threads (give
// those no progress to report).
class GroupSlopes {
public:
    // group[i] in [0, groups) names the group of point i; an empty span puts
    // every point in one group.
    GroupSlopes(std::span<const float> x, std::span<const float> y, std::span<const std::int32_t> group,
                int groups, GroupSlopeOptions options = {});

    // Pairs within a group with different x, of all groups or of one.
    std::int64_t pairCount() const { return data_->pairs; }
    std::int64_t pairCount(int group) const { return data_->groupPairs[static_cast<std::size_t>(group)]; }
    int groupCount() const { return static_cast<int>(data_->groupPairs.size()); }

    // The slopes at the given 1-based ranks of the ascending slopes, each in
    // [1, pairCount()]; any order, repeats allowed.
    std::vector<double> Select(std::span<const std::int64_t> ranks);
    // The same among the pairs of one group, ranks in [1, pairCount(group)].
    std::vector<double> SelectInGroup(int group, std::span<const std::int64_t> ranks);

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

    // Moves over the points so far, each an O(n log n) sort or less.
    int passes() const { return passes_; }

private:
    struct Range {
        std::size_t g0 = 0, g1 = 0;  // groups [g0, g1)
        std::int64_t pairs = 0;
    };
    // What a move keeps of the pairs it carries past each other.
    struct Take {
        enum class Kind { Count, All, Sample } kind = Kind::Count;
        double rate = 1.0;       // Sample: the chance of each pair
        std::size_t cap = 0;     // All, Sample: more than this many drops the values
        std::vector<double>* out = nullptr;
        bool overflow = false;
    };
    struct Moved {
        std::int64_t between = 0;  // pairs with slopes between the two orders' cuts
        std::int64_t equal = 0;    // pairs with a slope equal to the new cut
    };
    struct Point {
        float x, y;
    };
    struct Item {
        double k;  // y - t x rounded once; settles every order but equal keys
        float x, y;
    };
    struct Step;

    std::vector<double> SelectIn(const Range& r, std::span<const std::int64_t> ranks);
    // The points of the range in their order at `lo` (equal keys by falling x).
    void OrderAt(const Range& r, const Bound& lo, std::vector<Point>& order);
    // Carries `order` from its order at `from` to the order at `to` (taking the
    // pairs between as asked) and leaves it as the order at `to`. `expected`
    // is the number of pairs between the two the caller expects.
    Moved Move(const Range& r, std::vector<Point>& order, const Bound& to, Take& take, double expected);
    // A uniform sample of all pairs of the range, drawn without a pass.
    void DirectSample(const Range& r, std::int64_t m, std::vector<double>& out);
    std::int64_t Skip(double rate, double logKeep);
    void Report();

    // The points and their pair counts, read only once made: copies of a
    // selector share them.
    struct Shared {
        std::vector<Point> points;         // group by group, each by (x, y)
        std::vector<std::int64_t> offset;  // group starts, one past the last at the end
        std::vector<std::int64_t> groupPairs;
        std::vector<std::int64_t> above;   // per group, n+1 prefix counts of the pairs (i, j > i) with x_j > x_i
        std::int64_t pairs = 0;
    };
    std::shared_ptr<const Shared> data_;
    std::vector<Item> itemsA_, itemsB_;  // the moves' buffers, kept between them
    GroupSlopeOptions options_;
    std::uint64_t rng_;
    int passes_ = 0;
};

}  // namespace vorlant
