#include "numeric/order_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vorlant {
namespace {

// Depth at which a sub-range stops being partitioned: 4 log2 N. Random data
// stay far below it (their deepest range lies near 3 log2 N), so the literal
// exchange sequence runs wherever it is O(N log N); data that drive it
// quadratic (rising then falling X, say) reach it after O(N log N) work.
int QuickSortDepthLimit(std::int64_t n) {
    int bits = 0;
    while (n > 0) {
        ++bits;
        n >>= 1;
    }
    return 4 * bits;
}

// The partition steps shared by both sorts; `key(i)` reads the key at 1-based
// i, `swap(i, j)` exchanges two 1-based positions, and `finish(lo, hi)` sorts a
// sub-range that went past the depth limit, keeping equal keys in the order
// they have when it is reached (a stable sort).
template <typename Key, typename Swap, typename Finish>
void QuickSortRange(std::int64_t lo0, std::int64_t hi0, Key key, Swap swap, Finish finish) {
    struct Range {
        std::int64_t lo, hi;
        int depth;
    };
    const int limit = QuickSortDepthLimit(hi0 - lo0 + 1);
    // An explicit stack instead of recursion: disjoint sub-ranges sort
    // independently, so the order in which they are taken changes nothing.
    std::vector<Range> stack;
    stack.push_back({lo0, hi0, 0});
    while (!stack.empty()) {
        const Range r = stack.back();
        stack.pop_back();
        const std::int64_t lo = r.lo;
        const std::int64_t hi = r.hi;
        if (lo >= hi) continue;
        if (r.depth >= limit) {
            finish(lo, hi);
            continue;
        }
        const float pivot = key(QuickSortMiddle(lo, hi));
        std::int64_t i = lo;
        std::int64_t j = hi;
        for (;;) {
            while (key(i) < pivot) ++i;
            while (key(j) > pivot) --j;
            if (i > j) break;
            swap(i, j);
            ++i;
            --j;
            if (i > j) break;
        }
        if (lo < j) stack.push_back({lo, j, r.depth + 1});
        if (i < hi) stack.push_back({i, hi, r.depth + 1});
    }
}

float Mean2(float a, float b) {
    return static_cast<float>((static_cast<double>(a) + static_cast<double>(b)) / 2.0);
}

}  // namespace

std::int64_t QuickSortMiddle(std::int64_t lo, std::int64_t hi) {
    const std::int64_t sum = lo + hi;
    std::int64_t mid = sum / 2;
    if (sum % 2 != 0 && mid % 2 != 0) ++mid;  // k.5 goes to the even one of k, k+1
    return mid;
}

void QuickSort(std::span<float> values, std::int64_t lo, std::int64_t hi) {
    float* v = values.data();  // positions are 1-based
    QuickSortRange(
        lo, hi, [v](std::int64_t i) { return v[i - 1]; },
        [v](std::int64_t i, std::int64_t j) { std::swap(v[i - 1], v[j - 1]); },
        [v](std::int64_t a, std::int64_t b) { std::stable_sort(v + (a - 1), v + b); });
}

void QuickSort(std::span<float> values) {
    QuickSort(values, 1, static_cast<std::int64_t>(values.size()));
}

void QuickSortByX(PointTable& table, std::vector<std::string>& companion, std::int64_t lo,
                  std::int64_t hi) {
    float* x = table.X.data();  // positions are 1-based
    float* y = table.Y.data();
    std::string* text = companion.empty() ? nullptr : companion.data();
    QuickSortRange(
        lo, hi, [x](std::int64_t i) { return x[i - 1]; },
        [=](std::int64_t i, std::int64_t j) {
            std::swap(x[i - 1], x[j - 1]);
            std::swap(y[i - 1], y[j - 1]);
            if (text) std::swap(text[i - 1], text[j - 1]);
        },
        [=](std::int64_t a, std::int64_t b) {
            const auto first = static_cast<std::size_t>(a - 1);
            const auto count = static_cast<std::size_t>(b - a + 1);
            std::vector<std::size_t> order(count);
            for (std::size_t k = 0; k < count; ++k) order[k] = first + k;
            std::stable_sort(order.begin(), order.end(), [x](std::size_t p, std::size_t q) { return x[p] < x[q]; });
            std::vector<float> xs(count), ys(count);
            std::vector<std::string> texts(text ? count : 0);
            for (std::size_t k = 0; k < count; ++k) {
                xs[k] = x[order[k]];
                ys[k] = y[order[k]];
                if (text) texts[k] = std::move(text[order[k]]);
            }
            std::copy(xs.begin(), xs.end(), x + first);
            std::copy(ys.begin(), ys.end(), y + first);
            if (text) std::move(texts.begin(), texts.end(), text + first);
        });
}

