#include "io/text_file.h"

#include "support/huge_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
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

// The text of the last file read and what identified the file then.
struct KeptText {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::shared_ptr<const char[]> data;
    std::size_t length = 0;
};
std::mutex keptMutex;
KeptText kept;

struct MemoryFile {
    std::string path;
    std::shared_ptr<const char[]> data;
    std::size_t size = 0;
};
thread_local const MemoryFile* memoryFile = nullptr;

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// File times come from a clock that ticks every few milliseconds: a file
// written again within the tick of the last change keeps its times. Its text
// is kept only when both times lie well before the read began.
bool SettledBefore(const timespec& t, const timespec& readStart) {
    const double age = static_cast<double>(readStart.tv_sec - t.tv_sec) +
                       1e-9 * static_cast<double>(readStart.tv_nsec - t.tv_nsec);
    return age > 0.5;
}

}  // namespace

void LineReader::ForgetKeptText() {
    std::lock_guard<std::mutex> lock(keptMutex);
    kept = KeptText{};
}

bool LineReader::TextIsKept() const {
    if (inMemory_) return true;
    std::lock_guard<std::mutex> lock(keptMutex);
    return data_ && kept.data == data_;
}

bool LineReader::Open(const std::string& path) {
    data_.reset();
    size_ = pos_ = 0;
    error_.clear();
    inMemory_ = false;
    if (memoryFile && memoryFile->path == path) {
        data_ = memoryFile->data;
        size_ = memoryFile->size;
        inMemory_ = true;
        if (Text().starts_with(kUtf8Mark)) pos_ = kUtf8Mark.size();
        return true;
    }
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
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        if (kept.data && kept.device == st.st_dev && kept.inode == st.st_ino && kept.size == st.st_size &&
            Same(kept.modified, st.st_mtim) && Same(kept.changed, st.st_ctim)) {
            data_ = kept.data;
            size_ = kept.length;
            if (Text().starts_with(kUtf8Mark)) pos_ = kUtf8Mark.size();
            return true;
        }
    }
    timespec readStart{};
    ::clock_gettime(CLOCK_REALTIME, &readStart);

    // One buffer of the file's size, plus room to notice a file that grew
    // after it was measured; lines are views into it.
    std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
    try {
        // The last file's text goes first: this one may take its room.
        ForgetKeptText();
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        PreferHugePages(data.get(), capacity);
        for (;;) {
            const std::ptrdiff_t got = ReadFully(fd.get(), data.get() + size_, capacity - size_);
            if (got < 0) return fail(errno);
            size_ += static_cast<std::size_t>(got);
            if (size_ < capacity) break;
            // The file is larger than measured (or its size is unknown): grow.
            auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            PreferHugePages(bigger.get(), capacity * 2);
            std::memcpy(bigger.get(), data.get(), size_);
            data = std::move(bigger);
            capacity *= 2;
        }
        data_ = std::shared_ptr<const char[]>(std::move(data));
    } catch (const std::bad_alloc&) {
        return fail(ENOMEM);
    }
    if (static_cast<std::size_t>(st.st_size) == size_ && SettledBefore(st.st_mtim, readStart) &&
        SettledBefore(st.st_ctim, readStart)) {
        std::lock_guard<std::mutex> lock(keptMutex);
        kept = KeptText{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, data_, size_};
    }
    // A UTF-8 byte-order mark is no part of the first heading.
    if (Text().starts_with(kUtf8Mark)) pos_ = kUtf8Mark.size();
    return true;
}

MemoryFileScope::MemoryFileScope(std::string path, std::shared_ptr<const char[]> text, std::size_t size) {
    memoryFile = new MemoryFile{std::move(path), std::move(text), size};
}

MemoryFileScope::~MemoryFileScope() {
    delete memoryFile;
    memoryFile = nullptr;
}

namespace {

// Whether the bytes read as UTF-16 of a tab-delimited file: every surrogate
// paired (one cut off at the end of the sample aside) and a tab or a line
// end among the units. "\xFF\xFE" starts Latin-1 text too ("ÿþ"); what
// follows it there does not pass.
bool ReadsAsUtf16(std::string_view bytes, bool littleEndian) {
    const std::size_t units = bytes.size() / 2;
    if (units == 0) return true;
    bool separator = false;
    for (std::size_t i = 0; i < units; ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i + (littleEndian ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + (littleEndian ? 1 : 0)]);
        const unsigned unit = hi << 8 | lo;
        if (unit == 0x09 || unit == 0x0A || unit == 0x0D) separator = true;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a second half without its first
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == units) break;
            const auto lo2 = static_cast<unsigned char>(bytes[2 * (i + 1) + (littleEndian ? 0 : 1)]);
            const auto hi2 = static_cast<unsigned char>(bytes[2 * (i + 1) + (littleEndian ? 1 : 0)]);
            const unsigned next = hi2 << 8 | lo2;
            if (next < 0xDC00 || next > 0xDFFF) return false;
            ++i;
        }
    }
    return separator;
}

}  // namespace

bool LooksLikeUtf16(std::string_view start) {
    if (start.size() < 2) return false;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(start[i]); };
    if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))
        return ReadsAsUtf16(start.substr(2), b(0) == 0xFF);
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
