// The driver of the slope selection: narrowing intervals of float values
// around the wanted ranks until their slopes can be listed.
//
// Selection narrows a half-open interval of float values [a, b) holding the
// wanted rank: sample about N slopes from it, take sample order statistics
// around the rank's expected place as new bounds, count the slopes below each
// bound exactly, and list the slopes once few enough remain. A bound is kept
// as its float value, so a rank inside a block of equal slopes ends as the
// interval [v, next float after v), whose answer is v.
//
// The pieces: exact cut predicates (exact_cut.h), set-up (setup.cpp),
// inversion passes (inversion_pass.h), collectors (collectors.h), overflow
// and zero-sign counts (counts.cpp), sampling (sampling.cpp).
#include "numeric/slope_select/slope_select.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "numeric/slope_select/collectors.h"
#include "numeric/slope_select/counts.h"
#include "numeric/slope_select/exact_cut.h"
#include "numeric/slope_select/inversion_pass.h"
#include "numeric/slope_select/point_set.h"
#include "numeric/slope_select/sampling.h"
#include "numeric/slope_select/work_units.h"
#include "numeric/value_sort.h"

namespace vorlant {

using namespace slope_select;

namespace {

// Slopes listed outright once this few remain: at least kListFloor, which
// costs little at any N, and kListPerPoint a point (four bytes each), so
// lists stay O(N) in memory.
constexpr std::int64_t kListFloor = 65536;
constexpr std::int64_t kListPerPoint = 6;
// Slopes sampled per narrowing round. Two a point: fewer leave the lists of
// the last round near their limit at 10^7 points (a list that overflows
// costs a pass). At least enough for steady quantiles at small N; at most
// 128 MB of sample.
constexpr std::int64_t kSamplePerPoint = 2;
constexpr std::int64_t kSampleFloor = 4096;
constexpr std::int64_t kSampleCeiling = std::int64_t{1} << 25;
// A pass samples at most this many times its share before thinning.
constexpr std::int64_t kSampleCapFactor = 4;
// New bounds this many standard deviations of the sample order statistic
// either side of the rank's expected place: about one rank in a hundred
// falls outside and costs another round.
constexpr double kSpreadSigmas = 2.5;
// A pass lists its pairs when at most this many times the list limit are
// expected: listing many times more than can be kept would only stop at the
// limit, so a sample narrows first.
constexpr double kListWhenExpectUpTo = 4.0;
// A sample smaller than this (or than half the usual size) says the rate was
// off: the round is repeated with the count now known.
constexpr std::size_t kMinSample = 16;
// Each round shrinks the interval by a large factor or to one float value
// less; this many means the counts disagree.
constexpr int kMaxRounds = 4000;

// Slopes expected in [a, b) that are listed without a backup sample: a known
// count up to the limit, an estimate with a third to spare.
std::int64_t SafeListCount(std::int64_t listLimit, bool known) { return known ? listLimit : listLimit / 3 * 2; }

struct Job {
    std::vector<std::size_t> slots;  // into ranks / results
    Bound a;
    Perm permA;
    std::int64_t Ea = 0;
    std::int64_t Ca = 0;
    Bound b;
    bool bKnown = false;
    std::int64_t Cb = 0;
    double estimate = 0.0;  // slopes in [a, b) when b's count is unknown
    Bound outer;            // a bound above b with a known count
    std::int64_t Couter = 0;
    int round = 0;  // narrowing rounds behind this job
};

struct Run {
    std::span<const std::int64_t> ranks;
    std::vector<float>* results;
};

}  // namespace

struct SlopeSelector::Impl {
    SlopeSelectOptions options;
    PointSet s;
    WorkUnits units;
    Passes passes;
    std::int64_t listLimit = 0;
    std::int64_t sampleSize = 0;
    int overflowState = -1;
    std::int64_t negZeros = -1;
    std::mt19937_64 rng;

    Impl(std::span<const float> x, std::span<const float> y, const SlopeSelectOptions& o)
        : options(o), units(o.progress), passes(s, options, units) {
        SetUp(s, x, y);
        const auto nn = static_cast<std::int64_t>(s.n);
        listLimit = options.listLimit > 0 ? options.listLimit : std::max(kListFloor, kListPerPoint * nn);
        sampleSize = options.sampleSize > 0 ? options.sampleSize
                                            : std::clamp(kSamplePerPoint * nn, kSampleFloor, kSampleCeiling);
    }

