// A results or error file on a disk that fills up, for tests of failed writes.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <unistd.h>

#include "io/results_file.h"

namespace vorlant::test {

// A disk that fills up: write call number `failingCall` (1-based) puts out
// `partBytes` bytes and then fails with ENOSPC; a close can fail the same way.
struct FullDisk {
    static inline int calls = 0;
    static inline int failingCall = 0;
    static inline std::size_t partBytes = 0;
    static inline std::size_t shortWrite = 0;  // every write puts out at most this much (0: no cap)
    static inline bool closeFails = false;

    static ssize_t Write(int fd, const void* data, std::size_t size) {
        ++calls;
        if (calls == failingCall) {
            if (partBytes > 0) (void)::write(fd, data, std::min(size, partBytes));
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, shortWrite ? std::min(size, shortWrite) : size);
    }
    static int Close(int fd) {
        ::close(fd);
        if (!closeFails) return 0;
        errno = EIO;
        return -1;
    }

    FullDisk(int failing, std::size_t part, bool closing = false, std::size_t cap = 0) {
        calls = 0;
        failingCall = failing;
        partBytes = part;
        closeFails = closing;
        shortWrite = cap;
        SetFileWriteCalls({&Write, &Close});
    }
    ~FullDisk() { SetFileWriteCalls({}); }
};

}  // namespace vorlant::test
