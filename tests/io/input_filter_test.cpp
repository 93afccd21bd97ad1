#include "io/input_filter.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace vorlant {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct FilterCase {
    const char* name;
    std::string content;
    bool header;
    int x, y, columns;
    FilterResult result;
    int points;
    std::string errors;  // with IN standing for the input path
};

std::string Expand(std::string text, const std::string& input) {
    for (auto p = text.find("IN"); p != std::string::npos; p = text.find("IN", p + input.size()))
        text.replace(p, 2, input);
    return text;
}

TEST(FilterInputData, ErrorFileLinesAndCounts) {
    const FilterCase cases[] = {
        {"clean header file", "Q\tL\r\n1\t2\r\n3\t4\r\n", true, 1, 2, 2, FilterResult::Success, 2, ""},
        {"clean data file", "1\t2\r\n3\t4\r\n", false, 1, 2, 2, FilterResult::Success, 2, ""},
        {"header only", "Q\tL\r\n", true, 1, 2, 2, FilterResult::Problems, 0,
         "Filename: IN\r\n0 points were detected. You need at least 2 points to define a line.\r\n"
         "There were: 1 problems in the input file: IN\r\n"},
        {"one data line", "1\t2\r\n", false, 1, 2, 2, FilterResult::Problems, 1,
         "Filename: IN\r\n1 points were detected. You need at least 2 points to define a line.\r\n"
         "There were: 1 problems in the input file: IN\r\n"},
        {"empty line at the end", "Q\tL\r\n1\t2\r\n3\t4\r\n\r\n", true, 1, 2, 2, FilterResult::Problems, 3,
         "Line: 4 The number of columns detected is: 1 You need at least two (tab delimited) columns for "
         "analysis.\r\n"
         "Line: 4 Error reading file, this line is missing a column value. Please check your input file.\r\n"
         "There were: 2 problems in the input file: IN\r\n"},
        {"line starting with a tab", "1\t2\r\n\t4\r\n3\t4\r\n", false, 1, 2, 2, FilterResult::Problems, 3,
         "Line: 2 The first column is null. Please check your input file.\r\n"
         "Line: 2 Error reading file, this line is missing a column value. Please check your input file.\r\n"
         "There were: 2 problems in the input file: IN\r\n"},
        {"short line with X in column 3", "Q\tL\tD\r\n1\t2\t3\r\n1\t2\r\n4\t5\t6\r\n", true, 3, 2, 3,
         FilterResult::Problems, 3,
         "Line: 3 Error reading file, this line is missing a column value. Please check your input file.\r\n"
         "There were: 1 problems in the input file: IN\r\n"},
        {"metadata column holds any text", "Q\tL\tDate\r\n1\t2\t2006-05-17\r\n3\t4\tx y\r\n", true, 1, 2, 3,
         FilterResult::Success, 2, ""},
        {"two problems on one line, empty field non-numeric", "1\t2\r\nx\t\r\n3\t4\r\n", false, 1, 2, 2,
         FilterResult::Problems, 3,
         "Line: 2 First Column is nonnumeric data\r\nLine: 2 Second Column is nonnumeric data\r\n"
         "There were: 2 problems in the input file: IN\r\n"},
        {"third column tested when it is Y", "Q\tL\tD\r\n1\tx\t2\r\n3\ty\tz\r\n", true, 1, 3, 3,
         FilterResult::Problems, 2,
         "Line: 3 Third Column is nonnumeric data\r\nThere were: 1 problems in the input file: IN\r\n"},
        {"five columns required, columns 4 and 5 never tested", "1\t2\t3\t4\t5\r\n1\t2\t3\tx\t\r\n6\t7\t8\t9\r\n",
         false, 1, 2, 5, FilterResult::Problems, 3,
         "Line: 3 Error reading file, this line is missing a column value. Please check your input file.\r\n"
         "There were: 1 problems in the input file: IN\r\n"},
        {"first data line trimmed of blanks", "  1\t2  \r\n3\t4\r\n", false, 1, 2, 2, FilterResult::Success, 2, ""},
        {"LF and CR line ends", "Q\tL\n1\t2\r3\t4\n", true, 1, 2, 2, FilterResult::Success, 2, ""},
        {"blank first line", "   \r\n1\t2\r\n", true, 1, 2, 2, FilterResult::BlankFirstLine, 0, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        AnalysisState s;
        s.InputFileName = dir.file("in.txt");
        s.ErrFileName = dir.file("QobrErrFile0.txt");
        s.OutputFileName = dir.file("out.txt");
        WriteFile(s.InputFileName, c.content);
        FilterChoices ch;
        ch.XColumn = c.x;
        ch.YColumn = c.y;
        ch.NumColumns = c.columns;
        ch.firstLineIsHeader = c.header;
        ch.xHeading = "Flow";
        ch.yHeading = "Load, kg";
        const FilterOutcome out = FilterInputData(s, ch);
        EXPECT_EQ(out.result, c.result) << c.name;
        if (c.result != FilterResult::BlankFirstLine) {
            EXPECT_EQ(s.NumPoints, c.points) << c.name;
        }
        EXPECT_EQ(ReadFile(s.ErrFileName), Expand(c.errors, s.InputFileName)) << c.name;
        EXPECT_EQ(ReadFile(s.OutputFileName),
                  "Independent Variable (X): Flow\r\nDependent Variable (Y): Load, kg\r\n")
            << c.name;
        EXPECT_EQ(s.XName, "Flow");
        EXPECT_EQ(s.YName, "Load, kg");
    }
}

TEST(FilterInputData, OverlongLineIsAnUnexpectedError) {
    TempDir dir;
    AnalysisState s;
    s.InputFileName = dir.file("in.txt");
    s.ErrFileName = dir.file("err.txt");
    s.OutputFileName = dir.file("out.txt");
    WriteFile(s.InputFileName, "Q\tL\r\n1\t2\r\n" + std::string(40000, '1') + "\t2\r\n");
    const FilterOutcome out = FilterInputData(s, FilterChoices{});
    EXPECT_EQ(out.result, FilterResult::UnexpectedError);
    EXPECT_EQ(ReadFile(s.ErrFileName), "Line: 3Error detected\r\n");
}

TEST(FilterInputData, ProblemsMessageNamesTheErrorFile) {
    const Message m = FilterProblemsMessage(3, "/d/QobrErrFile0.txt");
    EXPECT_EQ(m.text,
              "There were: 3 problems in the input file.\r\n See: /d/QobrErrFile0.txt\r\n which includes "
              "the line number and type of error.  Please fix the errors and reload the data");
    EXPECT_EQ(m.title, "Error!");
    EXPECT_EQ(m.icon, MessageIcon::Exclamation);
}

}  // namespace
}  // namespace vorlant
