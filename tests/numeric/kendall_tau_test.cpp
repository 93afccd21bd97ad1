#include "numeric/kendall_tau.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vorlant {
namespace {

bool Near(double got, double want, double rel) {
    if (std::isnan(want)) return std::isnan(got);
    if (want == 0.0) return got == 0.0;
    return std::fabs(got - want) <= rel * std::fabs(want);
}

// ---- scipy 1.10 kendalltau on the same floats (tests/tools/kendall_fixtures.py) ----

struct ScipyCase {
    std::string name;
    std::vector<float> x;
    std::vector<float> y;
    double tau = 0.0;
    double p = 0.0;
};

std::vector<float> Floats(std::istringstream& in) {
    std::vector<float> v;
    std::string t;
    while (in >> t) v.push_back(std::strtof(t.c_str(), nullptr));
    return v;
}

std::vector<ScipyCase> ReadScipyCases() {
    std::ifstream in(std::string(VORLANT_TEST_DATA) + "/kendall/scipy_kendalltau.txt");
    std::vector<ScipyCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "case") {
            cases.emplace_back();
            fields >> cases.back().name;
        } else if (tag == "x") {
            cases.back().x = Floats(fields);
        } else if (tag == "y") {
            cases.back().y = Floats(fields);
        } else if (tag == "tau" || tag == "p") {
            std::string t;
            fields >> t;
            (tag == "tau" ? cases.back().tau : cases.back().p) = std::strtod(t.c_str(), nullptr);
        }
    }
    return cases;
}

TEST(KendallTau, MatchesScipyOnItsFixtures) {
    const std::vector<ScipyCase> cases = ReadScipyCases();
    ASSERT_EQ(cases.size(), 20u);
    for (const ScipyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.x.size(), c.y.size());
        const KendallTauResult r = KendallTau(c.x, c.y);
        EXPECT_EQ(r.defined, !std::isnan(c.tau));
        if (!r.defined) continue;
        EXPECT_TRUE(Near(r.tau, c.tau, 1e-12)) << r.tau << " vs " << c.tau;
        EXPECT_TRUE(Near(r.p, c.p, 1e-12)) << r.p << " vs " << c.p;
    }
}

// ---- the O(N^2) count as reference ----

struct Reference {
    std::int64_t con = 0, dis = 0, xt = 0, yt = 0, both = 0;
    double varS = 0.0;
};

// Variance of S with the tie corrections of Kendall (1975), from tie-group sizes.
Reference CountPairs(const std::vector<float>& x, const std::vector<float>& y) {
    Reference r;
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const bool tx = x[i] == x[j];
            const bool ty = y[i] == y[j];
            r.xt += tx;
            r.yt += ty;
            r.both += tx && ty;
            if (!tx && !ty) ((x[i] < x[j]) == (y[i] < y[j]) ? r.con : r.dis) += 1;
        }
    }
    auto groups = [](const std::vector<float>& v) {
        std::map<float, double> g;
        for (float f : v) g[f == 0.0f ? 0.0f : f] += 1.0;
        return g;
    };
    double v0 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0, xp = 0, yp = 0;
    const double dn = static_cast<double>(n);
    v0 = dn * (dn - 1) * (2 * dn + 5);
    for (const auto& [v, t] : groups(x)) {
        x1 += t * (t - 1) * (2 * t + 5);
        x2 += t * (t - 1) * (t - 2);
        xp += t * (t - 1);
    }
    for (const auto& [v, t] : groups(y)) {
        y1 += t * (t - 1) * (2 * t + 5);
        y2 += t * (t - 1) * (t - 2);
        yp += t * (t - 1);
    }
    r.varS = (v0 - x1 - y1) / 18.0 + xp * yp / (2.0 * dn * (dn - 1));
    if (n > 2) r.varS += x2 * y2 / (9.0 * dn * (dn - 1) * (dn - 2));
    return r;
}

