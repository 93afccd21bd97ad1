// The results file and the error file: opened for appending, one whole section
// written, closed. Lines end in CR LF; nothing is ever truncated or rewritten.
#pragma once

#include <string>
#include <vector>

namespace vorlant {

using Section = std::vector<std::string>;

// Appends every line followed by CR LF; creates the file when missing.
// Returns false when the file cannot be opened or written.
bool AppendSection(const std::string& path, const Section& lines);

// True when a regular file (not a folder) of that path exists.
bool FileExists(const std::string& path);

}  // namespace vorlant
