// vorlant-batch with the trend options: the section appended whole after the
// others, the "trend" object of the JSON document against the statistics of
// the same data, and every bad choice refused with nothing of the tests written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "io/trend_report.h"
#include "numeric/trend/trend_tests.h"
#include "test_files.h"

namespace vorlant {
namespace {

using Json = nlohmann::ordered_json;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// What a run leaves to check: its exit code, with -1 for one that did not exit normally, and the
// whole of standard error.
struct ToolRun {
    int status = -1;
    std::string errors;
};

ToolRun RunTool(const TempDir& dir, const std::string& args) {
    const std::string err = dir.file("stderr.txt");
    // The cd lets the tests name their files without a path. The arguments go in unquoted so that
    // the shell splits them into words, and LC_ALL=C fixes the locale.
    const std::string cmd = "cd '" + dir.path().string() + "' && LC_ALL=C '" + VORLANT_BATCH + "' " + args +
                            " >/dev/null 2>'" + err + "'";
    const int raw = std::system(cmd.c_str());
    // std::system gives a wait status, not an exit code: on Linux an exit code of 2 comes back as
    // 512, so it has to be unpacked first.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(err)};
}

// Text after the last CR LF is dropped: "a", CR LF, "b" gives the one line "a", which accounts for
// 3 bytes of the 4. The size check in the first test relies on that difference to find an
// unfinished last line.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    return lines;
}

// Monthly data over 16 years: a summer peak, a slow rise, a flow that carries
// part of it, and a few repeated values.
struct Monthly {
    std::vector<float> x, y, w;
    std::string text = "Date\tLoad\tFlow\r\n";
};

// Makes 16 * 12 = 192 rows with remainders in place of random noise, so the ties and the
// statistics are the same in every run. For i = 1 the flow is 50 + 14.9 + 4 = 68.9 and the load 10
// + 1.99 + 0 + 1.38 + 0.4 = 13.77, written as 2000.042, 13.8 and 69.
Monthly MakeMonthly() {
    Monthly m;
    for (int year = 2000; year < 2016; ++year)
        for (int month = 1; month <= 12; ++month) {
            const int i = (year - 2000) * 12 + month;
            // The middle of the month keeps X well away from the border between two seasons, where
            // rounding to float could move it into the neighbour.
            const double x = year + (month - 0.5) / 12.0;
            const double flow = 50 + 30 * std::sin(month * 0.52) + (i * 37 % 11);
            const double load = 10 + 4 * std::sin(month * 0.52) + 0.08 * (year - 2000) + 0.02 * flow + (i * 53 % 7) * 0.1;
            std::ostringstream line;
            line.precision(7);
            line << x << '\t' << std::round(load * 10) / 10 << '\t' << std::round(flow) << "\r\n";
            m.text += line.str();
            // The vectors take the printed, rounded numbers and not the doubles above, since the
            // expected statistics must start from the floats that the text gives.
            std::istringstream back(line.str());
            float a, b, c;
            back >> a >> b >> c;
            m.x.push_back(a);
            m.y.push_back(b);
            m.w.push_back(c);
        }
    return m;
}

// Computes the same tests in this process and holds both outputs of the tool against them. The
// numbers are compared for exact equality, so the JSON must carry enough digits to give back the
// same double.
TEST(BatchTrend, SectionAndJsonOfTheWholeSet) {
    TempDir dir;
    const Monthly m = MakeMonthly();
    WriteFile(dir.file("in.txt"), m.text);
    const ToolRun r = RunTool(dir, "in.txt out.txt --json out.json --seasons-from-x 12 --correlated-seasons "
                               "--serial-correlation --covariable-column 3 --confidence 0.90");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find(" Trend tests saved to: "), std::string::npos);

