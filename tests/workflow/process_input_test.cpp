/*
 * Runs the loading stage on small files written to a temporary folder and checks the numbers in
 * the state, the reported result and the bytes of the results file. ProcessInputData takes the
 * file names and the expected number of points from AnalysisState, so these must be set before the
 * call. The later tests turn to failures: data that no longer match the count, values beyond float
 * range and files that cannot be written. In those cases the results file must hold what it held
 * before, with no partial section.
 */
#include "workflow/process_input.h"

#include <gtest/gtest.h>

#include "io/all_data_report.h"
#include "io/full_disk.h"
#include "io/input_filter.h"
#include "model/residual_stats.h"
#include "numeric/order_stats.h"
#include "test_files.h"

namespace vorlant {
namespace {

using test::FullDisk;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct LoadRun {
    TempDir dir;
    AnalysisState s;
    ProcessOutcome out;
    std::vector<std::string> stages;

    LoadRun(const std::string& content, int points, LoadChoices c = {}) {
        s.InputFileName = dir.file("in.txt");
        s.OutputFileName = dir.file("out.txt");
        s.NumPoints = points;
        WriteFile(s.InputFileName, content);
        out = ProcessInputData(s, c, [this](const std::string& t) { stages.push_back(t); });
    }
};

TEST(ProcessInputData, TwoPoints) {
    // The single pair gives the slope (7 - 3) / (3 - 1) = 2, and the medians 2 and 5 give the
    // intercept 5 - 2 * 2 = 1. With one pair both ranks point to the same slope, so the interval
    // has no width and its label says 0th percent.
    LoadRun r("X\tY\r\n1\t3\r\n3\t7\r\n", 2);
    ASSERT_EQ(r.out.result, ProcessResult::Success);
    EXPECT_EQ(r.s.NumPairs, 1);
    EXPECT_EQ(r.s.TieCount[0], 0);
    EXPECT_EQ(r.s.MedianSlope, 2.0f);
    EXPECT_EQ(r.s.UpperRank, 1);
    EXPECT_EQ(r.s.LowerRank, 1);
    EXPECT_EQ(r.s.CILabel, "0th percent confidence interval of slope");
    EXPECT_EQ(r.s.Intercept, 1.0f);
    EXPECT_EQ(r.stages, (std::vector<std::string>{"Processing Data", "Sorting Data", "Calculating Statistics",
                                                  "Calculating X-Y Pair Statistics"}));
}

TEST(ProcessInputData, AllDataSectionLines) {
    // The rows arrive in descending X on purpose. The slope is (3 - 5) / (2 - 1) = -2 and the
    // intercept 4 - (-2) * 1.5 = 7. The equation keeps the sign of a negative slope after the
    // plus.
    LoadRun r("Q\tL\r\n2\t3\r\n1\t5\r\n", 2);
    ASSERT_EQ(r.out.result, ProcessResult::Success);
    EXPECT_EQ(ReadFile(r.s.OutputFileName),
              "******************** \r\n"
              "Linear model all data: \r\n"
              " Number of points: 2 Number of pairs: 1\r\n"
              " Number of ties in X:  0 \r\n"
              " Minimum X:  1 \r\n"
              " Maximum X:  2 \r\n"
              " Minimum Y:  3 \r\n"
              " Maximum Y:  5 \r\n"
              " Median of X's: 1.5\r\n"
              " Median of Y's: 4\r\n"
              " Median of Slopes: -2\r\n"
              "  Upper 0th percent confidence interval of slope: -2\r\n"
              "  Lower 0th percent confidence interval of slope: -2\r\n"
              " Linear intercept: 7\r\n"
              " Kendall-Theil Line for all linear data: Y = 7 + -2 * X\r\n");
    // Y sorted on its own; the rows keep their pairs.
    EXPECT_EQ(r.s.YData, (std::vector<float>{3, 5}));
    // The rows are ordered by X, so (2, 3) and (1, 5) become (1, 5) and (2, 3). YData above cannot
    // be matched with X by index.
    EXPECT_EQ(r.s.XYData.X, (std::vector<float>{1, 2}));
    EXPECT_EQ(r.s.XYData.Y, (std::vector<float>{5, 3}));
}

TEST(ProcessInputData, TiesInX) {
    // The three pairs give the slopes 3 and 2 and one tie. The median leaves the tie out: (2 + 3)
    // / 2 = 2.5, where counting it as a high value would give 3. The confidence ranks do count it,
    // sorted last, so the upper limit can land on kTieSlope.
    LoadRun r("1\t0\r\n1\t1\r\n2\t3\r\n", 3, LoadChoices{1, 2, 2, false});
    ASSERT_EQ(r.out.result, ProcessResult::Success);
    EXPECT_EQ(r.s.TieCount[0], 1);
    EXPECT_EQ(r.s.MedianSlope, 2.5f);
    EXPECT_EQ(r.s.UpperSlope[0], kTieSlope);  // rank 3 of 3 is the tie value
    EXPECT_EQ(r.s.LowerSlope[0], 2.0f);
}

TEST(ProcessInputData, FewerThanTwoDistinctXWritesNothing) {
    LoadRun r("1\t5\r\n1\t6\r\n1\t7\r\n", 3, LoadChoices{1, 2, 2, false});
    EXPECT_EQ(r.out.result, ProcessResult::TooFewDistinctX);
    // Three equal X values count as 2 ties, one for each repeat, although all 3 pairs are tied.
    // The load stops after sorting, before a statistics stage is reported.
    EXPECT_EQ(r.s.TieCount[0], 2);
    EXPECT_EQ(r.stages.back(), "Sorting Data");
    EXPECT_EQ(ReadFile(r.s.OutputFileName), "");
}

TEST(ProcessInputData, MetadataIsTheColumnNeitherXNorY) {
    struct Case {
        int x, y, columns;
        const char* content;
        std::vector<std::string> meta;
    };
    // With four columns the first one that is neither X nor Y is kept, so the column of z is
    // ignored. The first two rows put that column before and between the chosen ones.
    const Case cases[] = {
        {3, 2, 3, "a\t1\t10\r\nb\t2\t20\r\n", {"a", "b"}},
        {1, 3, 3, "10\tp\t1\r\n20\tq\t2\r\n", {"p", "q"}},
        {1, 2, 4, "1\t2\tm\tz\r\n3\t4\tn\tz\r\n", {"m", "n"}},
        {1, 2, 2, "1\t2\r\n3\t4\r\n", {}},  // no third column: no texts kept
    };
    for (const auto& c : cases) {
        LoadRun r(c.content, 2, LoadChoices{c.x, c.y, c.columns, false});
        ASSERT_EQ(r.out.result, ProcessResult::Success);
        EXPECT_EQ(r.s.MetaData, c.meta) << c.content;
    }
}

TEST(ProcessInputData, SignClassesAndWarnings) {
    const std::string zeroX = "Warning: some X data is zero; reciprocal and log transformations will not be available.";
    const std::string negX = "Warning: some X data is less than zero; log or root transformations will not be available.";
    const std::string zeroY = "Warning: some Y data is zero; reciprocal and log transformations will not be available.";
    const std::string negY = "Warning: some Y data is less than zero; log or root transformations will not be available.";
    struct Case {
        const char* content;
        int xSign, ySign;
        std::vector<std::string> warnings;
    };
    // The class follows the smallest value: -1 below zero, 0 at zero, 1 above. In the second row X
    // holds both -1 and 0, and the negative value wins: the class is -1 and the warning about zero
    // is not added. Warnings for X come before those for Y.
    const Case cases[] = {
        {"1\t1\r\n2\t2\r\n", 1, 1, {}},
        {"-1\t1\r\n0\t2\r\n", -1, 1, {negX}},
        {"0\t0\r\n2\t-2\r\n", 0, -1, {zeroX, negY}},
        {"0\t1\r\n2\t0\r\n", 0, 0, {zeroX, zeroY}},
    };
    for (const auto& c : cases) {
        LoadRun r(c.content, 2, LoadChoices{1, 2, 2, false});
        ASSERT_EQ(r.out.result, ProcessResult::Success);
        EXPECT_EQ(r.s.XSign, c.xSign) << c.content;
        EXPECT_EQ(r.s.YSign, c.ySign) << c.content;
        std::vector<std::string> texts;
        for (const auto& w : r.out.warnings) {
            texts.push_back(w.text);
            EXPECT_EQ(w.title, "Warning");
            EXPECT_EQ(w.icon, MessageIcon::Exclamation);
        }
        EXPECT_EQ(texts, c.warnings) << c.content;
    }
}

TEST(ProcessInputData, FileThatChangedSinceFilteringFails) {
    // More lines than counted, fewer lines than counted, a field that no
    // longer converts: all are processing errors and the file stays untouched.
    const std::pair<const char*, int> cases[] = {
        {"1\t2\r\n3\t4\r\n5\t6\r\n", 2},
        {"1\t2\r\n3\t4\r\n", 3},
        {"1\t2\r\n3\tx\r\n", 2},
        {"1\t2\r\n3\r\n", 2},
    };
    // The last two rows have the right number of lines, so the count alone would accept them; the
    // failure has to come from converting the text or from the absent second field.
    for (const auto& [content, points] : cases) {
        LoadRun r(content, points, LoadChoices{1, 2, 2, false});
        EXPECT_EQ(r.out.result, ProcessResult::Failure) << content;
        EXPECT_EQ(ReadFile(r.s.OutputFileName), "") << content;
    }
}

// A slope beyond single precision has the cause of any other value beyond it.
TEST(ProcessInputData, SlopeBeyondFloatRangeFails) {
    // Both Y values fit a float, whose largest value is about 3.4e38, but their difference is
    // 6e38. The X values are neighbouring floats about 1.2e-7 apart, so they are no tie, and the
    // slope would be about 5e45.
    LoadRun r("1\t-3e38\r\n1.0000001\t3e38\r\n", 2, LoadChoices{1, 2, 2, false});
    EXPECT_EQ(r.out.result, ProcessResult::BeyondSinglePrecision);
    EXPECT_EQ(ReadFile(r.s.OutputFileName), "");
}

TEST(ProcessInputData, UnwritableResultsFileFails) {
    TempDir dir;
    AnalysisState s;
    s.InputFileName = dir.file("in.txt");
    // The folder is not created, while the two points fit a valid line, so the failure comes from
    // writing and not from the data.
    s.OutputFileName = dir.file("no-such-folder/out.txt");
    s.NumPoints = 2;
    WriteFile(s.InputFileName, "1\t2\r\n3\t4\r\n");
    EXPECT_EQ(ProcessInputData(s, LoadChoices{1, 2, 2, false}).result, ProcessResult::WriteFailed);
}

// A line whose statistics would be NaN or infinite in single precision is no
// result: nothing is written, and the outcome asks for rescaled data.
TEST(ProcessInputData, ValuesAtTheEdgesOfSinglePrecisionFail) {
    // In the first row the squared X deviations are 1e-60, far below the smallest float of about
    // 1.4e-45, so they become 0. In the second the residuals reach about 5.8e37 and their squares
    // about 3e75, past the largest float. In the third the median slope is 0 and the intercept
    // 3e38, which leaves two residuals of -3.3e38 whose sum alone passes that limit.
    const struct {
        const char* name;
        const char* content;
        int points;
    } cases[] = {
        {"X spread underflows", "1E-30\t1\r\n2E-30\t2\r\n3E-30\t4\r\n", 3},
        {"squared residuals overflow", "1\t1E38\r\n2\t2E38\r\n3\t1E38\r\n4\t2E38\r\n", 4},
        {"residuals overflow", "1\t3E38\r\n2\t-3E37\r\n3\t3E38\r\n4\t-3E37\r\n5\t3E38\r\n", 5},
    };
    for (const auto& c : cases) {
        LoadRun r(c.content, c.points, LoadChoices{1, 2, 2, false});
        EXPECT_EQ(r.out.result, ProcessResult::BeyondSinglePrecision) << c.name;
        EXPECT_EQ(ReadFile(r.s.OutputFileName), "") << c.name;
    }
    // Small values whose squares still are single-precision numbers fit as usual.
    LoadRun fine("1E-15\t1\r\n2E-15\t2\r\n3E-15\t4\r\n", 3, LoadChoices{1, 2, 2, false});
    EXPECT_EQ(fine.out.result, ProcessResult::Success);
    EXPECT_EQ(RescaleMessage().text,
              "The data values are too small or too large for single precision, so the statistics of the line "
              "cannot be computed.\r\nPlease rescale the data (for example change their units) and try again.");
}

// Each stage's section is whole or absent, and the outcome names the file.
TEST(AppendSection, StagesReportTheFileThatCouldNotBeWritten) {
    TempDir dir;
    AnalysisState s;
    s.InputFileName = dir.file("in.txt");
    s.OutputFileName = dir.file("out.txt");
    s.ErrFileName = dir.file("QobrErrFile0.txt");
    // The x in the first data row is a problem the filter must report, so this input leads to an
    // error report as well as the variable lines. The header written next makes a partly appended
    // section visible.
    WriteFile(s.InputFileName, "Q\tL\r\nx\t2\r\n3\t4\r\n5\t6\r\n");
    WriteFile(s.OutputFileName, "header\r\n");
    FilterChoices choices;
    choices.xHeading = "Q";
    choices.yHeading = "L";
    {
        FullDisk disk(1, 10);  // the variable lines
        const FilterOutcome out = FilterInputData(s, choices);
        EXPECT_EQ(out.result, FilterResult::WriteFailed);
        EXPECT_EQ(out.unwritableFile, s.OutputFileName);
        EXPECT_EQ(out.writeError, ENOSPC);
    }
    EXPECT_EQ(ReadFile(s.OutputFileName), "header\r\n");
    {
        // Here the variable lines get through and the report fails, so unwritableFile must name
        // the other file.
        FullDisk disk(2, 10);  // the first line of the error report
        const FilterOutcome out = FilterInputData(s, choices);
        EXPECT_EQ(out.result, FilterResult::WriteFailed);
        EXPECT_EQ(out.unwritableFile, s.ErrFileName);
    }
    EXPECT_EQ(ReadFile(s.ErrFileName), "");
    EXPECT_EQ(ErrorReportWriteFailedMessage(s.ErrFileName).text,
              "The error report could not be written to: " + s.ErrFileName +
                  "\r\nPlease check that the folder can be written to and the disk is not full.");

    WriteFile(s.InputFileName, "Q\tL\r\n1\t2\r\n3\t4\r\n5\t6\r\n");
    // The results file is reset because the previous block may have added the variable lines to
    // it. The input now has no bad row, and NumPoints is set by hand since no filter run
    // succeeded.
    WriteFile(s.OutputFileName, "header\r\n");
    s.NumPoints = 3;
    {
        FullDisk disk(1, 100);  // the all-data section
        EXPECT_EQ(ProcessInputData(s, LoadChoices{}).result, ProcessResult::WriteFailed);
    }
    EXPECT_EQ(ReadFile(s.OutputFileName), "header\r\n");
}

}  // namespace
}  // namespace vorlant

namespace vorlant {
namespace {

TEST(ProcessInputData, SectionUsesTheUsersDecimalSeparator) {
    test::TempDir dir;
    AnalysisState s;
    s.DecimalSeparator = ',';
    s.InputFileName = dir.file("in.txt");
    s.OutputFileName = dir.file("out.txt");
    s.NumPoints = 2;
    // The input keeps the decimal point although the separator is a comma: the setting changes
    // what is written, not how the data are read. The slope is 1.25 / 1 and the intercept 3.625 -
    // 1.25 * 2 = 1.125.
    test::WriteFile(s.InputFileName, "1.5\t3\r\n2.5\t4.25\r\n");
    ASSERT_EQ(ProcessInputData(s, LoadChoices{1, 2, 2, false}).result, ProcessResult::Success);
    const Section lines = AllDataSection(s);
    EXPECT_EQ(lines[4], " Minimum X:  1,5 ");
    EXPECT_EQ(lines[10], " Median of Slopes: 1,25");
    EXPECT_EQ(lines[14], " Kendall-Theil Line for all linear data: Y = 1,125 + 1,25 * X");
}

}  // namespace
}  // namespace vorlant
