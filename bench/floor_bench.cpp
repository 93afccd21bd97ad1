// Floors that the fits are measured against in the same run: converting the
// text of N points with std::from_chars and nothing else, and one merge-sort
// inversion count over N doubles (one pass of the slope selection without
// its item building, exact tie tests or threads).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace vorlant {
namespace {

// N lines "x<TAB>y" like the continuous benchmark files (six decimals).
std::string MakeText(std::int64_t n) {
    // Seeding with the size makes the text for a given n the same on each run, so timings can be
    // compared.
    std::mt19937_64 rng(static_cast<std::uint64_t>(n));
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    std::normal_distribution<double> noise(0.0, 40.0);
    std::string text = "X\tY\n";
    char line[64];
    for (std::int64_t i = 0; i < n; ++i) {
        const double x = u(rng);
        // Both fields go through one fixed buffer, and the returned length spares a strlen. A line
        // for x = 500 looks like 500.000000, a tab, then a value near 150.
        const int len = std::snprintf(line, sizeof line, "%.6f\t%.6f\n", x, 0.3 * x + noise(rng));
        text.append(line, static_cast<std::size_t>(len));
    }
    return text;
}

void BM_ParseFloor(benchmark::State& state) {
    const std::string text = MakeText(state.range(0));
    // Two fields a line, allocated before timing starts so that the loop measures conversion and
    // not growth of the vector.
    std::vector<float> values(static_cast<std::size_t>(2 * state.range(0)));
    for (auto _ : state) {
        const char* p = text.data();
        const char* end = p + text.size();
        std::size_t k = 0;
        // from_chars skips no white space and fails on a tab, a line end or a heading letter. Such
        // a character costs one failed call and a step of one, while a number moves p just past
        // its last digit. The test on k keeps a surplus field from being written beyond the
        // vector.
        while (p < end) {
            float v = 0.0f;
            const auto r = std::from_chars(p, end, v);
            if (r.ec == std::errc() && k < values.size()) {
                values[k++] = v;
                p = r.ptr;
            } else {
                ++p;
            }
        }
        benchmark::DoNotOptimize(values.data());
        if (k != values.size()) state.SkipWithError("wrong field count");
    }
}

// Bottom-up merge sort that counts pairs standing in the wrong order. Both vectors are
// overwritten, and b must be at least as long as a. For {3, 1, 2} the pass of width 1 merges 3
// with 1 and counts one, giving {1, 3, 2}; the pass of width 2 takes 2 ahead of 3 and counts one
// more, so the result is 2.
std::int64_t CountInversions(std::vector<double>& a, std::vector<double>& b) {
    std::int64_t inv = 0;
    const std::size_t n = a.size();
    double* src = a.data();
    double* dst = b.data();
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            // Clamping to n handles a short last block. If mid reaches n the right run is empty
            // and the left one is just copied, which is still needed because the next pass reads
            // from dst.
            const std::size_t mid = std::min(n, lo + width);
            const std::size_t hi = std::min(n, lo + 2 * width);
            std::size_t i = lo;
            std::size_t j = mid;
            std::size_t k = lo;
            while (i < mid && j < hi) {
                // The strict comparison takes the left element on a tie, so equal values add
                // nothing to the count.
                const bool right = src[j] < src[i];
                dst[k++] = right ? src[j] : src[i];
                // Both runs are sorted, so when src[j] goes first it is smaller than all mid - i
                // elements left in the left run, and they are counted at once.
                inv += right ? static_cast<std::int64_t>(mid - i) : 0;
                j += right ? 1 : 0;
                i += right ? 0 : 1;
            }
            while (i < mid) dst[k++] = src[i++];
            while (j < hi) dst[k++] = src[j++];
        }
        std::swap(src, dst);
    }
    return inv;
}

void BM_InversionFloor(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 rng(n);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> data(n);
    for (double& d : data) d = u(rng);
    std::vector<double> a(n);
    std::vector<double> b(n);
    for (auto _ : state) {
        state.PauseTiming();
        // The count reorders a, so each iteration needs the unsorted data back; the copy stays
        // outside the timing.
        a = data;
        state.ResumeTiming();
        benchmark::DoNotOptimize(CountInversions(a, b));
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond);
    for (int n : {1000000, 10000000}) b->Arg(n);
}

BENCHMARK(BM_ParseFloor)->Name("ParseFloor")->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_InversionFloor)->Name("InversionFloor")->Apply(Sizes)->UseRealTime();

}  // namespace
}  // namespace vorlant
