// vorlant-batch --nondetects end to end: what is refused without it, what is
// still refused with it, the notes and the censored-data section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/batch_run.h"
#include "numeric/censored/censored_seasonal.h"
#include "numeric/trend/trend_tests.h"
#include "test_files.h"

namespace vorlant {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

using Result = test::BatchResult;

Result RunTool(const TempDir& dir, const std::string& args) { return test::RunBatchIn(dir, args); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

// The results file without its three header lines.
std::vector<std::string> Body(const std::string& path) {
    std::vector<std::string> l = Lines(ReadFile(path));
    return std::vector<std::string>(l.begin() + 3, l.end());
}

TEST(BatchNondetects, BadValuesAreListedLikeAnyNonnumericField) {
    // Line by line: what each Y (or X) field gives without and with the option.
    struct Case {
        std::string line;
        bool refusedWithout;
        bool refusedWith;
        std::string column;
    };
    const std::vector<Case> cases = {
        {"3\t<0.5", true, false, "Second"},
        {"3\t< 0.5", true, false, "Second"},
        {"3\t<", true, true, "Second"},
        {"3\t<-1", true, true, "Second"},
        {"3\t<x", true, true, "Second"},
        {"3\t0.5<", true, true, "Second"},
        {"<3\t0.5", true, true, "First"},
        {"3\t0.5", false, false, ""},
    };
    for (const Case& c : cases) {
        for (const bool option : {false, true}) {
            TempDir dir;
            WriteFile(dir.file("in.txt"), "X\tY\r\n1\t2\r\n" + c.line + "\r\n5\t<1\r\n7\t8\r\n");
            const Result r = RunTool(dir, std::string("in.txt out.txt") + (option ? " --nondetects" : ""));
            // Line 4 holds "<1": refused without the option, taken with it.
            std::string want;
            const bool refused = option ? c.refusedWith : c.refusedWithout;
            int problems = 0;
            if (refused) {
                want += "Line: 3 " + c.column + " Column is nonnumeric data\r\n";
                ++problems;
            }
            if (!option) {
                want += "Line: 4 Second Column is nonnumeric data\r\n";
                ++problems;
            }
            if (problems) {
                want += "There were: " + std::to_string(problems) + " problems in the input file: " +
                        dir.file("in.txt") + "\r\n";
                EXPECT_EQ(r.status, 1) << c.line;
                EXPECT_EQ(ReadFile(dir.file("QobrErrFile0.txt")), want) << c.line << " option " << option;
            } else {
                EXPECT_EQ(r.status, 0) << c.line << r.stderrText;
            }
        }
    }
}

TEST(BatchNondetects, SectionsAtTheLimitsWithANoteThenTheAtsLine) {
    // y = 2x for the detects; "<20" at x = 5 lies above the line, so the
    // slope stays 2. Residuals 0, 0, 0, 0 and [-10, 10]: intercept 0.
    // S(0) = 6 of 10 pairs; Var = 300/18 - A (4 detects below 20).
    TempDir dir;
    WriteFile(dir.file("nd.txt"), "X\tY\r\n1\t2\r\n2\t4\r\n3\t6\r\n4\t8\r\n5\t<20\r\n");
    WriteFile(dir.file("plain.txt"), "X\tY\r\n1\t2\r\n2\t4\r\n3\t6\r\n4\t8\r\n5\t20\r\n");
    const Result nd = RunTool(dir, "nd.txt nd_out.txt --nondetects --json nd.json");
    ASSERT_EQ(nd.status, 0) << nd.stderrText;
    ASSERT_EQ(RunTool(dir, "plain.txt plain_out.txt --json plain.json").status, 0);

    // The censored run is the plain run plus the notes and the new section.
    const std::vector<std::string> plain = Body(dir.file("plain_out.txt"));
    std::vector<std::string> censored = Body(dir.file("nd_out.txt"));
    const std::string note = " Nondetects taken at their reporting limits: 1\r";
    int notes = 0;
    std::vector<std::string> kept;
    std::size_t sectionAt = 0;
    for (std::size_t i = 0; i < censored.size(); ++i) {
        if (censored[i] == "Censored-data (ATS) line\r") sectionAt = kept.size() - 1;
        if (censored[i] == note) {
            ++notes;
            continue;
        }
        kept.push_back(censored[i]);
    }
    EXPECT_EQ(notes, 3);  // all-data, error information, one-line model
    ASSERT_GT(sectionAt, 0u);
    // The section stands where the graph window writes it: after the error
    // information, before the one-line model.
    ASSERT_GE(kept.size(), sectionAt + 10);
    const auto at = kept.begin() + static_cast<std::ptrdiff_t>(sectionAt);
    const std::vector<std::string> section(at, at + 10);
    std::vector<std::string> rest(kept.begin(), at);
    rest.insert(rest.end(), at + 10, kept.end());
    EXPECT_EQ(rest, plain);
    ASSERT_LT(sectionAt + 10, kept.size());
    EXPECT_EQ(kept[sectionAt + 11], "Model all data with: X & Y with one line\r");
    const double z = 5.0 / std::sqrt(300.0 / 18.0 - 4.0);
    const double p = std::erfc(z / std::sqrt(2.0));
    ASSERT_EQ(section.size(), 10u);
    EXPECT_EQ(section[0], "******************** \r");
    EXPECT_EQ(section[2], " Number of points: 5\r");
    EXPECT_EQ(section[3], " Number of nondetects: 1\r");
    EXPECT_EQ(section[4], " ATS slope: 2\r");
    EXPECT_EQ(section[5], " ATS intercept: 0\r");
    EXPECT_EQ(section[6], " Kendall's tau: 0.6000\r");
    EXPECT_EQ(section[7].rfind(" p-value: 0.", 0), 0u) << section[7];
    EXPECT_NEAR(std::stod(section[7].substr(10)), p, 5e-5);
    EXPECT_EQ(section[8].rfind(" Turnbull iterations: ", 0), 0u);
    EXPECT_EQ(section[9], " Akritas-Theil-Sen line: Y = 0 + 2 * X\r");

    // JSON: the plain document and an ats object of exactly these keys.
    auto doc = nlohmann::ordered_json::parse(ReadFile(dir.file("nd.json")));
    const auto ats = doc["ats"];
    std::vector<std::string> keys;
    for (const auto& [k, v] : ats.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"n", "nondetects", "slope", "intercept", "tau", "var_S", "z", "p",
                                              "turnbull_iterations"}));
    EXPECT_EQ(ats["n"], 5);
    EXPECT_EQ(ats["nondetects"], 1);
    EXPECT_EQ(ats["slope"], 2.0);
    EXPECT_EQ(ats["intercept"], 0.0);
    EXPECT_DOUBLE_EQ(ats["tau"].get<double>(), 0.6);
    EXPECT_DOUBLE_EQ(ats["var_S"].get<double>(), 300.0 / 18.0 - 4.0);
    EXPECT_DOUBLE_EQ(ats["z"].get<double>(), z);
    EXPECT_NEAR(ats["p"].get<double>(), p, 1e-12);
    EXPECT_EQ(ats["turnbull_iterations"].get<int>(), std::stoi(section[8].substr(22)));
    auto plainDoc = nlohmann::ordered_json::parse(ReadFile(dir.file("plain.json")));
    EXPECT_FALSE(plainDoc.contains("ats"));
    doc.erase("ats");
    for (auto* d : {&doc, &plainDoc}) {
        d->erase("input");
        d->erase("results_file");
    }
    EXPECT_EQ(doc, plainDoc);
}

