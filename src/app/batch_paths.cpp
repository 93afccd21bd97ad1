/*
 * Makes paths absolute, tells before writing whether a target will do, and creates and fills
 * temporary files. The checks and WriteAllText report through error numbers with 0 for success, so
 * errno is read straight after the call that failed, before another can change it.
 */
#include "app/batch_paths.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>

#include "app/batch_options.h"
#include "io/results_file.h"

namespace vorlant {

std::string AbsolutePath(const std::string& path, const char* what) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    if (p.is_absolute()) return p.lexically_normal().string();
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec)
        throw UsageError{std::string(what) + " " + path + " is relative, but the working directory cannot be found (" +
                         ec.message() + "); give an absolute path or start from a folder that exists"};
    // Normalising works on the text alone: /a/b/../c becomes /a/c even where b is a symbolic link
    // leading elsewhere.
    return (here / p).lexically_normal().string();
}

int TargetProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    return S_ISREG(st.st_mode) ? 0 : kNotRegularFile;
}

int JsonTargetProblem(const std::string& path) {
    // A missing folder also gives ENOENT, which TargetProblem passes as a free name, so the folder
    // is looked at separately below.
    if (const int e = TargetProblem(path)) return e;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::optional<std::string> OpenTemporary(const std::string& path, int& fd, int& error) {
    for (int k = 0; k < 1000; ++k) {
        std::string temp = path + ".part" + (k == 0 ? "" : std::to_string(k));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return temp;
        // A taken name leads to the next suffix, up to .part999; another error would meet every
        // name alike, so it ends the search.
        if (errno != EEXIST) {
            error = errno;
            return std::nullopt;
        }
    }
    error = EEXIST;
    return std::nullopt;
}

std::optional<std::string> ClaimTemporary(const std::string& path, int& error) {
    int fd = -1;
    std::optional<std::string> temp = OpenTemporary(path, fd, error);
    if (temp) ::close(fd);
    return temp;
}

int WriteAllText(int fd, const std::string& text, int zeroWrite) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write of nothing must end the loop, which would otherwise spin without progress.
            return n < 0 ? errno : zeroWrite;
        }
    }
    return 0;
}

}  // namespace vorlant