    // The same statistics from the values as loaded.
    std::vector<std::int32_t> season;
    for (float x : m.x) season.push_back(SeasonFromX(x, 12));
    TrendData d;
    d.x = m.x;
    d.y = m.y;
    d.season = season;
    for (int k = 1; k <= 12; ++k) d.seasonNames.push_back(std::to_string(k));
    d.covariable = m.w;
    TrendChoices ch;
    ch.correlatedSeasons = true;
    ch.serialCorrelation = true;
    ch.confidence = 0.90;
    ch.covariableColumn = 3;
    const Json doc = Json::parse(ReadFile(dir.file("out.json")));
    const TrendOutcome want = RunTrendTests(d, ch);
    // The optional results below are dereferenced, so a refused computation has to stop the test
    // here.
    ASSERT_EQ(want.problem, TrendProblem::None);

    const Json& t = doc["trend"];
    std::vector<std::string> keys;
    for (const auto& [k, v] : t.items()) keys.push_back(k);
    // ordered_json keeps the order of the document, so this fixes the order of the keys as well as
    // their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"seasons", "seasonal_kendall", "correlated_seasons", "mann_kendall", "partial"}));
    ASSERT_EQ(t["seasons"].size(), 12u);
    for (std::size_t g = 0; g < 12; ++g) {
        const Json& row = t["seasons"][g];
        const SeasonRow& s = want.results.seasons[g];
        EXPECT_EQ(row["season"], s.season);
        EXPECT_EQ(row["n"], 16);
        EXPECT_EQ(row["S"], s.S);
        EXPECT_EQ(row["var_S"], s.varS);
        EXPECT_EQ(row["tau"], s.tau);
        EXPECT_EQ(row["slope"], *s.slope);
        EXPECT_EQ(row["intercept"], *s.intercept);
        EXPECT_EQ(row["z"], *s.z);
        EXPECT_EQ(row["p"], *s.p);
    }
    const SeasonalKendall& sk = *want.results.seasonal;
    const Json& j = t["seasonal_kendall"];
    EXPECT_EQ(j["S"], sk.S);
    EXPECT_EQ(j["var_S"], sk.varS);
    EXPECT_EQ(j["z"], *sk.z);
    EXPECT_EQ(j["p"], *sk.p);
    EXPECT_EQ(j["slope"], *sk.slope);
    ASSERT_TRUE(sk.ciLower);
    EXPECT_EQ(j["slope_ci"], Json::array({*sk.ciLower, *sk.ciUpper}));
    EXPECT_EQ(j["confidence"], 0.90);
    EXPECT_EQ(j["heterogeneity"]["df"], 11);
    EXPECT_EQ(t["correlated_seasons"]["years"], 16);
    EXPECT_EQ(t["correlated_seasons"]["cells_reduced"], 0);
    EXPECT_EQ(t["correlated_seasons"]["var_S"], want.results.correlated->varS);
    EXPECT_EQ(t["mann_kendall"]["S"], want.results.mannKendall->S);
    EXPECT_EQ(t["mann_kendall"]["tau"], want.results.mannKendall->tau);
    EXPECT_EQ(t["mann_kendall"]["slope"], *want.results.mannKendall->slope);
    EXPECT_EQ(t["mann_kendall"]["hamed_rao"]["factor"], *want.results.mannKendall->hamedRao.factor);
    EXPECT_EQ(t["mann_kendall"]["yue_wang"]["factor"], *want.results.mannKendall->yueWang.factor);
    EXPECT_EQ(t["partial"]["column"], 3);
    EXPECT_EQ(t["partial"]["S"], want.results.partial->S);

    // The section is the last of the file, whole, in CR LF lines.
    const std::string results = ReadFile(dir.file("out.txt"));
    const std::vector<std::string> lines = CrLfLines(results);
    // Each line counts its text plus two bytes for CR LF, so the sum meets the file size when
    // nothing follows the last CR LF.
    ASSERT_EQ(results.size(), [&] {
        std::size_t n = 0;
        for (const auto& l : lines) n += l.size() + 2;
        return n;
    }());
    TrendColumns c;
    c.seasons = SeasonSource::FromX;
    c.covariableColumn = 3;
    const Section section = TrendSection(want.results, c, "Date", "Load");
    ASSERT_GE(lines.size(), section.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(section.size()), lines.end()), section);
    // The comparison above takes its expected text from TrendSection itself, so a changed layout
    // could pass it. These literals pin the headings and the start of the row of season 1.
    EXPECT_EQ(section[3], "Season\tn\tS\ttau\tslope\tintercept\tz\tp");
    EXPECT_EQ(section[4].substr(0, 5), "1\t16\t");
}

