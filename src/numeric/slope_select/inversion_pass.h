// Inversion passes: a stable merge sort of the points by their key at a cut,
// counting the inversions and showing each run of them to a visitor. The hot
// loops of the slope selection; included by the files that run passes, so
// that the visitors inline. Internal to the slope selection.
//
// With the points in X order, a pair (i, j), x_i < x_j, has slope below
// theta exactly when r_i > r_j for r = y - theta * x, so the number of slopes
// below theta is the number of inversions of r. The inversions met while
// merge-sorting by r at theta_b a sequence already sorted by r at theta_a are
// the pairs with slope in [theta_a, theta_b): they come as runs of the left
// half, so they can be counted, listed or sampled at the cost of the sort.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "numeric/slope_select/collectors.h"
#include "numeric/slope_select/exact_cut.h"
#include "numeric/slope_select/point_set.h"
#include "numeric/slope_select/slope_select.h"
#include "numeric/slope_select/work_units.h"
#include "support/run_both.h"

namespace vorlant::slope_select {

// A sequence sorted at one bound, and its counts.
struct Step {
    Perm perm;           // sorted at bound.lo
    std::int64_t E = 0;  // exact slopes below bound.lo
    std::int64_t C = 0;  // float slopes below bound.v (tie values not included)
};

class Passes {
public:
    Passes(const PointSet& points, const SlopeSelectOptions& options, const WorkUnits& units)
        : s_(points), options_(options), units_(units) {}

    // Large sorts run their two halves on two threads.
    bool Splits(std::size_t m) const {
        return options_.threads >= 2 && m >= std::max<std::size_t>(options_.splitFrom, 2 * kRun);
    }

    // Stable sort of `in` by key at c; returns the number of inversions and
    // shows each run of them to the visitor as (left elements, right element).
    template <typename Visitor>
    std::int64_t Pass(const Cut& c, const Perm& in, Perm* out, Visitor& vis) const {
        const std::size_t m = in.size();
        items_.Reserve(m);
        Item* a = items_.a.data();
        Item* b = items_.b.data();
        units_.PassBegin();
        auto build = [&](std::size_t lo, std::size_t hi) {
            BuildItems(c, hi - lo, a + lo, [&](std::size_t k) { return in[lo + k]; });
        };
        const std::int64_t budget =
            options_.insertionMoves >= 0 ? options_.insertionMoves : vis.InsertionBudget(m);
        std::int64_t inv = 0;
        Item* done = nullptr;
        if constexpr (Visitor::kSplittable) {
            if (Splits(m)) {
                const std::size_t h = m / 2;
                Visitor left = vis.Split(0);
                Visitor right = vis.Split(1);
                std::int64_t invLeft = 0;
                std::int64_t invRight = 0;
                Item* both = SortHalves(
                    h, m,
                    [&] {
                        build(0, h);
                        Item* sorted = SortNear(a, b, 0, h, c, left, invLeft, budget);
                        left.Flush();
                        return sorted;
                    },
                    [&] {
                        build(h, m);
                        Item* sorted = SortNear(a, b, h, m, c, right, invRight, budget);
                        right.Flush();
                        return sorted;
                    });
                vis.Join(left, right);
                done = Spare(both, a, b);
                inv = invLeft + invRight + Merge(both, done, 0, h, m, c, vis);
            }
        }
        if (done == nullptr) {
            build(0, m);
            done = SortNear(a, b, 0, m, c, vis, inv, budget);
        }
        vis.Flush();
        if (out != nullptr) {
            out->resize(m);
            for (std::size_t k = 0; k < m; ++k) (*out)[k] = done[k].id;
        }
        units_.PassDone();
        return inv;
    }

