#include "input/text_file.h"

#include "analysis/huge_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace vorlant {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to size bytes; the count read, or -1 with errno set.
std::ptrdiff_t ReadFully(int fd, char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::ptrdiff_t>(done);
}

}  // namespace

bool LineReader::Open(const std::string& path) {
    data_.reset();
    size_ = pos_ = 0;
    error_.clear();
    auto fail = [this](int err) {
        data_.reset();
        size_ = pos_ = 0;
        error_ = std::error_code(err, std::generic_category());
        return false;
    };

    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return fail(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(errno);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);

    // One buffer of the file's size, plus room to notice a file that grew
    // after it was measured; lines are views into it.
    std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
    try {
        data_ = std::make_unique_for_overwrite<char[]>(capacity);
        PreferHugePages(data_.get(), capacity);
        for (;;) {
            const std::ptrdiff_t got = ReadFully(fd.get(), data_.get() + size_, capacity - size_);
            if (got < 0) return fail(errno);
            size_ += static_cast<std::size_t>(got);
            if (size_ < capacity) break;
            // The file is larger than measured (or its size is unknown): grow.
            auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            PreferHugePages(bigger.get(), capacity * 2);
            std::memcpy(bigger.get(), data_.get(), size_);
            data_ = std::move(bigger);
            capacity *= 2;
        }
    } catch (const std::bad_alloc&) {
        return fail(ENOMEM);
    }
    // A UTF-8 byte-order mark is no part of the first heading.
    if (Text().starts_with(kUtf8Mark)) pos_ = kUtf8Mark.size();
    return true;
}

bool LooksLikeUtf16(std::string_view start) {
    if (start.size() < 2) return false;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(start[i]); };
    if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF)) return true;
    // Without a mark: every other byte of plain text in UTF-16 is zero.
    if (start.size() < 4) return false;
    return (b(0) != 0 && b(1) == 0 && b(2) != 0 && b(3) == 0) || (b(0) == 0 && b(1) != 0 && b(2) == 0 && b(3) != 0);
}

bool LineReader::Next(std::string_view& line) {
    if (AtEnd()) return false;
    const std::string_view rest(data_.get() + pos_, size_ - pos_);
    const auto end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        line = rest;
        pos_ = size_;
        return true;
    }
    line = rest.substr(0, end);
    pos_ += end + 1;
    if (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ++pos_;
    return true;
}

}  // namespace vorlant