// Lag autocorrelations of v, straight from their definition.
std::vector<double> Acf(const std::vector<double>& v) {
    const std::size_t n = v.size();
    double mean = 0.0;
    for (double t : v) mean += t / static_cast<double>(n);
    double r0 = 0.0;
    for (double t : v) r0 += (t - mean) * (t - mean);
    // Lag 0 stays 1. Lag k sums n - k products but is divided by the full sum of squares. For 1,
    // 2, 3 the deviations are -1, 0, 1 and their squares sum to 2, so lag 1 gives 0 and lag 2
    // gives -1 / 2 = -0.5.
    std::vector<double> r(n, 1.0);
    for (std::size_t k = 1; k < n; ++k) {
        double s = 0.0;
        for (std::size_t i = 0; i + k < n; ++i) s += (v[i] - mean) * (v[i + k] - mean);
        r[k] = s / r0;
    }
    return r;
}

TEST(BatchTrend, SerialCorrectionsDetrendWithTheSlopeInDoublePrecision) {
    // Yearly integers whose median pairwise slope is 1/15, set by a pair 15
    // years apart whose residuals are then equal. Rounded to a float the
    // slope parts them and moves every autocorrelation.
    const std::vector<int> values = {-1, -1, 1, 0, 2, 1, 0, 1, 1, 0, 2, 0, 2, 2, 1, 1,
                                     2,  0,  1, 0, 2, 1, 3, 1, 2, 3, 1, 3, 2, 1, 3};
    const std::size_t n = values.size();
    std::string text = "Year\tValue\r\n";
    for (std::size_t i = 0; i < n; ++i) text += std::to_string(1990 + i) + "\t" + std::to_string(values[i]) + "\r\n";
    TempDir dir;
    WriteFile(dir.file("in.txt"), text);
    const ToolRun r = RunTool(dir, "in.txt out.txt --json out.json --serial-correlation");
    ASSERT_EQ(r.status, 0) << r.errors;
    const Json mk = Json::parse(ReadFile(dir.file("out.json")))["trend"]["mann_kendall"];
    EXPECT_EQ(mk["slope"].get<double>(), 1.0 / 15.0);

    // The factor is 1 plus twice the sum of (1 - k / n) times the autocorrelation at lag k; with n
    // = 31, lag 1 weighs 30/31 and lag 30 weighs 1/31. The residuals keep their intercept, because
    // Acf subtracts the mean anyway.
    auto yueWang = [&](double slope) {
        std::vector<double> e;
        for (std::size_t i = 0; i < n; ++i) e.push_back(values[i] - slope * static_cast<double>(1990 + i));
        const std::vector<double> acf = Acf(e);
        double sum = 0.0;
        for (std::size_t k = 1; k < n; ++k) sum += (1.0 - static_cast<double>(k) / static_cast<double>(n)) * acf[k];
        return 1.0 + 2.0 * sum;
    };
    const double want = yueWang(1.0 / 15.0);
    // The rounded slope's factor is far outside the tolerance below.
    const double tolerance = 1e-11 * std::fabs(want);
    // Proves that the test can tell the two slopes apart; otherwise the comparison below could
    // also pass for a slope rounded to float.
    ASSERT_GT(std::fabs(yueWang(static_cast<double>(1.0f / 15.0f)) - want), 100 * tolerance);
    EXPECT_NEAR(mk["yue_wang"]["factor"].get<double>(), want, tolerance);
}