float Median(std::span<const float> sorted) { return MedianAndMiddles(sorted).median; }

MedianResult MedianAndMiddles(std::span<const float> sorted) {
    const std::size_t n = sorted.size();
    MedianResult r;
    if (n == 0) return r;
    const std::size_t k = n / 2;
    if (n % 2 == 1) {
        r.median = r.lower = r.upper = sorted[k];
    } else {
        r.lower = sorted[k - 1];
        r.upper = sorted[k];
        r.median = Mean2(r.lower, r.upper);
    }
    return r;
}

float PairSlope(float x1, float y1, float x2, float y2) {
    return static_cast<float>((static_cast<double>(y2) - static_cast<double>(y1)) /
                              (static_cast<double>(x2) - static_cast<double>(x1)));
}

PairSlopesResult PairSlopes(std::span<const float> x, std::span<const float> y) {
    PairSlopesResult r;
    const std::size_t n = x.size();
    r.slopes.reserve(n < 2 ? 0 : n * (n - 1) / 2);
    for (std::size_t j = 0; j + 1 < n; ++j) {
        for (std::size_t l = j + 1; l < n; ++l) {
            if (x[l] != x[j]) {
                const float s = PairSlope(x[j], y[j], x[l], y[l]);
                if (!std::isfinite(s)) r.overflow = true;
                r.slopes.push_back(s);
            } else if (r.tieState != TieState::Odd) {
                r.slopes.push_back(kTieSlope);
                r.tieState = TieState::Odd;
            } else {
                r.slopes.push_back(-kTieSlope);
                r.tieState = TieState::Even;
            }
        }
    }
    return r;
}

bool SlopeMedian(std::span<const float> sorted, TieState tieState, float& median) {
    const std::size_t m = sorted.size();
    if (tieState != TieState::Odd) {
        if (m == 0) return false;
        median = Median(sorted);
        return true;
    }
    if (m <= 1) return false;
    // The unmatched +1E7 is the largest slope: the median of the lowest m-1.
    median = Median(sorted.first(m - 1));
    return true;
}

ConfidenceRanks SlopeConfidenceRanks(std::int64_t n, std::int64_t m) {
    const double z = 1.96;
    const double dn = static_cast<double>(n);
    const double sigma = std::sqrt(dn * (dn - 1.0) * (2.0 * dn + 5.0) / 18.0);
    const double dm = static_cast<double>(m);
    ConfidenceRanks r;
    const auto u = static_cast<std::int64_t>(std::nearbyint((dm + z * sigma) / 2.0)) + 1;
    r.largeSample = u < m;
    r.upperRank = r.largeSample ? u : m;
    const auto lower = static_cast<std::int64_t>(std::nearbyint((dm - z * sigma) / 2.0));
    r.lowerRank = lower >= 1 ? lower : 1;
    return r;
}

std::string SlopeIntervalName(std::int64_t m, bool largeSample) {
    if (largeSample) return "95th percent confidence interval of slope (large sample approximation)";
    const double mf = static_cast<float>(m);
    const double p = (mf - 1.0) / (mf + 0.2) * 100.0;
    return std::to_string(static_cast<std::int64_t>(std::nearbyint(p))) +
           "th percent confidence interval of slope";
}

}  // namespace vorlant
