// vorlant-batch's checks of the files it is given, made before anything is
// written: every path absolute, no two naming one file, no target that could
// block or cannot be created.
#pragma once

#include <optional>
#include <string>

namespace vorlant {

// The path made absolute against the working directory and normalised
// lexically. Throws UsageError when a relative path cannot be placed because
// the working directory is gone.
std::string AbsolutePath(const std::string& path, const char* what);

// Why nothing can be written to path, as an error number (0: nothing
// against it): only a regular file or a name not yet taken will do, so that
// no open can block on a pipe or write to a device. Looks, opens nothing.
int TargetProblem(const std::string& path);
// The same for the JSON document, which is written beside path and renamed
// over it: its folder must exist and take new files.
int JsonTargetProblem(const std::string& path);

// Writes all of text to fd, going on after short and interrupted writes:
// 0, or the error number of the write that failed (zeroWrite for a write
// that took nothing).
int WriteAllText(int fd, const std::string& text, int zeroWrite);

// Claims a free temporary name beside `path` (path.part, path.part1, ...) by
// creating it exclusively, so that a file that happens to carry the name
// (even the input) is never overwritten: the name, with the file open for
// writing in `fd`; nullopt with errno's value in `error` when none can be had.
std::optional<std::string> OpenTemporary(const std::string& path, int& fd, int& error);
// The same, the file left empty and closed.
std::optional<std::string> ClaimTemporary(const std::string& path, int& error);

}  // namespace vorlant
