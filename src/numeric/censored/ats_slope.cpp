#include "numeric/censored/ats_slope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "numeric/censored/key_radix.h"
#include "numeric/exact_sign.h"
#include "support/run_both.h"

namespace vorlant {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Pair (a, b) with x[a] < x[b].
struct Breakpoint {
    std::uint32_t a;
    std::uint32_t b;
    double value;  // the slope rounded to double, for the fast comparisons
};

// Bottom-up merge sort of v ascending. For every element taken from a right
// half while elements of its left half remain, onRun(left, count, value) is
// told the remaining left elements: each forms an inversion with value.
template <typename OnRun>
void MergeInversions(std::vector<std::uint32_t>& v, OnRun&& onRun) {
    const std::size_t n = v.size();
    std::vector<std::uint32_t> buf(n);
    std::uint32_t* src = v.data();
    std::uint32_t* dst = buf.data();
    for (std::size_t w = 1; w < n; w *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * w) {
            const std::size_t mid = std::min(lo + w, n);
            const std::size_t hi = std::min(lo + 2 * w, n);
            std::size_t i = lo;
            std::size_t j = mid;
            std::size_t o = lo;
            while (i < mid && j < hi) {
                if (src[j] < src[i]) {
                    onRun(src + i, mid - i, src[j]);
                    dst[o++] = src[j++];
                } else {
                    dst[o++] = src[i++];
                }
            }
            while (i < mid) dst[o++] = src[i++];
            while (j < hi) dst[o++] = src[j++];
        }
        std::swap(src, dst);
    }
    if (src != v.data()) std::copy(src, src + n, v.data());
}

std::uint64_t CountInversions(std::vector<std::uint32_t> v) {
    std::uint64_t k = 0;
    MergeInversions(v, [&](const std::uint32_t*, std::size_t c, std::uint32_t) { k += c; });
    return k;
}

// A pair's slope rounded to double is within 4e-16 of the exact slope,
// relatively (the float differences and the quotient are each rounded once;
// floats never make a subnormal or infinite quotient): values farther apart
// than this band are in the order of the exact slopes.
bool Apart(double p, double q) { return std::fabs(p - q) > 1e-13 * std::max(std::fabs(p), std::fabs(q)); }

// A point as the merges see it.
struct PointAt {
    float x;
    float y;
    std::uint32_t id;
    std::uint8_t nd;
};

// One bound of the search with the residual order there and S there.
struct BoundState {
    double beta = 0.0;
    std::vector<std::uint32_t> order;
    std::int64_t score = 0;
};

}  // namespace

bool AtsTooFewDetects(const CensoredData& data) {
    const std::size_t n = data.size();
    if (n < 2) return true;
    std::size_t firstDetect = n;
    bool twoX = false;
    float ymax = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (data.nondetect[i]) continue;
        if (firstDetect == n) {
            firstDetect = i;
            ymax = data.y[i];
        } else {
            if (data.x[i] != data.x[firstDetect]) twoX = true;
            ymax = std::max(ymax, data.y[i]);
        }
    }
    if (firstDetect == n) return true;
    if (twoX) return false;
    // All detects at one X: a nondetect left of it orders a detect for
    // beta <= its breakpoint, one right of it for beta >= its breakpoint.
    // The rays must meet, from the highest detect, which reaches farthest.
    const double x0 = data.x[firstDetect];
    std::size_t bestLeft = n;
    std::size_t bestRight = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (!data.nondetect[i] || data.x[i] == x0) continue;
        if (data.x[i] < x0) {
            // slope (ymax - v) / (x0 - x): keep the largest
            if (bestLeft == n ||
                exact::SlopeOrder(data.x[i], data.y[i], x0, ymax, data.x[bestLeft],
                                  data.y[bestLeft], x0, ymax) > 0)
                bestLeft = i;
        } else {
            // slope (v - ymax) / (x - x0): keep the smallest
            if (bestRight == n || exact::SlopeOrder(x0, ymax, data.x[i], data.y[i], x0, ymax,
                                                    data.x[bestRight], data.y[bestRight]) < 0)
                bestRight = i;
        }
    }
    if (bestLeft == n || bestRight == n) return true;
    return exact::SlopeOrder(data.x[bestLeft], data.y[bestLeft], x0, ymax, x0, ymax,
                             data.x[bestRight], data.y[bestRight]) < 0;
}