    Bound MakeBound(float v) const { return slope_select::MakeBound(v, s.exactDiffs); }
    std::int64_t Total(const Bound& b, std::int64_t C) const { return C + TiesBelow(s, b); }

    // Answer for a rank `within` (1-based) in the block of slopes equal to v.
    float BlockValue(float v, std::int64_t within) {
        if (v != 0.0f) return v;
        if (negZeros < 0) negZeros = NegativeZeroSlopes(s, passes);
        return within <= negZeros ? -0.0f : 0.0f;
    }

    void PickFromList(Slopes& list, const Job& job, std::int64_t totalA, const Run& run) const {
        for (std::size_t slot : job.slots) {
            const std::int64_t idx = run.ranks[slot] - totalA - 1;
            if (idx < 0 || idx >= static_cast<std::int64_t>(list.size()))
                throw std::logic_error("slope selection: rank outside the listed slopes");
        }
        std::vector<std::int64_t> at;
        for (std::size_t slot : job.slots) at.push_back(run.ranks[slot] - totalA - 1);
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        PlaceOrderStatistics(list, at);
        for (std::size_t slot : job.slots)
            (*run.results)[slot] = list[static_cast<std::size_t>(run.ranks[slot] - totalA - 1)];
    }

    // New jobs from a sample of the slopes in [a, b), which hold `count`
    // slopes (tie values included) sampled at rate p.
    void Narrow(Job& job, Slopes& sample, double p, std::int64_t count, std::int64_t totalA, const Run& run,
                std::vector<Job>& out) {
        const auto ss = static_cast<std::int64_t>(sample.size());
        std::sort(job.slots.begin(), job.slots.end(),
                  [&](std::size_t l, std::size_t r) { return run.ranks[l] < run.ranks[r]; });
        struct Group {
            std::vector<std::size_t> slots;
            std::int64_t il;
            std::int64_t ih;
        };
        std::vector<Group> groups;
        for (std::size_t slot : job.slots) {
            const double f = (static_cast<double>(run.ranks[slot] - totalA) - 0.5) / static_cast<double>(count);
            const double pos = f * static_cast<double>(ss);
            const double spread = kSpreadSigmas * std::sqrt(static_cast<double>(ss) * f * (1.0 - f)) + 1.0;
            const auto il = static_cast<std::int64_t>(std::floor(pos - spread));
            const auto ih = static_cast<std::int64_t>(std::ceil(pos + spread));
            if (!groups.empty() && il <= groups.back().ih) {
                groups.back().slots.push_back(slot);
                groups.back().ih = std::max(groups.back().ih, ih);
            } else {
                groups.push_back(Group{{slot}, il, ih});
            }
        }
        // Sample order statistics in ascending order, each nth_element on
        // what is left above the previous one.
        std::vector<std::int64_t> need;
        for (const auto& g : groups) {
            if (g.il >= 0 && g.il < ss) need.push_back(g.il);
            if (g.ih >= 0 && g.ih < ss) need.push_back(g.ih);
        }
        std::sort(need.begin(), need.end());
        need.erase(std::unique(need.begin(), need.end()), need.end());
        PlaceOrderStatistics(sample, need);
        if (ss >= static_cast<std::int64_t>(kReportFrom)) units.Report(units.Done() + 0.5);
        // Read every bound before the sample is reordered again below.
        struct Proposal {
            bool hasA = false;
            bool hasB = false;
            float va = 0.0f;
            float vb = 0.0f;
        };
        std::vector<Proposal> props(groups.size());
        for (std::size_t k = 0; k < groups.size(); ++k) {
            const auto& g = groups[k];
            if (g.il >= 0 && g.il < ss) {
                props[k].hasA = true;
                props[k].va = Canonical(sample[static_cast<std::size_t>(g.il)]);
            }
            if (g.ih >= 0 && g.ih < ss) {
                props[k].hasB = true;
                props[k].vb = sample[static_cast<std::size_t>(g.ih)];
            }
        }
        for (std::size_t k = 0; k < groups.size(); ++k) {
            auto& g = groups[k];
            Bound na = job.a;
            bool newA = false;
            if (props[k].hasA && (job.a.edge < 0 || props[k].va > job.a.v)) {
                na = MakeBound(props[k].va);
                newA = true;
            }
            Bound nb = job.b;
            bool newB = false;
            if (props[k].hasB) {
                const float up = NextUp(props[k].vb);
                if (job.b.edge > 0 || up < job.b.v) {
                    nb = std::isinf(up) ? Top() : MakeBound(up);
                    newB = true;
                }
            }
            if (!newA && !newB && ss > 0) {
                // No narrowing from the quantiles (a rank at the edge of a
                // block of equal slopes): split at the sample median.
                std::nth_element(sample.begin(), sample.begin() + ss / 2, sample.end(), TotalLess);
                float v = Canonical(sample[static_cast<std::size_t>(ss / 2)]);
                if (job.a.edge == 0 && !(v > job.a.v)) v = NextUp(v);
                if (job.b.edge > 0 || v < job.b.v) {
                    na = MakeBound(v);
                    newA = true;
                }
            }
            Job child;
            child.round = job.round + 1;
            child.slots = g.slots;
            child.outer = job.bKnown ? job.b : job.outer;
            child.Couter = job.bKnown ? job.Cb : job.Couter;
            if (newB) {
                child.b = nb;
                child.bKnown = false;
                // Count by value, not by position: equal slopes around the
                // two order statistics all fall inside.
                std::int64_t inside = 0;
                for (float v : sample) inside += Inside(v, na, nb) ? 1 : 0;
                child.estimate = std::max(1.0, static_cast<double>(inside) / p);
            } else {
                child.b = job.b;
                child.bKnown = job.bKnown;
                child.Cb = job.Cb;
                child.estimate = static_cast<double>(count);
            }
            if (!newA) {
                child.a = job.a;
                child.permA = job.permA;
                child.Ea = job.Ea;
                child.Ca = job.Ca;
                out.push_back(std::move(child));
                continue;
            }
            Step st = passes.Advance(job.permA, job.Ea, na, nullptr);
            const std::int64_t totalNa = Total(na, st.C);
            Job low;
            low.round = job.round + 1;
            std::vector<std::size_t> keep;
            for (std::size_t slot : child.slots) (run.ranks[slot] <= totalNa ? low.slots : keep).push_back(slot);
            if (!low.slots.empty()) {
                // The new lower bound came out above the rank: [a, na).
                low.a = job.a;
                low.permA = job.permA;
                low.Ea = job.Ea;
                low.Ca = job.Ca;
                low.b = na;
                low.bKnown = true;
                low.Cb = st.C;
                low.outer = na;
                low.Couter = st.C;
                out.push_back(std::move(low));
            }
            if (keep.empty()) continue;
            child.slots = std::move(keep);
            child.a = na;
            child.permA = std::move(st.perm);
            child.Ea = st.E;
            child.Ca = st.C;
            out.push_back(std::move(child));
        }
    }

