#include "numeric/value_sort.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/huge_page_arena.h"

namespace vorlant {
namespace {

bool OneOrder(std::span<const float> values) {
    for (float v : values) {
        if (std::isnan(v) || (v == 0.0f && std::signbit(v))) return false;
    }
    return true;
}

// Unsigned keys in the order of the float values (no NaN, no -0).
std::uint32_t Key(float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

float Value(std::uint32_t key) {
    return std::bit_cast<float>((key & 0x80000000u) ? key & 0x7fffffffu : ~key);
}

// Least significant digit first, three digits of 11 bits.
void RadixSort(std::span<float> values) {
    const std::size_t n = values.size();
    std::vector<std::uint32_t, ArenaAllocator<std::uint32_t>> keys(n);
    std::vector<std::uint32_t, ArenaAllocator<std::uint32_t>> spare(n);
    std::size_t count[3][2048] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t k = Key(values[i]);
        keys[i] = k;
        ++count[0][k & 2047u];
        ++count[1][(k >> 11) & 2047u];
        ++count[2][k >> 22];
    }
    std::uint32_t* src = keys.data();
    std::uint32_t* dst = spare.data();
    for (int d = 0; d < 3; ++d) {
        std::size_t sum = 0;
        for (std::size_t& c : count[d]) {
            const std::size_t here = c;
            c = sum;
            sum += here;
        }
        const int shift = 11 * d;
        for (std::size_t i = 0; i < n; ++i) dst[count[d][(src[i] >> shift) & 2047u]++] = src[i];
        std::swap(src, dst);
    }
    for (std::size_t i = 0; i < n; ++i) values[i] = Value(src[i]);
}

}  // namespace

void SortValues(std::span<float> values) {
    if (!OneOrder(values)) {
        QuickSort(values);
        return;
    }
    if (values.size() < 4096)
        std::sort(values.begin(), values.end());
    else
        RadixSort(values);
}

MedianResult SelectMedianAndMiddles(std::span<float> values) {
    const std::size_t n = values.size();
    if (n == 0 || !OneOrder(values)) {
        QuickSort(values);
        return MedianAndMiddles(values);
    }
    const std::size_t k = n / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    if (n % 2 == 1) {
        MedianResult r;
        r.median = r.lower = r.upper = values[k];
        return r;
    }
    // The two middles of the sorted values, averaged as MedianAndMiddles does.
    const float lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k));
    const float pair[2] = {lower, values[k]};
    return MedianAndMiddles(pair);
}

namespace {

// The slope order as unsigned keys: -0 just below +0.
std::uint32_t SlopeKey(float v) { return Key(v); }

bool SlopeLess(float a, float b) { return SlopeKey(a) < SlopeKey(b); }

void PlaceBySelection(std::span<float> values, std::span<const std::int64_t> positions) {
    auto begin = values.begin();
    for (std::int64_t k : positions) {
        const auto at = values.begin() + static_cast<std::ptrdiff_t>(k);
        if (at < begin) continue;  // the same position twice
        std::nth_element(begin, at, values.end(), SlopeLess);
        begin = at + 1;
    }
}

}  // namespace

void PlaceOrderStatistics(std::span<float> values, std::span<const std::int64_t> positions) {
    const std::size_t n = values.size();
    if (positions.empty()) return;
    if (n < (std::size_t{1} << 16)) {
        PlaceBySelection(values, positions);
        return;
    }
    // Buckets over the range of keys: the positions wanted usually lie close
    // together, so a few buckets hold them all; those values are gathered in
    // their place and sorted, where a selection for each position would
    // rearrange all of the values again and again.
    std::uint32_t lo = 0xffffffffu;
    std::uint32_t hi = 0;
    for (float v : values) {
        const std::uint32_t k = SlopeKey(v);
        lo = std::min(lo, k);
        hi = std::max(hi, k);
    }
    constexpr int kBucketBits = 12;
    const int shift = std::max(0, static_cast<int>(std::bit_width(hi - lo)) - kBucketBits);
    auto bucket = [&](float v) { return static_cast<std::size_t>((SlopeKey(v) - lo) >> shift); };
    std::vector<std::size_t> count((std::size_t{1} << kBucketBits) + 1, 0);
    for (float v : values) ++count[bucket(v)];
    const auto first = static_cast<std::size_t>(positions.front());
    const auto last = static_cast<std::size_t>(positions.back());
    std::size_t bLo = 0;
    std::size_t below = 0;  // values in buckets before bLo
    while (below + count[bLo] <= first) below += count[bLo++];
    std::size_t bHi = bLo;
    std::size_t upTo = below + count[bLo];  // values in buckets up to bHi
    while (upTo <= last) upTo += count[++bHi];
    if (upTo - below > n / 4) {
        PlaceBySelection(values, positions);
        return;
    }
    // Values of buckets bLo..bHi outside the window [below, upTo) change
    // places with the other values inside it; then the window is sorted.
    auto inWindow = [&](float v) {
        const std::size_t b = bucket(v);
        return b >= bLo && b <= bHi;
    };
    std::size_t in = below;
    for (std::size_t i = 0; i < n; ++i) {
        if (i == below) {
            i = upTo - 1;  // the window itself is looked at from the other side
            continue;
        }
        if (!inWindow(values[i])) continue;
        while (inWindow(values[in])) ++in;
        std::swap(values[i], values[in++]);
    }
    std::sort(values.begin() + static_cast<std::ptrdiff_t>(below), values.begin() + static_cast<std::ptrdiff_t>(upTo),
              SlopeLess);
}

}  // namespace vorlant
