// vorlant-batch --out-dir with --plot: a figure per data set in the output
// folder, drawn with no display, none left behind for a data set that failed,
// none in place of an input, Qt loaded only when a figure is asked for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "test_files.h"

namespace vorlant {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// No display and no platform choice: the tool must find its own way.
test::BatchResult Batch(const TempDir& dir, const std::string& args, const std::string& before = "true",
                        const std::string& env = "") {
    return test::RunShellIn(
        dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + env + " " + test::Quote(VORLANT_BATCH) + " " + args,
        before);
}

std::size_t Count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Sites North (12 rows), South (20 rows) and Bad (a line that is not a number).
std::string Table() {
    std::ostringstream t;
    t << "site\tyear\tvalue\n";
    for (int i = 0; i < 20; ++i) {
        if (i < 12) t << "North\t" << 2000 + i << '\t' << 1.5 * i + (i % 3) << '\n';
        t << "South\t" << 2000 + i << '\t' << 30 - 0.5 * i + (i % 4) << '\n';
        if (i < 5) t << "Bad\t" << 2000 + i << '\t' << (i == 2 ? "x" : "3") << '\n';
    }
    return t.str();
}

#ifdef VORLANT_FIGURES
constexpr bool kFigures = true;
#else
constexpr bool kFigures = false;
#endif

class StudyFigure : public testing::Test {
protected:
    void SetUp() override {
        if (!kFigures) GTEST_SKIP() << "built without the Qt layer";
    }
};

TEST_F(StudyFigure, OneFigurePerDataSetBesideItsResults) {
    TempDir dir;
    WriteFile(dir.file("table.tsv"), Table());
    const test::BatchResult r = Batch(dir, "--out-dir out --jobs 3 --group-by 1 --plot res.svg --plot-view residuals-x --smooth table.tsv");
    EXPECT_EQ(r.status, 1) << r.stderrText;  // Bad has a bad line
    const std::set<std::string> names = Names(dir.path() / "out");
    for (const char* f : {"North.res.svg", "South.res.svg", "North.json", "South.json", "North.results.txt"})
        EXPECT_TRUE(names.count(f)) << f;
    EXPECT_FALSE(names.count("Bad.res.svg"));
    // Only the study's own files: nothing half written is left.
    for (const auto& n : names)
        EXPECT_TRUE(std::regex_match(n, std::regex(R"((North|South|Bad)\.(res\.svg|json|results\.txt|errors\.txt|done)|summary\.(csv|jsonl)|\.vorlant-study\.json|\.vorlant-batch\.lock)")))
            << n;
    struct Expect {
        const char* name;
        std::size_t points;
    };
    for (const Expect e : {Expect{"North", 12}, Expect{"South", 20}}) {
        SCOPED_TRACE(e.name);
        const std::string svg = ReadFile(dir.file(std::string("out/") + e.name + ".res.svg"));
        for (const char* text : {">Residuals vs X<", ">LOWESS<", ">Y: Residuals from K-T Line<"})
            EXPECT_NE(svg.find(text), std::string::npos) << text;
        EXPECT_EQ(Count(svg, "<circle"), e.points + 1);  // the points and the legend's marker
        // The smooth is in the data set's JSON as well, one value a point.
        const auto json = nlohmann::ordered_json::parse(ReadFile(dir.file(std::string("out/") + e.name + ".json")));
        EXPECT_EQ(json.at("lowess").at("y").size(), e.points);
    }
    // The summary lists the figure among the data set's files.
    std::istringstream lines(ReadFile(dir.file("out/summary.jsonl")));
    std::map<std::string, nlohmann::ordered_json> rows;
    for (std::string line; std::getline(lines, line);) {
        const auto row = nlohmann::ordered_json::parse(line);
        rows[row["name"]] = row;
    }
    EXPECT_EQ(rows["North"]["files"]["figure"], "North.res.svg");
    EXPECT_FALSE(rows["Bad"]["files"].contains("figure"));
}

TEST_F(StudyFigure, FiguresDoNotDependOnTheNumberOfJobs) {
    TempDir dir;
    WriteFile(dir.file("table.tsv"), Table());
    ASSERT_EQ(Batch(dir, "--out-dir j1 --jobs 1 --group-by 1 --plot f.png table.tsv").status, 1);
    ASSERT_EQ(Batch(dir, "--out-dir j4 --jobs 4 --group-by 1 --plot f.png table.tsv").status, 1);
    for (const char* f : {"North.f.png", "South.f.png"}) {
        const std::string one = ReadFile(dir.file(std::string("j1/") + f));
        ASSERT_GT(one.size(), 100u) << f;
        EXPECT_EQ(one, ReadFile(dir.file(std::string("j4/") + f))) << f;
    }
}

TEST_F(StudyFigure, QtIsLoadedOnlyForAFigure) {
    TempDir dir;
    WriteFile(dir.file("table.tsv"), Table());
    auto loadsQt = [&](const std::string& args) {
        const test::BatchResult r = Batch(dir, args + " table.tsv", "true", "LD_DEBUG=files");
        EXPECT_EQ(r.status, 1) << r.stderrText;
        return r.stderrText.find("libQt6Core") != std::string::npos;
    };
    EXPECT_FALSE(loadsQt("--out-dir a --group-by 1"));
    EXPECT_FALSE(loadsQt("--out-dir b --group-by 1 --smooth"));  // the smooth needs no Qt
    EXPECT_TRUE(loadsQt("--out-dir c --group-by 1 --plot f.pdf"));
}

TEST_F(StudyFigure, AFigureThatCannotBeWrittenFailsItsDataSetUntilResumed) {
    TempDir dir;
    WriteFile(dir.file("table.tsv"), Table());
    // A full disk, as a file-size limit: the PNG at 300 dpi is far larger
    // than the data sets' other files.
    test::BatchResult r = Batch(dir, "--out-dir out --group-by 1 --plot f.png --dpi 300 table.tsv", "trap '' XFSZ && ulimit -f 40");
    EXPECT_EQ(r.status, 1) << r.stderrText;
    std::map<std::string, std::string> message;
    std::istringstream lines(ReadFile(dir.file("out/summary.jsonl")));
    for (std::string line; std::getline(lines, line);) {
        const auto row = nlohmann::ordered_json::parse(line);
        if (row["name"] != "Bad") {
            EXPECT_EQ(row["status"], "write-error") << line;
            EXPECT_EQ(row["message"].get<std::string>().rfind("cannot write " + dir.file("out/") + row["name"].get<std::string>() + ".f.png: ", 0), 0u) << line;
        }
    }
    for (const auto& n : Names(dir.path() / "out")) {
        EXPECT_EQ(n.find(".png"), std::string::npos) << n;  // no figure, no temporary
        EXPECT_NE(n, "North.json");                         // no JSON without its figure
        EXPECT_NE(n, "North.done");                         // tried again on --resume
    }
    r = Batch(dir, "--out-dir out --group-by 1 --plot f.png --dpi 300 --resume table.tsv");
    EXPECT_EQ(r.status, 1) << r.stderrText;
    EXPECT_TRUE(fs::exists(dir.file("out/North.f.png")));
    EXPECT_TRUE(fs::exists(dir.file("out/North.json")));
    EXPECT_NE(ReadFile(dir.file("out/summary.csv")).find("North,ok,"), std::string::npos);
}

TEST_F(StudyFigure, WrongUsageWritesNothing) {
    TempDir dir;
    WriteFile(dir.file("table.tsv"), Table());
    // A table whose name a data set's figure would take.
    fs::create_directories(dir.file("out2"));
    WriteFile(dir.file("out2/North.f.png"), Table());
    const char* cases[] = {
        "--out-dir out --group-by 1 --plot figs/f.png table.tsv",
        "--out-dir out --group-by 1 --plot .png table.tsv",
        "--out-dir out --group-by 1 --plot f.jpg table.tsv",
        "--out-dir out --group-by 1 --plot-size 4x3 table.tsv",
        "--out-dir out --group-by 1 --plot f.png --plot-view data --smooth table.tsv",
        "--out-dir out2 --group-by 1 --plot f.png out2/North.f.png",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const test::BatchResult r = Batch(dir, c);
        EXPECT_EQ(r.status, 2) << r.stderrText;
        EXPECT_FALSE(fs::exists(dir.file("out/summary.csv")));
        EXPECT_FALSE(fs::exists(dir.file("out2/summary.csv")));
    }
    EXPECT_TRUE(ReadFile(dir.file("out2/North.f.png")) == Table());
}

}  // namespace
}  // namespace vorlant
