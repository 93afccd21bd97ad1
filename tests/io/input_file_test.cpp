#include "io/input_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "test_files.h"

namespace vorlant {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(DefaultNames, FirstNumberedNameThatDoesNotExist) {
    TempDir dir;
    const std::string folder = FolderOf(dir.file("data.txt"));
    EXPECT_EQ(*DefaultErrFileName(folder), folder + "QobrErrFile0.txt");
    WriteFile(folder + "QobrErrFile0.txt", "");
    WriteFile(folder + "QobrErrFile1.txt", "x");
    EXPECT_EQ(*DefaultErrFileName(folder), folder + "QobrErrFile2.txt");
    EXPECT_EQ(*DefaultResultsFileName(folder), folder + "QobrDatFile0.txt");
    WriteFile(folder + "QobrDatFile0.txt", "");
    EXPECT_EQ(*DefaultResultsFileName(folder), folder + "QobrDatFile1.txt");
}

// The report is made by its first line; a name another run took after it
// was chosen gives way to the next free one, and later lines follow there.
TEST(WriteErrorReportLine, MakesTheFileWithItsFirstLine) {
    TempDir dir;
    std::string name = dir.file("QobrErrFile0.txt");
    WriteFile(name, "another run\r\n");
    WriteFile(dir.file("QobrErrFile1.txt"), "and another\r\n");
    EXPECT_TRUE(WriteErrorReportLine(name, "Line: 2 First Column is nonnumeric data"));
    EXPECT_EQ(name, dir.file("QobrErrFile2.txt"));
    EXPECT_TRUE(WriteErrorReportLine(name, "There were: 1 problems"));
    EXPECT_EQ(ReadFile(name), "Line: 2 First Column is nonnumeric data\r\nThere were: 1 problems\r\n");
    EXPECT_EQ(ReadFile(dir.file("QobrErrFile0.txt")), "another run\r\n");
    EXPECT_EQ(ReadFile(dir.file("QobrErrFile1.txt")), "and another\r\n");

    std::string nowhere = dir.file("no/QobrErrFile0.txt");
    int error = 0;
    EXPECT_FALSE(WriteErrorReportLine(nowhere, "x", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(nowhere, dir.file("no/QobrErrFile0.txt"));
}

TEST(FolderOf, AlwaysEndsInOneSeparator) {
    EXPECT_EQ(FolderOf("/data/flows/q.txt"), "/data/flows/");
    EXPECT_EQ(FolderOf("/q.txt"), "/");
}

TEST(HeaderBlock, ThreeLinesWithLocalDateAndTime) {
    std::tm tm{};
    tm.tm_year = 2006 - 1900;
    tm.tm_mon = 4;
    tm.tm_mday = 17;
    tm.tm_hour = 14;
    tm.tm_min = 3;
    tm.tm_sec = 9;
    tm.tm_isdst = -1;
    const Section h = HeaderBlock("/d/in.txt", std::mktime(&tm));
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0], "Rivovev-Ivoda Vadizo Dodi (Vorlant--version 1.0) Output");
    EXPECT_EQ(h[1], "Analysis done on: 2006-05-17 14:03:09");
    EXPECT_EQ(h[2], "Input File Name: /d/in.txt");
}

TEST(CheckInputFile, MissingAndEmptyFiles) {
    TempDir dir;
    EXPECT_EQ(CheckInputFile(dir.file("none.txt")), InputFileProblem::DoesNotExist);
    EXPECT_EQ(CheckInputFile(dir.path().string()), InputFileProblem::DoesNotExist);  // a folder
    WriteFile(dir.file("empty.txt"), "");
    EXPECT_EQ(CheckInputFile(dir.file("empty.txt")), InputFileProblem::Empty);
    WriteFile(dir.file("ok.txt"), "1\t2\r\n");
    EXPECT_EQ(CheckInputFile(dir.file("ok.txt")), InputFileProblem::None);
    EXPECT_EQ(InputFileMessage(InputFileProblem::DoesNotExist, "/a/b.txt").text,
              "Error: Data File: \r\n/a/b.txt\r\nDoes Not Exist.");
    EXPECT_EQ(InputFileMessage(InputFileProblem::Empty, "/a/b.txt").text,
              "Error: Data File: \r\n/a/b.txt\r\nHas no data.");
}

struct FirstLineCase {
    const char* content;
    int status;
    int columns;
    bool header;
    bool nullWarning;
};

TEST(TestFirstLine, GuessesHeaderOrData) {
    const FirstLineCase cases[] = {
        {"1.5\t2.3\r\n3\t4\r\n", kLineOk, 2, false, false},
        {"Discharge\tLoad\r\n", kLineOk, 2, true, false},
        {"Discharge\t\tDate\r\n", kLineOk, 3, true, true},
        {"1.5\t2.3\t2006-05-17\r\n", kLineOk, 3, true, false},
        {"Q\tL\tD\tE\r\n", kLineOk, 4, true, false},
        {"1\t2\t3\tx\r\n", kLineOk, 4, false, false},
        {"Discharge Load\r\n", kLineTooFewColumns, 1, false, false},
        {"\tLoad\r\n", kLineFirstColumnNull, 1, false, false},
        {"1\t2", kLineOk, 2, false, false},  // no line end at all
        {"a\tb\rc\td\r", kLineOk, 2, true, false},  // CR alone ends a line
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.file("in.txt"), c.content);
        const FirstLineTest t = TestFirstLine(dir.file("in.txt"));
        ASSERT_FALSE(t.readFailed) << c.content;
        EXPECT_EQ(t.check.lineStatus, c.status) << c.content;
        EXPECT_EQ(t.check.columnCount, c.columns) << c.content;
        EXPECT_EQ(t.header, c.header) << c.content;
        EXPECT_EQ(t.nullFieldWarning, c.nullWarning) << c.content;
    }
    WriteFile(dir.file("in.txt"), "Discharge\t\tDate\r\n");
    EXPECT_EQ(TestFirstLine(dir.file("in.txt")).fields,
              (std::vector<std::string>{"Discharge", "", "Date"}));
}

TEST(TestFirstLine, UnreadableOrOverlongLineFails) {
    TempDir dir;
    EXPECT_TRUE(TestFirstLine(dir.file("missing.txt")).readFailed);
    WriteFile(dir.file("long.txt"), std::string(40000, 'a') + "\t1\r\n");
    EXPECT_TRUE(TestFirstLine(dir.file("long.txt")).readFailed);
}

TEST(FirstLineMessages, NumbersInPlainDecimal) {
    EXPECT_EQ(TooFewColumnsMessage(1).text,
              "The number of columns detected is: 1 You need at least two (tab delimited) columns for "
              "analysis.");
    EXPECT_EQ(OnlyThreeColumnsNote(5).text,
              "The number of columns detected is: 5 Only the first three tab delimited columns will be "
              "read.");
    EXPECT_EQ(TooFewColumnsMessage(1).title, "Error! Please correct or Reselect File and Try Again. ");
}

}  // namespace
}  // namespace vorlant
