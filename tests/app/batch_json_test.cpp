// vorlant-batch --json: the document read back against the results file of
// the same run, and against scipy's Kendall's tau of the same data.
#include "app/batch_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "numeric/order_stats.h"
#include "test_files.h"
#include "text/number_text.h"

namespace vorlant {
namespace {

using Json = nlohmann::ordered_json;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

int RunTool(const TempDir& dir, const std::string& args, std::string* errors = nullptr) {
    const std::string err = dir.file("stderr.txt");
    const std::string cmd = "cd '" + dir.path().string() + "' && LC_ALL=C '" + VORLANT_BATCH + "' " + args +
                            " >/dev/null 2>'" + err + "'";
    const int raw = std::system(cmd.c_str());
    if (errors != nullptr) *errors = ReadFile(err);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    return lines;
}

std::string WithoutDate(std::string text) {
    const auto at = text.find("Analysis done on: ");
    if (at != std::string::npos) text.erase(at, text.find("\r\n", at) - at);
    return text;
}

float F(const Json& j) { return static_cast<float>(j.get<double>()); }
std::string T(const Json& j) { return GeneralText(F(j)); }
std::string P(const Json& j) { return PrintField(F(j)); }

// The lines from the first one equal to `first` on; fails when it is missing.
std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& first, int occurrence = 0) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == first && occurrence-- == 0) return {lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end()};
    ADD_FAILURE() << "no line " << first;
    return {};
}

void ExpectLinesAt(const std::vector<std::string>& lines, std::size_t at, const std::vector<std::string>& want) {
    for (std::size_t k = 0; k < want.size(); ++k) {
        ASSERT_LT(at + k, lines.size()) << want[k];
        EXPECT_EQ(lines[at + k], want[k]);
    }
}

// scipy's tau and p for the bundled sample (tests/tools/kendall_fixtures.py).
std::pair<double, double> ScipySample() {
    std::ifstream in(std::string(VORLANT_TEST_DATA) + "/kendall/scipy_kendalltau.txt");
    std::string line;
    bool here = false;
    double tau = NAN;
    double p = NAN;
    while (std::getline(in, line)) {
        if (line.rfind("case ", 0) == 0) here = line == "case QobrInputData";
        if (here && line.rfind("tau ", 0) == 0) tau = std::strtod(line.c_str() + 4, nullptr);
        if (here && line.rfind("p ", 0) == 0) p = std::strtod(line.c_str() + 2, nullptr);
    }
    return {tau, p};
}

