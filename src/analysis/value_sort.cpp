#include "analysis/value_sort.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "analysis/huge_pages.h"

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
    auto keys = std::make_unique_for_overwrite<std::uint32_t[]>(n);
    auto spare = std::make_unique_for_overwrite<std::uint32_t[]>(n);
    PreferHugePages(keys.get(), n * sizeof(std::uint32_t));
    PreferHugePages(spare.get(), n * sizeof(std::uint32_t));
    std::size_t count[3][2048] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t k = Key(values[i]);
        keys[i] = k;
        ++count[0][k & 2047u];
        ++count[1][(k >> 11) & 2047u];
        ++count[2][k >> 22];
    }
    std::uint32_t* src = keys.get();
    std::uint32_t* dst = spare.get();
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

}  // namespace vorlant
