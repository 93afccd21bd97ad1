// vorlant-batch against careless command lines and a hostile machine: each
// case must end in a message and an exit status, with the input unchanged and
// the results file as it was or with whole sections only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/batch_run.h"
#include "test_files.h"

namespace vorlant {
namespace {

using test::BatchResult;
using test::Quote;
using test::ReadFile;
using test::RunBatchIn;
using test::RunShellIn;
using test::TempDir;
using test::WriteFile;

namespace fs = std::filesystem;

const std::string kInput = "Q\tL\r\n1\t2\r\n3\t4\r\n5\t7\r\n";

// Address-space limits (ulimit -v, KiB) for 10^6 points: enough for the
// all-data fit, too little for the fit named.
constexpr const char* kTransformLimitKb = "140000";
constexpr const char* kSegmentsLimitKb = "140000";

// The folder's files other than the captured output, with their contents.
std::string Listing(const TempDir& dir) {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        const std::string name = entry.path().lexically_relative(dir.path()).string();
        if (name == "stderr.txt" || name == "stdout.txt") continue;
        all += name + (entry.is_regular_file() ? "=" + ReadFile(entry.path().string()) : "/") + "\n";
    }
    return all;
}

// Another spelling of a file of the run is still that file: refused before
// anything is written, whether the file exists yet or not.
TEST(BatchFiles, OneFileUnderTwoNamesIsRefused) {
    struct Case {
        const char* args;
        bool resultsExist;
        const char* message;
    };
    const Case cases[] = {
        {"in.txt out.txt --json ./out.txt", false, "--json must name a file other than INPUT and RESULTS"},
        {"in.txt out.txt --json \"$PWD/out.txt\"", false, "--json must name a file other than INPUT and RESULTS"},
        {"in.txt out.txt --json sub/../out.txt", false, "--json must name a file other than INPUT and RESULTS"},
        {"in.txt out.txt --json linkdir/out.txt", false, "--json must name a file other than INPUT and RESULTS"},
        {"in.txt out.txt --json dangling.txt", false, "--json must name a file other than INPUT and RESULTS"},
        {"in.txt out.txt --json ./out.txt", true, "--json must name a file other than INPUT and RESULTS"},
        {"in.txt out.txt --json sub/../in.txt", false, "--json must name a file other than INPUT and RESULTS"},
        {"in.txt \"$PWD/sub/../out.txt\" --json out.txt", false, "--json must name a file other than INPUT and RESULTS"},
        {"in.txt out.txt --json ./QobrErrFile0.txt", false, ", the error file of this run"},
        {"in.txt sub/../QobrErrFile0.txt", false, ", the error file of this run"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), kInput);
        fs::create_directory(dir.file("sub"));
        fs::create_directory_symlink(dir.path(), dir.file("linkdir"));
        fs::create_symlink(dir.file("out.txt"), dir.file("dangling.txt"));  // to the results, not there yet
        if (c.resultsExist) WriteFile(dir.file("out.txt"), "earlier\r\n");
        const std::string before = Listing(dir);
        const BatchResult r = RunBatchIn(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << c.args << "\n" << r.stderrText;
        EXPECT_EQ(Listing(dir), before) << c.args;
    }
}

// Paths that name nothing: a message and exit status 2, nothing written.
TEST(BatchFiles, EmptyPathsAndAVanishedWorkingFolderAreUsageErrors) {
    struct Case {
        const char* args;
        const char* before;
        const char* message;
    };
    const Case cases[] = {
        {"'' out.txt", "true", "vorlant-batch: INPUT is an empty path"},
        {"in.txt ''", "true", "vorlant-batch: RESULTS is an empty path"},
        {"in.txt out.txt --json ''", "true", "vorlant-batch: --json is an empty path"},
        {"in.txt out.txt --segments 2 --json ''", "true", "vorlant-batch: --json is an empty path"},
        {"../in.txt out.txt", "mkdir gone && cd gone && rmdir ../gone",
         "vorlant-batch: INPUT ../in.txt is relative, but the working directory cannot be found"},
        {"\"$OLDPWD/in.txt\" out.txt", "mkdir gone && cd gone && rmdir ../gone",
         "vorlant-batch: RESULTS out.txt is relative, but the working directory cannot be found"},
        {"\"$OLDPWD/in.txt\" \"$OLDPWD/out.txt\" --json j.json", "mkdir gone && cd gone && rmdir ../gone",
         "vorlant-batch: --json j.json is relative, but the working directory cannot be found"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), kInput);
        WriteFile(dir.file("out.txt"), "earlier\r\n");
        const std::string before = Listing(dir);
        const BatchResult r = RunBatchIn(dir, c.args, c.before);
        EXPECT_EQ(r.signal, 0) << c.args;
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << c.args << "\n" << r.stderrText;
        EXPECT_EQ(Listing(dir), before) << c.args;
    }
}

