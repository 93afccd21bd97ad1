#include "io/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"

namespace vorlant {
namespace {

using test::TempDir;
using test::WriteFile;

std::vector<std::string> Lines(LineReader& reader) {
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    return lines;
}

TEST(LineReader, SplitsAtCrLfCrAndLf) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},  // LF then a lone CR: two line ends
        {"\r\n", {""}},
        {"", {}},
        {std::string("a\0b\tc", 5), {std::string("a\0b\tc", 5)}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.file("in.txt"), c.bytes);
        LineReader reader;
        ASSERT_TRUE(reader.Open(dir.file("in.txt")));
        EXPECT_EQ(Lines(reader), c.lines) << testing::PrintToString(c.bytes);
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(LineReader, ReportsFilesThatCannotBeRead) {
    TempDir dir;
    LineReader reader;
    EXPECT_FALSE(reader.Open(dir.file("missing.txt")));
    EXPECT_EQ(reader.Error(), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(reader.Open(dir.path().string()));
    EXPECT_EQ(reader.Error(), std::errc::is_a_directory);
    std::string_view line;
    EXPECT_FALSE(reader.Next(line));

    WriteFile(dir.file("in.txt"), "1\t2\n");
    ASSERT_TRUE(reader.Open(dir.file("in.txt")));
    EXPECT_FALSE(reader.Error());
    EXPECT_EQ(Lines(reader), std::vector<std::string>{"1\t2"});
}

// The text kept for the next Open must never stand in for a changed file,
// however soon after the read it changes and whatever its size.
TEST(LineReader, KeptTextNeverHidesAChange) {
    TempDir dir;
    const std::string path = dir.file("in.txt");
    LineReader reader;
    WriteFile(path, "1\t2\n");
    ASSERT_TRUE(reader.Open(path));
    WriteFile(path, "3\t4\n");  // same size, within the same clock tick
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(Lines(reader), std::vector<std::string>{"3\t4"});

    // A file that has not changed for a while is kept after this read.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(Lines(reader), std::vector<std::string>{"3\t4"});
    for (const char* text : {"5\t6\n", "7\t8\n", "9\t10\n"}) {
        WriteFile(path, text);
        ASSERT_TRUE(reader.Open(path));
        std::string want(text);
        want.pop_back();
        EXPECT_EQ(Lines(reader), std::vector<std::string>{want});
    }
    std::remove(path.c_str());
    EXPECT_FALSE(reader.Open(path));
    EXPECT_EQ(reader.Error(), std::errc::no_such_file_or_directory);
    LineReader::ForgetKeptText();
}

#ifndef VORLANT_ASAN
// Exits 0 when the reader reports the memory shortage, 1 when it returns a
// truncated file as if whole, 2 when the limit did not bite.
[[noreturn]] void OpenUnderMemoryLimit(const std::string& path, std::size_t size) {
    if (!test::LimitAddressSpace(16 << 20)) std::_Exit(3);
    LineReader reader;
    const bool opened = reader.Open(path);
    std::string_view line;
    if (opened) std::_Exit(reader.Next(line) && line.size() == size ? 2 : 1);
    std::_Exit(reader.Error() == std::errc::not_enough_memory ? 0 : 4);
}
#endif

// Under a memory limit smaller than the file, the reader must fail, not hand
// back the part it could hold as if it were the whole file.
TEST(LineReaderDeathTest, MemoryShortageIsAFailureNotATruncatedFile) {
#ifdef VORLANT_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not work under an address-space limit";
#else
    TempDir dir;
    const std::string path = dir.file("big.txt");
    constexpr off_t kSize = 64 << 20;
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(::ftruncate(::fileno(f), kSize), 0);  // sparse: no disk used
        std::fclose(f);
    }
    EXPECT_EXIT(OpenUnderMemoryLimit(path, kSize), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace vorlant