    // Sorts the points from their own order, (X, Y), at cut c and counts the
    // inversions: every exact slope below c. The distinct points are sorted,
    // each once with its weight, their equal-X groups the starting runs;
    // halves of many run on two threads. The sequence is then written out
    // point by point, equal points side by side.
    std::int64_t PassFromRuns(const Cut& c, Perm* out) const {
        const Perm& runStarts = s_.runStarts;
        const std::size_t m = s_.reps.size();
        items_.Reserve(m);
        Item* a = items_.a.data();
        Item* b = items_.b.data();
        units_.PassBegin();
        const std::size_t runs = runStarts.size() - 1;
        auto sortRuns = [&](std::size_t r0, std::size_t r1, double& band, std::int64_t& inv) {
            const std::size_t lo = runStarts[r0];
            band = 2.0 * BuildWeighted(c, lo, runStarts[r1], a + lo);
            WeightCount wc{band};
            return MergeRuns(a, b, r0, r1, c, wc, inv);
        };
        std::int64_t inv = 0;
        Item* done = nullptr;
        std::size_t half = 1;
        while (half + 1 < runs && runStarts[half] < m / 2) ++half;
        if (Splits(m) && runs >= 2) {
            std::int64_t invLeft = 0;
            std::int64_t invRight = 0;
            double bandLeft = 0.0;
            double bandRight = 0.0;
            const std::size_t h = runStarts[half];
            Item* both = SortHalves(
                h, m, [&] { return sortRuns(0, half, bandLeft, invLeft); },
                [&] { return sortRuns(half, runs, bandRight, invRight); });
            done = Spare(both, a, b);
            WeightCount wc{std::max(bandLeft, bandRight)};
            inv = invLeft + invRight + Merge(both, done, 0, h, m, c, wc);
        } else {
            double band = 0.0;
            done = sortRuns(0, runs, band, inv);
        }
        out->resize(s_.n);
        std::size_t at = 0;
        for (std::size_t k = 0; k < m; ++k) {
            const std::uint32_t first = done[k].id;
            const auto w = static_cast<std::uint32_t>(WeightOf(done[k]));
            for (std::uint32_t t = 0; t < w; ++t) (*out)[at++] = first + t;
        }
        units_.PassDone();
        return inv;
    }

    // From a sequence sorted at a bound with E exact slopes below its cut,
    // to bound b. The collector sees the pairs in between.
    Step Advance(const Perm& from, std::int64_t fromE, const Bound& b, Collector* col) const {
        Step st;
        if (col != nullptr) {
            st.E = fromE + Pass(b.lo, from, &st.perm, *col);
        } else if (!s_.runStarts.empty()) {
            st.E = PassFromRuns(b.lo, &st.perm);  // counts from the point order: every slope below
        } else {
            NullVisitor nv;
            st.E = fromE + Pass(b.lo, from, &st.perm, nv);
        }
        st.C = st.E;
        if (!s_.exactDiffs && b.edge == 0) {
            BandVisitor band{&s_, b.v, 0, col};
            Pass(b.hi, st.perm, nullptr, band);
            st.C += band.below;
        }
        return st;
    }

private:
    // Item buffers kept for every pass of a selector.
    struct ItemBuffers {
        Buffer<Item> a;
        Buffer<Item> b;
        void Reserve(std::size_t m) {
            if (m <= a.size()) return;
            Buffer<Item>().swap(a);
            Buffer<Item>().swap(b);
            a.resize(m);
            b.resize(m);
        }
    };

    static Item* Spare(Item* used, Item* a, Item* b) { return used == a ? b : a; }

    // Runs the sorts of the two halves [0, h) and [h, m) side by side; each
    // returns the buffer, a or b, that holds its half sorted. Returns the
    // buffer that then holds both.
    template <typename Left, typename Right>
    static Item* SortHalves(std::size_t h, std::size_t m, Left left, Right right) {
        Item* doneLeft = nullptr;
        Item* doneRight = nullptr;
        RunBoth([&] { doneLeft = left(); }, [&] { doneRight = right(); });
        if (doneRight != doneLeft) std::copy(doneRight + h, doneRight + m, doneLeft + h);
        return doneLeft;
    }

    bool ExactLessAt(const Item& A, const Item& B, const Cut& c) const {
        return ExactLess(s_.pts[A.id], s_.pts[B.id], c, s_.exactDiffs);
    }

    // Keys decide unless they are within the error of both.
    bool Less(const Item& A, const Item& B, const Cut& c) const {
        const double d = A.r - B.r;
        const double band = static_cast<double>(A.e) + static_cast<double>(B.e);
        if (d < -band) return true;
        if (d > band) return false;
        return ExactLessAt(A, B, c);
    }

    // The same against one band for all items.
    bool LessWithin(const Item& A, const Item& B, const Cut& c, double band) const {
        const double d = A.r - B.r;
        if (d < -band) return true;
        if (d > band) return false;
        return ExactLessAt(A, B, c);
    }

    template <typename IdAt>
    void BuildItems(const Cut& c, std::size_t m, Item* it, IdAt idAt) const {
        const auto& pts = s_.pts;
        if (c.inf != 0) {
            for (std::size_t k = 0; k < m; ++k) {
                const std::uint32_t id = idAt(k);
                const double x = pts[id].x;
                it[k] = Item{c.inf > 0 ? -x : x, id, 0.0f};
            }
            return;
        }
        for (std::size_t k = 0; k < m; ++k) {
            const std::uint32_t id = idAt(k);
            if (k + kAhead < m) __builtin_prefetch(&pts[idAt(k + kAhead)]);
            const double tx = c.t * static_cast<double>(pts[id].x);
            const double r = static_cast<double>(pts[id].y) - tx;
            it[k] = Item{r, id, RoundUpToFloat(KeyError(r, tx))};
        }
    }