// A second value would silently replace the first one.
TEST(BatchFiles, ARepeatedOptionIsAUsageError) {
    const char* cases[] = {
        "in.txt out.txt --x-column 1 --x-column 2",
        "in.txt out.txt --json a.json --json b.json",
        "in.txt out.txt --segments 2 --segments 3 --even-interval",
        "in.txt out.txt --segments 2 --even-interval --even-interval",
        "in.txt out.txt --transform-y ln --transform-y log10",
    };
    for (const char* args : cases) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), kInput);
        const std::string before = Listing(dir);
        const BatchResult r = RunBatchIn(dir, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.stderrText.find(" is given more than once\n"), std::string::npos) << args << "\n" << r.stderrText;
        EXPECT_EQ(Listing(dir), before) << args;
    }
}

// A pipe, a device or a socket as RESULTS or --json is refused before any
// open: one with a reader would take the sections away, one without would
// block the run for ever.
TEST(BatchFiles, APipeAsAnOutputIsRefusedWithoutBlocking) {
    struct Case {
        const char* args;
        bool reader;
        const char* target;
    };
    const Case cases[] = {
        {"in.txt pipe", true, "pipe"},
        {"in.txt pipe", false, "pipe"},
        {"in.txt out.txt --json pipe", true, "pipe"},
        {"in.txt out.txt --json pipe", false, "pipe"},
        {"in.txt /dev/null", false, "/dev/null"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), kInput);
        ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
        const int reader = c.reader ? ::open(dir.file("pipe").c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const std::string before = Listing(dir);
        // A run that blocks is ended after a minute, so that the case fails instead of hanging.
        const BatchResult r = RunShellIn(dir, "timeout -s KILL 60 " + Quote(VORLANT_BATCH) + " " + c.args);
        const std::string target = c.target[0] == '/' ? c.target : dir.file(c.target);
        EXPECT_EQ(r.signal, 0) << c.args;
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.stderrText;
        EXPECT_NE(r.stderrText.find("vorlant-batch: cannot write " + target + ": not a regular file\n"),
                  std::string::npos)
            << c.args << "\n" << r.stderrText;
        EXPECT_EQ(Listing(dir), before) << c.args;
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << c.args;  // nothing came through the pipe
            ::close(reader);
        }
    }
}

