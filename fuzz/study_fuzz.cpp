// libFuzzer target: the study mode (--out-dir). The input after four leading
// bytes is cut at each 0x00 into up to four data files; the leading bytes
// choose the run:
//   0: the files' names (two bits each, from a list of awkward names)
//   1: options: --group-by 1 or 1,2, --nondetects, --seasons-from-x 4,
//      --first-line data, --plot, --shard 1/2, --jobs 2
//   2: the X and Y columns (with groups) and whether a second run resumes
//   3: a group value spelled with bytes outside UTF-8 or the key separator
// Every run must end in 0, 1 or 2 with the inputs unchanged; after 0 or 1
// the summaries are whole, every row names a file that exists and only its
// own, every JSON file parses, nothing half written or hidden is left, and
// a resumed run gives the same summaries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/batch.h"
#include "app/study_summary.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    static const fs::path folder = [] {
        fs::path base = fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        return base / ("vorlant-study-fuzz-" + std::to_string(::getpid()));
    }();
    return folder;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names the check that failed (std::cerr is silenced for the tool's messages).
void Require(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "study_fuzz.cpp:%d: check failed\n", line);
    std::abort();
}

int RunTool(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return vorlant::RunBatch(static_cast<int>(argv.size()), argv.data());
}

// Names that collide with the study's own files, with each other once made
// safe, or with a spreadsheet's formulas.
const char* const kNames[][4] = {
    {"a", "b", "c", "d"},
    {"study", "summary", "summary.csv", ".vorlant-study"},
    {"M\xfchlbach", "M\xf6hlbach", "=1+2", "~x"},
    {"A", "a", "a b", "-x"},
};

// Every summary row: valid, unique by name, naming only files that exist.
void CheckSummaries(const fs::path& out) {
    const std::string jsonl = Read(out / "summary.jsonl");
    const std::string csv = Read(out / "summary.csv");
    Require(!csv.empty() && csv.size() >= 2 && csv.compare(csv.size() - 2, 2, "\r\n") == 0);
    std::istringstream lines(jsonl);
    std::set<std::string> names;
    std::set<std::string> named;
    for (std::string line; std::getline(lines, line);) {
        Require(nlohmann::json::accept(line));
        const auto row = nlohmann::json::parse(line);
        Require(row.contains("name") && row["name"].is_string() && row.contains("status"));
        Require(names.insert(row["name"].get<std::string>()).second);
        for (const auto& [kind, file] : row["files"].items()) {
            Require(file.is_string() && fs::exists(out / file.get<std::string>()));
            Require(named.insert(file.get<std::string>()).second);  // no file is two data sets'
        }
        if (row["status"] == "write-error") Require(row["files"].empty());
    }
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        // No temporary left: NAME.part or NAME.partN (a data set's own name may hold ".part").
        const std::size_t part = name.rfind(".part");
        Require(part == std::string::npos ||
                name.find_first_not_of("0123456789", part + 5) != std::string::npos);
        if (name == vorlant::kStudyRecordName || name == vorlant::kStudyLockName) continue;
        Require(name[0] != '.' && name[0] != '~');
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
            Require(nlohmann::json::accept(Read(entry.path())));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cerr.rdbuf(nullptr);  // the tool's messages and progress are not wanted here
    std::cout.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint8_t names = data[0];
    const std::uint8_t options = data[1];
    const std::uint8_t columns = data[2];
    const std::uint8_t groupValue = data[3];
    std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    const fs::path folder = Folder();
    fs::remove_all(folder);
    fs::create_directories(folder / "in");
    std::vector<std::string> texts;
    for (int k = 0; k < 4; ++k) {
        const std::size_t cut = text.find('\0');
        texts.emplace_back(text.substr(0, cut));
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    // A group value that only its bytes tell apart from another.
    static const char* const kOdd[] = {"x\x1fy", "x", "\xff", "\x80\x80", "", " ", "y\x1f", "\\xff"};
    std::vector<std::string> args{"vorlant-batch", "--out-dir", (folder / "out").string()};
    std::vector<std::string> inputs;
    std::vector<std::string> bodies;  // each input's text, to see that no run changed it
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::string body = texts[k];
        if (groupValue & 0x80) body = std::string(kOdd[groupValue & 7]) + "\t" + body;
        const std::string name = std::string(kNames[(names >> (2 * k)) & 3][k]) + ".txt";
        const std::string path = (folder / "in" / name).string();
        if (fs::exists(path)) continue;
        std::ofstream(path, std::ios::binary).write(body.data(), static_cast<std::streamsize>(body.size()));
        inputs.push_back(path);
        bodies.push_back(std::move(body));
    }
    if (options & 1) args.insert(args.end(), {"--group-by", (options & 2) ? "1,2" : "1"});
    if (options & 4) args.push_back("--nondetects");
    if (options & 8) args.insert(args.end(), {"--seasons-from-x", "4"});
    if (options & 16) args.insert(args.end(), {"--first-line", "data"});
    if (options & 32) args.insert(args.end(), {"--plot", "f.svg"});
    if (options & 64) args.insert(args.end(), {"--shard", "1/2"});
    if (options & 128) args.insert(args.end(), {"--jobs", "2"});
    if (columns & 3) args.insert(args.end(), {"--x-column", std::to_string(columns & 3)});
    if (columns & 12) args.insert(args.end(), {"--y-column", std::to_string((columns >> 2) & 3)});
    std::vector<std::string> all = args;
    all.insert(all.end(), inputs.begin(), inputs.end());

    const int status = RunTool(all);
    Require(status >= 0 && status <= 2);
    for (std::size_t k = 0; k < inputs.size(); ++k) Require(Read(inputs[k]) == bodies[k]);
    const fs::path out = folder / "out";
    if (status == 2) {
        Require(!fs::exists(out / "summary.jsonl"));
    } else {
        CheckSummaries(out);
        if (columns & 0x80) {
            // Resumed: every data set kept or run again, the same summaries.
            const std::string before = Read(out / "summary.jsonl");
            std::vector<std::string> resumed = args;
            resumed.push_back("--resume");
            resumed.insert(resumed.end(), inputs.begin(), inputs.end());
            const int again = RunTool(resumed);
            Require(again == status);
            CheckSummaries(out);
            Require(Read(out / "summary.jsonl") == before);
        }
    }
    fs::remove_all(folder);
    return 0;
}