AtsSlopeResult AtsSlope(const AtsScorer& scorer, const AtsSlopeOptions& options) {
    AtsSlopeResult result;
    const CensoredData& d = scorer.data();
    // With seasons the signs of S at the ends below decide alone.
    if (!scorer.seasonal() && AtsTooFewDetects(d)) return result;
    const std::size_t n = d.size();
    const auto& x = d.x;
    const auto& y = d.y;
    const auto& nd = d.nondetect;

    const std::int64_t listLimit =
        options.listLimit > 0 ? options.listLimit : std::max<std::int64_t>(4 * static_cast<std::int64_t>(n), 1 << 16);
    std::int64_t sampleSize =
        options.sampleSize > 0 ? options.sampleSize : std::max<std::int64_t>(2 * static_cast<std::int64_t>(n), 1 << 12);
    std::mt19937_64 rng(options.seed);

    std::vector<std::uint8_t> groups;
    std::vector<std::uint8_t> otherGroups;
    auto makeBound = [&](double beta, ScoreSide side, BoundState& b, std::vector<std::uint8_t>& g) {
        b.beta = beta;
        scorer.Order(beta, side, b.order, g);
        b.score = scorer.ScoreOf(b.order, g);
    };
    // The two bounds of a round do not depend on each other: made side by side.
    BoundState lo;
    BoundState hi;
    // At the infinite ends S comes from the X ranks; only the orders are made.
    auto makeEnd = [&](bool atPlus, BoundState& b, std::vector<std::uint8_t>& g) {
        b.beta = atPlus ? kInf : -kInf;
        scorer.Order(b.beta, atPlus ? ScoreSide::Below : ScoreSide::Above, b.order, g);
        b.score = scorer.ScoreAtInfinity(atPlus);
    };
    RunBoth([&] { makeEnd(false, lo, otherGroups); }, [&] { makeEnd(true, hi, groups); });
    if (!(lo.score > 0 && hi.score < 0)) return result;

    // The pair as a breakpoint, ordered by X.
    // The points by their place in the upper bound's order, everything a
    // breakpoint needs in one line: the merges below name points by that
    // place, in no useful order.
    std::vector<PointAt> at;
    auto placePoints = [&] {
        at.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t id = hi.order[k];
            at[k] = PointAt{x[id], y[id], id, nd[id]};
        }
    };
    // Which of the two lies left is a coin toss: chosen without a branch.
    auto breakpoint = [](const PointAt& i, const PointAt& j) {
        const bool swap = j.x < i.x;
        const PointAt& a = swap ? j : i;
        const PointAt& b = swap ? i : j;
        const double v = (static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x);
        return Breakpoint{a.id, b.id, v};
    };

    std::vector<std::uint32_t> posHi(n);
    std::vector<std::uint32_t> seq(n);
    std::vector<std::uint32_t> ndSeq;
    std::vector<double> sample;
    BoundState cand;
    BoundState upperCand;
    int stalls = 0;
    for (;;) {
        for (std::uint32_t k = 0; k < n; ++k) posHi[hi.order[k]] = k;
        ndSeq.clear();
        for (std::size_t k = 0; k < n; ++k) {
            seq[k] = posHi[lo.order[k]];
            if (nd[lo.order[k]]) ndSeq.push_back(seq[k]);
        }
        // Inversions are the pairs whose breakpoint lies strictly between
        // the bounds; those of two nondetects are no breakpoints.
        std::uint64_t all = 0;
        std::uint64_t ndPairs = 0;
        RunBoth([&] { ndPairs = CountInversions(ndSeq); }, [&] { all = CountInversions(seq); });
        const std::uint64_t real = all - ndPairs;

        if (static_cast<std::int64_t>(real) <= listLimit ||
            sampleSize >= static_cast<std::int64_t>(real)) {
            std::vector<Breakpoint> list;
            list.reserve(real);
            placePoints();
            MergeInversions(seq, [&](const std::uint32_t* left, std::size_t c, std::uint32_t v) {
                const PointAt b = at[v];
                for (std::size_t k = 0; k < c; ++k) {
                    const PointAt& a = at[left[k]];
                    if (a.nd & b.nd) continue;
                    list.push_back(breakpoint(a, b));
                }
            });
            std::vector<PointAt>().swap(at);
            auto cmp = [&](const Breakpoint& p, const Breakpoint& q) -> int {
                if (Apart(p.value, q.value)) return p.value < q.value ? -1 : 1;
                return exact::SlopeOrder(x[p.a], y[p.a], x[p.b], y[p.b], x[q.a], y[q.a], x[q.b],
                                         y[q.b]);
            };
            // By the rounded slopes first; only runs of slopes too close for
            // rounding to decide are then put in their exact order.
            {
                std::vector<Breakpoint> scratch;
                RadixSortByKey(list, scratch, [](const Breakpoint& b) { return b.value; });
            }
            for (std::size_t k = 0; k < list.size();) {
                std::size_t e = k + 1;
                while (e < list.size() && !Apart(list[e - 1].value, list[e].value)) ++e;
                if (e - k > 1)
                    std::sort(list.begin() + static_cast<std::ptrdiff_t>(k), list.begin() + static_cast<std::ptrdiff_t>(e),
                              [&](const Breakpoint& p, const Breakpoint& q) { return cmp(p, q) < 0; });
                k = e;
            }
            // Walk up from just above lo: a pair of detects drops S by 1 at
            // its breakpoint and by 1 past it; a nondetect-detect pair by 1,
            // at the breakpoint when the nondetect is on the right, past it
            // when on the left.
            // A bound of score 0 is an end of the zero stretch itself.
            std::int64_t cur = lo.score;
            std::size_t lowerAt = list.size();
            std::size_t upperAt = list.size();
            const bool startsAtLo = lo.score == 0;
            std::size_t k = 0;
            while (k < list.size()) {
                std::size_t e = k + 1;
                while (e < list.size() && cmp(list[k], list[e]) == 0) ++e;
                std::int64_t drop = 0;
                for (std::size_t j = k; j < e; ++j) drop += (nd[list[j].a] || nd[list[j].b]) ? 1 : 2;
                const std::int64_t after = cur - drop;
                if (!startsAtLo && lowerAt == list.size() && after <= 0) lowerAt = k;
                if (after < 0) {
                    upperAt = k;
                    break;
                }
                cur = after;
                k = e;
            }
            const bool endsAtHi = upperAt == list.size() && hi.score == 0;
            if ((upperAt == list.size() && !endsAtHi) || (lowerAt == list.size() && !startsAtLo))
                return result;  // not reached: S falls from above 0 to below 0 or to a bound at 0
            result.lower = startsAtLo ? lo.beta : list[lowerAt].value;
            result.upper = endsAtHi ? hi.beta : list[upperAt].value;
            const bool jump = !startsAtLo && !endsAtHi &&
                              (lowerAt == upperAt || cmp(list[lowerAt], list[upperAt]) == 0);
            result.slope = jump ? result.lower : (result.lower + result.upper) / 2.0;
            result.ok = true;
            return result;
        }

        // Sample the breakpoints inside uniformly by rank.
        sample.clear();
        // A pair of detects moves S twice as far: its breakpoint counts twice.
        auto take = [&](const PointAt& a, const PointAt& b) {
            if (a.nd & b.nd) return;
            const double val = breakpoint(a, b).value;
            sample.push_back(val);
            if (!(a.nd | b.nd)) sample.push_back(val);
        };
        const double pairs = 0.5 * static_cast<double>(n) * static_cast<double>(n - 1);
        if (!scorer.seasonal() && std::isinf(lo.beta) && std::isinf(hi.beta) &&
            2.0 * static_cast<double>(all) >= pairs) {
            // Between the infinite ends the inversions are the pairs of
            // different X. When they are most pairs, they are drawn directly:
            // a merge would walk through all of them.
            std::uniform_int_distribution<std::size_t> pick(0, n - 1);
            const auto draws = std::min<std::uint64_t>(static_cast<std::uint64_t>(sampleSize), all);
            for (std::uint64_t k = 0; k < draws;) {
                const std::size_t i = pick(rng);
                const std::size_t j = pick(rng);
                if (x[i] == x[j]) continue;
                ++k;
                take(PointAt{x[i], y[i], static_cast<std::uint32_t>(i), nd[i]},
                     PointAt{x[j], y[j], static_cast<std::uint32_t>(j), nd[j]});
            }
        } else {
            // Skips between taken inversions are geometric.
            const double p = std::min(1.0, static_cast<double>(sampleSize) / static_cast<double>(all));
            std::geometric_distribution<std::int64_t> skip(p);
            std::uint64_t base = 0;
            std::uint64_t next = static_cast<std::uint64_t>(skip(rng));
            std::vector<std::uint32_t> work = seq;
            placePoints();
            MergeInversions(work, [&](const std::uint32_t* left, std::size_t c, std::uint32_t v) {
                while (next < base + c) {
                    take(at[left[next - base]], at[v]);
                    next += 1 + static_cast<std::uint64_t>(skip(rng));
                }
                base += c;
            });
        }
        ++result.rounds;
        bool moved = false;
        const std::size_t m = sample.size();
        if (m >= 2) {
            // S must fall from lo.score to hi.score; zero lies at this share.
            const double f = lo.score == hi.score
                                 ? 0.5
                                 : static_cast<double>(lo.score) / static_cast<double>(lo.score - hi.score);
            const double delta = 3.0 * std::sqrt(f * (1.0 - f) / static_cast<double>(m)) + 2.0 / static_cast<double>(m);
            const double fl = f - delta;
            const double fu = f + delta;
            bool tryLower = false;
            bool tryUpper = false;
            double lowerBeta = 0.0;
            double upperBeta = 0.0;
            if (fl > 0.0) {
                const auto i = static_cast<std::size_t>(fl * static_cast<double>(m));
                std::nth_element(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(i), sample.end());
                lowerBeta = sample[i];
                tryLower = lowerBeta > lo.beta && lowerBeta < hi.beta;
            }
            if (fu < 1.0) {
                const auto i = std::min(m - 1, static_cast<std::size_t>(std::ceil(fu * static_cast<double>(m))));
                std::nth_element(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(i), sample.end());
                upperBeta = sample[i];
                tryUpper = upperBeta > lo.beta && upperBeta < hi.beta;
            }
            // Both candidates are scored side by side; the upper one is taken
            // only if it still lies above the lower bound once that moved.
            auto lower = [&] {
                if (tryLower) makeBound(lowerBeta, ScoreSide::Above, cand, groups);
            };
            auto upper = [&] {
                if (tryUpper) makeBound(upperBeta, ScoreSide::Below, upperCand, otherGroups);
            };
            if (tryLower && tryUpper)
                RunBoth(upper, lower);
            else {
                lower();
                upper();
            }
            if (tryLower && cand.score > 0) {
                std::swap(lo, cand);
                moved = true;
            } else if (tryLower) {
                // S(lowerBeta+) <= 0. Many pairs may share that breakpoint (equal
                // Y make a slope of 0 for every such pair), and no bound can then
                // cross it: S is looked at just below it as well.
                makeBound(lowerBeta, ScoreSide::Below, upperCand, otherGroups);
                tryUpper = false;
                if (upperCand.score > 0 && cand.score < 0) {
                    // S jumps over zero at the breakpoint itself.
                    result.lower = result.upper = result.slope = lowerBeta;
                    result.ok = true;
                    return result;
                }
                if (upperCand.score > 0 && cand.score == 0) {
                    std::swap(lo, cand);  // the zero stretch starts here (lo.score 0)
                    moved = true;
                } else if ((upperCand.score < 0 || (upperCand.score == 0 && cand.score < 0)) &&
                           lowerBeta < hi.beta) {
                    // Below the breakpoint S is under 0, or the zero stretch ends here (hi.score 0).
                    std::swap(hi, upperCand);
                    moved = true;
                }
            }
            if (tryUpper && upperBeta > lo.beta && upperCand.score < 0) {
                std::swap(hi, upperCand);
                moved = true;
            }
        }
        if (!moved && ++stalls >= 2) {
            // Rounding has crowded the breakpoints onto few doubles, or the
            // bounds keep missing: look at more of them.
            sampleSize *= 4;
            stalls = 0;
        }
    }
}

}  // namespace vorlant
