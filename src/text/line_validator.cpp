#include "text/line_validator.h"

#include "text/text_number.h"

namespace vorlant {

FieldStatus ClassifyField(std::string_view text, float& value) {
    if (text.empty()) return kFieldEmpty;
    return ParseNumber(text, value) ? kFieldNumeric : kFieldNonNumeric;
}

FieldStatus ClassifyField(std::string_view text) {
    float value = 0.0f;
    return ClassifyField(text, value);
}

std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

bool ValidateLine(std::string_view line, LineCheck& check) {
    check = LineCheck{};
    if (line.size() > kMaxLineLength) return false;
    if (!line.empty() && line[0] == '\t') {
        check.lineStatus = kLineFirstColumnNull;
        return true;
    }
    std::int16_t count = 1;
    for (std::size_t i = 1; i < line.size(); ++i)
        if (line[i] == '\t') ++count;
    check.columnCount = count;
    if (count < 2) {
        check.lineStatus = kLineTooFewColumns;
        return true;
    }
    // Only the first three fields are ever examined.
    std::string_view fields[3];
    std::size_t start = 0;
    for (int f = 0; f < 3 && start <= line.size(); ++f) {
        const auto tab = line.find('\t', start);
        fields[f] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    check.field1 = ClassifyField(fields[0], check.value[0]);
    check.field2 = ClassifyField(fields[1], check.value[1]);
    if (count >= 3) check.field3 = ClassifyField(fields[2], check.value[2]);
    return true;
}

}  // namespace vorlant
