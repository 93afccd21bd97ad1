#include "input/text_file.h"

#include <fstream>
#include <sstream>

namespace vorlant {

bool LineReader::Open(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    text_ = std::move(buffer).str();
    pos_ = 0;
    return true;
}

bool LineReader::Next(std::string_view& line) {
    if (AtEnd()) return false;
    const std::string_view rest(text_.data() + pos_, text_.size() - pos_);
    const auto end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        line = rest;
        pos_ = text_.size();
        return true;
    }
    line = rest.substr(0, end);
    pos_ += end + 1;
    if (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ++pos_;
    return true;
}

}  // namespace vorlant
