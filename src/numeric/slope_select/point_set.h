// The points of a slope selection in (x, y) order, their pair counts, and
// the value of one pair's slope. Internal to the slope selection.
#pragma once

#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include "numeric/order_stats.h"
#include "support/huge_page_arena.h"

namespace vorlant::slope_select {

// Large buffers on huge pages, never zero-filled: written in full before read.
template <typename T>
using Buffer = std::vector<T, ArenaAllocator<T>>;
using Perm = Buffer<std::uint32_t>;
using Slopes = Buffer<float>;

// X and Y side by side: a point fetched by id costs one cache line.
struct Point {
    float x;
    float y;
};

// A point's key at a cut, as the passes sort it. 16 bytes: X and Y are
// fetched by id on the rare exact-tie path only.
struct Item {
    double r;  // y - t * x, rounded
    std::uint32_t id;
    float e;  // bound on four times the error of r
};

// Points fetched this far ahead of a gather by id.
inline constexpr std::size_t kAhead = 16;

// Points of equal X, from this many a group on average, are sorted as runs
// of their own: the first merge levels of a counting pass are skipped.
inline constexpr std::size_t kRun = 24;

struct PointSet {
    std::size_t n = 0;
    Buffer<Point> pts;  // points in (x, y) order
    Perm orig;          // row of each point in the input
    // When equal-X groups are large: the distinct points (the first of each
    // set of equal ones), how many points each stands for, and where each
    // group starts among them. Empty otherwise.
    Perm reps;
    Perm repWeight;
    Perm runStarts;
    std::int64_t total = 0;     // all pairs
    std::int64_t ties = 0;      // pairs with equal X
    std::int64_t real = 0;      // pairs with different X
    std::int64_t tiesUp = 0;    // +1E7 values
    std::int64_t tiesDown = 0;  // -1E7 values
    TieState tieState = TieState::None;
    // Every difference of two X (and of two Y) values is exact in double.
    bool exactDiffs = true;

    // The slope of two points exactly as the literal list has it: PairSlope
    // with the earlier row first.
    float PairValue(std::uint32_t u, std::uint32_t w) const {
        if (orig[u] < orig[w]) return PairSlope(pts[u].x, pts[u].y, pts[w].x, pts[w].y);
        return PairSlope(pts[w].x, pts[w].y, pts[u].x, pts[u].y);
    }
    // The same with the points in either order: the row order only matters
    // for the sign of 0.
    float AnyOrderValue(std::uint32_t u, std::uint32_t w) const {
        const float s = PairSlope(pts[u].x, pts[u].y, pts[w].x, pts[w].y);
        return s == 0.0f ? PairValue(u, w) : s;
    }

    Perm Identity() const {
        Perm p(n);
        std::iota(p.begin(), p.end(), 0u);
        return p;
    }
};

// Sorts the points of x and y (n = the shorter) and counts their pairs.
void SetUp(PointSet& s, std::span<const float> x, std::span<const float> y);

}  // namespace vorlant::slope_select