TEST(BatchNondetects, AtsJsonHoldsTheSlopeAndInterceptInDoublePrecision) {
    // Detects on y = x/3; "<10" at x = 12 lies above the line. S jumps from
    // +6 to -6 at 1/3: the slope is the pairs' breakpoint 1/3 in double, the
    // intercept the median of residuals 0, 0, 0, 0 and [-4, 6].
    TempDir dir;
    WriteFile(dir.file("nd.txt"), "X\tY\r\n0\t0\r\n3\t1\r\n6\t2\r\n9\t3\r\n12\t<10\r\n");
    const Result nd = RunTool(dir, "nd.txt nd_out.txt --nondetects --json nd.json");
    ASSERT_EQ(nd.status, 0) << nd.stderrText;
    const auto ats = nlohmann::ordered_json::parse(ReadFile(dir.file("nd.json")))["ats"];
    EXPECT_EQ(ats["slope"].get<double>(), 1.0 / 3.0);
    EXPECT_EQ(ats["intercept"].get<double>(), 0.0);
    // The results file shows them as floats, as every coefficient.
    const std::vector<std::string> body = Body(dir.file("nd_out.txt"));
    EXPECT_NE(std::find(body.begin(), body.end(), " ATS slope: 0.3333333\r"), body.end());
}