// Holds the exclusive lock a run takes on a file while it appends.
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
    }
    ~HeldLock() { Release(); }
    bool locked() const { return locked_; }
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// With a time limit the run gives up, says why and writes nothing; the
// note on the wait comes once the wait has lasted about a second.
TEST(BatchFiles, ALockHeldPastTheTimeoutEndsTheRunWithNothingWritten) {
    struct Case {
        const char* timeout;
        bool waitNote;
    };
    const Case cases[] = {{"0", false}, {"1.5", true}};
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), kInput);
        WriteFile(dir.file("out.txt"), "earlier\r\n");
        HeldLock lock(dir.file("out.txt"));
        ASSERT_TRUE(lock.locked());
        const BatchResult r = RunBatchIn(dir, std::string("in.txt out.txt --lock-timeout ") + c.timeout);
        EXPECT_EQ(r.status, 1) << c.timeout << "\n" << r.stderrText;
        const std::string out = dir.file("out.txt");
        EXPECT_NE(r.stderrText.find("vorlant-batch: cannot write " + out +
                                    ": another run held the file's lock longer than the time allowed\n"),
                  std::string::npos)
            << r.stderrText;
        EXPECT_EQ(r.stderrText.find("waiting for another run to finish writing " + out + "\u2026\n") !=
                      std::string::npos,
                  c.waitNote)
            << r.stderrText;
        EXPECT_EQ(r.stderrText.find("Information saved to:"), std::string::npos) << r.stderrText;
        EXPECT_EQ(ReadFile(out), "earlier\r\n");
    }
    TempDir dir;
    WriteFile(dir.file("in.txt"), kInput);
    for (const char* bad : {"-1", "soon", "nan", "1e3x", ""}) {
        const BatchResult r = RunBatchIn(dir, std::string("in.txt out.txt --lock-timeout '") + bad + "'");
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.stderrText.find("--lock-timeout takes a number of seconds"), std::string::npos) << bad;
    }
}

// Without a time limit the run says once that it waits, and appends its
// sections whole once the other run lets go.
TEST(BatchFiles, ARunWaitingForALockSaysSoAndFinishesWhenItIsFree) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), kInput);
    WriteFile(dir.file("out.txt"), "earlier\r\n");
    HeldLock lock(dir.file("out.txt"));
    ASSERT_TRUE(lock.locked());
    const std::string err = dir.file("stderr.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::chdir(dir.path().c_str());
        ::execl(VORLANT_BATCH, VORLANT_BATCH, "in.txt", "out.txt", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string note = "vorlant-batch: waiting for another run to finish writing " + dir.file("out.txt") + "\u2026\n";
    // Waits for the note, for at most a minute: a missing note fails the case, it does not hang it.
    bool noted = false;
    for (int i = 0; i < 1200 && !noted; ++i) {
        noted = ReadFile(err).find(note) != std::string::npos;
        if (!noted) ::usleep(50000);
    }
    EXPECT_TRUE(noted) << ReadFile(err);
    EXPECT_EQ(ReadFile(dir.file("out.txt")), "earlier\r\n");
    lock.Release();
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadFile(err);
    const std::string text = ReadFile(err);
    EXPECT_EQ(text.find(note), text.rfind(note));  // once
    const std::string out = ReadFile(dir.file("out.txt"));
    EXPECT_EQ(out.rfind("earlier\r\nRivovev-Ivoda Vadizo Dodi", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 24), "**********************\r\n");
}

// The JSON document is written before RESULTS is appended: when it cannot
// be, RESULTS stays as it was, no "saved" is said and the message carries
// the system's reason.
TEST(BatchFiles, AJsonThatCannotBeWrittenLeavesResultsAsTheyWere) {
    struct Case {
        const char* json;
        void (*make)(const TempDir&);
        const char* reason;
    };
    const Case cases[] = {
        {"nofolder/r.json", [](const TempDir&) {}, "No such file or directory"},
        {"in.txt/r.json", [](const TempDir&) {}, "Not a directory"},
        {"sub", [](const TempDir& d) { fs::create_directory(d.file("sub")); }, "Is a directory"},
        // Every name of the temporary taken: the document cannot be written.
        {"r.json",
         [](const TempDir& d) {
             for (int k = 0; k < 1000; ++k) WriteFile(d.file("r.json.part" + (k ? std::to_string(k) : "")), "");
         },
         "File exists"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), kInput);
        WriteFile(dir.file("out.txt"), "earlier\r\n");
        c.make(dir);
        const std::string before = Listing(dir);
        const BatchResult r = RunBatchIn(dir, std::string("in.txt out.txt --json ") + c.json);
        EXPECT_EQ(r.status, 1) << c.json << "\n" << r.stderrText;
        EXPECT_NE(r.stderrText.find("vorlant-batch: cannot write " + dir.file(c.json) + ": " + c.reason + "\n"),
                  std::string::npos)
            << c.json << "\n" << r.stderrText;
        EXPECT_EQ(r.stderrText.find("Information saved to:"), std::string::npos) << r.stderrText;
        EXPECT_EQ(Listing(dir), before) << c.json;
    }
}

