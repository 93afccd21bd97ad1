// Small helpers for tests that write and read real files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// AddressSanitizer reserves more address space than any limit allows.
#if defined(__SANITIZE_ADDRESS__)
#define VORLANT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLANT_ASAN 1
#endif
#endif

namespace vorlant::test {

// A fresh empty folder under the system temp folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Caps this process's address space at what it maps now plus `headroom`
// bytes; false when the limit cannot be set. For child processes of death
// tests only: the limit cannot be raised again.
bool LimitAddressSpace(std::size_t headroom);

}  // namespace vorlant::test
