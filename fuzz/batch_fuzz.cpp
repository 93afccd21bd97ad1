// libFuzzer target: the line validator and the number conversion on every
// line of the input, then the whole batch tool on it as a file in memory
// (tmpfs). The first four bytes choose the run:
//   0: options (columns, first line, a Y transform, two even segments, breaks)
//   1: the --json path (none, a new name, RESULTS or INPUT in another
//      spelling, empty, in a missing folder, the error file) and whether
//      INPUT and RESULTS are given relative or empty
//   2: a --breaks text, with --segments 3 when its high bit is set
//   3: an address-space limit: 0 none; else the run goes to a child process
//      that has that many MiB left (low six bits) beyond what it maps
// Every run must end in an exit status 0, 1 or 2 (a limited child may also be
// ended by the sanitizer itself finding no room) with the input unchanged,
// RESULTS absent or made of whole sections, and any JSON document valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/batch.h"
#include "text/line_validator.h"
#include "text/text_number.h"

// The sanitizer's operator new ends the process when memory runs out; the
// program's own is expected to throw std::bad_alloc, which the tool must
// handle. (ASAN_OPTIONS=allocator_may_return_null=1 lets malloc say so.)
void* operator new(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    static const fs::path folder = [] {
        fs::path base = fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        auto p = base / ("vorlant-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(p / "sub");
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

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Require(bool condition) {
    if (!condition) std::abort();
}

int RunTool(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return vorlant::RunBatch(static_cast<int>(argv.size()), argv.data());
}

// Exit status of a limited child that the sanitizer ended because its own
// bookkeeping found no address space left (it cannot fail softly there, as
// the program's allocations do): not a fault of the program.
constexpr int kSanitizerOutOfRoom = 20;
bool g_sanitizerReport = false;

void OnSanitizerReport(const char*) { g_sanitizerReport = true; }

void OnSanitizerDeath() {
    if (g_sanitizerReport) ::_exit(3);
    void* probe = ::mmap(nullptr, 1 << 16, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ::_exit(probe == MAP_FAILED ? kSanitizerOutOfRoom : 3);
}

// The run in a child process with `headroomMiB` of address space beyond what
// it maps now; its exit status, kSanitizerOutOfRoom, or -1 when it ended any
// other way.
int RunLimited(const std::vector<std::string>& args, unsigned headroomMiB) {
    const pid_t child = ::fork();
    if (child < 0) return RunTool(args);
    if (child == 0) {
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{headroomMiB} << 20);
        const rlimit lim{limit, limit};
        __asan_set_error_report_callback(OnSanitizerReport);
        __sanitizer_set_death_callback(OnSanitizerDeath);
        ::setrlimit(RLIMIT_AS, &lim);
        const int status = RunTool(args);
        ::_exit(status >= 0 && status <= 2 ? 10 + status : 3);
    }
    int raw = 0;
    while (::waitpid(child, &raw, 0) < 0) {
    }
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == kSanitizerOutOfRoom) return kSanitizerOutOfRoom;
    return WIFEXITED(raw) && WEXITSTATUS(raw) >= 10 && WEXITSTATUS(raw) <= 12 ? WEXITSTATUS(raw) - 10 : -1;
}

const char* const kTransforms[] = {"none", "ln", "log10", "reciprocal", "sqrt", "cube", "square", "cbrt"};
const char* const kBreaks[] = {"1,2",  "2,1",      "2,2",    "",        ",",     "1,,2",     "1e39,2", "-1,nan",
                               "0x10,20", "3",    "1,2,3", "1.5,1.50", " 1, 2", "2,1e-40", "-2,-1", "1,2,"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cerr.rdbuf(nullptr);  // the tool's messages are not wanted here
    std::cout.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint8_t choice = data[0];
    const std::uint8_t files = data[1];
    const std::uint8_t breaks = data[2];
    const std::uint8_t memory = data[3];
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
    CheckLines(text);

    const fs::path folder = Folder();
    const std::string input = (folder / "in.txt").string();
    const std::string results = (folder / "out.txt").string();
    std::ofstream(input, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));

    // Relative paths are read against the folder.
    const fs::path home = fs::current_path();
    fs::current_path(folder);
    const bool relative = (files >> 3) & 1;
    std::vector<std::string> args{"vorlant-batch", relative ? "in.txt" : input, relative ? "out.txt" : results};
    if ((files >> 4 & 3) == 1) args[1] = "";
    if ((files >> 4 & 3) == 2) args[2] = "";
    if ((files >> 4 & 3) == 3) args[1] = "sub/../in.txt";
    static const char* const kJson[] = {nullptr, "r.json", "./out.txt", "sub/../out.txt", "", "nofolder/r.json",
                                        "./in.txt", "QobrErrFile0.txt"};
    if (const char* json = kJson[files & 7]) args.insert(args.end(), {"--json", json});
    if (choice & 1) args.insert(args.end(), {"--x-column", "2", "--y-column", "1"});
    if (choice & 2) args.insert(args.end(), {"--first-line", "data"});
    if (choice & 4) args.insert(args.end(), {"--transform-y", kTransforms[(choice >> 5) & 7]});
    if (breaks & 0x80)
        args.insert(args.end(), {"--segments", "3", "--breaks", kBreaks[breaks & 15]});
    else if (choice & 8)
        args.insert(args.end(), {"--segments", "2", "--even-interval"});
    else if (choice & 16)
        args.insert(args.end(), {"--segments", "3", "--breaks", "1,2"});
    if (breaks & 0x40) args.insert(args.end(), {"--lock-timeout", "0"});

    const int status = memory == 0 ? RunTool(args) : RunLimited(args, memory & 63);
    fs::current_path(home);

    Require((status >= 0 && status <= 2) || status == kSanitizerOutOfRoom);
    Require(Read(input) == text);
    const std::string out = Read(results);
    // RESULTS: absent or whole sections, header first.
    Require(out.empty() || (out.rfind("Rivovev-Ivoda Vadizo Dodi", 0) == 0 && out.size() >= 2 &&
                            out.compare(out.size() - 2, 2, "\r\n") == 0));
    if (status == 2) Require(out.empty());
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
            Require(nlohmann::json::accept(Read(entry.path())));
        Require(name.find(".part") == std::string::npos);  // no temporary left behind
    }
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    return 0;
}
