#include "io/results_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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

}  // namespace
}  // namespace vorlant
