/*
 * Checks how ScaledXRange turns a pair of percentages into the two ends of an X axis. Table builds
 * the chart data, and each case picks a point count, the percentages and one of two modes: a share
 * of the distance from first to last X, or the X found at a rounded row number. The second test
 * covers row numbers that the table cannot supply, which must come back as an error text in the
 * outcome.
 */
#include "model/axis_range.h"

#include <gtest/gtest.h>

namespace vorlant {
namespace {

// A one-series table (X, Y per row) whose column 1 holds `xs`.
GraphFormState Table(const std::vector<float>& xs, int columns = 2) {
    GraphFormState g;
    g.ChartColumns = columns;
    // The data is stored row by row. The other columns hold -1, a value no case expects, so
    // reading the wrong column shows up as a wrong limit.
    for (float x : xs) {
        g.ChartData.push_back(x);
        for (int c = 1; c < columns; ++c) g.ChartData.push_back(-1.0f);
    }
    return g;
}

TEST(ScaledXRange, PercentOfRangeAndPercentileOfData) {
    const auto ten = Table({10, 14, 18, 22, 26, 30, 34, 38, 42, 50});
    const auto tenData = Table({10, 14, 18, 22, 26, 30, 34, 38, 42, 50}, 4);
    const auto falling = Table({5, 4, 3, 2, 1});
    struct Case {
        const char* what;
        const GraphFormState* g;
        int n, lo, hi;
        XRangeMode mode;
        double min, max;
    };
    const auto PR = XRangeMode::PercentOfRange, PD = XRangeMode::PercentileOfData;
    // By range, 25 percent of 10..50 is 10 + 0.25 * 40 = 20. By data, 25 percent of 10 points is
    // 2.5, which rounds to row 2 and gives 14. With n = 6 only the first six rows count.
    const Case cases[] = {
        {"worked example: 25..75 of 10..50", &ten, 10, 25, 75, PR, 20, 40},
        {"0..100 gives exactly first..last", &ten, 10, 0, 100, PR, 10, 50},
        {"data view: column 1 of four", &tenData, 10, 25, 75, PR, 20, 40},
        {"zero width is asked for as it is", &ten, 10, 1, 1, PR, 10.4, 10.4},
        {"falling column: not reordered", &falling, 5, 0, 100, PR, 5, 1},
        {"worked example: 2.5 -> row 2, 7.5 -> row 8", &ten, 10, 25, 75, PD, 14, 38},
        {"Lo 0 is raised to row 1", &ten, 10, 0, 100, PD, 10, 50},
        {"half to even: 1.5 -> row 2, 4.5 -> row 4", &ten, 6, 25, 75, PD, 14, 22},
        {"0.5 -> 0 -> row 1", &ten, 2, 25, 100, PD, 10, 14},
        {"falling column by rank", &falling, 5, 20, 80, PD, 5, 2},
        {"one point", &ten, 1, 0, 100, PD, 10, 10},
    };
    for (const Case& c : cases) {
        const XRangeOutcome r = ScaledXRange(*c.g, c.n, c.lo, c.hi, c.mode);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_DOUBLE_EQ(r.minimum, c.min) << c.what;
        EXPECT_DOUBLE_EQ(r.maximum, c.max) << c.what;
    }
}

TEST(ScaledXRange, RowsOutsideTheTableFail) {
    const auto ten = Table({10, 14, 18, 22, 26, 30, 34, 38, 42, 50});
    struct Case {
        const char* what;
        int n, lo, hi;
        XRangeMode mode;
    };
    // A low row of 0 is raised to 1, but a high row of 0 is an error: 4 percent of 10 points is
    // 0.4, which rounds to 0.
    const Case cases[] = {
        {"Hi 4 of 10: 0.4 rounds to row 0", 10, 0, 4, XRangeMode::PercentileOfData},
        {"no points", 0, 0, 100, XRangeMode::PercentOfRange},
        {"no points by rank", 0, 0, 100, XRangeMode::PercentileOfData},
        {"more points than rows", 11, 0, 100, XRangeMode::PercentOfRange},
    };
    for (const Case& c : cases) {
        const XRangeOutcome r = ScaledXRange(ten, c.n, c.lo, c.hi, c.mode);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, "Subscript out of range") << c.what;
    }
}

}  // namespace
}  // namespace vorlant
