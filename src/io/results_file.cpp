#include "io/results_file.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vorlant {
namespace {

FileWriteCalls g_calls;

ssize_t WriteCall(int fd, const void* data, std::size_t size) {
    return g_calls.write ? g_calls.write(fd, data, size) : ::write(fd, data, size);
}

int CloseCall(int fd) { return g_calls.close ? g_calls.close(fd) : ::close(fd); }

// Writes all of text, going on after a short write; errno set on failure.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = WriteCall(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void SetFileWriteCalls(const FileWriteCalls& calls) { g_calls = calls; }

namespace {

bool AppendText(const std::string& path, const std::string& text, int* error);

struct Held {
    std::string path;
    std::string text;
};
// Per thread, so that runs on several threads each hold their own.
thread_local std::optional<Held> g_held;

void AddLines(std::string& text, const Section& lines) {
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
}

}  // namespace

void HoldSections(const std::string& path) { g_held = Held{path, {}}; }

bool CommitHeldSections(int* error) {
    if (!g_held) return true;
    const Held held = std::move(*g_held);
    g_held.reset();
    return held.text.empty() || AppendText(held.path, held.text, error);
}

void DiscardHeldSections() { g_held.reset(); }

bool AppendSection(const std::string& path, const Section& lines, int* error) {
    if (g_held && g_held->path == path) {
        AddLines(g_held->text, lines);
        return true;
    }
    // The section is built in memory first and goes out in one append.
    std::string text;
    AddLines(text, lines);
    return AppendText(path, text, error);
}

namespace {

LockWait g_lockWait;

// Waits for the file's exclusive lock as g_lockWait says. A file system
// without locks is written unlocked, as it always was.
bool LockFile(int fd, const std::string& path, int& error) {
    using Clock = std::chrono::steady_clock;
    if (!g_lockWait.waiting && !g_lockWait.timeoutSeconds) {
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        return true;
    }
    const Clock::time_point start = Clock::now();
    bool told = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;
        const double waited = std::chrono::duration<double>(Clock::now() - start).count();
        if (g_lockWait.timeoutSeconds && waited >= *g_lockWait.timeoutSeconds) {
            error = kLockTimedOut;
            return false;
        }
        if (!told && waited >= 1.0 && g_lockWait.waiting) {
            told = true;
            g_lockWait.waiting(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The lock is taken over by a second descriptor for the close: a close that
// fails (on a network file system the data may never have arrived) is then
// still followed by the cut-back under the lock, so another run's section
// that comes after this one can never be cut.
bool CloseUnderLock(int fd, off_t before, int& error) {
    const int keep = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (keep < 0) {
        error = errno;
        (void)::ftruncate(fd, before);
        CloseCall(fd);
        return false;
    }
    if (CloseCall(fd) != 0) {
        error = errno;
        struct stat now {};
        if (::fstat(keep, &now) == 0 && now.st_size > before) (void)::ftruncate(keep, before);
        ::close(keep);
        return false;
    }
    ::close(keep);
    return true;
}

// Opens for writing without blocking, and keeps the descriptor only for a
// regular file: a pipe with a reader would take the section away, one
// without would block the open.
int OpenRegular(const std::string& path, int flags, int& error) {
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        error = errno == ENXIO ? kNotRegularFile : errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = kNotRegularFile;
        ::close(fd);
        return -1;
    }
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// True when path still names the file open on fd. A run that removed its
// empty results file did so under the lock, so a run that opened the file
// before that and waited for the lock finds it gone.
bool StillNamed(int fd, const std::string& path, struct stat& st, int& error) {
    if (::fstat(fd, &st) != 0) {
        error = errno;
        return false;
    }
    struct stat named {};
    return st.st_nlink > 0 && ::stat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev &&
           named.st_ino == st.st_ino;
}

bool AppendText(const std::string& path, const std::string& text, int* error) {
    int e = 0;
    auto fail = [&]() {
        if (error) *error = e;
        return false;
    };
    int fd = -1;
    struct stat st {};
    for (int tries = 0;; ++tries) {
        fd = OpenRegular(path, O_APPEND | O_CREAT, e);
        if (fd < 0) return fail();
        // Another run appending to the same file waits until this section is out.
        if (!LockFile(fd, path, e)) {
            ::close(fd);
            return fail();
        }
        if (StillNamed(fd, path, st, e)) break;
        ::close(fd);
        if (e != 0) return fail();
        if (tries == 100) {
            e = ESTALE;
            return fail();
        }
    }
    const off_t before = st.st_size;
    if (!WriteAll(fd, text)) {
        e = errno;
        // Whatever part of the section got out is taken back.
        struct stat now {};
        if (::fstat(fd, &now) == 0 && now.st_size > before) (void)::ftruncate(fd, before);
        CloseCall(fd);
        return fail();
    }
    if (!CloseUnderLock(fd, before, e)) return fail();
    return true;
}

}  // namespace

void SetLockWait(LockWait wait) { g_lockWait = std::move(wait); }

bool OpenForAppend(const std::string& path, bool& created, int& error) {
    created = false;
    for (int tries = 0; tries < 100; ++tries) {
        int fd = OpenRegular(path, O_APPEND, error);
        if (fd < 0 && error == ENOENT) {
            fd = OpenRegular(path, O_APPEND | O_CREAT | O_EXCL, error);
            // Another run made it in between: open that one.
            if (fd < 0 && error == EEXIST) continue;
            created = fd >= 0;
        }
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    error = ESTALE;
    return false;
}

void RemoveIfEmpty(const std::string& path) {
    int e = 0;
    const int fd = OpenRegular(path, 0, e);
    if (fd < 0) return;
    // Under the lock, so that no other run's section can be between the
    // look at the size and the unlink.
    struct stat st {};
    if (LockFile(fd, path, e) && StillNamed(fd, path, st, e) && st.st_size == 0) ::unlink(path.c_str());
    ::close(fd);
}

std::string WriteErrorReason(int error) {
    if (error == kNotRegularFile) return "not a regular file";
    if (error == kLockTimedOut) return "another run held the file's lock longer than the time allowed";
    return std::generic_category().message(error);
}

bool CreateWithSection(const std::string& path, const Section& lines, int* error) {
    int e = 0;
    const int fd = OpenRegular(path, O_CREAT | O_EXCL, e);
    if (fd < 0) {
        if (error) *error = e;
        return false;
    }
    std::string text;
    AddLines(text, lines);
    // Locked like every append, so a run appending next waits for the first lines.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (WriteAll(fd, text) && CloseUnderLock(fd, 0, e)) return true;
    if (e == 0) {
        e = errno;
        CloseCall(fd);
    }
    // The file is this call's own: nothing of it stays.
    ::unlink(path.c_str());
    if (error) *error = e;
    return false;
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

namespace {

// Where a path leads: made absolute, a dangling link at its end followed to
// the file that writing through it would create, then every existing part
// resolved. Empty when it cannot be told (the working directory is gone).
std::filesystem::path Resolved(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) return {};
    for (int links = 0; links < 40; ++links) {
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    fs::path canonical = fs::weakly_canonical(p, ec);
    return (ec ? p : canonical).lexically_normal();
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    const bool aExists = ::stat(a.c_str(), &sa) == 0;
    const int aError = errno;
    const bool bExists = ::stat(b.c_str(), &sb) == 0;
    const int bError = errno;
    if (aExists && bExists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // One exists and the other plainly does not: two files.
    if ((aExists && (bError == ENOENT || bError == ENOTDIR)) || (bExists && (aError == ENOENT || aError == ENOTDIR)))
        return false;
    const std::filesystem::path ra = Resolved(a);
    const std::filesystem::path rb = Resolved(b);
    if (ra.empty() || rb.empty()) return a == b;
    return ra == rb;
}

}  // namespace vorlant