// Pids of a run of the tool started in dir, its standard error to stderr.txt.
pid_t StartBatch(const TempDir& dir, const char* input, const char* results) {
    const std::string err = dir.file("stderr.txt");
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        ::execl(VORLANT_BATCH, VORLANT_BATCH, input, results, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

bool AnyErrorFile(const TempDir& dir) {
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("QobrErrFile", 0) == 0) return true;
    return false;
}

// An error file comes into being with the first problem line only: a run
// ended by a signal part way leaves none behind, nor does a clean run at
// any moment.
TEST(BatchFiles, ARunEndedPartWayLeavesNoErrorFile) {
    std::string text = "Q\tL\n";
    for (int i = 0; i < 300000; ++i) text += std::to_string(i) + "\t" + std::to_string(i % 977) + ".5\n";
    for (const int sig : {SIGKILL, SIGTERM}) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), text);
        const pid_t child = StartBatch(dir, "in.txt", "out.txt");
        ASSERT_GT(child, 0);
        // The results file is made once the run has chosen its files; the
        // analysis is then under way.
        bool started = false;
        for (int i = 0; i < 60000 && !started; ++i) {
            started = fs::exists(dir.file("out.txt"));
            EXPECT_FALSE(AnyErrorFile(dir)) << sig;
            if (!started) ::usleep(1000);
        }
        EXPECT_TRUE(started);
        EXPECT_FALSE(AnyErrorFile(dir)) << sig;
        ::kill(child, sig);
        int raw = 0;
        ASSERT_EQ(::waitpid(child, &raw, 0), child);
        EXPECT_TRUE(WIFSIGNALED(raw)) << "the run ended before the signal came";
        EXPECT_FALSE(AnyErrorFile(dir)) << sig;
    }
}

TEST(BatchFiles, ClearerMessages) {
    struct Case {
        std::string content;
        const char* args;
        const char* before;
        int status;
        std::string stderrHas;
        const char* resultsHas = "";
    };
    const Case cases[] = {
        // Values beyond single precision, whichever step finds it out.
        {"Q\tL\r\n1\t2E38\r\n2\t-2E38\r\n3\t1\r\n", "in.txt out.txt", "true", 1,
         "The data values are too small or too large for single precision"},
        {"Q\tL\r\n1\t1E38\r\n2\t-1E38\r\n3\t1\r\n", "in.txt out.txt", "true", 1,
         "The data values are too small or too large for single precision"},
        // A pipe as the input is no file that can be read twice.
        {kInput, "pipe out.txt", "mkfifo pipe", 1,
         "/pipe\nIs not a regular file (a pipe or a device). The input must be a regular file.\n"},
        {kInput, "/dev/stdin out.txt", "true", 1,
         "Error: Data File: \n/dev/stdin\nIs not a regular file (a pipe or a device). The input must be a regular "
         "file.\n"},
        // "\xFF\xFE" starts Latin-1 text as well: only text that reads as UTF-16 is called so.
        {"\xFF\xFEQ\tL\r\n1\t2\r\n3\t4\r\n", "in.txt out.txt", "true", 0, " Information saved to: ",
         " Number of points: 2 Number of pairs: 1\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), c.content);
        const BatchResult r = RunBatchIn(dir, std::string(c.args) + " </dev/null", c.before);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.stderrHas), std::string::npos) << c.args << "\n" << r.stderrText;
        EXPECT_EQ(r.stderrText.find("Error in processing data please try again"), std::string::npos) << r.stderrText;
        EXPECT_EQ(r.stderrText.find("UTF-16"), std::string::npos) << r.stderrText;
        EXPECT_EQ(r.stderrText.find("Does Not Exist."), std::string::npos) << r.stderrText;
        EXPECT_NE(ReadFile(dir.file("out.txt")).find(c.resultsHas), std::string::npos) << c.args;
    }
}

