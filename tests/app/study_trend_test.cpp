// vorlant-batch --out-dir with the trend options: the tests run on every data
// set, their figures in summary.csv after the fixed columns, the same numbers
// as each data set's JSON document and as a single run's.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "test_files.h"

namespace vorlant {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

test::BatchResult Batch(const TempDir& dir, const std::string& args) { return test::RunBatchIn(dir, args); }

// summary.csv as records of fields (no field here needs quotes).
std::vector<std::vector<std::string>> Csv(const std::string& text) {
    // Splits on bare commas with no quote handling. An empty text gives no records, which the size
    // assertions in the tests then catch before a row is indexed.
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline removes the \n, so a record that ends in CRLF still carries its \r here. The
        // check fails on a bare \n, and the \r is then dropped so that the last field compares
        // equal to plain text.
        EXPECT_TRUE(!line.empty() && line.back() == '\r');
        line.pop_back();
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Each comma closes a field and the text after the last one is added below the loop. A
        // trailing comma therefore yields an empty last field: "Bad,input-error," gives three
        // fields, which keeps column indexes right for rows with empty cells.
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            fields.push_back(line.substr(start, comma - start));
        fields.push_back(line.substr(start));
        records.push_back(fields);
    }
    return records;
}

// Eleven columns, so the first optional column is at index 11. The tests also use positions in
// this list directly: 0 is the name, 1 the status and 9 the message.
const std::vector<std::string> kFixed = {"name", "status", "n", "slope", "slope_lower", "slope_upper",
                                         "intercept", "tau", "p", "message", "first_line"};

