/*
 * Checks the numeric side of chart axes, and the thinning of polylines, against worked values. A
 * step is chosen first, the scale's ends are then widened to multiples of it or kept fixed, and
 * ticks and their labels follow from the scale and step. Ends are compared with a small tolerance
 * where rounding may enter, and exactly where a clean zero or an unchanged input is required.
 */
#include "platform/chart_axis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlant {
namespace {

TEST(NiceStep, PicksOneTwoOrFiveTimesAPowerOfTen) {
    struct Case { double range; int intervals; double step; };
    // In these rows the step is the smallest 1, 2 or 5 times a power of ten that is not below
    // range / intervals: 7 / 6 is about 1.17 and gives 2, while 10 / 5 is already 2 and must stay
    // there.
    const Case cases[] = {
        {10, 5, 2},     {1, 5, 0.2},       {7, 6, 2},      {100, 6, 20},
        {0.03, 6, 0.005}, {4500, 6, 1000}, {6, 6, 1},      {3e7, 6, 5e6},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NiceStep(c.range, c.intervals), c.step) << c.range << " / " << c.intervals;
}

TEST(NiceScale, WidensToStepMultiplesWithAtMostTheWantedIntervals) {
    struct Case { double lo, hi, min, max, step; };
    const Case cases[] = {
        {0.3, 9.7, 0, 10, 2},
        {-3.2, 4.1, -4, 6, 2},
        {12, 13.7, 12, 14, 0.5},
        {1001, 1099, 1000, 1100, 20},
        {0.1, 6.1, 0, 8, 2},        // step 1 would need 7 intervals
        {9.7, 0.3, 0, 10, 2},       // reversed ends
        {5, 5, 4.4, 5.6, 0.2},      // one value: widened by a tenth
        {0, 0, -1, 1, 0.5},
        {-0.004, -0.001, -0.004, -0.001, 0.0005},
    };
    for (const auto& c : cases) {
        const AxisScale s = NiceScale(c.lo, c.hi, 6);
        EXPECT_NEAR(s.min, c.min, 1e-12) << c.lo << ".." << c.hi;
        EXPECT_NEAR(s.max, c.max, 1e-12) << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.lo << ".." << c.hi;
    }
}

TEST(NiceScale, PadKeepsPointsOffTheFrame) {
    struct Case { double lo, hi, min, max, step; };
    const Case cases[] = {
        {1, 3, 0.5, 3.5, 0.5},   // both ends on a step: one more at each
        {1.1, 2.9, 1, 3, 0.5},   // far enough inside: unchanged
        {0, 4, -1, 5, 1},
        {-2, -1.05, -2.2, -1, 0.2},
    };
    for (const auto& c : cases) {
        const AxisScale s = NiceScale(c.lo, c.hi, 6, 0.1);
        EXPECT_NEAR(s.min, c.min, 1e-12) << c.lo << ".." << c.hi;
        EXPECT_NEAR(s.max, c.max, 1e-12) << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.lo << ".." << c.hi;
        // The pad counts in steps, not in data units: 0.1 with a step of 0.5 keeps 0.05 free at
        // each end.
        EXPECT_LE(s.min, c.lo - 0.1 * s.step + 1e-12);
        EXPECT_GE(s.max, c.hi + 0.1 * s.step - 1e-12);
    }
    // Positive data close to zero start the axis at zero, not below it.
    const AxisScale near0 = NiceScale(20, 2540, 6, 0.1);
    // 2520 over 6 intervals is 420, hence the step 500. The pad alone would ask for 20 - 50 = -30
    // and so start the axis at -500.
    EXPECT_EQ(near0.min, 0.0);
    EXPECT_EQ(near0.step, 500.0);
}

TEST(PolylineThinner, KeepsOnlyTheVerticesThatBend) {
    using Points = std::vector<std::pair<double, double>>;
    auto thin = [](const Points& in) {
        PolylineThinner t(0.25);
        for (const auto& [x, y] : in) t.Add(x, y);
        return t.Finish();
    };
    Points straight;
    for (int i = 0; i <= 100000; ++i) straight.emplace_back(10 + i * 0.007, 500 - i * 0.0031);
    EXPECT_EQ(thin(straight), (Points{straight.front(), straight.back()}));
    // Two straight legs meeting at a corner, and a line that turns back on itself.
    EXPECT_EQ(thin({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 1}}), (Points{{0, 0}, {3, 3}, {5, 1}}));
    // All four points are collinear, so distance from a line is not enough to decide: the turning
    // point at 10 must survive.
    EXPECT_EQ(thin({{0, 0}, {5, 0}, {10, 0}, {4, 0}}), (Points{{0, 0}, {10, 0}, {4, 0}}));
    EXPECT_EQ(thin({{3, 4}}), (Points{{3, 4}}));
    EXPECT_TRUE(thin({}).empty());

