// Judges one line of the tab-delimited input file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlant {

enum FieldStatus : std::int16_t { kFieldNumeric = 0, kFieldNonNumeric = 1, kFieldEmpty = 2 };
enum LineStatus : std::int16_t { kLineOk = 0, kLineFirstColumnNull = 1, kLineTooFewColumns = 2 };

struct LineCheck {
    std::int16_t columnCount = 1;
    std::int16_t field1 = kFieldNumeric;
    std::int16_t field2 = kFieldNumeric;
    std::int16_t field3 = kFieldNumeric;
    std::int16_t lineStatus = kLineOk;
    float value[3] = {};  // the numbers of the numeric fields among the first three
};

// Lines longer than this do not fit the line counter; ValidateLine reports
// them as too long and the caller's error handling applies.
inline constexpr std::size_t kMaxLineLength = 32767;

FieldStatus ClassifyField(std::string_view text);
FieldStatus ClassifyField(std::string_view text, float& value);

// Returns false for a line longer than kMaxLineLength (check left reset).
bool ValidateLine(std::string_view line, LineCheck& check);

// The line's fields, split at every tab.
std::vector<std::string> SplitFields(std::string_view line);

}  // namespace vorlant
