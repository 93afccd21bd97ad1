#include "numeric/censored/turnbull.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "numeric/censored/key_radix.h"
#include "numeric/censored/turnbull_em.h"
#include "numeric/censored/turnbull_icm.h"

namespace vorlant {

// Survival is compared with 1/2 allowing for the rounding of the summed
// masses: equal masses of 1/n must find the middle point for even n.
namespace {
constexpr double kSurvivalSlack = 1e-9;

enum class Algorithm { Hybrid, Em };

TurnbullMedianResult Estimate(std::span<const double> lower, std::span<const double> upper, double tolerance,
                              std::size_t splitFrom, Algorithm algorithm) {
    TurnbullMedianResult r;
    const std::size_t n = lower.size();
    if (n == 0) return r;

    // Ends merged in value order, left ends before right ends at a value: a
    // left end followed by a right end makes a Turnbull interval.
    struct End {
        double value;
        std::uint32_t id;
    };
    std::vector<End> left(n);
    std::vector<End> right(n);
    {
        std::vector<End> scratch;
        for (std::size_t i = 0; i < n; ++i) {
            left[i] = End{lower[i], static_cast<std::uint32_t>(i)};
            right[i] = End{upper[i], static_cast<std::uint32_t>(i)};
        }
        RadixSortByKey(left, scratch, [](const End& e) { return e.value; });
        RadixSortByKey(right, scratch, [](const End& e) { return e.value; });
    }
    std::vector<double> q;
    std::vector<double> p;
    {
        std::size_t i = 0;
        std::size_t j = 0;
        bool lastWasLeft = false;
        double lastLeft = 0.0;
        while (j < n) {
            if (i < n && left[i].value <= right[j].value) {
                lastLeft = left[i++].value;
                lastWasLeft = true;
            } else {
                if (lastWasLeft) {
                    q.push_back(lastLeft);
                    p.push_back(right[j].value);
                }
                lastWasLeft = false;
                ++j;
            }
        }
    }
    const std::size_t m = q.size();
    r.intervals = static_cast<std::int64_t>(m);

    // Each observation covers a run of Turnbull intervals, from the first
    // with q at or above its left end to the last with p at or below its
    // right end; both found by walking the sorted ends. A run of one
    // interval gives that interval a fixed share; longer runs are iterated,
    // equal ones as one with a weight.
    std::vector<std::uint32_t> firstOf(n);
    std::vector<std::uint32_t> lastOf(n);
    for (std::size_t k = 0, t = 0; k < n; ++k) {
        while (t < m && q[t] < left[k].value) ++t;
        firstOf[left[k].id] = static_cast<std::uint32_t>(t);
    }
    for (std::size_t k = 0, t = 0; k < n; ++k) {
        while (t < m && p[t] <= right[k].value) ++t;
        lastOf[right[k].id] = static_cast<std::uint32_t>(t - 1);
    }
    std::vector<End>().swap(left);
    std::vector<End>().swap(right);
    TurnbullClasses classes;
    classes.observations = n;
    classes.intervals = m;
    std::vector<double> fixedMass(m, 0.0);
    std::vector<std::uint64_t> runKeys;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t first = firstOf[i];
        const std::uint32_t last = lastOf[i];
        if (first == last)
            fixedMass[first] += 1.0;
        else
            runKeys.push_back(std::uint64_t{first} << 32 | last);
    }
    std::sort(runKeys.begin(), runKeys.end());

    // Neighbouring intervals that no run starts or ends between and that
    // hold the same fixed share start with equal masses and are updated by
    // the same numbers, so they keep equal masses: each such stretch is one
    // class, iterated once for all its intervals.
    std::vector<std::uint8_t> cut(m + 1, 0);  // a class begins at j
    cut[0] = 1;
    for (const std::uint64_t k : runKeys) {
        cut[k >> 32] = 1;
        cut[(k & 0xffffffffu) + 1] = 1;
    }
    for (std::size_t j = 1; j < m; ++j)
        if (fixedMass[j] != fixedMass[j - 1]) cut[j] = 1;
    std::vector<std::uint32_t> classOf(m + 1);
    for (std::size_t j = 0; j < m; ++j) {
        if (cut[j]) {
            classes.members.push_back(0.0);
            classes.fixedOf.push_back(fixedMass[j]);
        }
        classes.members.back() += 1.0;
        classOf[j] = static_cast<std::uint32_t>(classes.members.size() - 1);
    }
    classOf[m] = static_cast<std::uint32_t>(classes.members.size());
    std::vector<std::uint8_t>().swap(cut);
    std::vector<double>().swap(fixedMass);

    for (std::size_t k = 0; k < runKeys.size(); ++k) {
        if (k > 0 && runKeys[k] == runKeys[k - 1]) {
            classes.runWeight.back() += 1.0;
            continue;
        }
        classes.runFirst.push_back(classOf[runKeys[k] >> 32]);
        classes.runEnd.push_back(classOf[(runKeys[k] & 0xffffffffu)] + 1);
        classes.runWeight.push_back(1.0);
    }
    std::vector<std::uint64_t>().swap(runKeys);

    std::vector<double> mass;  // of each interval of the class
    r.iterations = algorithm == Algorithm::Hybrid ? SolveTurnbull(classes, tolerance, mass) : -1;
    if (r.iterations < 0) r.iterations = IterateTurnbull(classes, tolerance, mass, splitFrom);

    // Compensated running sum of the masses, interval by interval.
    double cum = 0.0;
    double comp = 0.0;
    std::size_t at = m - 1;
    for (std::size_t j = 0; j < m; ++j) {
        const double yv = mass[classOf[j]] - comp;
        const double t = cum + yv;
        comp = (t - cum) - yv;
        cum = t;
        if (1.0 - cum <= 0.5 + kSurvivalSlack) {
            at = j;
            break;
        }
    }
    r.median = p[at];
    r.ok = true;
    return r;
}

}  // namespace

TurnbullMedianResult TurnbullMedian(std::span<const double> lower, std::span<const double> upper,
                                    double tolerance) {
    return Estimate(lower, upper, tolerance, kTurnbullSplitFrom, Algorithm::Hybrid);
}

TurnbullMedianResult TurnbullMedianEm(std::span<const double> lower, std::span<const double> upper,
                                      double tolerance, std::size_t splitFrom) {
    return Estimate(lower, upper, tolerance, splitFrom, Algorithm::Em);
}

TurnbullMedianResult ResidualTurnbullMedian(const CensoredData& data, double slope,
                                            double tolerance) {
    const std::size_t n = data.size();
    std::vector<double> lower(n);
    std::vector<double> upper(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double bx = slope * static_cast<double>(data.x[i]);
        const double top = static_cast<double>(data.y[i]) - bx;
        upper[i] = top;
        lower[i] = data.nondetect[i] ? 0.0 - bx : top;
    }
    return TurnbullMedian(lower, upper, tolerance);
}

}  // namespace vorlant
