// Every text that shows a number: files, text boxes and messages.
#pragma once

#include <cstdint>
#include <string>

namespace vorlant {

// At most 7 significant digits: the shortest text that reads back as the same
// float; exponent notation from 1E+07 up and below 1E-04.
std::string GeneralText(float value, char decimalSeparator = '.');

// How a number follows a text in a results-file line: sign place, magnitude,
// one trailing space.
std::string PrintField(float value, char decimalSeparator = '.');
std::string PrintCount(std::int64_t count);

std::string PlainInteger(std::int64_t value);

// Custom patterns of the text boxes and the outlier lines. They round the
// shortest decimal text of the float, so 503.28f shows as 503.28.
std::string FormatFixed6(float value, char decimalSeparator = '.');  // "##.0#####"
std::string FormatFixed3(float value, char decimalSeparator = '.');  // "##.0##"
std::string FormatScientific4(float value, char decimalSeparator = '.');  // "#.0000e+#0"

// Double values that are never stored as single precision (Kendall's tau and
// its p-value): fixed point with exactly `decimals` decimals and a 0 before
// the point, and the scientific form of "#.0000e+#0" with `decimals` decimals.
std::string FixedText(double value, int decimals, char decimalSeparator = '.');
std::string ScientificText(double value, int decimals, char decimalSeparator = '.');

}  // namespace vorlant
