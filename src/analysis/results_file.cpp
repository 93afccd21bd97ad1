#include "analysis/results_file.h"

#include <cstdio>
#include <filesystem>

namespace vorlant {

bool AppendSection(const std::string& path, const Section& lines) {
    // The section is built in memory first so a failure leaves no part of it.
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace vorlant