    // A gentle arc of many points: it may not collapse to a chord; every
    // vertex stays within the tolerance of the kept polyline.
    Points arc;
    for (int i = 0; i <= 20000; ++i) {
        const double a = i * 1e-4;
        arc.emplace_back(400 * std::cos(a), 400 * std::sin(a));
    }
    const Points kept = thin(arc);
    // A chord across an angle t strays 400 * t * t / 8 from the arc, which reaches 0.25 at about
    // 0.07 rad. The arc covers 2 rad, so some 30 vertices are expected.
    EXPECT_LT(kept.size(), 200u);
    EXPECT_GT(kept.size(), 10u);
    std::size_t seg = 0;
    for (const auto& [x, y] : arc) {
        auto distance = [&](std::size_t k) {
            const auto [ax, ay] = kept[k];
            const auto [bx, by] = kept[k + 1];
            const double len = std::hypot(bx - ax, by - ay);
            return std::abs((bx - ax) * (ay - y) - (ax - x) * (by - ay)) / len;
        };
        // Angles along the arc only grow, from 0 to 2 rad, so seg never has to step back. Stopping
        // at the last but one vertex keeps kept[k + 1] valid.
        while (seg + 2 < kept.size() && std::atan2(y, x) > std::atan2(kept[seg + 1].second, kept[seg + 1].first))
            ++seg;
        EXPECT_LE(distance(seg), 0.25 + 1e-9) << x << " " << y;
    }
}

TEST(FixedScale, KeepsTheEndsAndTicksOnlyInside) {
    const AxisScale s = FixedScale(0.25, 3.3, 6);
    EXPECT_EQ(s.min, 0.25);
    EXPECT_EQ(s.max, 3.3);
    EXPECT_EQ(s.Ticks(), (std::vector<double>{1, 2, 3}));
}

TEST(AxisScaleTicks, ListsMultiplesWithAnExactZero) {
    EXPECT_EQ((AxisScale{-4, 6, 2}.Ticks()), (std::vector<double>{-4, -2, 0, 2, 4, 6}));
    const auto ticks = AxisScale{-0.6, 0.6, 0.2}.Ticks();
    // In doubles 0.6 / 0.2 falls just below 3, so plain rounding towards zero would lose both end
    // ticks. Adding 0.2 repeatedly from -0.6 would also miss an exact zero.
    ASSERT_EQ(ticks.size(), 7u);
    EXPECT_EQ(ticks[3], 0.0);
    EXPECT_NEAR(ticks[6], 0.6, 1e-15);
    // A zero step must end in an empty list, not in an endless walk.
    EXPECT_TRUE((AxisScale{0, 1, 0}.Ticks()).empty());
}

TEST(TickLabel, ShowsTheDecimalsTheStepNeeds) {
    struct Case { double value, step; const char* text; };
    // The step, not the value, sets the decimals: 0.05 asks for two, so zero reads "0.00", without
    // a minus even for -0.0. In the exponent form 1.5e7 with step 5e6 needs one decimal, as the
    // step is one power of ten smaller.
    const Case cases[] = {
        {0.4, 0.2, "0.4"},       {2, 2, "2"},           {-0.05, 0.05, "-0.05"},
        {100, 20, "100"},        {12.5, 0.5, "12.5"},   {1e-17, 0.2, "0.0"},
        {0, 0.5, "0.0"},         {-0.0, 0.05, "0.00"},  {0, 20, "0"},
        {1.5e7, 5e6, "1.5E+07"}, {0.00012, 0.00001, "1.2E-04"}, {-0.0005, 0.0005, "-0.0005"},
    };
    for (const auto& c : cases) EXPECT_EQ(TickLabel(c.value, c.step), c.text) << c.value;
}

}  // namespace
}  // namespace vorlant
