/*
 * Checks the ladder of power transforms: its captions and labels, the values each step accepts,
 * and how ApplyTransform carries a step into the working data. A state from LoadPoints keeps the
 * untransformed table, median and middle values, and ApplyTransform derives the working copies
 * from them. That split lets a test apply several steps to one state and still expect each result
 * to depend on the last step alone. A refused step must leave the working copies as they were.
 */
#include "model/ladder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/loaded_state.h"

namespace vorlant {
namespace {

using test::LoadPoints;

TEST(Ladder, CaptionsAndLabels) {
    // The position in these arrays is the ladder index used throughout the tests: 0 is the cube, 2
    // no change, 7 the reciprocal. A ladder of more than eight steps needs more entries here, or
    // the loop reads past the end.
    const char* captions[] = {"( )^3", "( )^2", "( )", "( )^1/2", "( )^1/3", "ln( )", "log10( )", "1/( )"};
    const char* xLabels[] = {"X^3", "X^2", "X", "X^(1/2)", "X^(1/3)", "LN(X)", "Log10(X)", "(1/X)"};
    const char* yLabels[] = {"Y^3", "Y^2", "Y", "Y^(1/2)", "Y^(1/3)", "LN(Y)", "Log10(Y)", "(1/Y)"};
    for (std::int16_t i = 0; i < kLadderSize; ++i) {
        EXPECT_EQ(TransformCaption(i), captions[i]);
        EXPECT_EQ(TransformLabel(TransformVariable::X, i), xLabels[i]);
        EXPECT_EQ(TransformLabel(TransformVariable::Y, i), yLabels[i]);
    }
}

TEST(Ladder, DomainsAndValues) {
    struct Case {
        std::int16_t index;
        float v;
        bool valid;
        float f;  // f(v) as stored, when valid
    };
    // The cases sit at the edges of the domains. Both roots take 0 but no negative value, so -8 is
    // refused although it has a real cube root; both logarithms refuse 0; the reciprocal refuses 0
    // alone and turns -0.5 into -2.
    const Case cases[] = {
        {0, -2, true, -8},       {1, -3, true, 9},          {2, -1.5f, true, -1.5f},
        {3, 0, true, 0},         {3, 6.25f, true, 2.5f},    {3, -0.01f, false, 0},
        {4, 0, true, 0},         {4, 27, true, 3},          {4, -8, false, 0},
        {5, 1, true, 0},         {5, 0, false, 0},          {5, -1, false, 0},
        {6, 1000, true, 3},      {6, 0, false, 0},          {7, 4, true, 0.25f},
        {7, -0.5f, true, -2},    {7, 0, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransformAccepts(c.index, c.v), c.valid) << c.index << " " << c.v;
        // The value is asked for only inside the domain; the f of a refused case is a filler.
        if (c.valid) {
            EXPECT_EQ(static_cast<float>(TransformValue(c.index, c.v)), c.f) << c.index << " " << c.v;
        }
    }
    EXPECT_EQ(static_cast<float>(TransformValue(5, 10)), static_cast<float>(std::log(10.0)));
}

TEST(ApplyTransform, RefusesTheFirstInvalidValueAndChangesNothing) {
    struct Case {
        std::vector<float> x;
        std::int16_t index;
        const char* text;
    };
    // In each case one value is outside the domain and the other, 2 or 5, is inside it, so a
    // single bad value must refuse the whole column.
    const Case cases[] = {
        {{-1, 2}, 4, "Cannot do a cube-root transformation on negative data"},
        {{-1, 2}, 3, "Cannot do a square-root transformation on negative data"},
        {{0, 5}, 5, "Cannot do a natural log transformation on zero or negative data"},
        {{0, 5}, 6, "Cannot do a log base-ten transformation on zero or negative data"},
        {{0, 5}, 7, "Cannot do a reciprocal transformation on zero data"},
    };
    for (const Case& c : cases) {
        auto d = LoadPoints(c.x, {1, 2});
        // A copy taken before the call, to show that no row was transformed ahead of the refusal.
        const PointTable before = d.s.WorkXY;
        const ApplyTransformResult r = ApplyTransform(d.s, TransformVariable::X, c.index);
        EXPECT_EQ(r.TransformFailed, 1);
        ASSERT_TRUE(r.message);
        EXPECT_EQ(*r.message, (Message{c.text, "Error:", MessageIcon::None, MessageButtons::Ok}));
        EXPECT_EQ(d.s.WorkXY.X, before.X);
        EXPECT_EQ(d.s.WorkMedianX, d.s.MedianX);
        EXPECT_TRUE(r.label.empty());
    }
}

TEST(ApplyTransform, SquareRootAcceptsZero) {
    auto d = LoadPoints({0, 1, 4}, {5, 6, 7});
    const ApplyTransformResult r = ApplyTransform(d.s, TransformVariable::X, 3);
    EXPECT_EQ(r.TransformFailed, 0);
    EXPECT_EQ(r.label, "X^(1/2)");
    EXPECT_EQ(d.s.WorkXY.X, (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(d.s.WorkXY.Y, (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(d.s.WorkMedianX, 1.0f);
}

TEST(ApplyTransform, AlwaysStartsFromTheUntransformedData) {
    auto d = LoadPoints({1, 4, 16, 100}, {1, 2, 3, 4});
    ApplyTransform(d.s, TransformVariable::X, 6);
    ApplyTransform(d.s, TransformVariable::X, 3);
    // Square roots of 1, 4, 16 and 100. Had the second call worked on the log10 values left by the
    // first, the last row would be the root of 2 instead of 10.
    EXPECT_EQ(d.s.WorkXY.X, (std::vector<float>{1, 2, 4, 10}));
    // The middle values 4 and 16 become 2 and 4, whose mean is 3; the root of the plain median 10
    // would be about 3.16.
    EXPECT_EQ(d.s.WorkMedianX, 3.0f);
    const ApplyTransformResult back = ApplyTransform(d.s, TransformVariable::X, kLadderNone);
    EXPECT_EQ(back.label, "X");
    EXPECT_EQ(d.s.WorkXY.X, d.s.XYData.X);
    EXPECT_EQ(d.s.WorkMedianX, d.s.MedianX);
}

// The transformed median comes from the transformed middle values of the
// untransformed data, not from a new median of the transformed column.
TEST(ApplyTransform, MedianFromTheUntransformedMiddleValues) {
    struct Case {
        std::vector<float> x;
        std::int16_t index;
        float median;
    };
    const Case cases[] = {
        {{1, 2, 8, 9}, 6, 0.60206f},  // (log10 2 + log10 8) / 2
        {{-3, -1, 2}, 1, 1.0f},       // the square of the middle value -1, not 4
        {{1, 2, 8, 9}, 7, 0.3125f},   // (1/2 + 1/8) / 2
        {{1, 8, 27, 64}, 4, 2.5f},    // (2 + 3) / 2
    };
    for (const Case& c : cases) {
        // Y is a constant column of matching length, since only X and its median matter here.
        auto d = LoadPoints(c.x, std::vector<float>(c.x.size(), 1.0f));
        ApplyTransform(d.s, TransformVariable::X, c.index);
        EXPECT_FLOAT_EQ(d.s.WorkMedianX, c.median) << c.index;
    }
    auto d = LoadPoints({1, 2, 8, 9}, {1, 2, 8, 9});
    ApplyTransform(d.s, TransformVariable::X, 6);
    // The mean of the natural logs is divided by ln 10 last. The comparison is exact, so averaging
    // two log10 values instead could differ in the last bit.
    EXPECT_EQ(d.s.WorkMedianX, static_cast<float>((std::log(2.0) + std::log(8.0)) / 2.0 / std::log(10.0)));
}

TEST(ApplyTransform, ReciprocalOfYRunsWorkYDataDescending) {
    auto d = LoadPoints({1, 2, 3, 4}, {4, 1, 2, 5});
    const ApplyTransformResult r = ApplyTransform(d.s, TransformVariable::Y, 7);
    EXPECT_EQ(r.label, "(1/Y)");
    // The sorted Y values 1, 2, 4, 5 are inverted in place and not sorted again, so this column
    // now falls. Code that reads it must not assume ascending order after a reciprocal.
    EXPECT_EQ(d.s.WorkYData, (std::vector<float>{1, 0.5f, 0.25f, 0.2f}));
    EXPECT_EQ(d.s.WorkXY.Y, (std::vector<float>{0.25f, 1, 0.5f, 0.2f}));  // row order kept
    EXPECT_EQ(d.s.WorkXY.X, d.s.XYData.X);
    // The middle values 2 and 4 give (0.5 + 0.25) / 2 = 0.375, not 1/3, the reciprocal of their
    // median 3.
    EXPECT_EQ(d.s.WorkMedianY, static_cast<float>((1.0 / 2 + 1.0 / 4) / 2));
}

}  // namespace
}  // namespace vorlant