    // Items of the distinct points reps[lo, hi), their weights in the error
    // field; returns the largest error bound among them.
    double BuildWeighted(const Cut& c, std::size_t lo, std::size_t hi, Item* it) const {
        double most = 0.0;
        for (std::size_t k = lo; k < hi; ++k) {
            const std::uint32_t id = s_.reps[k];
            const float w = std::bit_cast<float>(s_.repWeight[k]);
            const double x = s_.pts[id].x;
            if (c.inf != 0) {
                it[k - lo] = Item{c.inf > 0 ? -x : x, id, w};
                continue;
            }
            const double tx = c.t * x;
            const double r = static_cast<double>(s_.pts[id].y) - tx;
            most = std::max(most, KeyError(r, tx));
            it[k - lo] = Item{r, id, w};
        }
        return most;
    }

    static void CopyRest(const Item* src, Item* dst, std::size_t& i, std::size_t mid, std::size_t& j,
                         std::size_t hi, std::size_t& k) {
        while (i < mid) dst[k++] = src[i++];
        while (j < hi) dst[k++] = src[j++];
    }

    // Merges src[lo, mid) and src[mid, hi) into dst, counting the inversions
    // and showing each run of them to the visitor. The overloads below are
    // the same merge for visitors that gain from a loop of their own.
    template <typename Visitor>
    std::int64_t Merge(const Item* src, Item* dst, std::size_t lo, std::size_t mid, std::size_t hi,
                       const Cut& c, Visitor& vis) const {
        std::int64_t inv = 0;
        std::size_t i = lo;
        std::size_t j = mid;
        std::size_t k = lo;
        while (i < mid && j < hi) {
            if (Less(src[j], src[i], c)) {
                vis.Block(src + i, mid - i, src[j]);
                inv += static_cast<std::int64_t>(mid - i);
                dst[k++] = src[j++];
            } else {
                dst[k++] = src[i++];
            }
        }
        CopyRest(src, dst, i, mid, j, hi, k);
        return inv;
    }

    // Counting only: select instead of branching, the outcome is a coin toss.
    std::int64_t Merge(const Item* src, Item* dst, std::size_t lo, std::size_t mid, std::size_t hi,
                       const Cut& c, NullVisitor&) const {
        std::int64_t inv = 0;
        std::size_t i = lo;
        std::size_t j = mid;
        std::size_t k = lo;
        while (i < mid && j < hi) {
            const bool right = Less(src[j], src[i], c);
            dst[k++] = *(right ? src + j : src + i);
            inv += right ? static_cast<std::int64_t>(mid - i) : 0;
            j += right ? 1 : 0;
            i += right ? 0 : 1;
        }
        CopyRest(src, dst, i, mid, j, hi, k);
        return inv;
    }

    // Weighted: each left item counts the weight of the right items already
    // passed; no branch on the comparison.
    std::int64_t Merge(const Item* src, Item* dst, std::size_t lo, std::size_t mid, std::size_t hi,
                       const Cut& c, WeightCount& wc) const {
        std::int64_t inv = 0;
        std::size_t i = lo;
        std::size_t j = mid;
        std::size_t k = lo;
        std::uint64_t passed = 0;
        while (i < mid && j < hi) {
            const bool right = LessWithin(src[j], src[i], c, wc.band);
            const Item& t = *(right ? src + j : src + i);
            passed += right ? WeightOf(t) : 0;
            inv += right ? 0 : static_cast<std::int64_t>(WeightOf(t) * passed);
            dst[k++] = t;
            j += right ? 1 : 0;
            i += right ? 0 : 1;
        }
        for (; i < mid; ++i) {
            inv += static_cast<std::int64_t>(WeightOf(src[i]) * passed);
            dst[k++] = src[i];
        }
        CopyRest(src, dst, i, mid, j, hi, k);
        return inv;
    }

    // Branch-free too while the collector only samples: it wants a run only
    // when the next sampled pair falls in it.
    std::int64_t Merge(const Item* src, Item* dst, std::size_t lo, std::size_t mid, std::size_t hi,
                       const Cut& c, Collector& vis) const {
        std::int64_t inv = 0;
        std::size_t i = lo;
        std::size_t j = mid;
        std::size_t k = lo;
        while (i < mid && j < hi) {
            const bool right = Less(src[j], src[i], c);
            const std::size_t len = right ? mid - i : 0;
            if (vis.listing || vis.next < vis.seen + static_cast<std::int64_t>(len)) {
                if (len > 0) vis.Block(src + i, len, src[j]);
            } else {
                vis.seen += static_cast<std::int64_t>(len);
            }
            dst[k++] = *(right ? src + j : src + i);
            inv += static_cast<std::int64_t>(len);
            j += right ? 1 : 0;
            i += right ? 0 : 1;
        }
        CopyRest(src, dst, i, mid, j, hi, k);
        return inv;
    }

