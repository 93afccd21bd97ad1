// vorlant-batch --out-dir --nondetects: "<v" in Y on every data set, the
// censored-data line's figures in summary.csv after the other columns.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "test_files.h"

namespace vorlant {
namespace {

using Json = nlohmann::ordered_json;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Returns the exit code, or -1 when the shell did not exit normally. Standard error stays in
// stderr.txt inside dir.
int Batch(const TempDir& dir, const std::string& args) {
    const std::string cmd = "cd '" + dir.path().string() + "' && LC_ALL=C '" + std::string(VORLANT_BATCH) + "' " + args +
                            " >/dev/null 2>stderr.txt";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// summary.csv as records of fields (no field here needs quotes).
std::vector<std::vector<std::string>> Csv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline splits at LF and leaves the CR of a CR LF ending. Kept, it would stick to the
        // last field, and neither "ats_p" nor an empty last cell would compare equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            fields.push_back(line.substr(start, comma - start));
        // The rest after the last comma is a field even when empty: "C,1," gives "C", "1" and "".
        fields.push_back(line.substr(start));
        records.push_back(fields);
    }
    return records;
}

// An empty cell becomes null and the rest is parsed, so a cell is compared with the document as a
// number and not by its spelling.
Json Cell(const std::string& text) { return text.empty() ? Json(nullptr) : Json::parse(text); }

TEST(StudyNondetects, AtsColumnsAfterTheOthersWithEachDataSetsNumbers) {
    TempDir dir;
    std::ostringstream t;
    t << "site\tx\ty\n";
    for (int i = 1; i <= 12; ++i) {
        // A has the nondetects <4, <8 and <12, and B has <5 at X = 1, 2 and 3: three for each
        // site, the counts expected below.
        t << "A\t" << i << '\t' << (i % 4 == 0 ? "<" + std::to_string(i) : std::to_string(2 * i + i % 3)) << '\n';
        t << "B\t" << i << '\t' << (i < 4 ? "<5" : std::to_string(30 - i)) << '\n';
    }
    // Detects at one X only, every nondetect on one side: no line.
    t << "C\t1\t5\nC\t1\t6\nC\t2\t<1\nC\t3\t<1\n";
    WriteFile(dir.file("t.tsv"), t.str());
    // The exit code is 1 because C cannot be fitted; A and B still get their results.
    ASSERT_EQ(Batch(dir, "--out-dir out --group-by 1 --serial-correlation --nondetects t.tsv"), 1);
    const auto csv = Csv(ReadFile(dir.file("out/summary.csv")));
    ASSERT_EQ(csv.size(), 4u);
    const std::vector<std::string> ats = {"nondetects", "ats_slope", "ats_intercept", "ats_tau", "ats_p"};
    // Counted from the end of the header, so the index holds however many trend columns come
    // before.
    const std::size_t first = csv[0].size() - ats.size();
    ASSERT_EQ(std::vector<std::string>(csv[0].begin(), csv[0].begin() + 10),
              (std::vector<std::string>{"name", "status", "n", "slope", "slope_lower", "slope_upper", "intercept", "tau",
                                        "p", "message"}));
    EXPECT_EQ(csv[0][10], "mann_kendall_S");  // the trend columns first, then the line's
    EXPECT_EQ(std::vector<std::string>(csv[0].begin() + static_cast<std::ptrdiff_t>(first), csv[0].end()), ats);
    std::map<std::string, std::vector<std::string>> rows;
    for (std::size_t i = 1; i < csv.size(); ++i) rows[csv[i][0]] = csv[i];
    const int nondetects[] = {3, 3};
    int k = 0;
    for (const char* site : {"A", "B"}) {
        SCOPED_TRACE(site);
        ASSERT_EQ(rows[site][1], "ok");
        const Json doc = Json::parse(ReadFile(dir.file(std::string("out/") + site + ".json")));
        EXPECT_EQ(Cell(rows[site][first]), nondetects[k++]);
        EXPECT_EQ(Cell(rows[site][first]), doc["ats"]["nondetects"]);
        EXPECT_EQ(Cell(rows[site][first + 1]), doc["ats"]["slope"]);
        EXPECT_EQ(Cell(rows[site][first + 2]), doc["ats"]["intercept"]);
        EXPECT_EQ(Cell(rows[site][first + 3]), doc["ats"]["tau"]);
        EXPECT_EQ(Cell(rows[site][first + 4]), doc["ats"]["p"]);
        EXPECT_NE(ReadFile(dir.file(std::string("out/") + site + ".results.txt")).find("Censored-data (ATS) line"),
                  std::string::npos);
    }
    EXPECT_EQ(rows["C"][1], "fit-error");
    EXPECT_NE(rows["C"][9].find("too few detects to fit a line"), std::string::npos) << rows["C"][9];
    // A data set without a line leaves all five cells empty, the count of nondetects included,
    // though C has two.
    for (std::size_t c = first; c < csv[0].size(); ++c) EXPECT_EQ(rows["C"][c], "") << csv[0][c];

    // Without the option a nondetect is a bad line, as in a single run.
    ASSERT_EQ(Batch(dir, "--out-dir plain --group-by 1 t.tsv"), 1);
    // Every site holds a "<" value, so the first row is an input error whichever site it belongs
    // to. The ten fixed columns stand alone when neither option adds its own.
    const auto plain = Csv(ReadFile(dir.file("plain/summary.csv")));
    EXPECT_EQ(plain[0].size(), 10u);
    EXPECT_EQ(plain[1][1], "input-error");
}

}  // namespace
}  // namespace vorlant