// Points of several kinds: continuous, ties in X, in Y, in both, X nearly all tied.
std::vector<float> Draw(std::mt19937_64& rng, std::size_t n, int kind, bool forX) {
    std::normal_distribution<float> normal;
    std::vector<float> v(n);
    const int levels = std::max<int>(2, static_cast<int>(n / 8));
    std::uniform_int_distribution<int> level(0, levels - 1);
    for (float& f : v) {
        switch (kind) {
            case 0: f = normal(rng); break;
            case 1: f = forX ? static_cast<float>(level(rng)) : normal(rng); break;
            case 2: f = forX ? normal(rng) : static_cast<float>(level(rng) % 3) - 1.0f; break;
            case 3: f = static_cast<float>(level(rng) % 4) * 0.5f - 0.5f; break;
            default: f = forX ? 2.0f : normal(rng); break;
        }
    }
    if (kind == 4 && n >= 2) {
        v[n / 3] = forX ? -1.0f : v[n / 3];
        v[n - 1] = forX ? 5.0f : v[n - 1];
    }
    return v;
}

TEST(KendallTau, AgreesWithTheQuadraticCountOnRandomDataWithTies) {
    std::mt19937_64 rng(12);
    const std::size_t sizes[] = {2, 3, 4, 5, 7, 8, 31, 32, 33, 34, 35, 64, 65, 100, 257, 1000, 2000};
    int undefined = 0;
    for (std::size_t n : sizes) {
        for (int kind = 0; kind < 5; ++kind) {
            SCOPED_TRACE("n " + std::to_string(n) + " kind " + std::to_string(kind));
            const std::vector<float> x = Draw(rng, n, kind, true);
            std::vector<float> y = Draw(rng, n, kind, false);
            // Some dependence, so both signs of S and small p-values occur.
            if (kind % 2 == 1)
                for (std::size_t i = 0; i < n; ++i) y[i] += (kind == 1 ? 0.2f : -0.5f) * x[i];
            const Reference ref = CountPairs(x, y);
            const KendallTauResult r = KendallTau(x, y);
            const std::int64_t pairs = static_cast<std::int64_t>(n * (n - 1) / 2);
            ASSERT_EQ(r.pairs, pairs);
            EXPECT_EQ(r.concordant, ref.con);
            EXPECT_EQ(r.discordant, ref.dis);
            EXPECT_EQ(r.xTiePairs, ref.xt);
            EXPECT_EQ(r.yTiePairs, ref.yt);
            EXPECT_EQ(r.bothTiePairs, ref.both);
            EXPECT_EQ(r.S, ref.con - ref.dis);
            if (ref.xt == pairs || ref.yt == pairs) {
                EXPECT_FALSE(r.defined);
                ++undefined;
                continue;
            }
            ASSERT_TRUE(r.defined);
            const double tau = static_cast<double>(ref.con - ref.dis) /
                               std::sqrt(static_cast<double>(pairs - ref.xt) * static_cast<double>(pairs - ref.yt));
            EXPECT_NEAR(r.tau, tau, 1e-14);
            EXPECT_TRUE(Near(r.varS, ref.varS, 1e-12)) << r.varS << " vs " << ref.varS;
            const double z = static_cast<double>(ref.con - ref.dis) / std::sqrt(ref.varS);
            EXPECT_NEAR(r.z, z, 1e-12 * std::max(1.0, std::fabs(z)));
            const bool ties = ref.xt != 0 || ref.yt != 0;
            EXPECT_EQ(r.exactP, !ties && (n <= 33 || std::min(ref.con, ref.dis) <= 1));
            if (!r.exactP) {
                EXPECT_TRUE(Near(r.p, std::erfc(std::fabs(z) / std::sqrt(2.0)), 1e-12)) << r.p;
            }
            EXPECT_GE(r.p, 0.0);
            EXPECT_LE(r.p, 1.0);
        }
    }
    EXPECT_GT(undefined, 0);  // n = 2 with X tied: the case exists in the table
}

