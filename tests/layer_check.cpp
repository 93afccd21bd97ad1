// Reads every #include of src/ and tests/ under the given root and fails
// when a file includes a layer that its own layer does not link: a layer
// above its own, or one beside it. Also fails for a file in a folder that is
// no layer, and for Qt below platform/. The table mirrors the
// target_link_libraries lines of src/ (docs/architecture.md draws them).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kCore = {"support", "numeric", "text", "model", "io", "workflow"};

// What each layer may include: itself and what it links, directly or through
// a layer below.
const std::map<std::string, std::set<std::string>> kUses = {
    {"support", {"support"}},
    {"numeric", {"support", "numeric"}},
    {"text", {"support", "numeric", "text"}},
    {"model", {"support", "numeric", "text", "model"}},
    {"io", {"support", "numeric", "text", "model", "io"}},
    {"workflow", {"support", "numeric", "text", "model", "io", "workflow"}},
    {"platform", {"support", "numeric", "text", "model", "platform"}},
    {"forms", {"support", "numeric", "text", "model", "io", "workflow", "platform", "forms"}},
    {"app", {"support", "numeric", "text", "model", "io", "workflow", "app"}},
};

struct Problem {
    std::string where;
    std::string what;
};

std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// The layer of a file under src/ or tests/: its first folder. Files right in
// tests/ are shared helpers and belong to no layer.
void CheckFile(const fs::path& file, const std::string& shown, const std::string& layer,
               std::vector<Problem>& problems) {
    const auto uses = kUses.find(layer);
    if (uses == kUses.end()) {
        problems.push_back({shown, "in no layer (" + layer + "/)"});
        return;
    }
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string target = m[2];
        const std::string where = shown + ":" + std::to_string(number);
        if (m[1] == "<") {
            if (kCore.count(layer) && target.rfind("Q", 0) == 0)
                problems.push_back({where, "<" + target + ">: no Qt below platform/"});
            continue;
        }
        const auto slash = target.find('/');
        if (slash == std::string::npos) continue;  // a file beside it
        const std::string to = target.substr(0, slash);
        if (!kUses.count(to)) continue;  // not a layer: a test's own folder or a library
        if (!uses->second.count(to))
            problems.push_back({where, "\"" + target + "\": " + layer + "/ may use " + Join(uses->second)});
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vorlant_layer_check <source root>\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<Problem> problems;
    int files = 0;
    for (const char* top : {"src", "tests"}) {
        const fs::path base = root / top;
        if (!fs::is_directory(base)) continue;
        std::vector<fs::path> paths;
        for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path rel = fs::relative(it->path(), base);
            // Test data and scripts are not program code.
            if (std::string(top) == "tests" && it->is_directory() &&
                (rel == "data" || rel == "tools")) {
                it.disable_recursion_pending();
                continue;
            }
            const std::string ext = it->path().extension().string();
            if (!it->is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            if (std::distance(rel.begin(), rel.end()) < 2) continue;  // beside the layers
            paths.push_back(it->path());
        }
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths) {
            const fs::path rel = fs::relative(p, base);
            CheckFile(p, std::string(top) + "/" + rel.generic_string(), rel.begin()->string(), problems);
            ++files;
        }
    }
    for (const auto& p : problems) std::cout << p.where << ": " << p.what << "\n";
    if (files == 0) {
        std::cout << "no source files under " << root << "\n";
        return 1;
    }
    if (!problems.empty()) {
        std::cout << problems.size() << " wrong, " << files << " files read\n";
        return 1;
    }
    std::cout << files << " files, every include within its layer's reach\n";
    return 0;
}
