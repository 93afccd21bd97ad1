#include "model/censored_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

namespace vorlant {
namespace {

using Point = std::tuple<float, float, int>;

std::vector<Point> Points(const std::vector<float>& x, const std::vector<float>& y, const std::vector<std::uint8_t>& f) {
    std::vector<Point> p;
    for (std::size_t i = 0; i < x.size(); ++i) p.emplace_back(x[i], y[i], f[i]);
    std::sort(p.begin(), p.end());
    return p;
}

// Rows sorted by X get the flags their points had in the file: every point
// (X, Y, flag) of the file is a row, equal points sharing their flags out.
TEST(NondetectRows, FollowTheirPointsThroughTheSort) {
    struct Case {
        std::string name;
        std::vector<float> x;
        std::vector<float> y;
        std::vector<std::uint8_t> flags;
    };
    const std::vector<Case> cases = {
        {"distinct points", {3, 1, 2, 5, 4}, {5, 7, 2, 1, 6}, {1, 0, 1, 0, 0}},
        {"equal X, other Y", {2, 2, 1, 2, 1}, {5, 3, 4, 9, 4}, {1, 0, 0, 1, 1}},
        {"equal points with both flags", {1, 4, 1, 1, 4, 1}, {5, 2, 5, 5, 2, 3}, {0, 1, 1, 0, 0, 1}},
        {"every point a nondetect", {2, 1, 2}, {4, 4, 4}, {1, 1, 1}},
        {"negative and fractional", {-1.5f, 0.25f, -1.5f, 0}, {-2, 0.5f, -2, 7}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // The rows as the fit leaves them: by X, ties in reverse file order.
        std::vector<std::uint32_t> order(c.x.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return c.x[a] < c.x[b]; });
        for (std::size_t k = 0; k < order.size();) {
            std::size_t e = k + 1;
            while (e < order.size() && c.x[order[e]] == c.x[order[k]]) ++e;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(k), order.begin() + static_cast<std::ptrdiff_t>(e));
            k = e;
        }
        AnalysisState s;
        for (const std::uint32_t i : order) {
            s.XYData.X.push_back(c.x[i]);
            s.XYData.Y.push_back(c.y[i]);
        }
        MatchNondetectRows(s, c.x, c.y, c.flags);
        ASSERT_EQ(s.Nondetect.size(), c.x.size()) << c.name;
        EXPECT_EQ(Points(s.XYData.X, s.XYData.Y, s.Nondetect), Points(c.x, c.y, c.flags)) << c.name;
        EXPECT_EQ(s.NumNondetects, std::count(c.flags.begin(), c.flags.end(), 1)) << c.name;
    }
}

}  // namespace
}  // namespace vorlant