// Mahonian numbers (permutations of n by inversions), exact in 128 bits up to n = 33.
TEST(KendallTau, ExactDistributionMatchesPermutationCounts) {
    __extension__ using U128 = unsigned __int128;
    std::vector<U128> counts{1};
    for (std::int64_t n = 2; n <= 33; ++n) {
        std::vector<U128> next(counts.size() + static_cast<std::size_t>(n - 1), 0);
        for (std::size_t k = 0; k < counts.size(); ++k)
            for (std::int64_t add = 0; add < n; ++add) next[k + static_cast<std::size_t>(add)] += counts[k];
        counts = next;
        long double factorial = 1.0L;
        for (std::int64_t k = 2; k <= n; ++k) factorial *= static_cast<long double>(k);
        const std::int64_t total = n * (n - 1) / 2;
        for (std::int64_t c = 0; c <= total; ++c) {
            // Two-sided: twice the smaller tail, at most 1.
            const std::int64_t low = std::min(c, total - c);
            U128 tail = 0;
            for (std::int64_t k = 0; k <= low; ++k) tail += counts[static_cast<std::size_t>(k)];
            const long double want =
                std::min(1.0L, 2.0L * static_cast<long double>(tail) / factorial);
            SCOPED_TRACE("n " + std::to_string(n) + " c " + std::to_string(c));
            EXPECT_TRUE(Near(KendallExactP(n, c), static_cast<double>(want), 1e-12))
                << KendallExactP(n, c) << " vs " << static_cast<double>(want);
        }
    }
}

TEST(KendallTau, LargeCountsStayExact) {
    // 70,000 points: 2.4E9 pairs, beyond 32 bits.
    const std::size_t n = 70000;
    std::vector<float> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<float>(i);
        y[i] = static_cast<float>(n - i);
    }
    KendallTauResult r = KendallTau(x, y);
    const std::int64_t pairs = 70000LL * 69999 / 2;
    EXPECT_EQ(r.discordant, pairs);
    EXPECT_EQ(r.S, -pairs);
    EXPECT_NEAR(r.tau, -1.0, 1e-15);  // S / sqrt(pairs) / sqrt(pairs), as scipy rounds it
    EXPECT_EQ(r.p, 0.0);  // below the double range, as scipy has it
    EXPECT_TRUE(r.exactP);

    // Two tie groups of 35,000: the cubic tie sums pass 2^63 / 10^4.
    for (std::size_t i = 0; i < n; ++i) x[i] = i < n / 2 ? 0.0f : 1.0f;
    r = KendallTau(x, y);
    const std::int64_t half = 35000LL * 34999 / 2;
    EXPECT_EQ(r.xTiePairs, 2 * half);
    EXPECT_EQ(r.discordant, 35000LL * 35000);
    const double dn = 70000.0;
    const double t = 35000.0;
    const double var = (dn * (dn - 1) * (2 * dn + 5) - 2 * t * (t - 1) * (2 * t + 5)) / 18.0;
    EXPECT_TRUE(Near(r.varS, var, 1e-12)) << r.varS << " vs " << var;
}

TEST(KendallTau, HasNoValueWithoutTwoDistinctValuesOrWithNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> x, y;
    };
    const Case cases[] = {
        {{}, {}},
        {{1}, {2}},
        {{1, 1, 1}, {1, 2, 3}},
        {{1, 2, 3}, {0.0f, -0.0f, 0.0f}},
        {{1, 2, nan}, {1, 2, 3}},
        {{1, 2, 3}, {nan, 2, 3}},
    };
    for (const Case& c : cases) {
        const KendallTauResult r = KendallTau(c.x, c.y);
        EXPECT_FALSE(r.defined);
        EXPECT_EQ(r.tau, 0.0);
        EXPECT_EQ(r.p, 0.0);
    }
}

TEST(KendallTau, NormalTailAsScipyComputesIt) {
    // 2 * scipy.stats.norm.sf(|z|) from scipy 1.10: both branches of Cephes'
    // ndtr, and the far tail.
    const struct {
        double z, p;
    } cases[] = {{0.0, 1.0}, {0.5, 0.6170750774519738}, {-1.0, 0.31731050786291415},
                 {1.96, 0.04999579029644087}, {10.0, 1.523970604832094e-23}, {-37.0, 1.1451142445047853e-299}};
    for (const auto& c : cases) EXPECT_TRUE(Near(TwoSidedNormalP(c.z), c.p, 1e-13)) << c.z;
}

}  // namespace
}  // namespace vorlant