// Memory that runs out in a later fit: "memory ran out", exit status 1, and
// nothing of that fit's section; the sections before it are whole. The
// limits lie between what the all-data fit and what the later fit needs.
TEST(BatchFiles, MemoryShortageInALaterFitWritesNothingOfItsSection) {
#ifdef VORLANT_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not work under an address-space limit";
#else
    struct Case {
        const char* options;
        const char* limitKb;
    };
    const Case cases[] = {{"--transform-y sqrt", kTransformLimitKb}, {"--segments 1", kSegmentsLimitKb}};
    TempDir dir;
    std::string text = "Q\tL\n";
    for (int i = 0; i < 1000000; ++i) text += std::to_string(i) + "\t" + std::to_string(i % 977) + ".5\n";
    WriteFile(dir.file("in.txt"), text);
    text.clear();
    for (const auto& c : cases) {
        fs::remove(dir.file("out.txt"));
        const BatchResult r =
            RunBatchIn(dir, std::string("in.txt out.txt ") + c.options, std::string("ulimit -v ") + c.limitKb);
        EXPECT_EQ(r.signal, 0) << c.options;
        EXPECT_EQ(r.status, 1) << c.options << "\n" << r.stderrText;
        EXPECT_NE(r.stderrText.find("Error: memory ran out holding the data set of 1000000 points. Please close "
                                    "program, trim data set, and try again\n"),
                  std::string::npos)
            << c.options << "\n" << r.stderrText;
        const std::string results = ReadFile(dir.file("out.txt"));
        EXPECT_NE(results.find("Kendall-Theil Line for all linear data: "), std::string::npos) << c.options;
        // The untransformed one-line model is the last section, and whole.
        const std::string model = "Model all data with: ";
        EXPECT_EQ(results.find(model), results.rfind(model)) << c.options;
        EXPECT_NE(results.find(model + "X & Y with one line"), std::string::npos) << c.options;
        EXPECT_EQ(results.substr(results.size() - 24), "**********************\r\n") << c.options;
    }
#endif
}

}  // namespace
}  // namespace vorlant

namespace vorlant {
namespace {

using test::BatchResult;
using test::ReadFile;
using test::RunBatchIn;
using test::TempDir;
using test::WriteFile;

// A failed run leaves the figure as it was; the figure is renamed into place
// only after RESULTS is written.
TEST(BatchOutputs, AFailedRunKeepsTheOlderFigure) {
#ifndef VORLANT_FIGURES
    GTEST_SKIP() << "built without the Qt layer";
#else
    TempDir dir;
    std::string input = "x\ty\n";
    for (int i = 0; i < 30; ++i) input += std::to_string(i) + "\t" + std::to_string(i % 7) + "\n";
    WriteFile(dir.file("in.txt"), input);
    WriteFile(dir.file("out.txt"), "earlier\r\n");
    WriteFile(dir.file("old.png"), "older figure");
    WriteFile(dir.file("old.json"), "{}");
    {
        HeldLock lock(dir.file("out.txt"));
        ASSERT_TRUE(lock.locked());
        const BatchResult r = RunBatchIn(dir, "in.txt out.txt --plot old.png --json old.json --lock-timeout 1");
        EXPECT_EQ(r.status, 1) << r.stderrText;
    }
    EXPECT_EQ(ReadFile(dir.file("out.txt")), "earlier\r\n");
    EXPECT_EQ(ReadFile(dir.file("old.png")), "older figure");
    EXPECT_EQ(ReadFile(dir.file("old.json")), "{}");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"in.txt", "old.json", "old.png", "out.txt", "stderr.txt", "stdout.txt"}));
    // With the lock free, all three are written.
    const BatchResult r = RunBatchIn(dir, "in.txt out.txt --plot old.png --json old.json");
    EXPECT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(ReadFile(dir.file("old.png")).substr(1, 3), "PNG");
    EXPECT_NE(ReadFile(dir.file("out.txt")), "earlier\r\n");
#endif
}

