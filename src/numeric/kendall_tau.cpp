#include "numeric/kendall_tau.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>


namespace vorlant {
namespace {

__extension__ using Int128 = __int128;

// Order-preserving unsigned key of a float; -0 and +0 share one key.
std::uint32_t Key(float f) {
    if (f == 0.0f) f = 0.0f;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// Sums over the tie groups of one variable, t points per group.
struct TieSums {
    std::int64_t pairs = 0;  // t(t-1)/2
    Int128 cubic0 = 0;       // t(t-1)(t-2)
    Int128 cubic1 = 0;       // t(t-1)(2t+5)

    void Add(std::int64_t t) {
        if (t < 2) return;
        pairs += t * (t - 1) / 2;
        cubic0 += Int128{t} * (t - 1) * (t - 2);
        cubic1 += Int128{t} * (t - 1) * (2 * t + 5);
    }
};

template <typename T>
TieSums CountRuns(const std::vector<T>& sorted) {
    TieSums sums;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= sorted.size(); ++i) {
        if (i == sorted.size() || sorted[i] != sorted[start]) {
            sums.Add(static_cast<std::int64_t>(i - start));
            start = i;
        }
    }
    return sums;
}

// LSD radix sort of 64-bit keys, 16 bits a pass; passes whose digit is the
// same for every key are skipped.
void RadixSort(std::vector<std::uint64_t>& keys) {
    const std::size_t n = keys.size();
    if (n < 4096) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<std::uint64_t> spare(n);
    std::vector<std::size_t> count(1 << 16);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(count.begin(), count.end(), 0);
        for (const std::uint64_t k : keys) ++count[(k >> shift) & 0xffff];
        if (count[(keys[0] >> shift) & 0xffff] == n) continue;
        std::size_t sum = 0;
        for (std::size_t& c : count) {
            const std::size_t here = c;
            c = sum;
            sum += here;
        }
        for (const std::uint64_t k : keys) spare[count[(k >> shift) & 0xffff]++] = k;
        keys.swap(spare);
    }
}

constexpr std::size_t kRun = 32;

// Sorts v ascending, stably, and returns the number of pairs i < j with
// v[i] > v[j]: the exchanges a merge sort makes.
std::int64_t SortCountingInversions(std::vector<std::uint32_t>& v) {
    const std::size_t n = v.size();
    std::int64_t inversions = 0;
    for (std::size_t lo = 0; lo < n; lo += kRun) {
        const std::size_t hi = std::min(n, lo + kRun);
        for (std::size_t k = lo + 1; k < hi; ++k) {
            const std::uint32_t w = v[k];
            std::size_t q = k;
            while (q > lo && v[q - 1] > w) {
                v[q] = v[q - 1];
                --q;
            }
            v[q] = w;
            inversions += static_cast<std::int64_t>(k - q);
        }
    }
    if (n <= kRun) return inversions;
    std::vector<std::uint32_t> spare(n);
    std::uint32_t* src = v.data();
    std::uint32_t* dst = spare.data();
    for (std::size_t width = kRun; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(n, lo + width);
            const std::size_t hi = std::min(n, lo + 2 * width);
            std::size_t i = lo;
            std::size_t j = mid;
            std::size_t k = lo;
            while (i < mid && j < hi) {
                // Branch-free: which side moves is a coin toss on random data.
                const bool right = src[j] < src[i];
                dst[k++] = right ? src[j] : src[i];
                inversions += right ? static_cast<std::int64_t>(mid - i) : 0;
                j += right ? 1 : 0;
                i += right ? 0 : 1;
            }
            while (i < mid) dst[k++] = src[i++];
            while (j < hi) dst[k++] = src[j++];
        }
        std::swap(src, dst);
    }
    if (src != v.data()) std::copy(src, src + n, v.data());
    return inversions;
}

// n!, rounded once to double as Python's int-to-float conversion does.
double Factorial(std::int64_t n) {
    long double f = 1.0L;
    for (std::int64_t k = 2; k <= n; ++k) f *= static_cast<long double>(k);
    return static_cast<double>(f);
}

// numpy's pairwise summation, so sums match its rounding.
double PairwiseSum(const double* a, std::size_t n) {
    if (n < 8) {
        double s = 0.0;
        for (std::size_t i = 0; i < n; ++i) s += a[i];
        return s;
    }
    if (n <= 128) {
        double r[8];
        for (int k = 0; k < 8; ++k) r[k] = a[k];
        std::size_t i = 8;
        for (; i < n - n % 8; i += 8)
            for (int k = 0; k < 8; ++k) r[k] += a[i + static_cast<std::size_t>(k)];
        double s = ((r[0] + r[1]) + (r[2] + r[3])) + ((r[4] + r[5]) + (r[6] + r[7]));
        for (; i < n; ++i) s += a[i];
        return s;
    }
    std::size_t half = n / 2;
    half -= half % 8;
    return PairwiseSum(a, half) + PairwiseSum(a + half, n - half);
}

}  // namespace

