// Time of each stage of the censored-data (ATS) line at N points with about
// 30 % nondetects at two limits and continuous X (the data of
// make_nondetects.py): the score set-up, the exact slope with its narrowing
// rounds, the Turnbull intercept and the censored tau.
// Usage: vorlant_ats_stages [N | FILE]
// A FILE holds a heading line, then X and Y separated by a tab, a nondetect
// written <limit (the files of make_lognormal_nondetects.py).
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <random>
#include <utility>
#include <vector>

#include "numeric/censored/ats_score.h"
#include "numeric/censored/ats_slope.h"
#include "numeric/censored/censored_tau.h"
#include "numeric/censored/turnbull.h"

using namespace vorlant;

int main(int argc, char** argv) {
    const bool fromFile = argc > 1 && std::strtoull(argv[1], nullptr, 10) == 0;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<std::uint8_t> nd;
    std::size_t censored = 0;
    if (fromFile) {
        std::ifstream in(argv[1]);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const bool below = line[tab + 1] == '<';
            x.push_back(std::strtof(line.c_str(), nullptr));
            y.push_back(std::strtof(line.c_str() + tab + 1 + (below ? 1 : 0), nullptr));
            nd.push_back(below);
            censored += below;
        }
    } else {
        const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> ux(0.0, 1000.0);
        std::normal_distribution<double> noise(0.0, 40.0);
        x.resize(count);
        y.resize(count);
        nd.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            x[i] = static_cast<float>(ux(rng));
            const double v = 0.3 * x[i] + noise(rng) + 200.0;
            const double limit = x[i] < 500.0f ? 245.0 : 390.0;
            nd[i] = v < limit;
            y[i] = static_cast<float>(nd[i] ? limit : v);
            censored += nd[i];
        }
    }
    const std::size_t n = x.size();
    const CensoredData data{x, y, nd};
    // CPU seconds of this process (on a shared machine the wall clock mostly
    // measures the wait for a core) and wall seconds (the stages that run on
    // two threads show there).
    struct Clock {
        std::clock_t cpu;
        std::chrono::steady_clock::time_point wall;
        static Clock now() { return {std::clock(), std::chrono::steady_clock::now()}; }
    };
    auto seconds = [](const Clock& a, const Clock& b) {
        return std::pair<double, double>{static_cast<double>(b.cpu - a.cpu) / CLOCKS_PER_SEC,
                                         std::chrono::duration<double>(b.wall - a.wall).count()};
    };
    const auto t0 = Clock::now();
    const AtsScorer scorer(data);
    const auto t1 = Clock::now();
    const AtsSlopeResult slope = AtsSlope(scorer);
    const auto t2 = Clock::now();
    const TurnbullMedianResult med = ResidualTurnbullMedian(data, static_cast<float>(slope.slope));
    const auto t3 = Clock::now();
    const CensoredTauResult tau = CensoredKendallTau(scorer);
    const auto t4 = Clock::now();
    std::printf("N %zu, nondetects %zu (%.1f %%)\n", n, censored, 100.0 * static_cast<double>(censored) / static_cast<double>(n));
    auto line = [&](const char* stage, const Clock& a, const Clock& b) {
        const auto [cpu, wall] = seconds(a, b);
        std::printf("%-9s %8.3f s CPU %8.3f s wall", stage, cpu, wall);
    };
    line("set-up", t0, t1);
    std::printf("\n");
    line("slope", t1, t2);
    std::printf("  (%d narrowing rounds; slope %.9g)\n", slope.rounds, slope.slope);
    line("turnbull", t2, t3);
    std::printf("  (%lld iterations, %lld intervals; intercept %.9g)\n", static_cast<long long>(med.iterations),
                static_cast<long long>(med.intervals), med.median);
    line("tau", t3, t4);
    std::printf("  (tau %.6f)\n", tau.tau);
    line("total", t0, t4);
    std::printf("\n");
    return slope.ok && med.ok ? 0 : 1;
}
