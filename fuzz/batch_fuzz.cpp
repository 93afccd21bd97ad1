// libFuzzer target: the line validator and the number conversion on every
// line of the input, then the whole batch tool on it as a file in memory
// (tmpfs), with options chosen by the input's first byte.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "app/batch.h"
#include "input/line_validator.h"
#include "input/text_number.h"

namespace {

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        auto p = base / ("vorlant-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

void CheckLines(std::string_view text) {
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = text.find_first_of("\r\n", from);
        const std::string_view line = text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        vorlant::LineCheck check;
        vorlant::ValidateLine(line, check);
        for (const auto& field : vorlant::SplitFields(line)) {
            float value = 0.0f;
            vorlant::ParseNumber(field, value);
        }
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cerr.rdbuf(nullptr);  // the tool's messages are not wanted here
    std::cout.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckLines(text);

    const std::filesystem::path folder = Folder();
    const std::string input = (folder / "in.txt").string();
    std::ofstream(input, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));

    std::vector<std::string> args{"vorlant-batch", input, (folder / "out.txt").string()};
    if (choice & 1) args.insert(args.end(), {"--x-column", "2", "--y-column", "1"});
    if (choice & 2) args.insert(args.end(), {"--first-line", "data"});
    static const char* kTransforms[] = {"none", "ln", "log10", "reciprocal", "sqrt", "cube", "square", "cbrt"};
    if (choice & 4) args.insert(args.end(), {"--transform-y", kTransforms[(choice >> 5) & 7]});
    if (choice & 8) args.insert(args.end(), {"--segments", "2", "--even-interval"});
    if (choice & 16) args.insert(args.end(), {"--segments", "3", "--breaks", "1,2"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    vorlant::RunBatch(static_cast<int>(argv.size()), argv.data());

    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
    return 0;
}