double TwoSidedNormalP(double z) {
    // scipy: 2 * ndtr(-|z|), with Cephes' ndtr.
    const double x = -std::fabs(z) * 0.70710678118654752440;
    const double y = -x < 0.70710678118654752440 ? 0.5 + 0.5 * std::erf(x) : 0.5 * std::erfc(-x);
    return 2.0 * y;
}

double KendallExactP(std::int64_t n, std::int64_t c) {
    const std::int64_t total = n * (n - 1) / 2;
    c = std::min(c, total - c);
    double prob = 1.0;
    if (n <= 2) {
        prob = 1.0;
    } else if (c == 0) {
        prob = n < 171 ? 2.0 / Factorial(n) : 0.0;
    } else if (c == 1) {
        prob = n < 172 ? 2.0 / Factorial(n - 1) : 0.0;
    } else if (4 * c == n * (n - 1)) {
        prob = 1.0;
    } else {
        // Counts of permutations by number of inversions up to c, built one
        // element at a time (Kendall 1970); scaled by 1/j past 170! overflow.
        const bool scaled = n >= 171;
        const std::size_t size = static_cast<std::size_t>(c) + 1;
        std::vector<double> counts(size, 0.0);
        counts[0] = counts[1] = 1.0;
        for (std::int64_t j = 3; j <= n; ++j) {
            double run = 0.0;
            for (double& v : counts) {
                run += v;
                v = run;
            }
            if (scaled)
                for (double& v : counts) v /= static_cast<double>(j);
            if (j <= c)
                for (std::size_t k = size - 1; k >= static_cast<std::size_t>(j); --k) counts[k] -= counts[k - j];
        }
        const double sum = PairwiseSum(counts.data(), size);
        prob = scaled ? sum : 2.0 * sum / Factorial(n);
    }
    return std::clamp(prob, 0.0, 1.0);
}

KendallTauResult KendallTau(std::span<const float> x, std::span<const float> y) {
    KendallTauResult r;
    const std::size_t size = std::min(x.size(), y.size());
    const std::int64_t n = static_cast<std::int64_t>(size);
    r.n = n;
    r.pairs = n * (n - 1) / 2;
    if (n < 2) return r;
    for (std::size_t i = 0; i < size; ++i)
        if (std::isnan(x[i]) || std::isnan(y[i])) return r;

    // Points by X, then by Y within equal X.
    std::vector<std::uint64_t> keys(size);
    for (std::size_t i = 0; i < size; ++i)
        keys[i] = static_cast<std::uint64_t>(Key(x[i])) << 32 | Key(y[i]);
    RadixSort(keys);
    std::vector<std::uint32_t> xs(size);
    for (std::size_t i = 0; i < size; ++i) xs[i] = static_cast<std::uint32_t>(keys[i] >> 32);
    const TieSums xt = CountRuns(xs);
    r.bothTiePairs = CountRuns(keys).pairs;
    xs.clear();
    xs.shrink_to_fit();
    std::vector<std::uint32_t> ys(size);
    for (std::size_t i = 0; i < size; ++i) ys[i] = static_cast<std::uint32_t>(keys[i]);
    keys.clear();
    keys.shrink_to_fit();

    // Within equal X the Y are ascending, so every exchange is a pair
    // discordant in both X and Y.
    r.discordant = SortCountingInversions(ys);
    const TieSums yt = CountRuns(ys);
    r.xTiePairs = xt.pairs;
    r.yTiePairs = yt.pairs;
    r.concordant = r.pairs - r.xTiePairs - r.yTiePairs + r.bothTiePairs - r.discordant;
    r.S = r.concordant - r.discordant;
    if (r.xTiePairs == r.pairs || r.yTiePairs == r.pairs) return r;

    r.defined = true;
    const double s = static_cast<double>(r.S);
    r.tau = s / std::sqrt(static_cast<double>(r.pairs - r.xTiePairs)) /
            std::sqrt(static_cast<double>(r.pairs - r.yTiePairs));
    r.tau = std::clamp(r.tau, -1.0, 1.0);

    const double m = static_cast<double>(n) * static_cast<double>(n - 1);
    const Int128 main = Int128{n} * (n - 1) * (2 * n + 5) - xt.cubic1 - yt.cubic1;
    r.varS = static_cast<double>(main) / 18.0 +
             2.0 * static_cast<double>(r.xTiePairs) * static_cast<double>(r.yTiePairs) / m;
    if (n > 2)
        r.varS += static_cast<double>(xt.cubic0) * static_cast<double>(yt.cubic0) /
                  (9.0 * m * static_cast<double>(n - 2));
    r.z = s / std::sqrt(r.varS);

    const bool ties = r.xTiePairs != 0 || r.yTiePairs != 0;
    r.exactP = !ties && (n <= 33 || std::min(r.discordant, r.pairs - r.discordant) <= 1);
    r.p = r.exactP ? KendallExactP(n, r.concordant) : TwoSidedNormalP(r.z);
    return r;
}

}  // namespace vorlant