TEST(BatchJson, DocumentAgreesWithTheResultsFileAndWithScipy) {
    TempDir dir;
    std::filesystem::copy_file(std::string(VORLANT_TEST_DATA) + "/../../examples/QobrInputData.txt",
                               dir.file("QobrInputData.txt"));
    const std::string model = "--transform-y log10 --segments 2 --even-interval";
    ASSERT_EQ(RunTool(dir, "QobrInputData.txt plain.txt " + model), 0);
    std::string errors;
    ASSERT_EQ(RunTool(dir, "QobrInputData.txt out.txt " + model + " --json out.json", &errors), 0) << errors;

    const std::string results = ReadFile(dir.file("out.txt"));
    EXPECT_EQ(WithoutDate(results), WithoutDate(ReadFile(dir.file("plain.txt"))));
    const Json d = Json::parse(ReadFile(dir.file("out.json")));
    const std::vector<std::string> lines = Lines(results);

    EXPECT_EQ(d["input"]["file"], dir.file("QobrInputData.txt"));
    EXPECT_EQ(d["input"]["x_heading"], "Discharge (cfs)");
    EXPECT_EQ(d["results_file"], dir.file("out.txt"));
    const std::int64_t n = d["points"];
    const std::int64_t pairs = d["pairs"];
    EXPECT_EQ(n, 60);

    // The all-data section.
    const Json& a = d["all_data"];
    const auto all = From(lines, "Linear model all data: ");
    ExpectLinesAt(all, 1,
                  {" Number of points: " + PlainInteger(n) + " Number of pairs: " + PlainInteger(pairs),
                   " Number of ties in X: " + PrintCount(d["ties_in_x"].get<std::int64_t>()),
                   " Minimum X: " + P(a["min_x"]), " Maximum X: " + P(a["max_x"]), " Minimum Y: " + P(a["min_y"]),
                   " Maximum Y: " + P(a["max_y"]), " Median of X's: " + T(a["median_x"]),
                   " Median of Y's: " + T(a["median_y"]), " Median of Slopes: " + T(a["slope"])});

    // Each one-line model section, untransformed and after log10 of Y.
    const Json& models = d["one_line_models"];
    ASSERT_EQ(models.size(), 2u);
    const ConfidenceRanks ranks = SlopeConfidenceRanks(n, pairs);
    for (std::size_t k = 0; k < models.size(); ++k) {
        const Json& m = models[k];
        SCOPED_TRACE(m["y_label"].get<std::string>());
        const std::string x = m["x_label"];
        const std::string y = m["y_label"];
        const std::string ci = m["confidence"]["name"];
        const Json& r = m["residuals"];
        const auto section = From(lines, "Model all data with: " + x + " & " + y + " with one line");
        ExpectLinesAt(section, 3,
                      {" Median of " + x + ": " + T(m["median_x"]), " Median of " + y + ": " + T(m["median_y"]),
                       " Median of Slopes: " + T(m["slope"]), "  Upper " + ci + ": " + T(m["confidence"]["upper"]),
                       "  Lower " + ci + ": " + T(m["confidence"]["lower"]),
                       " Linear intercept: " + T(m["intercept"]),
                       " Kendall-Theil Line for all data: " + y + " = " + T(m["intercept"]) + " + " + T(m["slope"]) +
                           " * " + x,
                       "Information on independent random errors (deviations from line):",
                       " Median Deviation (error): " + P(r["median_error"]),
                       " Median Absolute Deviation (error) (MAD): " + P(r["mad"]),
                       " Root Mean Square Error (RMSE): " + P(r["rmse"]),
                       " NonParametric PRediction Error Sum of Squares (NPPRESS): " + P(r["nppress"]),
                       " Bias Correction Factor (BCF): " + P(r["bcf"])});
        EXPECT_EQ(section.at(20).substr(section.at(20).rfind('\t', section.at(20).rfind('\t') - 1) + 1),
                  T(m["max_x"]) + "\t" + PlainInteger(n));
        EXPECT_EQ(m["confidence"]["upper_rank"], ranks.upperRank);
        EXPECT_EQ(m["confidence"]["lower_rank"], ranks.lowerRank);
        EXPECT_EQ(m["confidence"]["percent"], 95);
    }
    EXPECT_EQ(models[0]["transforms"]["y"], "none");
    EXPECT_EQ(models[1]["transforms"]["y"], "log10");

    // Kendall's tau: scipy's values for the same floats; log10 is increasing and keeps them.
    const auto [tau, p] = ScipySample();
    for (const Json& m : models) {
        const Json& kt = m["kendall"];
        EXPECT_NEAR(kt["tau"].get<double>(), tau, 1e-12 * tau);
        EXPECT_NEAR(kt["p"].get<double>(), p, 1e-12 * p);
        EXPECT_EQ(kt["p_method"], "normal");
        EXPECT_EQ(kt["S"].get<std::int64_t>(), kt["concordant"].get<std::int64_t>() - kt["discordant"].get<std::int64_t>());
        EXPECT_NEAR(kt["z"].get<double>(), kt["S"].get<double>() / std::sqrt(kt["var_S"].get<double>()), 1e-12);
    }

    // The multi-segment report.
    const Json& ms = d["multi_segment_model"];
    ASSERT_EQ(ms["segments"].size(), 2u);
    for (const Json& seg : ms["segments"]) {
        const std::string k = PlainInteger(seg["segment"].get<std::int64_t>());
        SCOPED_TRACE("segment " + k);
        const auto block = From(lines, "  Segment: " + k + " of 2");
        const std::string ci = seg["confidence"]["name"];
        ExpectLinesAt(block, 1,
                      {"  Number of points in calculated interval (used for regression coefficients): " +
                           PlainInteger(seg["points_for_line"].get<std::int64_t>()),
                       "  Number of ties in X: " + PlainInteger(seg["ties_in_x"].get<std::int64_t>()),
                       "  Specified minimum X value of interval: " + T(seg["min_x"]),
                       "  Specified maximum X value of interval: " + T(seg["max_x"]),
                       "  Calculated maximum X value of interval (based on intersection of regression lines): " +
                           T(seg["calculated_max_x"]),
                       "  Number of points in calculated interval (used for residual statistics): " +
                           PlainInteger(seg["points_for_residuals"].get<std::int64_t>()),
                       "  Median of " + ms["x_label"].get<std::string>() + ": " + T(seg["median_x"])});
        const auto rest = From(block, "  Median of Slopes: " + T(seg["slope"]));
        ExpectLinesAt(rest, 1,
                      {"  Upper " + ci + ": " + T(seg["confidence"]["upper"]),
                       "  Lower " + ci + ": " + T(seg["confidence"]["lower"]),
                       "  Linear intercept: " + T(seg["intercept"])});
        From(block, "  Median Absolute Deviation (error) (MAD): " + T(seg["mad"]));
        From(block, "  Bias Correction Factor (BCF): " + T(seg["bcf"]));
    }
    const auto total = From(lines, "  Total Model Fit Information:");
    ExpectLinesAt(total, 1,
                  {"  Median Deviation (error): " + T(ms["median_error"]), "  Root Mean Square Error (RMSE): " + T(ms["rmse"]),
                   "  NonParametric PRediction Error Sum of Squares (NPPRESS): " + T(ms["nppress"])});
}

std::string Shortest(float f) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
}