    // A collector for the pass from job.a to job.b.
    Collector CollectorFor(const Job& job, double expect, bool oneValue, int attempt) {
        Collector col;
        col.points = &s;
        col.a = job.a;
        col.b = job.b;
        col.listing = !oneValue && expect <= kListWhenExpectUpTo * static_cast<double>(listLimit);
        col.limit = listLimit;
        // A known small count is listed; should the listing still stop
        // (pairs just below a blurred cut are met too), sample instead.
        const auto safe = static_cast<double>(SafeListCount(listLimit, job.bKnown));
        col.sampling = !oneValue && !(attempt == 0 && expect <= safe);
        col.cap = kSampleCapFactor * sampleSize;
        col.SetRate(std::min(1.0, static_cast<double>(sampleSize) / std::max(1.0, expect)));
        col.rng.seed(rng());
        col.Start();
        // Room for what the pass is expected to keep; a split pass gives
        // it to its halves.
        col.listRoom = Room(expect, static_cast<double>(listLimit));
        col.expectInv = expect;
        col.sampleRoom = Room(col.p * expect, static_cast<double>(col.cap));
        if (!passes.Splits(job.permA.size())) col.Reserve(col.listRoom, col.sampleRoom);
        return col;
    }

    void Process(Job job, const Run& run, std::vector<Job>& out) {
        for (int attempt = 0;; ++attempt) {
            if (job.round + attempt > kMaxRounds) throw std::logic_error("slope selection: no convergence");
            const std::int64_t totalA = Total(job.a, job.Ca);
            if (job.bKnown && job.a.edge == 0 &&
                NextUp(job.a.v) == (job.b.edge > 0 ? std::numeric_limits<float>::infinity() : job.b.v)) {
                for (std::size_t slot : job.slots)
                    (*run.results)[slot] = BlockValue(job.a.v, run.ranks[slot] - totalA);
                return;
            }
            const double expect = job.bKnown ? static_cast<double>(Total(job.b, job.Cb) - totalA) : job.estimate;
            // [a, b) holding one float value needs only b's count.
            const bool oneValue = job.a.edge == 0 && job.b.edge == 0 && NextUp(job.a.v) == job.b.v;
            Collector col = CollectorFor(job, expect, oneValue, attempt);
            Step sb = passes.Advance(job.permA, job.Ea, job.b, &col);
            job.bKnown = true;
            job.Cb = sb.C;
            const std::int64_t totalB = Total(job.b, sb.C);
            std::vector<std::size_t> above;
            std::vector<std::size_t> inside;
            for (std::size_t slot : job.slots) (run.ranks[slot] > totalB ? above : inside).push_back(slot);
            if (!above.empty()) {
                // The upper bound came out below the rank: [b, outer).
                Job hi;
                hi.round = job.round + 1;
                hi.slots = std::move(above);
                hi.a = job.b;
                if (inside.empty()) {
                    hi.permA = std::move(sb.perm);
                } else {
                    hi.permA = sb.perm;
                }
                hi.Ea = sb.E;
                hi.Ca = sb.C;
                hi.b = job.outer;
                hi.bKnown = true;
                hi.Cb = job.Couter;
                hi.outer = job.outer;
                hi.Couter = job.Couter;
                out.push_back(std::move(hi));
            }
            if (inside.empty()) return;
            job.slots = std::move(inside);
            job.outer = job.b;
            job.Couter = job.Cb;
            if (oneValue) continue;
            const std::int64_t count = totalB - totalA;
            if (col.listing && count <= listLimit) {
                AddTies(s, job.a, job.b, 1.0, col.list, rng, true);
                PickFromList(col.list, job, totalA, run);
                return;
            }
            if (col.sampling && col.p >= 1.0) {  // the sample holds every slope
                AddTies(s, job.a, job.b, 1.0, col.sample, rng, true);
                PickFromList(col.sample, job, totalA, run);
                return;
            }
            AddTies(s, job.a, job.b, col.p, col.sample, rng, false);
            if (col.sample.size() < std::min<std::size_t>(kMinSample, static_cast<std::size_t>(sampleSize / 2)))
                continue;  // the rate was off; b's count is known now
            Narrow(job, col.sample, col.p, count, totalA, run, out);
            return;
        }
    }

