#include "text/line_validator.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_number.h"

namespace vorlant {
namespace {

struct LineCase {
    const char* line;
    int columns, f1, f2, f3, status;
};

TEST(ValidateLine, ColumnCountsFieldAndLineStatuses) {
    const LineCase cases[] = {
        {"", 1, 0, 0, 0, kLineTooFewColumns},
        {"\t", 1, 0, 0, 0, kLineFirstColumnNull},
        {"\t5\t6", 1, 0, 0, 0, kLineFirstColumnNull},
        {"5", 1, 0, 0, 0, kLineTooFewColumns},
        {"5\t", 2, kFieldNumeric, kFieldEmpty, 0, kLineOk},
        {"5\t6\t", 3, 0, 0, kFieldEmpty, kLineOk},
        {"x\t 7 \t2006-05-17", 3, kFieldNonNumeric, kFieldNumeric, kFieldNonNumeric, kLineOk},
        {"1\t2\t3\t4\t5", 5, 0, 0, 0, kLineOk},
        {"1\t2\t3\tx\t", 5, 0, 0, 0, kLineOk},  // fields after the third never examined
        {"  \t5", 2, kFieldNonNumeric, kFieldNumeric, 0, kLineOk},
        {"1E39\t2", 2, kFieldNonNumeric, kFieldNumeric, 0, kLineOk},
        {"Discharge\tLoad", 2, kFieldNonNumeric, kFieldNonNumeric, 0, kLineOk},
        {"1.5\t2.3", 2, 0, 0, 0, kLineOk},
    };
    for (const auto& c : cases) {
        LineCheck check;
        check.columnCount = 99;  // outputs are reset at entry
        ASSERT_TRUE(ValidateLine(c.line, check)) << c.line;
        EXPECT_EQ(check.columnCount, c.columns) << c.line;
        EXPECT_EQ(check.field1, c.f1) << c.line;
        EXPECT_EQ(check.field2, c.f2) << c.line;
        EXPECT_EQ(check.field3, c.f3) << c.line;
        EXPECT_EQ(check.lineStatus, c.status) << c.line;
    }
}

TEST(ValidateLine, LineLongerThanTheCounterIsRefused) {
    LineCheck check;
    EXPECT_TRUE(ValidateLine(std::string(kMaxLineLength - 2, '1') + "\t2", check));
    EXPECT_FALSE(ValidateLine(std::string(kMaxLineLength, '1') + "\t2", check));
}

struct NumberCase {
    const char* text;
    bool ok;
    float value;
};

TEST(ParseNumber, AcceptsExactlyTheNumberForms) {
    const NumberCase cases[] = {
        {"12.5", true, 12.5f},
        {" 12.5 ", true, 12.5f},
        {"-3", true, -3.0f},
        {"+3", true, 3.0f},
        {"1.5E-3", true, 1.5e-3f},
        {"1.5e+3", true, 1500.0f},
        {".5", true, 0.5f},
        {"5.", true, 5.0f},
        {"-.5", true, -0.5f},
        {"0", true, 0.0f},
        {"3.4028235e38", true, 3.4028235e38f},
        // Rounded once from the decimal text, not through double first.
        {"1.00000005960464477539062500001", true, 1.00000012f},
        {"", false, 0},
        {"   ", false, 0},
        {"abc", false, 0},
        {"1,5", false, 0},
        {"1e", false, 0},
        {"1.2.3", false, 0},
        {"--1", false, 0},
        {"+-1", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"0x10", false, 0},
        {"1E39", false, 0},
        {"-1E39", false, 0},
        {"1E-50", false, 0},
        {"2006-05-17", false, 0},
    };
    for (const auto& c : cases) {
        float v = -999.0f;
        EXPECT_EQ(ParseNumber(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        EXPECT_EQ(ClassifyField(c.text), std::string(c.text).empty() ? kFieldEmpty
                                         : c.ok                      ? kFieldNumeric
                                                                     : kFieldNonNumeric)
            << c.text;
    }
}

}  // namespace
}  // namespace vorlant
