// The results file and the error file: opened for appending, one whole section
// written, closed. Lines end in CR LF; nothing earlier is ever changed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vorlant {

using Section = std::vector<std::string>;

// Error numbers of the writer's own beside the system's (negative, so never one of them).
inline constexpr int kNotRegularFile = -2;  // a pipe, device or socket: refused before it could block
inline constexpr int kLockTimedOut = -3;    // another run held the file's lock longer than allowed
// The words for an error number, the writer's own included.
std::string WriteErrorReason(int error);

// Appends every line followed by CR LF in one write, holding an exclusive
// advisory lock (flock) on the file; creates the file when missing. Only a
// regular file is written: anything else is refused before an open that
// could block. When opening, writing or closing fails, the file is cut back
// to the length it had before (never shorter), still under the lock, and
// false is returned, with the error number in *error when given.
bool AppendSection(const std::string& path, const Section& lines, int* error = nullptr);

// Creates the file with the section as its first lines, only when no file of
// that name exists (EEXIST then); never leaves an empty or partial file.
bool CreateWithSection(const std::string& path, const Section& lines, int* error = nullptr);

// How an append waits while another process holds the file's lock. Without
// `waiting` and a timeout it waits in silence as long as it takes; `waiting`
// is told once, after about a second; when `timeoutSeconds` have passed the
// append fails with kLockTimedOut.
struct LockWait {
    std::function<void(const std::string& path)> waiting;
    std::optional<double> timeoutSeconds;
};
void SetLockWait(LockWait wait);

// Whether path can be appended to: opens it, or creates it when missing
// (`created` then), and keeps only a regular file. A file another run
// creates at the same moment is opened, not refused.
bool OpenForAppend(const std::string& path, bool& created, int& error);

// Removes the file when it is still empty, under the same lock as every
// append: a run that made a results file and then wrote nothing takes it
// back without taking another run's section with it.
void RemoveIfEmpty(const std::string& path);

// From HoldSections on, every section for `path` waits in memory;
// CommitHeldSections appends them all in one piece (under the same lock as
// every append), DiscardHeldSections drops them. For runs that must leave
// the file whole: a run's sections or none of them, never mixed with another's.
void HoldSections(const std::string& path);
bool CommitHeldSections(int* error = nullptr);
void DiscardHeldSections();

// The text with every control character (CR, LF, NUL, tab ...) replaced by a
// blank: a heading or a file name put into a line can never start another.
std::string OneLine(std::string_view text);

// True when a regular file (not a folder) of that path exists.
bool FileExists(const std::string& path);

// True when both paths reach one file, in any spelling: by identity when both
// exist (so links count), otherwise by the paths made absolute against the
// working directory with links resolved and "." and ".." taken out.
bool SameFile(const std::string& a, const std::string& b);

// The system calls AppendSection writes and closes with; tests replace them
// to make a write fail part way. Null members mean the real calls.
struct FileWriteCalls {
    ssize_t (*write)(int fd, const void* data, std::size_t size) = nullptr;
    int (*close)(int fd) = nullptr;
};
void SetFileWriteCalls(const FileWriteCalls& calls);

}  // namespace vorlant