// With seasons the seasonal test is the censored one, and Mann-Kendall is
// the ATS section's; the serial corrections keep each nondetect at its limit.
TEST(BatchNondetects, TrendTestsAreCensoredWhereTheyHaveACensoredForm) {
    TempDir dir;
    std::ostringstream nd, plain, none;
    nd << "X\tY\r\n";
    plain << "X\tY\r\n";
    none << "X\tY\r\n";
    std::vector<float> xs, ys;
    std::vector<std::uint8_t> flags;
    for (int i = 0; i < 36; ++i) {
        char x[16];
        std::snprintf(x, sizeof x, "%.4f", 2000 + i / 12 + (i % 12 + 0.5) / 12.0);
        const int y = 10 + (i * 7) % 13 + i / 6;
        nd << x << '\t' << (i % 5 == 0 ? "<" : "") << y << "\r\n";
        plain << x << '\t' << y << "\r\n";
        none << x << '\t' << y << "\r\n";
        xs.push_back(std::strtof(x, nullptr));
        ys.push_back(static_cast<float>(y));
        flags.push_back(i % 5 == 0 ? 1 : 0);
    }
    WriteFile(dir.file("nd.txt"), nd.str());
    WriteFile(dir.file("plain.txt"), plain.str());
    const std::string trend = " --seasons-from-x 12 --serial-correlation";
    const Result r = RunTool(dir, "nd.txt nd_out.txt --nondetects --json nd.json" + trend);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(RunTool(dir, "plain.txt plain_out.txt --json plain.json" + trend).status, 0);
    const auto ndDoc = nlohmann::ordered_json::parse(ReadFile(dir.file("nd.json")));
    const auto plainDoc = nlohmann::ordered_json::parse(ReadFile(dir.file("plain.json")));

    std::vector<std::int32_t> season;
    for (const float x : xs) season.push_back(SeasonFromX(x, 12));
    const CensoredSeasonal want = CensoredSeasonalKendall(CensoredData{xs, ys, flags}, season, 12);
    const auto& sk = ndDoc["trend"]["seasonal_kendall"];
    EXPECT_EQ(sk["censored"], true);
    EXPECT_EQ(sk["nondetects"], 8);
    EXPECT_EQ(sk["S"], want.S);
    EXPECT_EQ(sk["var_S"], want.varS);
    EXPECT_EQ(sk["z"], *want.z);
    EXPECT_EQ(sk["p"], *want.p);
    EXPECT_EQ(sk["tau"], want.tau);
    EXPECT_EQ(sk["slope"], *want.slope);
    EXPECT_EQ(sk["intercept"], *want.intercept);
    EXPECT_TRUE(sk["slope_ci"].is_null());
    const auto& rows = ndDoc["trend"]["seasons"];
    ASSERT_EQ(rows.size(), want.seasons.size());
    for (std::size_t g = 0; g < rows.size(); ++g) {
        EXPECT_EQ(rows[g]["nondetects"], want.seasons[g].nondetects);
        EXPECT_EQ(rows[g]["S"], want.seasons[g].S);
    }

    // Mann-Kendall with nondetects is the ATS section's test; its serial
    // corrections are the plain run's.
    const auto& mk = ndDoc["trend"]["mann_kendall"];
    const auto& ats = ndDoc["ats"];
    EXPECT_EQ(mk["censored"], true);
    EXPECT_EQ(mk["tau"], ats["tau"]);
    EXPECT_EQ(mk["var_S"], ats["var_S"]);
    EXPECT_EQ(mk["z"], ats["z"]);
    EXPECT_EQ(mk["p"], ats["p"]);
    EXPECT_EQ(mk["hamed_rao"], plainDoc["trend"]["mann_kendall"]["hamed_rao"]);
    EXPECT_EQ(mk["yue_wang"], plainDoc["trend"]["mann_kendall"]["yue_wang"]);

    // The section names the censored test, keeps the note under its title
    // and shows the nondetects of each season.
    const std::vector<std::string> lines = Body(dir.file("nd_out.txt"));
    std::size_t t = 0;
    while (t < lines.size() && lines[t].rfind("Trend tests of: ", 0) != 0) ++t;
    ASSERT_LT(t + 3, lines.size());
    EXPECT_NE(lines[t].find("censored seasonal Kendall test"), std::string::npos) << lines[t];
    EXPECT_EQ(lines[t + 1], " Nondetects taken at their reporting limits: 8\r");
    EXPECT_EQ(lines[t + 3], "Season\tn\tnondetects\tS\ttau\tslope\tintercept\tz\tp\r");
    bool hamedRaoAtLimits = false;
    for (const std::string& l : lines)
        if (l.rfind(" Hamed-Rao correction", 0) == 0) hamedRaoAtLimits = l.find("(nondetects at their limits)") != std::string::npos;
    EXPECT_TRUE(hamedRaoAtLimits);

    // Without seasons: the title names the censored Mann-Kendall test, which
    // is the ATS section's.
    ASSERT_EQ(RunTool(dir, "nd.txt mk_out.txt --nondetects --json mk.json --serial-correlation").status, 0);
    const auto mkDoc = nlohmann::ordered_json::parse(ReadFile(dir.file("mk.json")));
    EXPECT_FALSE(mkDoc["trend"].contains("seasonal_kendall"));
    EXPECT_EQ(mkDoc["trend"]["mann_kendall"]["z"], mkDoc["ats"]["z"]);
    EXPECT_EQ(mkDoc["trend"]["mann_kendall"]["p"], mkDoc["ats"]["p"]);
    const std::string mkText = ReadFile(dir.file("mk_out.txt"));
    EXPECT_NE(mkText.find("Trend tests of: X & Y (censored Mann-Kendall test for nondetects)\r\n"), std::string::npos);
    EXPECT_NE(mkText.find(" Censored Mann-Kendall test: S = "), std::string::npos);
    EXPECT_NE(mkText.find("(nondetects at their limits)\r\n"), std::string::npos);

    // Without a single nondetect in the file the censored test is still used,
    // and its test and slope are the plain run's.
    WriteFile(dir.file("none.txt"), none.str());
    ASSERT_EQ(RunTool(dir, "none.txt none_out.txt --nondetects --json none.json" + trend).status, 0);
    const auto noneDoc = nlohmann::ordered_json::parse(ReadFile(dir.file("none.json")));
    const auto& a = noneDoc["trend"]["seasonal_kendall"];
    const auto& b = plainDoc["trend"]["seasonal_kendall"];
    EXPECT_EQ(a["censored"], true);
    EXPECT_EQ(a["nondetects"], 0);
    for (const char* key : {"S", "tau", "slope"}) EXPECT_EQ(a[key], b[key]) << key;
    for (const char* key : {"var_S", "z", "p"}) EXPECT_NEAR(a[key].get<double>(), b[key].get<double>(), 1e-12 * std::fabs(b[key].get<double>())) << key;
}

TEST(BatchNondetects, TooFewDetectsFailsClearly) {
    TempDir dir;
    // Detects at one X only, every nondetect on one side of it.
    WriteFile(dir.file("in.txt"), "X\tY\r\n1\t5\r\n1\t6\r\n2\t<1\r\n3\t<1\r\n");
    const Result r = RunTool(dir, "in.txt out.txt --nondetects");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.stderrText.find("too few detects to fit a line"), std::string::npos) << r.stderrText;
    EXPECT_EQ(ReadFile(dir.file("out.txt")).find("Censored-data (ATS) line"), std::string::npos);
}

}  // namespace
}  // namespace vorlant
