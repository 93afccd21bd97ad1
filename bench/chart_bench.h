// What the chart benchmarks share: the data view they draw (points scattered
// about a line, rows sorted by X, and the line itself, four columns a row)
// and a main that runs them offscreen.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace vorlant {

inline std::vector<float> DataView(int n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    std::normal_distribution<double> noise(0.0, 40.0);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x) v = u(rng);
    std::sort(x.begin(), x.end());
    std::vector<float> table;
    table.reserve(static_cast<std::size_t>(n) * 4);
    for (double v : x) {
        const double line = 0.3 * v + 5;
        table.insert(table.end(), {static_cast<float>(v), static_cast<float>(line + noise(rng)),
                                   static_cast<float>(v), static_cast<float>(line)});
    }
    return table;
}

inline int RunChartBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vorlant