    // Moves a[k] down into the sorted a[lo, k), showing the items it passes
    // as inversions; returns how many it passed.
    template <typename Visitor>
    std::size_t InsertOne(Item* a, std::size_t lo, std::size_t k, const Cut& c, Visitor& vis,
                          std::int64_t& inv) const {
        const Item w = a[k];
        std::size_t q = k;
        while (q > lo && Less(w, a[q - 1], c)) --q;
        if (q < k) {
            vis.Block(a + q, k - q, w);
            inv += static_cast<std::int64_t>(k - q);
            std::memmove(a + q + 1, a + q, (k - q) * sizeof(Item));
            a[q] = w;
        }
        return k - q;
    }

    // Sorts [lo, hi) of buffer a (b is the spare); returns the buffer that
    // holds the result.
    template <typename Visitor>
    Item* SortRange(Item* a, Item* b, std::size_t lo0, std::size_t hi0, const Cut& c, Visitor& vis,
                    std::int64_t& inv) const {
        Item* src = a;
        Item* dst = b;
        for (std::size_t lo = lo0; lo < hi0; lo += kRun) {
            const std::size_t hi = std::min(hi0, lo + kRun);
            for (std::size_t k = lo + 1; k < hi; ++k) InsertOne(src, lo, k, c, vis, inv);
        }
        const bool report = hi0 - lo0 >= kReportFrom && units_.Reporting();
        const double levels = std::ceil(std::log2(static_cast<double>(hi0 - lo0) / kRun)) + 1.0;
        double level = 1.0;
        double reported = 0.0;
        for (std::size_t width = kRun; width < hi0 - lo0; width *= 2, level += 1.0) {
            // A report each quarter of the levels.
            if (report && level / levels >= reported + 0.25) {
                reported = level / levels;
                units_.PassPart(reported);
            }
            for (std::size_t lo = lo0; lo < hi0; lo += 2 * width) {
                const std::size_t mid = std::min(hi0, lo + width);
                const std::size_t hi = std::min(hi0, lo + 2 * width);
                inv += Merge(src, dst, lo, mid, hi, c, vis);
            }
            std::swap(src, dst);
        }
        return src;
    }

    // Straight insertion while the moves stay within budget: a sequence
    // sorted at a nearby cut costs O(m + inversions) instead of a full merge
    // sort. Past the budget the rest is merge sorted and merged with the
    // sorted prefix; every inversion is still shown once.
    template <typename Visitor>
    Item* SortNear(Item* a, Item* b, std::size_t lo0, std::size_t hi0, const Cut& c, Visitor& vis,
                   std::int64_t& inv, std::int64_t budget) const {
        if (budget <= 0 || hi0 - lo0 < 2) return SortRange(a, b, lo0, hi0, c, vis, inv);
        std::size_t k = lo0 + 1;
        for (; k < hi0 && budget >= 0; ++k) budget -= static_cast<std::int64_t>(InsertOne(a, lo0, k, c, vis, inv));
        if (k >= hi0) return a;
        Item* rest = SortRange(a, b, k, hi0, c, vis, inv);
        if (rest != a) std::copy(a + lo0, a + k, b + lo0);
        Item* spare = Spare(rest, a, b);
        inv += Merge(rest, spare, lo0, k, hi0, c, vis);
        return spare;
    }

    // Merges the sorted runs r0..r1 (of runStarts) held in a, b the spare;
    // returns the buffer that holds the result.
    Item* MergeRuns(Item* a, Item* b, std::size_t r0, std::size_t r1, const Cut& c, WeightCount& wc,
                    std::int64_t& inv) const {
        std::vector<std::uint32_t> bounds(s_.runStarts.begin() + static_cast<std::ptrdiff_t>(r0),
                                          s_.runStarts.begin() + static_cast<std::ptrdiff_t>(r1) + 1);
        std::vector<std::uint32_t> next;
        Item* src = a;
        Item* dst = b;
        while (bounds.size() > 2) {
            next.clear();
            const std::size_t runs = bounds.size() - 1;
            std::size_t r = 0;
            for (; r + 1 < runs; r += 2) {
                inv += Merge(src, dst, bounds[r], bounds[r + 1], bounds[r + 2], c, wc);
                next.push_back(bounds[r]);
            }
            if (r < runs) {  // the odd one out
                std::copy(src + bounds[r], src + bounds[r + 1], dst + bounds[r]);
                next.push_back(bounds[r]);
            }
            next.push_back(bounds.back());
            bounds.swap(next);
            std::swap(src, dst);
        }
        return src;
    }

    const PointSet& s_;
    const SlopeSelectOptions& options_;
    const WorkUnits& units_;
    // Passes run one at a time (a pass may split over two threads itself).
    mutable ItemBuffers items_;
};

}  // namespace vorlant::slope_select
