#include "io/results_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <vector>
#include <sys/file.h>
#include <unistd.h>

#include "io/full_disk.h"
#include "test_files.h"

namespace vorlant {
namespace {

using test::FullDisk;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(AppendSection, AFailedWriteLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        int failingCall;
        std::size_t partBytes;
        bool closeFails;
    };
    const Case cases[] = {
        {"nothing written", 1, 0, false},
        {"part of a line written", 1, 5, false},
        {"all but the end written", 1, 20, false},
        {"close fails after the whole section", 0, 0, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("out.txt");
        WriteFile(path, "earlier\r\n");
        int error = 0;
        {
            FullDisk disk(c.failingCall, c.partBytes, c.closeFails);
            EXPECT_FALSE(AppendSection(path, {"Analysis done on: 2026", " Minimum X:  1 "}, &error)) << c.name;
        }
        EXPECT_EQ(ReadFile(path), "earlier\r\n") << c.name;
        EXPECT_EQ(error, c.closeFails ? EIO : ENOSPC) << c.name;
    }
}

// Fails a close; meanwhile another process would take the lock and append
// its own section.
struct AnotherRun {
    static inline std::string path;
    static inline bool appended = false;
    static int Close(int fd) {
        ::close(fd);
        const int other = ::open(path.c_str(), O_WRONLY | O_APPEND);
        if (other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0) {
            appended = ::write(other, "other run\r\n", 11) == 11;
            ::flock(other, LOCK_UN);
        }
        if (other >= 0) ::close(other);
        errno = EIO;
        return -1;
    }
};

// A close that fails takes the section back while the lock is still held:
// another run that appends as soon as it can get the lock keeps its section.
TEST(AppendSection, AFailedCloseCutsBackBeforeAnotherRunCanAppend) {
    TempDir dir;
    AnotherRun::path = dir.file("out.txt");
    AnotherRun::appended = false;
    WriteFile(AnotherRun::path, "earlier\r\n");
    int error = 0;
    SetFileWriteCalls({nullptr, &AnotherRun::Close});
    EXPECT_FALSE(AppendSection(AnotherRun::path, {"this run"}, &error));
    SetFileWriteCalls({});
    EXPECT_EQ(error, EIO);
    // The other run gets the lock only after the cut-back, and then appends.
    if (!AnotherRun::appended) {
        EXPECT_TRUE(AppendSection(AnotherRun::path, {"other run"}));
    }
    EXPECT_EQ(ReadFile(AnotherRun::path), "earlier\r\nother run\r\n");
}

TEST(AppendSection, ShortWritesStillWriteTheWholeSection) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    FullDisk disk(0, 0, false, 3);
    EXPECT_TRUE(AppendSection(path, {"one line", "two"}));
    EXPECT_EQ(ReadFile(path), "one line\r\ntwo\r\n");
}

TEST(AppendSection, FilesThatCannotBeWrittenAreReported) {
    TempDir dir;
    int error = 0;
    EXPECT_FALSE(AppendSection(dir.path().string(), {"x"}, &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(AppendSection(dir.file("no/such/folder.txt"), {"x"}, &error));
    EXPECT_EQ(error, ENOENT);
}

// Runs that find no results file at the same moment: one makes it, the
// others open the one it made; none is refused.
TEST(OpenForAppend, RunsStartingTogetherAllGetTheFile) {
    TempDir dir;
    constexpr int kRuns = 8;
    for (int round = 0; round < 100; ++round) {
        const std::string path = dir.file("shared" + std::to_string(round) + ".txt");
        std::atomic<int> ready{0};
        std::vector<char> ok(kRuns), made(kRuns);
        std::vector<std::thread> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.emplace_back([&, i] {
                ++ready;
                while (ready.load() < kRuns) {
                }
                bool created = false;
                int error = 0;
                ok[i] = OpenForAppend(path, created, error);
                made[i] = created;
            });
        for (auto& run : runs) run.join();
        ASSERT_EQ(std::count(ok.begin(), ok.end(), 1), kRuns) << "round " << round;
        ASSERT_EQ(std::count(made.begin(), made.end(), 1), 1) << "round " << round;
    }
}

// A run takes back the empty results file it made while another run is about
// to append to it: whichever comes second, the other run's section is kept in
// the file of that name, never in one already unlinked.
TEST(RemoveIfEmpty, NeverTakesAnotherRunsSectionWithIt) {
    TempDir dir;
    const std::string path = dir.file("shared.txt");
    std::atomic<bool> waiting{false};
    std::atomic<bool> done{false};
    SetLockWait({[&](const std::string&) { waiting = true; }, std::nullopt});
    // Holds the lock until the other thread waits for it (or did not wait at all).
    auto holdUntilWaiting = [&](int fd, auto&& whileHeld) {
        while (!waiting.load() && !done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        whileHeld();
        ::close(fd);
    };
    {
        SCOPED_TRACE("the append waits while the empty file is taken back");
        WriteFile(path, "");
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        waiting = done = false;
        std::thread other([&] {
            EXPECT_TRUE(AppendSection(path, {"other run"}));
            done = true;
        });
        holdUntilWaiting(fd, [&] { ::unlink(path.c_str()); });
        other.join();
        EXPECT_EQ(ReadFile(path), "other run\r\n");
    }
    {
        SCOPED_TRACE("the taking back waits while the append writes");
        std::filesystem::remove(path);
        WriteFile(path, "");
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        waiting = done = false;
        std::thread taker([&] {
            RemoveIfEmpty(path);
            done = true;
        });
        holdUntilWaiting(fd, [&] { ASSERT_EQ(::write(fd, "other run\r\n", 11), 11); });
        taker.join();
        EXPECT_EQ(ReadFile(path), "other run\r\n");
    }
    SetLockWait({});
    RemoveIfEmpty(path);
    EXPECT_TRUE(std::filesystem::exists(path)) << "a file with lines is kept";
    std::filesystem::remove(path);
    WriteFile(path, "");
    RemoveIfEmpty(path);
    EXPECT_FALSE(std::filesystem::exists(path)) << "an empty file is taken back";
}

}  // namespace
}  // namespace vorlant
