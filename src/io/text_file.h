// Reads an input file line by line; a line ends at CR LF, CR or LF.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace vorlant {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True when the first bytes of a file show UTF-16 text (a byte-order mark,
// or zero bytes in every other place).
// `start`: the file's first bytes, up to kUtf16Sample of them.
bool LooksLikeUtf16(std::string_view start);
inline constexpr std::size_t kUtf16Sample = 4096;

class LineReader {
public:
    // Reads the whole file into one buffer of its size; false when it cannot
    // be opened, held in memory or read to its end (Error() tells why). A
    // UTF-8 byte-order mark at the start is skipped.
    bool Open(const std::string& path);
    bool AtEnd() const { return pos_ >= size_; }
    // The next line without its terminator; false at the end of the file.
    // The view stays valid until the next Open.
    bool Next(std::string_view& line);
    // The whole text that Open read.
    std::string_view Text() const { return {data_.get(), size_}; }
    std::error_code Error() const { return error_; }
    // The buffer behind Text(); the same object for every Open that found
    // the file unchanged and took the kept text.
    std::weak_ptr<const char[]> Buffer() const { return data_; }
    // True when the text read stays kept for the next Open.
    bool TextIsKept() const;

    // The text of the last file read stays in memory for the next Open of
    // the same, unchanged file (the stages of a run read it in turn); this
    // lets it go.
    static void ForgetKeptText();

private:
    std::shared_ptr<const char[]> data_;
    bool inMemory_ = false;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::error_code error_;
};

// While one lives, LineReader::Open on this thread reads `text` for `path`
// instead of the file: a data set held in memory goes through every stage
// of a run as if it were that file. Scopes do not nest.
class MemoryFileScope {
public:
    MemoryFileScope(std::string path, std::shared_ptr<const char[]> text, std::size_t size);
    ~MemoryFileScope();
    MemoryFileScope(const MemoryFileScope&) = delete;
    MemoryFileScope& operator=(const MemoryFileScope&) = delete;
};

}  // namespace vorlant
