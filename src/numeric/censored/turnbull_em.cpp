#include "numeric/censored/turnbull_em.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vorlant {

namespace {

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

struct Runs {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> end;
    std::vector<double> weight;
    void Add(std::uint32_t f, std::uint32_t e, double w) {
        first.push_back(f);
        end.push_back(e);
        weight.push_back(w);
    }
};

// Each run's share of its weight in proportion to the masses it covers,
// added at its first class and taken off after its last. Runs come sorted by
// their first class: the shares that start there are summed apart and added
// once. prefix[k] is the mass of the classes from some start up to k.
void ShareRuns(const std::uint32_t* first, const std::uint32_t* end, const double* weight, std::size_t count,
               const double* prefix, double* share) {
    for (std::size_t g = 0; g < count;) {
        const std::uint32_t f = first[g];
        const double base = prefix[f];
        double started = 0.0;
        for (; g < count && first[g] == f; ++g) {
            const double den = prefix[end[g]] - base;
            const double w = den > 0.0 ? weight[g] / den : 0.0;
            started += w;
            share[end[g]] -= w;
        }
        share[f] += started;
    }
}

// New masses of the classes [from, to), the running share starting at acc;
// their prefix sums from `from` on, the shares cleared. Returns the largest
// change of a mass.
double UpdateClasses(const TurnbullClasses& t, std::size_t from, std::size_t to, double acc, double* share,
                     double* mass, double* prefix, double inv) {
    double change = 0.0;
    double sum = 0.0;
    for (std::size_t k = from; k < to; ++k) {
        acc += share[k];
        share[k] = 0.0;
        const double next = (t.fixedOf[k] + mass[k] * acc) * inv;
        change = std::max(change, std::fabs(next - mass[k]));
        mass[k] = next;
        sum += t.members[k] * next;
        prefix[k + 1] = sum;
    }
    share[to] = 0.0;
    return change;
}

std::int64_t IterateInTurn(const TurnbullClasses& t, double tolerance, std::vector<double>& mass, double inv) {
    const std::size_t c = t.members.size();
    std::vector<double> prefix(c + 1, 0.0);
    std::vector<double> share(c + 1, 0.0);
    for (std::size_t k = 0; k < c; ++k) prefix[k + 1] = prefix[k] + t.members[k] * mass[k];
    std::int64_t iterations = 0;
    for (;;) {
        ShareRuns(t.runFirst.data(), t.runEnd.data(), t.runWeight.data(), t.runFirst.size(), prefix.data(),
                  share.data());
        const double change = UpdateClasses(t, 0, c, 0.0, share.data(), mass.data(), prefix.data(), inv);
        ++iterations;
        if (change <= tolerance) return iterations;
    }
}

// Where to cut the classes so that both sides have about half the classes
// and run ends to go through.
std::size_t SplitPoint(const TurnbullClasses& t) {
    const std::size_t c = t.members.size();
    std::vector<std::uint32_t> endsAt(c + 1, 0);
    for (const std::uint32_t e : t.runEnd) ++endsAt[e];
    const std::size_t total = c + t.runEnd.size();
    std::size_t work = 0;
    for (std::size_t h = 1; h < c; ++h) {
        work += 1 + endsAt[h];
        if (2 * work >= total) return h;
    }
    return c - 1;
}

// Runs that cross the cut, grouped by first class, are all the two sides
// share: past this many groups, handing them over costs more than it gains.
constexpr std::size_t kMostCrossingGroups = 1024;

// A count of passes one thread has handed over. The two threads hand over
// twice a pass, microseconds apart: the other side spins briefly, then
// sleeps until told, so that a busy machine loses no core to waiting.
struct alignas(64) Signal {
    std::atomic<std::int64_t> count{0};
    void Send(std::int64_t passes) {
        count.store(passes, std::memory_order_release);
        count.notify_one();
    }
    void WaitFor(std::int64_t passes) const {
        for (unsigned i = 0; i < 2048; ++i) {
            if (count.load(std::memory_order_acquire) >= passes) return;
            CpuRelax();
        }
        for (;;) {
            const std::int64_t seen = count.load(std::memory_order_acquire);
            if (seen >= passes) return;
            count.wait(seen, std::memory_order_acquire);
        }
    }
};

// Classes [0, h) on this thread, [h, c) on a helper. A run inside one side
// is that side's alone. A run crossing the cut needs the mass below the cut
// from its first class on (sent across, one number per first class) and the
// mass above the cut up to its end; its share is summed per first class and
// sent back. Returns -1 when no helper thread can be started.
std::int64_t IterateSplit(const TurnbullClasses& t, double tolerance, std::vector<double>& mass, double inv,
                          std::size_t h) {
    const std::size_t c = t.members.size();
    Runs below;
    Runs above;
    Runs crossing;
    std::vector<std::uint32_t> groupFirst;  // first class of each crossing group
    std::vector<std::size_t> groupStart;   // its first crossing run
    for (std::size_t g = 0; g < t.runFirst.size(); ++g) {
        const std::uint32_t f = t.runFirst[g];
        const std::uint32_t e = t.runEnd[g];
        if (e <= h) {
            below.Add(f, e, t.runWeight[g]);
        } else if (f >= h) {
            above.Add(f, e, t.runWeight[g]);
        } else {
            if (groupFirst.empty() || groupFirst.back() != f) {
                if (groupFirst.size() == kMostCrossingGroups) return -1;
                groupFirst.push_back(f);
                groupStart.push_back(crossing.first.size());
            }
            crossing.Add(f, e, t.runWeight[g]);
        }
    }
    groupStart.push_back(crossing.first.size());
    const std::size_t groups = groupFirst.size();

    std::vector<double> prefixBelow(h + 1, 0.0);
    std::vector<double> shareBelow(h + 1, 0.0);
    std::vector<double> prefixAbove(c + 1, 0.0);  // from h on
    std::vector<double> shareAbove(c + 1, 0.0);
    for (std::size_t k = 0; k < h; ++k) prefixBelow[k + 1] = prefixBelow[k] + t.members[k] * mass[k];
    for (std::size_t k = h; k < c; ++k) prefixAbove[k + 1] = prefixAbove[k] + t.members[k] * mass[k];

    // Below to above: for each group the mass from its first class to the
    // cut, then the largest change of the pass. Above to below: each
    // group's summed shares, or the end.
    std::vector<double> toAbove(groups + 1, 0.0);
    std::vector<double> toBelow(groups, 0.0);
    Signal sentUp;
    Signal sentDown;
    std::atomic<bool> converged{false};
    auto massToCut = [&] {
        for (std::size_t i = 0; i < groups; ++i) toAbove[i] = prefixBelow[h] - prefixBelow[groupFirst[i]];
    };
    massToCut();
    sentUp.Send(1);

    auto aboveSide = [&] {
        double change = 0.0;
        for (std::int64_t pass = 0;; ++pass) {
            sentUp.WaitFor(pass + 1);
            if (pass > 0 && std::max(toAbove[groups], change) <= tolerance) {
                converged.store(true, std::memory_order_relaxed);
                sentDown.Send(pass + 1);
                return;
            }
            double acc = 0.0;
            for (std::size_t i = 0; i < groups; ++i) {
                const double massBelow = toAbove[i];
                double started = 0.0;
                for (std::size_t g = groupStart[i]; g < groupStart[i + 1]; ++g) {
                    const double den = massBelow + prefixAbove[crossing.end[g]];
                    const double w = den > 0.0 ? crossing.weight[g] / den : 0.0;
                    started += w;
                    shareAbove[crossing.end[g]] -= w;
                }
                toBelow[i] = started;
                acc += started;
            }
            sentDown.Send(pass + 1);
            ShareRuns(above.first.data(), above.end.data(), above.weight.data(), above.first.size(),
                      prefixAbove.data(), shareAbove.data());
            change = UpdateClasses(t, h, c, acc, shareAbove.data(), mass.data(), prefixAbove.data(), inv);
        }
    };
    std::thread helper;
    try {
        helper = std::thread(aboveSide);
    } catch (const std::system_error&) {
        return -1;
    }

    std::int64_t iterations = 0;
    for (std::int64_t pass = 0;; ++pass) {
        ShareRuns(below.first.data(), below.end.data(), below.weight.data(), below.first.size(),
                  prefixBelow.data(), shareBelow.data());
        sentDown.WaitFor(pass + 1);
        if (converged.load(std::memory_order_relaxed)) break;
        for (std::size_t i = 0; i < groups; ++i) shareBelow[groupFirst[i]] += toBelow[i];
        const double change = UpdateClasses(t, 0, h, 0.0, shareBelow.data(), mass.data(), prefixBelow.data(), inv);
        ++iterations;
        massToCut();
        toAbove[groups] = change;
        sentUp.Send(pass + 2);
    }
    helper.join();
    return iterations;
}

}  // namespace

std::int64_t IterateTurnbull(const TurnbullClasses& classes, double tolerance, std::vector<double>& mass,
                             std::size_t splitFrom) {
    const std::size_t c = classes.members.size();
    const double inv = 1.0 / static_cast<double>(classes.observations);
    mass.assign(c, 1.0 / static_cast<double>(classes.intervals));
    if (c >= 2 && c >= splitFrom) {
        const std::int64_t iterations = IterateSplit(classes, tolerance, mass, inv, SplitPoint(classes));
        if (iterations >= 0) return iterations;
    }
    return IterateInTurn(classes, tolerance, mass, inv);
}

}  // namespace vorlant
