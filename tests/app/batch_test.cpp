// End-to-end runs of vorlant-batch on small fixtures, comparing whole files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>

#include "test_files.h"

namespace vorlant {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const std::string kData = std::string(VORLANT_TEST_DATA) + "/batch/";

struct Result {
    int status = -1;
    std::string stderrText;
    std::string stdoutText;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `before` is a shell command run first in the same shell (a ulimit, say).
Result RunBatch(const TempDir& dir, const std::string& args, const std::string& before = "true") {
    const std::string err = dir.file("stderr.txt");
    const std::string out = dir.file("stdout.txt");
    const std::string cmd = "cd " + Quote(dir.path().string()) + " && " + before + " && LC_ALL=C " +
                            Quote(VORLANT_BATCH) + " " + args +
                            " >" + Quote(out) + " 2>" + Quote(err);
    Result r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.stderrText = ReadFile(err);
    r.stdoutText = ReadFile(out);
    return r;
}

// The three header lines, checked on their own; the rest returned.
std::string AfterHeader(const std::string& results, const std::string& inputPath) {
    std::istringstream in(results);
    std::string l1, l2, l3;
    std::getline(in, l1);
    std::getline(in, l2);
    std::getline(in, l3);
    EXPECT_EQ(l1, "Rivovev-Ivoda Vadizo Dodi (Vorlant--version 1.0) Output\r");
    EXPECT_TRUE(std::regex_match(l2, std::regex(R"(Analysis done on: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\r)"))) << l2;
    EXPECT_EQ(l3, "Input File Name: " + inputPath + "\r");
    std::ostringstream rest;
    rest << in.rdbuf();
    return rest.str();
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

class BatchFixture : public testing::TestWithParam<const char*> {};

TEST_P(BatchFixture, ResultsFileMatchesTheIndependentComputation) {
    const std::string name = GetParam();
    TempDir dir;
    const std::string input = dir.file("input.txt");
    std::filesystem::copy_file(kData + name + "/input.txt", input);
    const Result r = RunBatch(dir, "input.txt results.txt " + FirstLine(kData + name + "/args"));
    EXPECT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(AfterHeader(ReadFile(dir.file("results.txt")), input), ReadFile(kData + name + "/expected.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("QobrErrFile0.txt")));
    EXPECT_NE(r.stderrText.find(" Information saved to: " + dir.file("results.txt")), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BatchFixture,
                         testing::Values("sample", "ties_in_x", "data_first_line", "x_in_column_3", "two_points"));

TEST(BatchTool, ProblemsInTheInputGoToTheErrorFile) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "Q\tL\r\n1\t2\r\nx\t3\r\n4\r\n5\t6\r\n");
    WriteFile(dir.file("QobrErrFile0.txt"), "old");  // taken: the next name is used
    const Result r = RunBatch(dir, "in.txt out.txt");
    EXPECT_EQ(r.status, 1);
    const std::string in = dir.file("in.txt");
    EXPECT_EQ(ReadFile(dir.file("QobrErrFile1.txt")),
              "Line: 3 First Column is nonnumeric data\r\n"
              "Line: 4 The number of columns detected is: 1 You need at least two (tab delimited) columns "
              "for analysis.\r\n"
              "Line: 4 Error reading file, this line is missing a column value. Please check your input "
              "file.\r\n"
              "There were: 3 problems in the input file: " + in + "\r\n");
    EXPECT_EQ(AfterHeader(ReadFile(dir.file("out.txt")), in),
              "Independent Variable (X): Q\r\nDependent Variable (Y): L\r\n");
    EXPECT_NE(r.stderrText.find("There were: 3 problems in the input file.\n See: " + dir.file("QobrErrFile1.txt") +
                                "\n which includes the line number and type of error.  Please fix the errors "
                                "and reload the data"),
              std::string::npos)
        << r.stderrText;
}

TEST(BatchTool, FailuresAndWarningsOnStandardError) {
    struct Case {
        const char* content;
        const char* args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"1\t5\r\n1\t6\r\n", "in.txt out.txt", 1, "There are less than 2 unique points"},
        {"Q\tL\r\n-1\t5\r\n2\t6\r\n", "in.txt out.txt", 0,
         "Warning: some X data is less than zero; log or root transformations will not be available."},
        {"Q\tL\r\n1\t0\r\n2\t6\r\n", "in.txt out.txt", 0,
         "Warning: some Y data is zero; reciprocal and log transformations will not be available."},
        {"Q L\r\n1 2\r\n", "in.txt out.txt", 1,
         "The number of columns detected is: 1 You need at least two (tab delimited) columns for analysis."},
        {"\tL\r\n1\t2\r\n", "in.txt out.txt", 1, "The first column is null. Please check your input file."},
        {"Q\tL\r\n1\t2\r\n3\t4\r\n", "missing.txt out.txt", 1, "Does Not Exist."},
        {"Q\tL\r\n1\t2\r\n3\t4\r\n", "in.txt in.txt", 1,
         "Error, Output file name is the same as the data file name!"},
        {"Q\tL\tD\tE\r\n1\t2\ta\tb\r\n3\t4\tc\td\r\n", "in.txt out.txt", 0,
         "The number of columns detected is: 4 Only the first three tab delimited columns will be read."},
        {"Q\tL\r\n1\t2\r\n3\t4\r\n", "in.txt out.txt --first-line data", 1,
         "Program will try to read first line of input file as data."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), c.content);
        const Result r = RunBatch(dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.content << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << c.content << "\n" << r.stderrText;
    }
}

// Half a million points fit in 40 MB of address space for reading and
// checking, not for the fit: the fit says so and writes nothing.
TEST(BatchTool, MemoryShortageInTheFitIsReportedWithTheNumberOfPoints) {
#ifdef VORLANT_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not work under an address-space limit";
#else
    TempDir dir;
    std::string text = "Q\tL\n";
    for (int i = 0; i < 500000; ++i) text += std::to_string(i) + "\t" + std::to_string(i % 977) + ".5\n";
    WriteFile(dir.file("in.txt"), text);
    const Result r = RunBatch(dir, "in.txt out.txt", "ulimit -v 40000");
    EXPECT_EQ(r.status, 1) << r.stderrText;
    EXPECT_NE(r.stderrText.find("Error: memory ran out holding the data set of 500000 points. Please close "
                                "program, trim data set, and try again"),
              std::string::npos)
        << r.stderrText;
    EXPECT_EQ(AfterHeader(ReadFile(dir.file("out.txt")), dir.file("in.txt")),
              "Independent Variable (X): Q\r\nDependent Variable (Y): L\r\n");
#endif
}

TEST(BatchTool, EmptyInputFileIsRefused) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "");
    const Result r = RunBatch(dir, "in.txt out.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.stderrText, "Error: Data File: \n" + dir.file("in.txt") + "\nHas no data.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
}

TEST(BatchTool, ExistingResultsFileKeepsItsContent) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "Q\tL\r\n1\t2\r\n3\t4\r\n");
    WriteFile(dir.file("out.txt"), "earlier run\r\n");
    ASSERT_EQ(RunBatch(dir, "in.txt out.txt").status, 0);
    const std::string text = ReadFile(dir.file("out.txt"));
    EXPECT_EQ(text.rfind("earlier run\r\nRivovev-Ivoda Vadizo Dodi", 0), 0u);
}

TEST(BatchTool, HeadingsFromTheCommandLine) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "Q\tL\r\n1\t2\r\n3\t4\r\n");
    ASSERT_EQ(RunBatch(dir, "in.txt out.txt --x-name 'Flow, m3/s' --y-name Load").status, 0);
    const std::string text = ReadFile(dir.file("out.txt"));
    EXPECT_NE(text.find("Independent Variable (X): Flow, m3/s\r\nDependent Variable (Y): Load\r\n"),
              std::string::npos);
}

TEST(BatchTool, WrongUsage) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "Q\tL\r\n1\t2\r\n3\t4\r\n");
    const char* cases[] = {"", "in.txt", "in.txt out.txt --x-column 4", "in.txt out.txt --x-column 2 --y-column 2",
                           "in.txt out.txt --x-column 3", "in.txt out.txt --first-line maybe", "in.txt out.txt --bogus"};
    for (const char* args : cases) {
        const Result r = RunBatch(dir, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.stderrText.find("Usage: vorlant-batch"), std::string::npos) << args;
    }
    const Result help = RunBatch(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.stdoutText.find("Usage: vorlant-batch INPUT RESULTS"), std::string::npos);
}

}  // namespace
}  // namespace vorlant