// A trend column that is the X or Y column, or more label seasons than
// correlated seasons take, is wrong usage: exit 2 and RESULTS untouched.
TEST(BatchOutputs, TrendColumnsAndSeasonCountsAreCheckedBeforeAnyWrite) {
    TempDir dir;
    std::string three = "x\ty\tlabel\n";
    for (int i = 0; i < 800; ++i)
        three += std::to_string(2000 + i / 400) + "." + std::to_string(i % 400 + 100) + "\t" + std::to_string(i % 13) +
                 "\tS" + std::to_string(i % 400) + "\n";
    WriteFile(dir.file("in.txt"), three);
    struct Case {
        const char* options;
        const char* says;
    };
    const Case cases[] = {
        {"--season-column 1", "--season-column 1 is the X column"},
        {"--season-from-date 2", "--season-from-date 2 is the Y column"},
        {"--covariable-column 2", "--covariable-column 2 is the Y column"},
        {"--x-column 3 --y-column 2 --covariable-column 3 --first-line header", "--covariable-column 3 is the X column"},
        {"--season-column 3 --correlated-seasons", "names 400 seasons: correlated seasons take at most 366"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        WriteFile(dir.file("out.txt"), "earlier\r\n");
        BatchResult r = RunBatchIn(dir, std::string("in.txt out.txt ") + c.options);
        EXPECT_EQ(r.status, 2) << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.says), std::string::npos) << r.stderrText;
        EXPECT_EQ(ReadFile(dir.file("out.txt")), "earlier\r\n");
        // A study refuses the column mistakes before any data set.
        if (std::string(c.options).find("correlated") == std::string::npos) {
            r = RunBatchIn(dir, std::string("--out-dir study ") + c.options + " in.txt");
            EXPECT_EQ(r.status, 2) << r.stderrText;
            EXPECT_FALSE(fs::exists(dir.file("study")));
        }
    }
}

}  // namespace
}  // namespace vorlant

namespace vorlant {
namespace {

// One version for every front end: the tool's first line and its JSON.
TEST(BatchOutputs, TheVersionIsTheProgramsOwn) {
    TempDir dir;
    BatchResult r = RunBatchIn(dir, "--version");
    EXPECT_EQ(r.status, 0);
    const std::string first = r.stdoutText.substr(0, r.stdoutText.find('\n'));
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(vorlant-batch \d+\.\d+\.\d+)"))) << first;
    WriteFile(dir.file("in.txt"), "x\ty\n1\t2\n2\t3\n3\t5\n");
    r = RunBatchIn(dir, "in.txt out.txt --json out.json");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto doc = nlohmann::ordered_json::parse(ReadFile(dir.file("out.json")));
    auto it = doc.begin();
    EXPECT_EQ(it.key(), "program");
    EXPECT_EQ((++it).key(), "version");
    EXPECT_EQ("vorlant-batch " + doc["version"].get<std::string>(), first);
}

}  // namespace
}  // namespace vorlant

namespace vorlant {
namespace {

// The note on columns names those that are read when a trend test reads one
// beyond the third.
TEST(BatchOutputs, TheColumnsNoteNamesTheColumnsRead) {
    TempDir dir;
    std::string text = "x\ty\tz\tc\tw\n";
    for (int i = 0; i < 30; ++i)
        text += std::to_string(2000 + i) + "\t" + std::to_string(i % 7 + i) + "\t1\t" + std::to_string(i % 5) + "\t0\n";
    WriteFile(dir.file("in.txt"), text);
    struct Case {
        const char* options;
        const char* note;
    };
    const Case cases[] = {
        {"--covariable-column 4", "The number of columns detected is: 5 Only the tab delimited columns 1, 2 and 4 will be read."},
        {"--serial-correlation", "The number of columns detected is: 5 Only the first three tab delimited columns will be read."},
    };
    for (const auto& c : cases) {
        const BatchResult r = RunBatchIn(dir, std::string("in.txt out.txt ") + c.options);
        EXPECT_EQ(r.status, 0) << c.options << "\n" << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.note), std::string::npos) << c.options << "\n" << r.stderrText;
    }
}

}  // namespace
}  // namespace vorlant
