// Reads an input file line by line; a line ends at CR LF, CR or LF.
#pragma once

#include <string>
#include <string_view>

namespace vorlant {

class LineReader {
public:
    // Reads the whole file; false when it cannot be opened or read.
    bool Open(const std::string& path);
    bool AtEnd() const { return pos_ >= text_.size(); }
    // The next line without its terminator; false at the end of the file.
    bool Next(std::string_view& line);

private:
    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace vorlant
