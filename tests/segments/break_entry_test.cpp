#include "segments/break_entry.h"

#include <gtest/gtest.h>

#include "segments/segment_layout.h"

namespace vorlant {
namespace {

// X = 1, 2, ..., n as working X.
AnalysisState Positions(std::int32_t n) {
    AnalysisState s;
    s.NumPoints = n;
    s.WorkXY.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) s.WorkXY.X[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    return s;
}

TEST(ValidateBound, StatusAndMessages) {
    struct Case {
        const char* text;
        std::int16_t status;
        float value;
        const char* message;  // nullptr: none
    };
    const Case cases[] = {
        {"7.5", kBoundAccepted, 7.5f, nullptr},
        {" 18.99 ", kBoundAccepted, 18.99f, nullptr},
        {"1", kBoundAtOrBelowMinimum, 1, "The value: 1 is less than or equal to the minimum: 1 allowable."},
        {"-3E2", kBoundAtOrBelowMinimum, -300, "The value: -300 is less than or equal to the minimum: 1 allowable."},
        {"19", kBoundAtOrAboveMaximum, 19, "The value: 19 is greater than or equal to the maximum: 19 allowable."},
        {"abc", kBoundNotNumber, 0, "Please enter a numerical value"},
        {"7,5", kBoundNotNumber, 0, "Please enter a numerical value"},
    };
    for (const Case& c : cases) {
        const BoundCheck b = ValidateBound(c.text, 19, 1);
        EXPECT_EQ(b.status, c.status) << c.text;
        if (c.status != kBoundNotNumber) {
            EXPECT_EQ(b.value, c.value) << c.text;
        }
        const auto m = BoundMessage(b, 19, 1);
        if (!c.message) {
            EXPECT_FALSE(m) << c.text;
            continue;
        }
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(*m, (Message{c.message, "Error!", MessageIcon::Exclamation}));
    }
}

TEST(Snap, LastPointBeforeTheFirstPointAbove) {
    const AnalysisState s = Positions(20);
    struct Case {
        float v;
        std::int32_t from;
        std::optional<std::int32_t> position;
    };
    const Case cases[] = {
        {7.5f, 2, 7},
        {7.0f, 2, 7},  // equal is not above
        {1.5f, 2, std::nullopt},   // first point above is position 2
        {100, 2, std::nullopt},    // no point above
        {7.5f, 10, 9},             // the scan starts at `from`
        {18.5f, 17, 18},
    };
    for (const Case& c : cases) EXPECT_EQ(Snap(s, c.v, c.from), c.position) << c.v << " from " << c.from;
}

TEST(AdjoiningEntry, TwoSegmentsTypedSevenPointFive) {
    const AnalysisState s = Positions(20);
    GraphFormState g;
    AnalysisState scratch = s;
    ChooseNumSegments(scratch, g, 2);
    const BoundRange r = AdjoiningMaximumRange(s, g, 1);
    EXPECT_EQ(r.maximum, 19.0f);
    EXPECT_EQ(r.minimum, 1.0f);
    StoreAdjoiningMaximum(s, g, 1, 7.5f);
    EXPECT_EQ(g.SegStart, (std::vector<std::int32_t>{1, 6}));
    EXPECT_EQ(g.SegEnd, (std::vector<std::int32_t>{7, 20}));
    const std::string nl = "\n\r";
    const Message confirm = BreakConfirmationMessage(s, g);
    EXPECT_EQ(confirm.text,
              "Confirm selection:" + nl + "Note: input values have been modified to next data-point value." + nl +
                  " Segment: 1 Minimum data point: 1" + nl + " Maximum data point: 7" + nl +
                  " Note: there are less than 10 data points in this category" + nl +
                  "  Percentile of minimum point: 2.970297" + nl + "  Percentile of maximum point: 32.67327" + nl +
                  " Segment: 2 Minimum data point: 6" + nl + " Maximum data point: 20" + nl +
                  "  Percentile of minimum point: 27.72277" + nl + "  Percentile of maximum point: 97.0297" + nl +
                  " Confirm (Yes) or Cancel (No) selection:");
    EXPECT_EQ(confirm.title, "Confirm interval selection:");
    EXPECT_EQ(confirm.buttons, MessageButtons::YesNo);
    EXPECT_EQ(confirm.icon, MessageIcon::None);
}

TEST(AdjoiningEntry, MiddleSegmentsAndValuesWithoutAPosition) {
    struct Case {
        std::vector<float> typed;
        std::vector<std::int32_t> start, end;
    };
    const Case cases[] = {
        {{10.5f, 20.5f, 25}, {1, 9, 19, 24}, {10, 20, 25, 30}},
        // No position for segment 1 (N), then the scan starts above each value.
        {{1.5f, 20.5f, 25}, {1, 29, 27, 25}, {30, 28, 26, 30}},
        {{1.5f, 100, 25}, {1, 29, 28, 26}, {30, 29, 27, 30}},  // no position for a middle one: N - 1
        {{10.5f, 9.5f, 25}, {1, 9, 8, 24}, {10, 9, 25, 30}},  // a maximum below the segment's start is kept
    };
    for (const Case& c : cases) {
        const AnalysisState s = Positions(30);
        AnalysisState scratch = s;
        GraphFormState g;
        ChooseNumSegments(scratch, g, 4);
        for (std::int32_t a = 1; a <= 3; ++a) StoreAdjoiningMaximum(s, g, a, c.typed[static_cast<std::size_t>(a - 1)]);
        EXPECT_EQ(g.SegStart, c.start) << c.typed[0];
        EXPECT_EQ(g.SegEnd, c.end) << c.typed[0];
    }
    // The minimum of a later maximum is the first X of the segment before.
    const AnalysisState s = Positions(30);
    AnalysisState scratch = s;
    GraphFormState g;
    ChooseNumSegments(scratch, g, 3);
    StoreAdjoiningMaximum(s, g, 1, 10.5f);
    EXPECT_EQ(AdjoiningMaximumRange(s, g, 2).minimum, 1.0f);
    StoreAdjoiningMaximum(s, g, 2, 20.5f);
    EXPECT_EQ(g.SegStart, (std::vector<std::int32_t>{1, 9, 19}));
    EXPECT_EQ(g.SegEnd, (std::vector<std::int32_t>{10, 20, 30}));
}

TEST(BreakConfirmation, TenPointsGetNoNote) {
    const AnalysisState s = Positions(20);
    GraphFormState g;
    g.NumSegments = 2;
    g.SegStart = {1, 10};
    g.SegEnd = {10, 20};  // 10 and 11 points
    EXPECT_EQ(BreakConfirmationMessage(s, g).text.find("less than 10"), std::string::npos);
    g.SegEnd = {9, 20};  // 9 points
    EXPECT_NE(BreakConfirmationMessage(s, g).text.find("less than 10"), std::string::npos);
}

}  // namespace
}  // namespace vorlant
