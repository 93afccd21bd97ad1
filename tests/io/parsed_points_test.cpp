#include "io/parsed_points.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <thread>

#include "io/all_data_report.h"
#include "io/input_filter.h"
#include "io/input_load.h"
#include "model/all_data_fit.h"
#include "test_files.h"
#include "text/line_validator.h"
#include "text/text_number.h"

namespace vorlant {
namespace {

using test::TempDir;
using test::WriteFile;

// Fields that round, carry blanks, signs and exponents, and a third column.
const char* const kText =
    "X\tY\tNote\r\n"
    " 0.1\t+.5\ta\r\n"
    "16777217\t-3 \tb\r\n"
    "1.5E-3\t2.7182818284\tc\r\n"
    "-0\t0.30000001\td\r\n"
    "1e-30\t123456.789\te\r\n";

std::vector<std::uint32_t> Bits(const std::vector<float>& v) {
    std::vector<std::uint32_t> bits;
    for (float f : v) bits.push_back(std::bit_cast<std::uint32_t>(f));
    return bits;
}

struct FileRun {
    TempDir dir;
    AnalysisState s;

    // The file is left old enough for its text to be kept between readers.
    explicit FileRun(const std::string& content) {
        s.InputFileName = dir.file("in.txt");
        s.ErrFileName = dir.file("err.txt");
        s.OutputFileName = dir.file("out.txt");
        WriteFile(s.InputFileName, content);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    ~FileRun() {
        ForgetParsedPoints();
        LineReader::ForgetKeptText();
    }
    FilterResult Filter(int x, int y, bool nondetects = false) {
        FilterChoices ch;
        ch.XColumn = x;
        ch.YColumn = y;
        ch.NumColumns = 3;
        ch.nondetects = nondetects;
        s.NondetectsOn = nondetects;
        return FilterInputData(s, ch).result;
    }
    AnalysisState Load(int x, int y) {
        AnalysisState t = s;
        t.NumPairs = std::int64_t{t.NumPoints} * (t.NumPoints - 1) / 2;
        EXPECT_TRUE(LoadInputData(t, LoadChoices{x, y, 3, true}));
        EXPECT_EQ(FitAllData(t), AllDataFitResult::Success);
        return t;
    }
};

TEST(ParsedPoints, FilterKeepsTheNumbersAFreshConversionGives) {
    FileRun r(kText);
    ASSERT_EQ(r.Filter(1, 2), FilterResult::Success);
    LineReader reader;
    ASSERT_TRUE(reader.Open(r.s.InputFileName));
    ParsedPoints p;
    ASSERT_TRUE(TakeParsedPoints(reader, 1, 2, true, p));
    std::vector<float> x, y;
    std::string_view line;
    reader.Next(line);
    while (reader.Next(line)) {
        const auto fields = SplitFields(line);
        float v = 0.0f;
        ASSERT_TRUE(ParseNumber(fields[0], v));
        x.push_back(v);
        ASSERT_TRUE(ParseNumber(fields[1], v));
        y.push_back(v);
    }
    EXPECT_EQ(Bits(p.X), Bits(x));
    EXPECT_EQ(Bits(p.Y), Bits(y));
    // Taken once: a second reader finds nothing held.
    EXPECT_FALSE(TakeParsedPoints(reader, 1, 2, true, p));
}

// Loading from the filter's numbers and converting afresh give the same state.
TEST(ParsedPoints, LoadFromKeptNumbersEqualsAFreshLoad) {
    for (auto [x, y] : {std::pair{1, 2}, std::pair{2, 1}}) {
        FileRun r(kText);
        ASSERT_EQ(r.Filter(x, y), FilterResult::Success);
        const AnalysisState kept = r.Load(x, y);
        ForgetParsedPoints();
        const AnalysisState fresh = r.Load(x, y);
        EXPECT_EQ(Bits(kept.XYData.X), Bits(fresh.XYData.X));
        EXPECT_EQ(Bits(kept.XYData.Y), Bits(fresh.XYData.Y));
        EXPECT_EQ(Bits(kept.YData), Bits(fresh.YData));
        EXPECT_EQ(kept.MetaData, fresh.MetaData);
        EXPECT_EQ(kept.XSign, fresh.XSign);
        EXPECT_EQ(kept.YSign, fresh.YSign);
        EXPECT_EQ(kept.MedianSlope, fresh.MedianSlope);
        EXPECT_EQ(AllDataSection(kept), AllDataSection(fresh));
    }
}

// Numbers held from the filter never stand in for a file changed since, nor
// for other columns.
TEST(ParsedPoints, ChangedFileOrColumnsAreConvertedAgain) {
    {
        FileRun r("X\tY\tN\r\n1\t10\ta\r\n2\t30\tb\r\n");
        ASSERT_EQ(r.Filter(1, 2), FilterResult::Success);
        WriteFile(r.s.InputFileName, "X\tY\tN\r\n1\t20\ta\r\n2\t50\tb\r\n");
        const AnalysisState t = r.Load(1, 2);
        EXPECT_EQ(t.XYData.Y, (std::vector<float>{20, 50}));
        EXPECT_EQ(t.MedianSlope, 30.0f);
    }
    {
        FileRun r("X\tY\tN\r\n1\t10\ta\r\n2\t30\tb\r\n");
        ASSERT_EQ(r.Filter(1, 2), FilterResult::Success);
        const AnalysisState t = r.Load(2, 1);
        EXPECT_EQ(t.XYData.X, (std::vector<float>{10, 30}));
        EXPECT_EQ(t.XYData.Y, (std::vector<float>{1, 2}));
    }
}

// With nondetects on, the numbers are kept with their flags (a nondetect at
// its limit), and a load from them equals one converting every line again.
TEST(ParsedPoints, NondetectsAreKeptWithTheirFlags) {
    const char* const text = "X\tY\tN\r\n3\t<5\ta\r\n1\t7.5\tb\r\n2\t <2.25\tc\r\n4\t6\td\r\n0.5\t1e1\te\r\n";
    {
        FileRun r(text);
        ASSERT_EQ(r.Filter(1, 2, true), FilterResult::Success);
        LineReader reader;
        ASSERT_TRUE(reader.Open(r.s.InputFileName));
        ParsedPoints p;
        ASSERT_TRUE(TakeParsedPoints(reader, 1, 2, true, p));
        EXPECT_TRUE(p.nondetects);
        EXPECT_EQ(p.Y, (std::vector<float>{5, 7.5f, 2.25f, 6, 10}));
        EXPECT_EQ(p.Nondetect, (std::vector<std::uint8_t>{1, 0, 1, 0, 0}));
    }
    FileRun r(text);
    ASSERT_EQ(r.Filter(1, 2, true), FilterResult::Success);
    const AnalysisState kept = r.Load(1, 2);
    ForgetParsedPoints();
    const AnalysisState fresh = r.Load(1, 2);
    EXPECT_EQ(kept.NumNondetects, 2);
    EXPECT_EQ(kept.NumNondetects, fresh.NumNondetects);
    EXPECT_EQ(Bits(kept.XYData.X), Bits(fresh.XYData.X));
    EXPECT_EQ(Bits(kept.XYData.Y), Bits(fresh.XYData.Y));
    EXPECT_EQ(kept.Nondetect, fresh.Nondetect);
    // Rows in X order keep their own flags.
    EXPECT_EQ(kept.Nondetect, (std::vector<std::uint8_t>{0, 0, 1, 1, 0}));

    // Numbers kept without nondetects never stand in for a load with them.
    FileRun plain("X\tY\tN\r\n1\t10\ta\r\n2\t30\tb\r\n");
    ASSERT_EQ(plain.Filter(1, 2), FilterResult::Success);
    plain.s.NondetectsOn = true;
    const AnalysisState t = plain.Load(1, 2);
    EXPECT_EQ(t.Nondetect, (std::vector<std::uint8_t>{0, 0}));
}

}  // namespace
}  // namespace vorlant
