#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace vorlant {
namespace {

struct TextCase {
    float value;
    const char* general;
};

TEST(GeneralText, ShortestTextOfAtMostSevenDigits) {
    const TextCase cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {0.5f, "0.5"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {100.0f, "100"},
        {123456.7f, "123456.7"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {0.7071068f, "0.7071068"},
        // No 1..7 digit text reads back: rounded to 7 digits, zeros dropped.
        {18.0000019f, "18"},
        // Exponent notation from 1E+07 up and below 1E-04.
        {1.0e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {-1.0e7f, "-1E+07"},
        {3.4028235e38f, "3.402823E+38"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {0.00001f, "1E-05"},
        {1.5e-8f, "1.5E-08"},
        {-1.5e-8f, "-1.5E-08"},
    };
    for (const auto& c : cases) EXPECT_EQ(GeneralText(c.value), c.general) << c.value;
}

TEST(GeneralText, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(GeneralText(2.5f, ','), "2,5");
    EXPECT_EQ(GeneralText(1.5e-8f, ','), "1,5E-08");
    EXPECT_EQ(FormatFixed6(0.5f, ','), ",5");
    EXPECT_EQ(FormatScientific4(0.70710678f, ','), "7,0711e-1");
}

TEST(PrintField, SignPlaceMagnitudeAndTrailingSpace) {
    EXPECT_EQ(PrintField(3.0f), " 3 ");
    EXPECT_EQ(PrintField(-0.25f), "-0.25 ");
    EXPECT_EQ(PrintField(0.0f), " 0 ");
    EXPECT_EQ(PrintField(-0.0f), " 0 ");
    EXPECT_EQ(PrintField(1.5e-8f), " 1.5E-08 ");
    EXPECT_EQ(PrintCount(3), " 3 ");
    EXPECT_EQ(PrintCount(0), " 0 ");
    EXPECT_EQ(" Number of ties in X: " + PrintCount(3), " Number of ties in X:  3 ");
}

TEST(PlainInteger, DigitsOnly) {
    EXPECT_EQ(PlainInteger(0), "0");
    EXPECT_EQ(PlainInteger(499999500000LL), "499999500000");
    EXPECT_EQ(PlainInteger(-12), "-12");
}

struct PatternCase {
    float value;
    const char* fixed6;
    const char* fixed3;
    const char* scientific;
};

TEST(CustomPatterns, FixedAndScientific) {
    const PatternCase cases[] = {
        {0.5f, ".5", ".5", "5.0000e-1"},
        {3.0f, "3.0", "3.0", "3.0000e+0"},
        {-0.5f, "-.5", "-.5", "-5.0000e-1"},
        {-1.0f, "-1.0", "-1.0", "-1.0000e+0"},
        {1.5f, "1.5", "1.5", "1.5000e+0"},
        {18.0f, "18.0", "18.0", "1.8000e+1"},
        {0.7071068f, ".707107", ".707", "7.0711e-1"},
        {1234.5678f, "1234.5677", "1234.568", "1.2346e+3"},  // the float reads 1234.5677
        {503.28f, "503.28", "503.28", "5.0328e+2"},  // not 503.279999 from the binary value
        {0.0000016f, ".000002", ".0", "1.6000e-6"},
        {0.0f, ".0", ".0", "0.0000e+0"},
        {1.0e-7f, ".0", ".0", "1.0000e-7"},
        {-1.0e-7f, ".0", ".0", "-1.0000e-7"},
        {12345678.0f, "12345678.0", "12345678.0", "1.2346e+7"},
        {3.0e-12f, ".0", ".0", "3.0000e-12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed6(c.value), c.fixed6) << c.value;
        EXPECT_EQ(FormatFixed3(c.value), c.fixed3) << c.value;
        EXPECT_EQ(FormatScientific4(c.value), c.scientific) << c.value;
    }
}

TEST(DoubleTexts, FixedWithLeadingZeroAndScientificBeyondFloatRange) {
    const std::tuple<double, int, const char*> fixed[] = {
        {0.8222222222222221, 4, "0.8222"}, {-0.8222222222222221, 4, "-0.8222"}, {1.0, 4, "1.0000"},
        {0.00004, 4, "0.0000"},            {-0.00004, 4, "0.0000"},            {0.99996, 4, "1.0000"},
        {-1.0, 4, "-1.0000"},              {12.5, 0, "12"},
    };
    for (const auto& [value, decimals, want] : fixed) EXPECT_EQ(FixedText(value, decimals), want) << value;
    const std::tuple<double, int, const char*> scientific[] = {
        {0.0003576940035273369, 4, "3.5769e-4"},
        {1.234567e-200, 4, "1.2346e-200"},  // far below the smallest float
        {-2.5e-7, 2, "-2.50e-7"},
        {0.0, 4, "0.0000e+0"},
        {9.99999e-5, 4, "1.0000e-4"},
    };
    for (const auto& [value, decimals, want] : scientific)
        EXPECT_EQ(ScientificText(value, decimals), want) << value;
    EXPECT_EQ(FixedText(0.5, 4, ','), "0,5000");
    EXPECT_EQ(ScientificText(3.5e-9, 4, ','), "3,5000e-9");
}

}  // namespace
}  // namespace vorlant
