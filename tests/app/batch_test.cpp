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

// Another name for the input file (a link, another spelling) is still the
// input file: nothing may be appended to it.
TEST(BatchTool, ResultsFileThatReachesTheInputIsRefused) {
    const std::string content = "Q\tL\r\n1\t2\r\n3\t4\r\n";
    struct Case {
        const char* results;
        void (*make)(const TempDir&);
    };
    const Case cases[] = {
        {"link.txt", [](const TempDir& d) { std::filesystem::create_symlink(d.file("in.txt"), d.file("link.txt")); }},
        {"hard.txt", [](const TempDir& d) { std::filesystem::create_hard_link(d.file("in.txt"), d.file("hard.txt")); }},
        {"sub/../in.txt", [](const TempDir& d) { std::filesystem::create_directory(d.file("sub")); }},
        {"dirlink/in.txt", [](const TempDir& d) { std::filesystem::create_directory_symlink(d.path(), d.file("dirlink")); }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), content);
        c.make(dir);
        const Result r = RunBatch(dir, std::string("in.txt ") + c.results);
        EXPECT_EQ(r.status, 1) << c.results;
        EXPECT_NE(r.stderrText.find("Error, Output file name is the same as the data file name!"), std::string::npos)
            << c.results << "\n" << r.stderrText;
        EXPECT_EQ(ReadFile(dir.file("in.txt")), content) << c.results;
    }
}

TEST(BatchTool, ResultsFileThatIsTheErrorFileIsRefused) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "Q\tL\r\nx\t2\r\n3\t4\r\n");
    const Result r = RunBatch(dir, "in.txt QobrErrFile0.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.stderrText.find("RESULTS is " + dir.file("QobrErrFile0.txt") + ", the error file of this run"),
              std::string::npos)
        << r.stderrText;
    EXPECT_FALSE(std::filesystem::exists(dir.file("QobrErrFile0.txt")));
}

// A file-size limit stands in for a full disk: a run whose sections do not
// fit leaves the results file as it was, and the message names the file.
TEST(BatchTool, ARunThatDoesNotFitWritesNothing) {
    TempDir dir;
    const std::string content = "Q\tL\r\n1\t2\r\n3\t4\r\n";
    WriteFile(dir.file("in.txt"), content);
    const std::string earlier(1900, 'e');  // the limit is 2048 bytes: the run's ~1000 do not fit
    WriteFile(dir.file("out.txt"), earlier);
    const Result r = RunBatch(dir, "in.txt out.txt", "trap '' XFSZ && ulimit -f 4");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(dir.file("out.txt")), earlier);
    EXPECT_NE(r.stderrText.find("The results could not be written to: " + dir.file("out.txt") +
                                "\nPlease check that the file exists and is not locked.\n"
                                "vorlant-batch: cannot write " + dir.file("out.txt") + ": File too large\n"),
              std::string::npos)
        << r.stderrText;
    EXPECT_EQ(r.stderrText.find("Information saved to:"), std::string::npos) << r.stderrText;
    EXPECT_EQ(ReadFile(dir.file("in.txt")), content);
    EXPECT_FALSE(std::filesystem::exists(dir.file("QobrErrFile0.txt")));
}

// A byte-order mark is not text of the first line: a data line stays data.
TEST(BatchTool, Utf8ByteOrderMarkIsSkipped) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "\xEF\xBB\xBF" "1\t2\r\n3\t5\r\n4\t7\r\n");
    const Result r = RunBatch(dir, "in.txt out.txt");
    EXPECT_EQ(r.status, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("Program will try to read first line of input file as data."), std::string::npos);
    EXPECT_NE(ReadFile(dir.file("out.txt")).find(" Number of points: 3 Number of pairs: 3\r\n"), std::string::npos);
}

TEST(BatchTool, Utf16InputIsNamedAsSuch) {
    const std::string bodies[] = {
        std::string("\xFF\xFE" "Q\0\t\0L\0\r\0\n\0" "1\0\t\0" "2\0", 18),  // with a mark
        std::string("Q\0\t\0L\0\r\0\n\0" "1\0\t\0" "2\0", 16),          // without
    };
    for (const auto& body : bodies) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), body);
        const Result r = RunBatch(dir, "in.txt out.txt");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.stderrText, "Error: Data File: \n" + dir.file("in.txt") +
                                    "\nIs UTF-16 text. Please save it as UTF-8 or plain text and try again.\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
    }
}

