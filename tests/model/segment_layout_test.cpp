/*
 * Checks how the points are divided into segments and which segment counts may be chosen.
 * ChooseNumSegments must run first because it creates the arrays that UseEvenInterval then fills
 * with 1-based, inclusive start and end positions. A single segment is complete after the choice
 * alone.
 */
#include "model/segment_layout.h"

#include <gtest/gtest.h>

namespace vorlant {
namespace {

// The layout is worked out from the number of points alone, so no X or Y values are needed.
AnalysisState WithPoints(std::int32_t n) {
    AnalysisState s;
    s.NumPoints = n;
    return s;
}

TEST(UseEvenInterval, SegmentTables) {
    struct Case {
        std::int32_t n;
        std::int16_t k;
        std::int32_t size;
        std::vector<std::int32_t> start, end;
    };
    // A half in the segment size goes to the even number: 25/2 = 12.5 gives 12 but 35/2 = 17.5
    // gives 18. Neighbouring segments overlap, as 1-26 and 24-51 do for 100 points in four
    // segments, and the last one ends at the last point.
    const Case cases[] = {
        {100, 4, 25, {1, 24, 49, 73}, {26, 51, 76, 100}},
        {103, 4, 26, {1, 23, 49, 74}, {26, 52, 78, 103}},
        {25, 2, 12, {1, 11}, {14, 25}},
        {35, 2, 18, {1, 15}, {18, 35}},
        {50, 5, 10, {1, 9, 19, 29, 38}, {11, 21, 31, 41, 50}},
        {53, 5, 11, {1, 7, 18, 29, 39}, {10, 21, 32, 43, 53}},  // first segment exactly ten points
        {20, 2, 10, {1, 8}, {11, 20}},
        {8, 5, 2, {1, 1, 1, 2, 3}, {1, 3, 5, 7, 8}},  // far under the panel's limits: starts held at 1
    };
    for (const Case& c : cases) {
        AnalysisState s = WithPoints(c.n);
        GraphFormState g;
        ChooseNumSegments(s, g, c.k);
        UseEvenInterval(s, g);
        EXPECT_EQ(g.SegmentSize, c.size) << c.n << "/" << c.k;
        EXPECT_EQ(g.SegStart, c.start) << c.n << "/" << c.k;
        EXPECT_EQ(g.SegEnd, c.end) << c.n << "/" << c.k;
    }
}

TEST(ChooseNumSegments, RecreatesTheArraysAndCompletesOneSegment) {
    AnalysisState s = WithPoints(40);
    s.UpperSlope = {1.5f};
    s.TieCount[1] = 4;
    GraphFormState g;
    ChooseNumSegments(s, g, 3);
    EXPECT_EQ(g.NumSegments, 3);
    EXPECT_EQ(g.SegStart, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(g.SegEnd, (std::vector<std::int32_t>{0, 0, 0}));
    for (const auto* v : {&s.SegMedianX, &s.SegMedianY, &s.SegIntercept, &s.SegSlope, &s.SegMAD, &s.SegBCF,
                          &s.SegMaxX})
        EXPECT_EQ(*v, (std::vector<float>{0, 0, 0}));
    UseEvenInterval(s, g);
    // A non-zero slope makes it visible that the next choice clears old segment results.
    s.SegSlope[0] = 2.0f;
    ChooseNumSegments(s, g, 1);
    EXPECT_EQ(g.NumSegments, 1);
    EXPECT_EQ(g.SegmentSize, 40);
    EXPECT_EQ(g.SegStart, std::vector<std::int32_t>{1});
    EXPECT_EQ(g.SegEnd, std::vector<std::int32_t>{40});
    EXPECT_EQ(s.SegSlope, std::vector<float>{0});
    // Not touched by the choice.
    EXPECT_EQ(s.UpperSlope, std::vector<float>{1.5f});
    EXPECT_EQ(s.TieCount[1], 4);
}

TEST(SegmentCountOffered, LimitsByNumberOfPoints) {
    struct Case {
        std::int32_t n;
        std::int16_t k;
        bool offered;
    };
    // Two to five segments need at least ten points each, so 29 points refuse three segments and
    // 30 allow them. Other counts above one are refused even with 1000 points.
    const Case cases[] = {
        {2, 1, true},   {19, 2, false}, {20, 2, true},  {29, 3, false}, {30, 3, true},
        {39, 4, false}, {40, 4, true},  {49, 5, false}, {50, 5, true},  {1000, 6, false},
        {1000, 10, false}, {1000, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SegmentCountOffered(c.n, c.k), c.offered) << c.n << "/" << c.k;
}

}  // namespace
}  // namespace vorlant
