#include "numeric/trend/kendall_count.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "support/release_storage.h"
#include "numeric/trend/radix_order.h"

namespace vorlant {
namespace {

__extension__ typedef __int128 Int128;

// Sums over the groups of equal values of a sorted run: t(t-1), t(t-1)(t-2)
// and t(t-1)(2t+5), and the pairs t(t-1)/2.
struct TieSums {
    Int128 t2 = 0;
    Int128 t3 = 0;
    Int128 t5 = 0;
    std::int64_t pairs = 0;
    bool oneGroup = false;  // every value the same

    void Add(std::int64_t t) {
        const Int128 tt = t;
        t2 += tt * (tt - 1);
        t3 += tt * (tt - 1) * (tt - 2);
        t5 += tt * (tt - 1) * (2 * tt + 5);
        pairs += t * (t - 1) / 2;
    }
};

template <class Equal>
TieSums GroupSums(std::size_t n, Equal equal) {
    TieSums s;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        if (i == n || !equal(i - 1, i)) {
            s.Add(static_cast<std::int64_t>(i - start));
            if (start == 0 && i == n) s.oneGroup = true;
            start = i;
        }
    }
    return s;
}

// Strict inversions of v by a bottom-up merge sort; v ends sorted. Each
// step's choice is data, not a branch: the order of random values cannot be
// predicted.
std::int64_t MergeInversions(std::vector<double>& v) {
    const std::size_t n = v.size();
    std::vector<double> buf(n);
    std::int64_t inversions = 0;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                const bool right = v[j] < v[i];
                inversions += right ? static_cast<std::int64_t>(mid - i) : 0;
                buf[k++] = right ? v[j] : v[i];
                j += right;
                i += !right;
            }
            while (i < mid) buf[k++] = v[i++];
            while (j < hi) buf[k++] = v[j++];
        }
        v.swap(buf);
    }
    return inversions;
}

struct Pair {
    double x, y;
};

}  // namespace

KendallCount CountKendall(std::span<const double> x, std::span<const double> y) {
    KendallCount r;
    const std::size_t n = x.size();
    r.n = static_cast<std::int64_t>(n);
    if (n < 2) return r;
    TieSums tx, txy;
    std::vector<double> ys(n);
    if (std::is_sorted(x.begin(), x.end())) {
        // Already in x order (a series in time order): only the runs of equal x to sort by y.
        std::copy(y.begin(), y.end(), ys.begin());
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            while (j < n && x[j] == x[i]) ++j;
            if (j - i > 1) std::sort(ys.begin() + static_cast<std::ptrdiff_t>(i), ys.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
        tx = GroupSums(n, [&](std::size_t a, std::size_t b) { return x[a] == x[b]; });
        txy = GroupSums(n, [&](std::size_t a, std::size_t b) { return x[a] == x[b] && ys[a] == ys[b]; });
    } else {
        // The pairs themselves sorted, not indices to them: no look-ups. By y,
        // then stably by x: the order by (x, y).
        std::vector<Pair> p(n), scratch;
        for (std::size_t i = 0; i < n; ++i) p[i] = {x[i], y[i]};
        RadixSortByBits(p, scratch, [](const Pair& a) { return trend_radix::ValueKey(a.y); });
        RadixSortByBits(p, scratch, [](const Pair& a) { return trend_radix::ValueKey(a.x); });
        ReleaseStorage(scratch);
        tx = GroupSums(n, [&](std::size_t a, std::size_t b) { return p[a].x == p[b].x; });
        txy = GroupSums(n, [&](std::size_t a, std::size_t b) { return p[a].x == p[b].x && p[a].y == p[b].y; });
        for (std::size_t i = 0; i < n; ++i) ys[i] = p[i].y;
    }
    // With x ascending and equal x by y, every exchange is a pair with x_i < x_j, y_i > y_j.
    const std::int64_t discordant = MergeInversions(ys);
    const TieSums ty = GroupSums(n, [&](std::size_t a, std::size_t b) { return ys[a] == ys[b]; });

    const std::int64_t nn = r.n;
    const std::int64_t n0 = nn * (nn - 1) / 2;
    r.slopePairs = n0 - tx.pairs;
    r.S = n0 - tx.pairs - ty.pairs + txy.pairs - 2 * discordant;
    if (tx.oneGroup || ty.oneGroup) return r;  // the variance is exactly 0

    const Int128 N = nn;
    const Int128 v0 = N * (N - 1) * (2 * N + 5);
    double var = static_cast<double>(v0 - tx.t5 - ty.t5) / 18.0;
    if (nn > 2)
        var += static_cast<double>(tx.t3) / (9.0 * static_cast<double>(N * (N - 1) * (N - 2))) *
               static_cast<double>(ty.t3);
    var += static_cast<double>(tx.t2) / (2.0 * static_cast<double>(N * (N - 1))) * static_cast<double>(ty.t2);
    r.varS = var > 0.0 ? var : 0.0;
    return r;
}

void MidRanks(std::span<const double> values, std::span<double> ranks) {
    const std::size_t n = values.size();
    // By value, equal values by place: the order of a stable sort.
    struct Entry {
        std::uint64_t key;
        std::uint32_t i;
    };
    std::vector<Entry> e(n), scratch;
    for (std::size_t i = 0; i < n; ++i) e[i] = {trend_radix::ValueKey(values[i]), static_cast<std::uint32_t>(i)};
    RadixSortByBits(e, scratch, [](const Entry& a) { return a.key; });
    ReleaseStorage(scratch);
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && e[j].key == e[i].key) ++j;
        // Places i+1 .. j share their mean.
        const double mid = 0.5 * static_cast<double>(i + 1 + j);
        for (std::size_t k = i; k < j; ++k) ranks[e[k].i] = mid;
        i = j;
    }
}

double MedianOf(std::span<const double> values) {
    std::vector<double> v(values.begin(), values.end());
    const std::size_t n = v.size();
    if (n == 0) return 0.0;
    const std::size_t h = n / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(h), v.end());
    const double upper = v[h];
    if (n % 2) return upper;
    const double lower = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(h));
    return 0.5 * (lower + upper);
}

}  // namespace vorlant