// Takes the columns by value, so the shared constants stay as they are. Nested calls append from
// the inside out, and that order is the column order the header must have.
std::vector<std::string> With(std::vector<std::string> columns, const std::vector<std::string>& more) {
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

// The order matters: the first test pairs these ten names, and then the five of kSerial, position
// by position with its table of JSON places.
const std::vector<std::string> kSeasonal = {"seasonal_tau", "seasonal_S", "seasonal_z", "seasonal_p",
                                            "seasonal_slope", "seasonal_slope_lower", "seasonal_slope_upper",
                                            "seasonal_intercept", "heterogeneity_chi2", "heterogeneity_p"};
const std::vector<std::string> kSerial = {"mann_kendall_S", "mann_kendall_z", "mann_kendall_p", "hamed_rao_p",
                                          "yue_wang_p"};

// Monthly values (decimal years) of sites A, B, C over ten years; site Bad has
// a line that is not a number; site Short has months seen once only, which
// are left out of its seasonal test.
std::string Table() {
    // A fixed seed gives the same noise on each run with one standard library. The expected
    // figures come from the program's own JSON, not from constants, so another library's noise
    // does not break the comparison.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> noise(0.0, 3.0);
    std::ostringstream t;
    t << "site\tyear\tvalue\n";
    // The stream prints six significant digits, and the 0.01 keeps the rounded year inside its
    // month: month 1 becomes 2000.09, whose fraction times 12 is 1.08. Without it the year would
    // print as 2000.08, giving 0.96, the month before. The sites are interleaved, so grouping has
    // to gather rows that are not adjacent, and the extra 5 in the first three months of a year
    // adds a seasonal pattern to the trend.
    for (int m = 0; m < 120; ++m)
        for (const char* site : {"A", "B", "C"})
            t << site << '\t' << 2000 + m / 12.0 + 0.01 << '\t' << 0.1 * m + noise(rng) + (m % 12 < 3 ? 5 : 0) << '\n';
    // One unreadable value among 24 is enough to fail the whole data set, which is what gives the
    // runs over this table exit status 1.
    for (int m = 0; m < 24; ++m) t << "Bad\t" << 2000 + m / 12.0 + 0.01 << '\t' << (m == 5 ? "n/a" : "3") << '\n';
    // Thirteen months make m = 0 and m = 12 share the first season while the other eleven seasons
    // get one point each. The pair left to compare is 0 and then 2.
    for (int m = 0; m < 13; ++m) t << "Short\t" << 2000 + m / 12.0 + 0.01 << '\t' << m % 5 << '\n';
    return t.str();
}

// The number of a cell as the JSON document has it.
Json Cell(const std::string& text) { return text.empty() ? Json(nullptr) : Json::parse(text); }

TEST(StudyTrend, ColumnsAfterTheFixedOnesWithEachDataSetsNumbers) {
    TempDir dir;
    WriteFile(dir.file("t.tsv"), Table());
    const test::BatchResult r = Batch(dir, "--out-dir out --group-by 1 --seasons-from-x 12 --serial-correlation t.tsv");
    // Status 1 means that the study ran but a data set failed. Wrong usage gives 2 instead, as
    // WrongUsageWritesNothing checks.
    EXPECT_EQ(r.status, 1) << r.stderrText;  // Bad fails
    const auto csv = Csv(ReadFile(dir.file("out/summary.csv")));
    // The header and the five sites A, B, C, Bad and Short. A failed data set still gets its row.
    ASSERT_EQ(csv.size(), 6u);
    const std::vector<std::string> header = With(With(kFixed, kSeasonal), kSerial);
    ASSERT_EQ(csv[0], header);
    // Keyed by the name field, so the checks below do not depend on the order of the rows.
    std::map<std::string, std::vector<std::string>> rows;
    for (std::size_t i = 1; i < csv.size(); ++i) {
        // Fatal on purpose: the loops below index a row up to the header's length, and a short row
        // would be read past its end.
        ASSERT_EQ(csv[i].size(), header.size()) << csv[i][0];
        rows[csv[i][0]] = csv[i];
    }
    // Every trend cell is the number of the data set's JSON document.
    struct Place {
        const char* test;
        const char* key;
        // Selects how far to go into the JSON value, because intervals are stored as arrays and
        // some tests as objects while the CSV holds one number per cell.
        int inner;  // -1: the value itself; 0/1: of an array; 2: "p" of an object; 3: "chi2"
    };
    // Entry c belongs to column 11 + c. For example entry 5, the lower end of slope_ci, is
    // seasonal_slope_lower at index 16, and entry 10 is mann_kendall_S at index 21. A new column
    // needs its entry at the same position here.
    const Place places[] = {
        {"seasonal_kendall", "tau", -1},  {"seasonal_kendall", "S", -1},          {"seasonal_kendall", "z", -1},
        {"seasonal_kendall", "p", -1},    {"seasonal_kendall", "slope", -1},      {"seasonal_kendall", "slope_ci", 0},
        {"seasonal_kendall", "slope_ci", 1}, {"seasonal_kendall", "intercept", -1}, {"seasonal_kendall", "heterogeneity", 3},
        {"seasonal_kendall", "heterogeneity", 2}, {"mann_kendall", "S", -1},       {"mann_kendall", "z", -1},
        {"mann_kendall", "p", -1},        {"mann_kendall", "hamed_rao", 2},       {"mann_kendall", "yue_wang", 2},
    };
    for (const char* site : {"A", "B", "C"}) {
        SCOPED_TRACE(site);
        const auto& row = rows[site];
        EXPECT_EQ(row[1], "ok");
        // at() throws when a key is missing, so a document without a trend section fails the test
        // at this point.
        const Json trend = Json::parse(ReadFile(dir.file(std::string("out/") + site + ".json"))).at("trend");
        for (std::size_t c = 0; c < std::size(places); ++c) {
            const Place& p = places[c];
            // A copy that the next lines narrow to the inner number. Places with inner -1 pass
            // through unchanged.
            Json v = trend.at(p.test).at(p.key);
            if (p.inner == 0 || p.inner == 1) v = v.at(p.inner);
            if (p.inner == 2) v = v.at("p");
            if (p.inner == 3) v = v.at("chi2");
            // Cell turns an empty field into null, so a figure missing from both files would
            // compare equal. This check rules that out before the comparison.
            ASSERT_FALSE(v.is_null()) << header[kFixed.size() + c];
            // Exact equality of the parsed numbers with no tolerance: the CSV must carry the same
            // digits as the JSON, not a shortened form.
            EXPECT_EQ(Cell(row[kFixed.size() + c]), v) << header[kFixed.size() + c];
        }
        // The results file has the trend section as a single run writes it.
        EXPECT_NE(ReadFile(dir.file(std::string("out/") + site + ".results.txt")).find("Seasonal Kendall"), std::string::npos);
    }
    // A data set that failed has the fixed columns it got and empty trend cells.
    EXPECT_EQ(rows["Bad"][1], "input-error");
    for (std::size_t c = kFixed.size(); c < header.size(); ++c) EXPECT_EQ(rows["Bad"][c], "") << header[c];
    // Short's months of one point are left out, each with a note.
    EXPECT_EQ(rows["Short"][1], "ok");
    const std::string shortResults = ReadFile(dir.file("out/Short.results.txt"));
    EXPECT_NE(shortResults.find("Note: season 2 has only one point and is left out of the tests."), std::string::npos);
    // kFixed.size() + 1 is seasonal_S, the second seasonal column. Comparing it shows that the
    // seasonal test still ran on the one season that was left.
    EXPECT_EQ(Cell(rows["Short"][kFixed.size() + 1]),
              Json::parse(ReadFile(dir.file("out/Short.json"))).at("trend").at("seasonal_kendall").at("S"));
}

// Runs the same file with the same options once as a study and once alone, then compares
// summary.csv of the first with the JSON of the second.
TEST(StudyTrend, AFileRunsItsTestsAsASingleRunDoes) {
    TempDir dir;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::ostringstream t;
    t << "year\tvalue\tflow\n";
    // Sixty months in four seasons put three months of each year into one season, so a season
    // holds 15 points. The flow column is noise that is independent of the value.
    for (int m = 0; m < 60; ++m) t << 2000 + m / 12.0 + 0.01 << '\t' << 0.05 * m + u(rng) << '\t' << 10 * u(rng) << '\n';
    WriteFile(dir.file("a.txt"), t.str());
    const std::string options = " --seasons-from-x 4 --correlated-seasons --covariable-column 3";
    // Fatal checks, because the files read below exist only if both runs succeeded. The one data
    // set is good, so the status is 0 here.
    ASSERT_EQ(Batch(dir, "--out-dir out a.txt" + options).status, 0);
    ASSERT_EQ(Batch(dir, "a.txt single.txt --json single.json" + options).status, 0);
    const auto csv = Csv(ReadFile(dir.file("out/summary.csv")));
    ASSERT_EQ(csv.size(), 2u);
    // The blocks come in a fixed order: seasonal, correlated seasons, partial. The
    // serial-correlation block is absent because its option is not given.
    const auto header = With(With(With(kFixed, kSeasonal), {"correlated_seasons_z", "correlated_seasons_p"}),
                             {"partial_S", "partial_z", "partial_p"});
    ASSERT_EQ(csv[0], header);
    const Json trend = Json::parse(ReadFile(dir.file("single.json"))).at("trend");
    // Looks a cell up by its column name. An unknown name returns a string, which never equals a
    // number, so a misspelt name fails the comparison instead of passing unnoticed.
    auto column = [&](const std::string& name) {
        for (std::size_t c = 0; c < header.size(); ++c)
            if (header[c] == name) return Cell(csv[1][c]);
        return Json("no such column");
    };
    EXPECT_EQ(column("seasonal_p"), trend["seasonal_kendall"]["p"]);
    EXPECT_EQ(column("seasonal_slope_upper"), trend["seasonal_kendall"]["slope_ci"][1]);
    EXPECT_EQ(column("correlated_seasons_z"), trend["correlated_seasons"]["z"]);
    EXPECT_EQ(column("correlated_seasons_p"), trend["correlated_seasons"]["p"]);
    EXPECT_EQ(column("partial_S"), trend["partial"]["S"]);
    EXPECT_EQ(column("partial_p"), trend["partial"]["p"]);
}

// Splits one study into three shards, merges their summaries and expects the same bytes as the
// study run in one piece, including the order of the rows.
TEST(StudyTrend, ShardsMergedKeepTheColumns) {
    TempDir dir;
    WriteFile(dir.file("t.tsv"), Table());
    const std::string options = " --group-by 1 --serial-correlation t.tsv";
    // Bad fails in the whole run, so 1 is the expected status. The merge below reports 1 too, from
    // the failed row it takes over.
    ASSERT_EQ(Batch(dir, "--out-dir whole" + options).status, 1);
    for (int k = 1; k <= 3; ++k)
        ASSERT_NE(Batch(dir, "--out-dir s" + std::to_string(k) + " --shard " + std::to_string(k) + "/3" + options).status, 2);
    ASSERT_EQ(Batch(dir, "--merge-summaries merged s1 s2 s3").status, 1);
    const std::string whole = ReadFile(dir.file("whole/summary.csv"));
    // The byte comparison alone would also pass if both files lacked the trend columns, so the
    // header is checked on its own first.
    EXPECT_EQ(Csv(whole)[0], With(kFixed, kSerial));
    EXPECT_EQ(ReadFile(dir.file("merged/summary.csv")), whole);
}

// Keeps the trend columns optional: a plain study must have exactly the eleven fixed ones, so
// readers of that layout see no change.
TEST(StudyTrend, WithoutTrendOptionsOnlyTheFixedColumns) {
    TempDir dir;
    WriteFile(dir.file("t.tsv"), Table());
    ASSERT_EQ(Batch(dir, "--out-dir out --group-by 1 t.tsv").status, 1);
    EXPECT_EQ(Csv(ReadFile(dir.file("out/summary.csv")))[0], kFixed);
}

TEST(StudyTrend, WrongUsageWritesNothing) {
    TempDir dir;
    WriteFile(dir.file("t.tsv"), Table());
    // The input file exists and is readable in each case, so the combination of options is what
    // must be refused, before the output folder is made.
    const char* cases[] = {
        "--out-dir out --group-by 1 --season-column 2 t.tsv",         // a data set keeps only X and Y
        "--out-dir out --group-by 1 --covariable-column 3 t.tsv",
        "--out-dir out --group-by 1 --season-from-date 2 t.tsv",
        "--out-dir out --group-by 1 --correlated-seasons t.tsv",      // no seasons
        "--out-dir out --group-by 1 --seasons-from-x 1 t.tsv",
        "--out-dir out --group-by 1 --confidence 0.8 --serial-correlation t.tsv",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const test::BatchResult r = Batch(dir, c);
        EXPECT_EQ(r.status, 2) << r.stderrText;
        // The cases share one folder, so an "out" left behind by one case would also fail those
        // after it. The trace names the case being run.
        EXPECT_FALSE(fs::exists(dir.file("out")));
    }
}

// With --nondetects the censored-data line's figures follow the trend columns.
TEST(StudyTrend, NondetectsAddTheAtsColumnsAfterTheTrendOnes) {
    TempDir dir;
    std::ostringstream t;
    t << "site\tx\ty\n";
    // A has its nondetects at i = 4, 8 and 12, spread along X. B has them at i = 1 to 3, each
    // below 5. That makes three per site, the count expected further down.
    for (int i = 1; i <= 12; ++i) {
        t << "A\t" << i << '\t' << (i % 4 == 0 ? "<" + std::to_string(i) : std::to_string(2 * i + i % 3)) << '\n';
        t << "B\t" << i << '\t' << (i < 4 ? "<5" : std::to_string(30 - i)) << '\n';
    }
    // Detects at one X only, every nondetect on one side: no line.
    t << "C\t1\t5\nC\t1\t6\nC\t2\t<1\nC\t3\t<1\n";
    WriteFile(dir.file("t.tsv"), t.str());
    // C cannot be fitted, so the status is 1 although A and B succeed.
    ASSERT_EQ(Batch(dir, "--out-dir out --group-by 1 --serial-correlation --nondetects t.tsv").status, 1);
    const auto csv = Csv(ReadFile(dir.file("out/summary.csv")));
    ASSERT_EQ(csv.size(), 4u);
    const std::vector<std::string> ats = {"nondetects", "ats_slope", "ats_intercept", "ats_tau", "ats_p"};
    // Counted from the end of the header, so the block is found whatever number of trend columns
    // comes before it. With eleven fixed and five serial columns it starts at index 16.
    const std::size_t first = csv[0].size() - ats.size();
    ASSERT_EQ(std::vector<std::string>(csv[0].begin(), csv[0].begin() + 11), kFixed);
    EXPECT_EQ(csv[0][11], "mann_kendall_S");  // the trend columns first, then the line's
    EXPECT_EQ(std::vector<std::string>(csv[0].begin() + static_cast<std::ptrdiff_t>(first), csv[0].end()), ats);
    std::map<std::string, std::vector<std::string>> rows;
    for (std::size_t i = 1; i < csv.size(); ++i) rows[csv[i][0]] = csv[i];
    // The counts for A and B in the order of the loop. They are literal, so an error shared by the
    // CSV and the JSON would still be seen.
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
    // The whole block stays empty when the fit fails, even the nondetects count, although C does
    // have two of them.
    for (std::size_t c = first; c < csv[0].size(); ++c) EXPECT_EQ(rows["C"][c], "") << csv[0][c];

    // Without the option a nondetect is a bad line, as in a single run.
    ASSERT_EQ(Batch(dir, "--out-dir plain --group-by 1 t.tsv").status, 1);
    const auto plain = Csv(ReadFile(dir.file("plain/summary.csv")));
    EXPECT_EQ(plain[0].size(), kFixed.size());
    // A, B and C each hold a nondetect, so the first data row is an input error whichever site
    // comes first.
    EXPECT_EQ(plain[1][1], "input-error");
}

}  // namespace
}  // namespace vorlant
