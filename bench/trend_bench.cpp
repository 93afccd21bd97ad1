// Trend tests at 10^6 points (12 seasons, 20 years of decimal-year X): the
// seasonal slope with its two limits, and all the tests together; and at 10^4
// the slope, the limits and each season's median pair against a sort of every
// within-season slope, which must agree bit for bit (the run fails otherwise).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "numeric/trend/group_slopes.h"
#include "numeric/trend/trend_tests.h"

namespace vorlant {
namespace {

struct Monthly {
    std::vector<float> x, y, w;
    std::vector<std::int32_t> season;
    std::vector<std::string> names;
};

// As bench/make_points.py monthly: X uniform over 20 years with four decimals.
Monthly MakeMonthly(std::size_t n) {
    Monthly m;
    std::mt19937_64 rng(n);
    std::uniform_real_distribution<double> u(0.0, 20.0);
    std::normal_distribution<double> g;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = std::round((2000.0 + u(rng)) * 1e4) / 1e4;
        const double flow = 50 + 30 * std::sin(2 * M_PI * x) + 10 * g(rng);
        const double y = 10 + 4 * std::sin(2 * M_PI * x) + 0.05 * (x - 2000) + 0.03 * flow + g(rng);
        m.x.push_back(static_cast<float>(x));
        m.y.push_back(static_cast<float>(std::round(y * 100) / 100));
        m.w.push_back(static_cast<float>(std::round(flow * 10) / 10));
        m.season.push_back(SeasonFromX(m.x.back(), 12));
    }
    for (int k = 1; k <= 12; ++k) m.names.push_back(std::to_string(k));
    return m;
}

// The 1-based ranks of the median and of the limits' neighbours of a 95% interval.
std::vector<std::int64_t> Ranks(std::int64_t m, double var) {
    const double C = 1.959963984540054 * std::sqrt(var);
    const double lo = (static_cast<double>(m) - C) / 2, hi = (static_cast<double>(m) + C) / 2 + 1;
    return {(m + 1) / 2, m / 2 + 1, static_cast<std::int64_t>(lo), static_cast<std::int64_t>(lo) + 1,
            static_cast<std::int64_t>(hi), static_cast<std::int64_t>(hi) + 1};
}

void BM_SeasonalSlopeAndLimits(benchmark::State& state) {
    const Monthly m = MakeMonthly(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        GroupSlopes sel(m.x, m.y, m.season, 12);
        const std::int64_t pairs = sel.pairCount();
        // Var of S about n^3/9 per season: the limits lie where the test puts them.
        const double n = static_cast<double>(m.x.size()) / 12;
        benchmark::DoNotOptimize(sel.Select(Ranks(pairs, 12 * n * (n - 1) * (2 * n + 5) / 18)));
    }
}
BENCHMARK(BM_SeasonalSlopeAndLimits)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AllTrendTests(benchmark::State& state) {
    const Monthly m = MakeMonthly(static_cast<std::size_t>(state.range(0)));
    TrendData d;
    d.x = m.x;
    d.y = m.y;
    d.season = m.season;
    d.seasonNames = m.names;
    d.covariable = m.w;
    TrendChoices ch;
    ch.serialCorrelation = true;
    ch.correlatedSeasons = true;
    ch.covariableColumn = 3;
    for (auto _ : state) benchmark::DoNotOptimize(RunTrendTests(d, ch));
}
BENCHMARK(BM_AllTrendTests)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BitIdenticalToASortAt10k(benchmark::State& state) {
    const Monthly m = MakeMonthly(10000);
    std::vector<double> all;
    std::vector<std::vector<double>> own(12);  // each season's slopes
    for (std::size_t i = 0; i < m.x.size(); ++i)
        for (std::size_t j = i + 1; j < m.x.size(); ++j)
            if (m.season[i] == m.season[j] && m.x[i] != m.x[j]) {
                const double s = (static_cast<double>(m.y[j]) - static_cast<double>(m.y[i])) /
                                 (static_cast<double>(m.x[j]) - static_cast<double>(m.x[i]));
                all.push_back(s);
                own[static_cast<std::size_t>(m.season[i])].push_back(s);
            }
    std::sort(all.begin(), all.end());
    for (auto& v : own) std::sort(v.begin(), v.end());
    const double n = 10000.0 / 12;
    const std::vector<std::int64_t> ranks =
        Ranks(static_cast<std::int64_t>(all.size()), 12 * n * (n - 1) * (2 * n + 5) / 18);
    std::size_t mismatches = 0;
    for (auto _ : state) {
        // Small lists and samples: the selection takes its full course of rounds.
        GroupSlopeOptions opt;
        opt.listLimit = 4096;
        opt.sampleSize = 2048;
        GroupSlopes sel(m.x, m.y, m.season, 12, opt);
        const std::vector<double> got = sel.Select(ranks);
        for (std::size_t i = 0; i < ranks.size(); ++i)
            if (got[i] != all[static_cast<std::size_t>(ranks[i] - 1)]) ++mismatches;
        // And each season's median pair, as the season rows take them.
        for (int g = 0; g < 12; ++g) {
            const std::vector<double>& v = own[static_cast<std::size_t>(g)];
            const std::int64_t k = static_cast<std::int64_t>(v.size());
            const std::int64_t wanted[2] = {(k + 1) / 2, k / 2 + 1};
            const std::vector<double> mine = sel.SelectInGroup(g, wanted);
            for (int i = 0; i < 2; ++i)
                if (mine[static_cast<std::size_t>(i)] != v[static_cast<std::size_t>(wanted[i] - 1)]) ++mismatches;
        }
    }
    state.counters["pairs"] = static_cast<double>(all.size());
    state.counters["mismatches"] = static_cast<double>(mismatches);
    if (mismatches) state.SkipWithError("selection differs from the sorted slopes");
}
BENCHMARK(BM_BitIdenticalToASortAt10k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vorlant

BENCHMARK_MAIN();
