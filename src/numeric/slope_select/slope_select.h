// Order statistics of the n(n-1)/2 pairwise slopes without listing them:
// randomized slope selection (Matousek 1991; Dillencourt, Mount & Netanyahu
// 1992) in O(N log N) expected time and O(N) memory.
//
// The slopes are the values PairSlopes produces: PairSlope for every pair with
// different X, and the tie values +-1E7 for pairs with equal X. Ranks are
// 1-based among the ascending slopes. Slopes equal to zero are ranked -0
// before +0; the sign of a zero slope follows the row order of its pair, as
// in PairSlope.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "numeric/order_stats.h"
#include "support/progress.h"

namespace vorlant {

struct SlopeSelectOptions {
    // 0 picks the defaults from N. Small values only make the search take
    // more rounds; the results do not change.
    std::int64_t listLimit = 0;   // slopes listed outright once this few remain
    std::int64_t sampleSize = 0;  // slopes sampled per narrowing round
    std::uint64_t seed = 0x9e3779b97f4a7c15ULL;
    int threads = 2;                  // a sort of many points runs its halves on two threads
    std::size_t splitFrom = 1 << 15;  // points from which a sort is split
    // Element moves allowed to straight insertion in a sort before it turns
    // to merging; -1 takes it from the number of pairs expected between the
    // two cuts. Any value gives the same results.
    std::int64_t insertionMoves = -1;
    // Told after each pass over the points (an O(N log N) sort), from the
    // thread that made the selector.
    ProgressSpan progress;
};

class SlopeSelector {
public:
    // x and y must stay alive and unchanged while the selector is used.
    SlopeSelector(std::span<const float> x, std::span<const float> y,
                  SlopeSelectOptions options = {});
    ~SlopeSelector();
    SlopeSelector(const SlopeSelector&) = delete;
    SlopeSelector& operator=(const SlopeSelector&) = delete;

    std::int64_t pairCount() const;  // n(n-1)/2, tie values included
    std::int64_t tiePairs() const;   // pairs with equal X
    TieState tieState() const;

    // Some slope is beyond the float range.
    bool overflow();

    // The slopes at the given ranks, each in [1, pairCount()]. Needs
    // overflow() to be false.
    std::vector<float> Select(std::span<const std::int64_t> ranks);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorlant
