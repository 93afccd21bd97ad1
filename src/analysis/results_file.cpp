#include "analysis/results_file.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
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

struct Held {
    std::string path;
    std::string text;
};
std::optional<Held> g_held;

void AddLines(std::string& text, const Section& lines) {
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
}

bool AppendText(const std::string& path, const std::string& text, int* error);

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

bool AppendText(const std::string& path, const std::string& text, int* error) {
    auto fail = [&](int e) {
        if (error) *error = e;
        return false;
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errno);
    // Another run appending to the same file waits until this section is out.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(e);
    }
    // Only a regular file can be cut back; a device or pipe is written as it is.
    const bool regular = S_ISREG(st.st_mode);
    const off_t before = st.st_size;
    if (!WriteAll(fd, text)) {
        const int e = errno;
        // Whatever part of the section got out is taken back.
        struct stat now {};
        if (regular && ::fstat(fd, &now) == 0 && now.st_size > before) (void)::ftruncate(fd, before);
        CloseCall(fd);
        return fail(e);
    }
    if (CloseCall(fd) != 0) {
        // A failed close can mean the data never reached the disk.
        const int e = errno;
        struct stat now {};
        if (regular && ::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
            now.st_size > before)
            (void)::truncate(path.c_str(), before);
        return fail(e);
    }
    return true;
}

}  // namespace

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

bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec) return same;
    }
    auto resolved = [](const std::string& path) {
        std::error_code e;
        fs::path p = fs::weakly_canonical(path, e);
        if (e) p = fs::absolute(path, e);
        return p.lexically_normal();
    };
    return resolved(a) == resolved(b);
}

}  // namespace vorlant