    std::vector<float> Select(std::span<const std::int64_t> ranks) {
        std::vector<float> results(ranks.size(), 0.0f);
        if (ranks.empty() || s.total == 0) return results;
        Run run{ranks, &results};
        rng.seed(options.seed);
        Job root;
        for (std::size_t k = 0; k < ranks.size(); ++k) root.slots.push_back(k);
        root.a = Bottom();
        root.b = Top();
        root.bKnown = true;
        root.Cb = s.real;
        root.outer = Top();
        root.Couter = s.real;
        if (s.total <= listLimit) {
            Slopes all = AllSlopes(s, 1.0, rng, units);
            PickFromList(all, root, 0, run);
            return results;
        }
        const double p = std::min(1.0, static_cast<double>(sampleSize) / static_cast<double>(s.total));
        Slopes sample = AllSlopes(s, p, rng, units);
        root.permA = s.Identity();
        std::vector<Job> jobs;
        Narrow(root, sample, p, s.total, 0, run, jobs);
        Slopes().swap(sample);
        while (!jobs.empty()) {
            Job j = std::move(jobs.back());
            jobs.pop_back();
            Process(std::move(j), run, jobs);
        }
        return results;
    }
};

SlopeSelector::SlopeSelector(std::span<const float> x, std::span<const float> y, SlopeSelectOptions options)
    : impl_(std::make_unique<Impl>(x, y, options)) {
    impl_->units.Report(1.0);
}

SlopeSelector::~SlopeSelector() = default;

std::int64_t SlopeSelector::pairCount() const { return impl_->s.total; }
std::int64_t SlopeSelector::tiePairs() const { return impl_->s.ties; }
TieState SlopeSelector::tieState() const { return impl_->s.tieState; }

bool SlopeSelector::overflow() {
    if (impl_->overflowState < 0) impl_->overflowState = SlopeOverflow(impl_->s, impl_->passes) ? 1 : 0;
    return impl_->overflowState == 1;
}

std::vector<float> SlopeSelector::Select(std::span<const std::int64_t> ranks) {
    return impl_->Select(ranks);
}

}  // namespace vorlant