std::string Shortest(double v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(BatchJson, NumbersAreTheShortestTextOfTheirFloatOrDouble) {
    // Every float of the document, as written, is the float's own shortest text.
    std::mt19937 rng(5);
    for (int i = 0; i < 200000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(f)) continue;
        const std::string text = JsonText(JsonFloat(f));
        ASSERT_EQ(text, Shortest(f) + "\n") << f;
        ASSERT_EQ(std::strtof(text.c_str(), nullptr), f);
    }
    const double third = 1.0 / 3.0;
    struct Case {
        Json value;
        const char* text;
    };
    const Case cases[] = {
        {JsonFloat(0.1f), "0.1"},
        {JsonFloat(7.3050003f), "7.3050003"},
        {JsonFloat(-0.0f), "-0"},
        {JsonFloat(1e-45f), "1e-45"},
        {JsonFloat(std::numeric_limits<float>::max()), "3.4028235e+38"},
        {JsonFloat(std::numeric_limits<float>::infinity()), "null"},
        {Json(third), "0.3333333333333333"},
        {Json(2.0417585615768752e-22), "2.0417585615768752e-22"},
        {Json(std::numeric_limits<double>::quiet_NaN()), "null"},
        {Json(std::int64_t{5000000000}), "5000000000"},
        {Json("Q \xe9t\xe9"), "\"Q \xef\xbf\xbdt\xef\xbf\xbd\""},  // Latin-1 heading: not UTF-8
        {Json::object({{"a", Json::array({1, JsonFloat(2.5f)})}, {"b", Json::object()}}),
         "{\n  \"a\": [\n    1,\n    2.5\n  ],\n  \"b\": {}\n}"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonText(c.value), std::string(c.text) + "\n");
    EXPECT_EQ(Shortest(third), "0.3333333333333333");
}

TEST(BatchJson, WrittenOnlyForACompleteRunAndNeverOverItsOwnFiles) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "Q\tL\r\n1\t2\r\n3\t5\r\n4\t4\r\n");
    std::string errors;
    // The same file as RESULTS or INPUT is refused before anything is written.
    EXPECT_EQ(RunTool(dir, "in.txt out.txt --json out.txt"), 2);
    EXPECT_EQ(RunTool(dir, "in.txt out.txt --json ./in.txt"), 2);
    EXPECT_EQ(RunTool(dir, "in.txt out.txt --json"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
    EXPECT_EQ(ReadFile(dir.file("in.txt")), "Q\tL\r\n1\t2\r\n3\t5\r\n4\t4\r\n");

    // A folder that does not exist: the run says why before anything is written.
    EXPECT_EQ(RunTool(dir, "in.txt out.txt --json missing/out.json", &errors), 1);
    EXPECT_NE(errors.find("vorlant-batch: cannot write " + dir.file("missing/out.json") + ": No such file or directory"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));

    // A run that fails leaves an earlier document alone; a complete one replaces it.
    WriteFile(dir.file("doc.json"), "earlier");
    WriteFile(dir.file("bad.txt"), "Q\tL\r\n1\t2\r\n1\t5\r\n");
    EXPECT_EQ(RunTool(dir, "bad.txt out.txt --json doc.json"), 1);
    EXPECT_EQ(ReadFile(dir.file("doc.json")), "earlier");
    EXPECT_EQ(RunTool(dir, "in.txt out.txt --json doc.json"), 0);
    const Json d = Json::parse(ReadFile(dir.file("doc.json")));
    EXPECT_EQ(d["points"], 3);
    // X 1, 3, 4 against Y 2, 5, 4: two concordant pairs, one discordant; exact p of n = 3.
    EXPECT_EQ(d["one_line_models"][0]["kendall"]["S"], 1);
    EXPECT_EQ(d["one_line_models"][0]["kendall"]["p_method"], "exact");
    EXPECT_DOUBLE_EQ(d["one_line_models"][0]["kendall"]["p"].get<double>(), 1.0);
    EXPECT_TRUE(d["multi_segment_model"].is_null());
    EXPECT_FALSE(std::filesystem::exists(dir.file("doc.json.part")));

    // A file that already has the temporary's name is left alone, even when it
    // is the input itself.
    WriteFile(dir.file("doc.json.part"), "someone else's");
    EXPECT_EQ(RunTool(dir, "in.txt out.txt --json doc.json"), 0);
    EXPECT_EQ(ReadFile(dir.file("doc.json.part")), "someone else's");
    EXPECT_EQ(Json::parse(ReadFile(dir.file("doc.json")))["points"], 3);
    WriteFile(dir.file("data.json.part"), "Q\tL\r\n1\t2\r\n3\t5\r\n4\t4\r\n");
    EXPECT_EQ(RunTool(dir, "data.json.part out.txt --json data.json"), 0);
    EXPECT_EQ(ReadFile(dir.file("data.json.part")), "Q\tL\r\n1\t2\r\n3\t5\r\n4\t4\r\n");
    EXPECT_EQ(Json::parse(ReadFile(dir.file("data.json")))["points"], 3);
    EXPECT_FALSE(std::filesystem::exists(dir.file("data.json.part1")));
}

}  // namespace
}  // namespace vorlant
