/*
 * Checks the fit of several Kendall-Theil lines to consecutive stretches of X-sorted data, and the
 * text report made from it. SetSegments gives each line its rows, FitMultiSegmentModel fits a
 * slope and intercept per stretch, and neighbouring lines are then intersected to find where each
 * one ends. Those calculated ends, not the chosen rows, decide which line a point's residual
 * belongs to, so a line can be fitted on five points and own four or none. Results go into the
 * analysis state, while warnings, counts and failures come back in the outcome.
 */
#include "model/multi_segment_fit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/loaded_state.h"
#include "model/model_output_text.h"
#include "model/segment_layout.h"

namespace vorlant {
namespace {

using test::LoadPoints;

// Limits are row numbers counted from 1, both ends included, and neighbouring segments may share a
// row. The number of segments is chosen first and the limits are stored afterwards, so the test's
// own values are the ones that stand. Both lists need one entry per segment.
void SetSegments(test::Loaded& d, std::vector<std::int32_t> start, std::vector<std::int32_t> end) {
    ChooseNumSegments(d.s, d.g, static_cast<std::int16_t>(start.size()));
    d.g.SegStart = std::move(start);
    d.g.SegEnd = std::move(end);
}

// Rising 1..5 then falling to 1 at X = 9; the segments share the point (5, 5).
test::Loaded Tent() { return LoadPoints({1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 4, 3, 2, 1}); }

TEST(FitMultiSegmentModel, WorkedExampleOfTwoLines) {
    auto d = Tent();
    SetSegments(d, {1, 5}, {5, 9});
    const MultiSegmentOutcome out = FitMultiSegmentModel(d.s, d.g);
    ASSERT_TRUE(out.success);
    EXPECT_TRUE(out.warnings.empty());
    EXPECT_EQ(d.s.SegSlope, (std::vector<float>{1, -1}));
    EXPECT_EQ(d.s.SegIntercept, (std::vector<float>{0, 10}));
    EXPECT_EQ(d.s.SegMedianX, (std::vector<float>{3, 7}));
    EXPECT_EQ(d.s.SegMedianY, (std::vector<float>{3, 3}));
    EXPECT_EQ(d.s.SegMaxX, (std::vector<float>{5, 9}));
    EXPECT_EQ(d.s.UpperSlope, (std::vector<float>{1, -1}));
    EXPECT_EQ(d.s.LowerSlope, (std::vector<float>{1, -1}));
    EXPECT_EQ(out.counts.RegCount, (std::vector<std::int32_t>{5, 5}));
    EXPECT_EQ(out.counts.ResidCount, (std::vector<std::int32_t>{5, 4}));  // X = 5 stays with line 1
    EXPECT_EQ(d.s.Residuals, std::vector<float>(9, 0.0f));
    EXPECT_EQ(d.s.Predicted, d.s.WorkXY.Y);
    EXPECT_EQ(d.s.SegMAD, (std::vector<float>{0, 0}));
    EXPECT_EQ(d.s.SegBCF, (std::vector<float>{0, 0}));
    EXPECT_EQ(d.s.RMSE, 0.0f);
    EXPECT_EQ(d.s.NPPRESS, 0.0f);
    // The mean X is 5, so the squared deviations sum to 2 * (16 + 9 + 4 + 1) = 60 over all nine
    // points, not per segment.
    EXPECT_EQ(d.s.SumSqXDev, 60.0f);
    EXPECT_EQ(d.s.CILabel, "88th percent confidence interval of slope");
}

TEST(FitMultiSegmentModel, OneSegmentIsTheWholeData) {
    auto d = LoadPoints({1, 2, 3}, {1, 2, 4});
    // Taken from the one-line statistics before the fit runs, because the fit writes its results
    // into the same state.
    const float mad = d.s.MAD;
    const float bcf = d.s.BCF;
    ChooseNumSegments(d.s, d.g, 1);
    const MultiSegmentOutcome out = FitMultiSegmentModel(d.s, d.g);
    ASSERT_TRUE(out.success);
    EXPECT_TRUE(out.warnings.empty());
    EXPECT_EQ(d.s.SegMaxX, std::vector<float>{3});
    EXPECT_EQ(out.counts.ResidCount, std::vector<std::int32_t>{3});
    EXPECT_EQ(d.s.SegSlope, std::vector<float>{1.5f});
    EXPECT_EQ(d.s.SegMAD, std::vector<float>{mad});
    EXPECT_EQ(d.s.SegBCF, std::vector<float>{bcf});
    // Leverages 1/3 + 1/2 and 1/3 in double: terms 9, 0, 9.
    const double term = 0.5 / (1.0 - (1.0 / 3.0 + 0.5));
    // Each outer residual of 0.5 over 1 - 5/6 gives 3, squared 9, for a total of 18. The inner
    // cast repeats a running sum held in float while each addition is done in double, which the
    // exact comparison depends on.
    EXPECT_EQ(d.s.NPPRESS, static_cast<float>(static_cast<float>(term * term) + term * term));
    EXPECT_EQ(d.s.WorkMedianError, 0.5f);
}

// Equal slopes never meet: both maxima are X(N), every point goes to line 1.
TEST(FitMultiSegmentModel, EqualSlopesWarnAndLeaveTheSecondLineEmpty) {
    auto d = LoadPoints({1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8});
    // Both stretches lie on Y = X, so the slopes differ by 0 and no intersection exists.
    SetSegments(d, {1, 4}, {4, 8});
    const MultiSegmentOutcome out = FitMultiSegmentModel(d.s, d.g);
    ASSERT_TRUE(out.success);
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_EQ(out.warnings[0],
              (Message{"There is a discontinutity in the intersection of line 1 and line 2\r\n"
                       "Adjust the specified break points or modify the number of segments that are specified\r\n"
                       "Vorlant will not plot segments outside the range of input data points.",
                       "Warning: Model Specification/Calculation Problem", MessageIcon::Exclamation}));
    EXPECT_EQ(d.s.SegMaxX, (std::vector<float>{8, 8}));
    EXPECT_EQ(out.counts.ResidCount, (std::vector<std::int32_t>{8, 0}));
    // -1 marks a segment that owns no points. It cannot be mistaken for a perfect fit, which gives
    // 0 as in the worked example.
    EXPECT_EQ(d.s.SegMAD[1], -1.0f);
    EXPECT_EQ(d.s.SegBCF[1], -1.0f);
}

// Lines 1 | 2 | 3 with slopes 1, 2, 3 meet at X = 0.5 and 1.5, left of the
// data: the scan moves on by one line per point, so X = 2 goes to line 2.
TEST(FitMultiSegmentModel, IntersectionsLeftOfTheData) {
    auto d = LoadPoints({2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 3, 4, 9.5f, 11.5f, 13.5f, 22, 25, 28});
    // The stretches fit Y = X, Y = 2X - 0.5 and Y = 3X - 2. The first two meet at 0.5 and the last
    // two at 1.5, both below the smallest X of 2.
    SetSegments(d, {1, 4, 7}, {3, 6, 9});
    const MultiSegmentOutcome out = FitMultiSegmentModel(d.s, d.g);
    ASSERT_TRUE(out.success);
    EXPECT_EQ(d.s.SegIntercept, (std::vector<float>{0, -0.5f, -2}));
    EXPECT_EQ(d.s.SegMaxX, (std::vector<float>{0.5f, 1.5f, 10}));
    // ASSERT, because the elements are read below. A line is reported when the smallest X of its
    // chosen rows exceeds its calculated end, here 5 > 1.5 and 2 > 0.5.
    ASSERT_EQ(out.warnings.size(), 2u);  // line 2 first
    const std::string tail =
        "\r\nAdjust the specified break points or modify the number of segments that are specified\r\n"
        "Vorlant will not plot segments outside the range of input data points.";
    EXPECT_EQ(out.warnings[0].text,
              "The intersection of the lines is outside the range of data.\r\n"
              "The minimum X data point selected: 5 of line 2 is greater than the calculated maximum X value: 1.5" +
                  tail);
    EXPECT_EQ(out.warnings[1].text,
              "The intersection of the lines is outside the range of data.\r\n"
              "The minimum X data point selected: 2 of line 1 is greater than the calculated maximum X value: 0.5" +
                  tail);
    EXPECT_EQ(out.counts.ResidCount, (std::vector<std::int32_t>{0, 1, 8}));
    EXPECT_EQ(d.s.Predicted[0], 3.5f);  // line 2 at X = 2
    EXPECT_EQ(d.s.Predicted[1], 7.0f);  // line 3 at X = 3
    EXPECT_EQ(d.s.SegMAD, (std::vector<float>{-1, 1.5f, 3.75f}));
}

TEST(FitMultiSegmentModel, SpecificationsThatCannotBeFitted) {
    struct Case {
        const char* what;
        std::vector<float> x;
        std::vector<std::int32_t> start, end;
    };
    // Each case leaves a segment without a usable slope: no spread in X, a single row, an end
    // before its start, row 0, or row 7 of six.
    const Case cases[] = {
        {"two points with equal X", {1, 1, 2, 3, 4, 5}, {1, 2}, {2, 6}},
        {"one point", {1, 2, 3, 4, 5, 6}, {1, 3}, {3, 3}},
        {"reversed limits", {1, 2, 3, 4, 5, 6}, {1, 5}, {4, 3}},
        {"limits not chosen", {1, 2, 3, 4, 5, 6}, {0, 0}, {0, 0}},
        {"end beyond the data", {1, 2, 3, 4, 5, 6}, {1, 3}, {4, 7}},
    };
    for (const Case& c : cases) {
        auto d = LoadPoints(c.x, {1, 2, 3, 4, 6, 5});
        // An earlier report that a refused fit must leave in place.
        d.s.ModelOutputText = "old";
        SetSegments(d, c.start, c.end);
        const MultiSegmentOutcome out = FitMultiSegmentModel(d.s, d.g);
        EXPECT_FALSE(out.success) << c.what;
        EXPECT_EQ(out.failure, (Message{"Please respecify multiline model", "Error", MessageIcon::Exclamation}))
            << c.what;
        EXPECT_EQ(d.s.ModelOutputText, "old") << c.what;
    }
}

TEST(FitMultiSegmentModel, TwoPointSegmentsAndTieCountsThatDoNotAccumulate) {
    auto d = LoadPoints({1, 2, 2, 3, 3, 3, 4, 5}, {1, 2, 3, 4, 5, 6, 7, 9});
    SetSegments(d, {1, 7}, {7, 8});
    // The second run on the same state shows that tie counts start afresh; added up, the first
    // segment's would reach 6.
    for (int run = 0; run < 2; ++run) {
        const MultiSegmentOutcome out = FitMultiSegmentModel(d.s, d.g);
        ASSERT_TRUE(out.success);
        // Rows 1 to 7 hold X = 1, 2, 2, 3, 3, 3, 4: one tie at 2 and two at 3. Index 0 counts ties
        // for the whole data, so segments start at 1.
        EXPECT_EQ(d.s.TieCount[1], 3);
        EXPECT_EQ(d.s.TieCount[2], 0);
        EXPECT_EQ(d.s.SegSlope[1], 2.0f);
        // Two points make a single pair, so the median slope and both limits are the same slope,
        // (9 - 7) / (5 - 4) = 2.
        EXPECT_EQ(d.s.UpperSlope[1], 2.0f);
        EXPECT_EQ(d.s.LowerSlope[1], 2.0f);
        // The label follows the two-point segment; the seven-point one would give 94.
        EXPECT_EQ(d.s.CILabel, "0th percent confidence interval of slope");
    }
}

// Ends each line with CR LF, the last one included, to match the report's line endings.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string t;
    for (const auto& l : lines) t += l + "\r\n";
    return t;
}

TEST(FitMultiSegmentModel, ProgressRisesOverEveryLineToTheEnd) {
    std::vector<float> x, y;
    for (int i = 1; i <= 3000; ++i) {
        x.push_back(static_cast<float>(i));
        // A trend of 0.5 per step up to 1500 that then stays at 750, with a repeating 0 to 6 on
        // top so that the slopes are not all equal.
        y.push_back(static_cast<float>(i % 7) + (i < 1500 ? 0.5f * static_cast<float>(i) : 750.0f));
    }
    auto d = LoadPoints(x, y);
    ChooseNumSegments(d.s, d.g, 3);
    UseEvenInterval(d.s, d.g);
    std::vector<double> seen;
    const ProgressFn progress = [&](double f) { seen.push_back(f); };
    const MultiSegmentOutcome withProgress = FitMultiSegmentModel(d.s, d.g, progress);
    ASSERT_TRUE(withProgress.success);
    // Copied, because the second fit below overwrites the slopes in the same state.
    const std::vector<float> slopes = d.s.SegSlope;
    // Must hold before front() and back() are used, which need a vector that is not empty.
    ASSERT_GT(seen.size(), 20u);
    EXPECT_GE(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);
    // Equal neighbours pass this check; what it rules out is progress going back, for instance
    // when the next line starts.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Every line reports inside its own share, not only at its end.
    const auto inside = std::count_if(seen.begin(), seen.end(), [](double f) { return f > 0.05 && f < 0.3; });
    EXPECT_GT(inside, 2);
    // The same model without anyone watching.
    ASSERT_TRUE(FitMultiSegmentModel(d.s, d.g).success);
    // Exact equality: watching the progress must not change the numbers.
    EXPECT_EQ(d.s.SegSlope, slopes);
}

TEST(ModelOutputText, WorkedExampleReport) {
    auto d = Tent();
    SetSegments(d, {1, 5}, {5, 9});
    ASSERT_TRUE(FitMultiSegmentModel(d.s, d.g).success);
    const std::string ci = "88th percent confidence interval of slope";
    // Builds one segment's part of the report. The values fixed in the text, such as 5 fitted
    // points, no ties and a Y median of 3, hold for both halves of the tent. The slope also stands
    // for its upper and lower limits, since within a half all pair slopes are equal.
    auto block = [&](const char* g, const char* minX, const char* maxX, const char* calcMax, const char* resid,
                     const char* medX, const char* slope, const char* intercept) {
        return Lines({"  ***", std::string("  Segment: ") + g + " of 2",
                      "  Number of points in calculated interval (used for regression coefficients): 5",
                      "  Number of ties in X: 0", std::string("  Specified minimum X value of interval: ") + minX,
                      std::string("  Specified maximum X value of interval: ") + maxX,
                      std::string("  Calculated maximum X value of interval (based on intersection of regression "
                                  "lines): ") + calcMax,
                      std::string("  Number of points in calculated interval (used for residual statistics): ") + resid,
                      std::string("  Median of X: ") + medX, "  Median of Y: 3",
                      std::string("  Median of Slopes: ") + slope, "  Upper " + ci + ": " + slope,
                      "  Lower " + ci + ": " + slope, std::string("  Linear intercept: ") + intercept, "",
                      std::string("  Kendall-Theil Line for data: Y = ") + intercept + " + " + slope + " * X", "",
                      "  Information on independent random errors (deviations from line):",
                      "  Median Absolute Deviation (error) (MAD): 0", "  Bias Correction Factor (BCF): 0",
                      "  Note: This is a Duan (1983) smearing estimator.", "  ***"});
    };
    // In the export rows the last column is the number of points used for residuals, 5 and 4, not
    // the 5 and 5 used for fitting. A negative slope keeps the plus sign in the equation above, as
    // in "10 + -1 * X".
    const std::string expected =
        Lines({"  *********************", "  Model all data with: X & Y with 2 segment(s)"}) +
        block("1", "1", "5", "5", "5", "3", "1", "0") + block("2", "5", "9", "9", "4", "7", "-1", "10") +
        Lines({"  Total Model Fit Information:", "  Median Deviation (error): 0", "  Root Mean Square Error (RMSE): 0",
               "  NonParametric PRediction Error Sum of Squares (NPPRESS): 0", "  **********************", "",
               "  Tab Delimited information for Export: ", "",
               "  Yvar\tXVar\tSegments\tLine\tIntercept\tSlope\tMAD\tMaxX\tNumber of Points",
               "  Y\tX\t2\t1\t0\t1\t0\t5\t5", "  Y\tX\t2\t2\t10\t-1\t0\t9\t4", "  *********************", ""});
    EXPECT_EQ(d.s.ModelOutputText, expected);
}

TEST(ModelOutputText, DiscontinuityNoteAndEmptySegment) {
    auto d = LoadPoints({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, {10, 11, 12, 13, 14, 25, 27, 29, 31, 33});
    SetSegments(d, {1, 6}, {5, 10});
    // Changes the label alone; the data stay untransformed, so the report must take its variable
    // name from the graph state.
    d.g.XLabel = "Log10(X)";
    ASSERT_TRUE(FitMultiSegmentModel(d.s, d.g).success);
    EXPECT_EQ(d.s.SegMaxX[0], 5.0f);
    const std::string& t = d.s.ModelOutputText;
    // Cut off before the second segment, so that the searches below cannot match text from the
    // other block.
    const std::string firstBlock = t.substr(0, t.find("  Segment: 2 of 2"));
    EXPECT_NE(firstBlock.find("residual statistics): 0\r\n  **\r\n  Note this line has a discontinuity\r\n  **\r\n"
                              "  Median of Log10(X): 12\r\n"),
              std::string::npos);
    EXPECT_NE(firstBlock.find("  Median Absolute Deviation (error) (MAD): -1\r\n  Bias Correction Factor (BCF): -1\r\n"),
              std::string::npos);
    // Searches from the second segment on: the note belongs to the line that ends outside the
    // data, not to its neighbour.
    EXPECT_EQ(t.find("discontinuity", firstBlock.size()), std::string::npos);
    EXPECT_NE(t.find("  Y\tLog10(X)\t2\t1\t0\t1\t-1\t5\t0\r\n"), std::string::npos);
}

TEST(SegmentIntervalName, ByPointCount) {
    // Indexed by n - 2, since two points are the fewest that give a slope. From 9 points on the
    // name switches to the fixed 95th percent approximation.
    const char* expected[] = {"0", "62", "81", "88", "92", "94", "96"};
    for (int n = 2; n <= 8; ++n)
        EXPECT_EQ(SegmentIntervalName(n), std::string(expected[n - 2]) + "th percent confidence interval of slope");
    EXPECT_EQ(SegmentIntervalName(9), "95th percent confidence interval of slope (large sample approximation)");
}

}  // namespace
}  // namespace vorlant