// No heading can start a line of its own in the results file.
TEST(BatchTool, ControlCharactersInHeadingsBecomeBlanks) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), std::string("Q\0x\x1b\tL\r\n1\t2\r\n3\t4\r\n", 18));
    ASSERT_EQ(RunBatch(dir, "in.txt out.txt").status, 0);
    EXPECT_NE(ReadFile(dir.file("out.txt")).find("Independent Variable (X): Q x \r\nDependent Variable (Y): L\r\n"),
              std::string::npos);
    ASSERT_EQ(RunBatch(dir, "in.txt out2.txt --x-name \"$X\" --y-name \"$Y\"",
                       "X=$(printf 'Flow\\r\\n Minimum X:  1 ') && Y=$(printf 'a\\tb')")
                  .status,
              0);
    const std::string text = ReadFile(dir.file("out2.txt"));
    EXPECT_NE(text.find("Independent Variable (X): Flow   Minimum X:  1 \r\nDependent Variable (Y): a b\r\n"),
              std::string::npos)
        << text;
}

// Runs started together in one folder: each gets an error file of its own,
// and each run's sections stand together in the shared results file.
TEST(BatchTool, ConcurrentRunsNeverShareAFile) {
    TempDir dir;
    WriteFile(dir.file("bad.txt"), "Q\tL\r\n1\t2\r\nx\t3\r\n");
    std::string good = "Q\tL\r\n";
    for (int i = 0; i < 2000; ++i) good += std::to_string(i) + "\t" + std::to_string(i % 37) + "\r\n";
    WriteFile(dir.file("good.txt"), good);
    const std::string batch = Quote(VORLANT_BATCH);
    std::string many = "{ ";
    for (int i = 0; i < 4; ++i)
        many += batch + " bad.txt bad_out.txt 2>/dev/null & " + batch +
                " good.txt shared.txt --segments 2 --even-interval 2>/dev/null & ";
    RunBatch(dir, "--help", many + "wait; }");
    // The good runs give their claimed names back; the bad ones keep one each.
    int errorFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().rfind("QobrErrFile", 0) != 0) continue;
        ++errorFiles;
        EXPECT_EQ(ReadFile(entry.path().string()), "Line: 3 First Column is nonnumeric data\r\n"
                                                   "There were: 1 problems in the input file: " +
                                                       dir.file("bad.txt") + "\r\n");
    }
    EXPECT_EQ(errorFiles, 4);
    const std::string shared = ReadFile(dir.file("shared.txt"));
    // Four whole runs one after the other: every header is followed by the
    // run's last line before the next header starts.
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t header = shared.find("Rivovev-Ivoda Vadizo Dodi", at);
        ASSERT_EQ(header, at) << i;
        const std::size_t next = shared.find("Rivovev-Ivoda Vadizo Dodi", header + 1);
        const std::string run = shared.substr(header, next == std::string::npos ? std::string::npos : next - header);
        EXPECT_NE(run.find("Model all data with: X & Y with 2 segment(s)"), std::string::npos) << i;
        EXPECT_EQ(run.find("Linear model all data"), run.rfind("Linear model all data")) << i;
        at = next == std::string::npos ? shared.size() : next;
    }
    EXPECT_EQ(at, shared.size());
}

// After the window's message, one line of the tool's own with the cause.
TEST(BatchTool, FailuresNameTheirCause) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "Q\tL\r\n1\t2\r\n3\t4\r\n");
    WriteFile(dir.file("long.txt"), "Q\tL\r\n1\t2\r\n3\t" + std::string(32767, '4') + "\r\n");
    WriteFile(dir.file("longfirst.txt"), std::string(32768, 'Q') + "\tL\r\n1\t2\r\n");
    std::filesystem::create_directory(dir.file("folder"));
    struct Case {
        const char* args;
        std::string stderrHas;
    };
    const Case cases[] = {
        {"long.txt out.txt", "Error occured on form please check the input file\n"
                             "vorlant-batch: line 3 is longer than 32767 characters\n"},
        {"longfirst.txt out.txt", "Fatal Error on form, try again.\n"
                                  "vorlant-batch: line 1 is longer than 32767 characters\n"},
        {"folder out.txt", "Does Not Exist.\nvorlant-batch: " + dir.file("folder") + " is a directory\n"},
        {"in.txt folder", "There was a write error Please reselect the output file directory.\n"
                          "vorlant-batch: cannot write " + dir.file("folder") + ": Is a directory\n"},
    };
    for (const auto& c : cases) {
        const Result r = RunBatch(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.stderrText.find(c.stderrHas), std::string::npos) << c.args << "\n" << r.stderrText;
    }
    TempDir full;
    WriteFile(full.file("in.txt"), "Q\tL\r\n1\t2\r\n3\t4\r\n");
    for (int n = 0; n <= 32767; ++n) std::ofstream(full.file("QobrErrFile" + std::to_string(n) + ".txt"));
    const Result r = RunBatch(full, "in.txt out.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.stderrText.find("Fatal Error on form, try again.\nvorlant-batch: no free error-file name: "
                                "QobrErrFile0.txt to QobrErrFile32767.txt all exist in " +
                                full.path().string() + "/\n"),
              std::string::npos)
        << r.stderrText;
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