TEST(BatchTrend, ASeasonWithOnePointIsLeftOutWithANote) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "X\tY\tC\r\n2001.1\t1\tA\r\n2002.2\t2\tA\r\n2003.6\t3\tB\r\n2004.3\t5\tA\r\n");
    const ToolRun r = RunTool(dir, "in.txt out.txt --json out.json --season-column 3");
    ASSERT_EQ(r.status, 0) << r.errors;
    const Json t = Json::parse(ReadFile(dir.file("out.json")))["trend"];
    ASSERT_EQ(t["seasons"].size(), 1u);
    EXPECT_EQ(t["seasons"][0]["season"], "A");
    // The Y values of season A are 1, 2, 5 in order of X: all three pairs rise, so S = 3.
    EXPECT_EQ(t["seasonal_kendall"]["S"], 3);
    const std::vector<std::string> lines = CrLfLines(ReadFile(dir.file("out.txt")));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Note: season B has only one point and is left out of the tests."),
              lines.end());
}

TEST(BatchTrend, NoTrendOptionLeavesTheDocumentAsItWas) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), MakeMonthly().text);
    ASSERT_EQ(RunTool(dir, "in.txt out.txt --json out.json").status, 0);
    const Json doc = Json::parse(ReadFile(dir.file("out.json")));
    EXPECT_FALSE(doc.contains("trend"));
    EXPECT_EQ(ReadFile(dir.file("out.txt")).find("Trend tests"), std::string::npos);
}

// The cases with status 1 are choices that the data does not allow, so the input has to be read to
// find them. Those with status 2 are wrong whatever the data holds.
TEST(BatchTrend, BadChoicesWriteNoTrendSection) {
    const std::string oneYear = "X\tY\tC\r\n2001.1\t1\t1\r\n2001.2\t2\t2\r\n2001.6\t3\t3\r\n2001.7\t4\t4\r\n";
    const std::string textColumn = "X\tY\tC\r\n2001.1\t1\t5\r\n2002.2\t2\tdry\r\n2003.6\t3\t3\r\n";
    const std::string lonely = "X\tY\tC\r\n2001.1\t1\tA\r\n2002.2\t2\tA\r\n2003.6\t3\tB\r\n";
    // 2002-02-30 has the shape of a date but is no day of the calendar.
    const std::string notDate = "X\tY\tC\r\n2001.1\t1\t2001-01-05\r\n2002.2\t2\t2002-02-30\r\n2003.6\t3\t2003-01-02\r\n";
    struct Case {
        std::string input, args;
        int status;
        std::string message;
    } cases[] = {
        {oneYear, "--seasons-from-x 2 --correlated-seasons", 1,
         "All X values fall in one year: correlated seasons need the data of two years or more."},
        {textColumn, "--covariable-column 3", 1,
         "The covariable column 3 is not numeric on line 3: a covariable needs a number on every line."},
        {notDate, "--season-from-date 3", 1, "Column 3 has no date YYYY-MM-DD on line 3: the seasons are the months of the dates."},
        {oneYear, "--correlated-seasons", 2, "--correlated-seasons"},
        {oneYear, "--seasons-from-x 1", 2, "--seasons-from-x takes 2 to 366 seasons a year: 1"},
        {oneYear, "--serial-correlation --confidence 0.8", 2, "--confidence takes 0.90, 0.95 or 0.99: 0.8"},
        {oneYear, "--seasons-from-x 4 --season-column 3", 2, "give only one of"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.file("in.txt"), c.input);
        const ToolRun r = RunTool(dir, "in.txt out.txt " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.args << "\n" << r.errors;
        const std::string results = test::ReadFile(dir.file("out.txt"));
        EXPECT_EQ(results.find("Trend tests"), std::string::npos) << c.args;
        // With status 1 the other results may already stand in out.txt, so there just the absence
        // of the section is checked.
        if (c.status == 2) {
            EXPECT_TRUE(results.empty()) << c.args;
        }
    }
}

}  // namespace
}  // namespace vorlant
