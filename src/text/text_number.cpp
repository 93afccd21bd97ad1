#include "text/text_number.h"

#include <charconv>

namespace vorlant {

bool ParseNumber(std::string_view text, float& value) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);

    // from_chars takes no '+' of its own.
    std::string_view body = text;
    if (!body.empty() && body[0] == '+') body.remove_prefix(1);
    std::string_view digits = body;
    if (!digits.empty() && digits[0] == '-' && body.data() == text.data()) digits.remove_prefix(1);
    if (digits.empty() || !((digits[0] >= '0' && digits[0] <= '9') || digits[0] == '.')) return false;

    float parsed = 0.0f;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), parsed,
                                   std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return false;
    value = parsed;
    return true;
}

}  // namespace vorlant

namespace vorlant {

bool ParseNondetect(std::string_view text, float& limit) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos || text[first] != '<') return false;
    float v = 0.0f;
    if (!ParseNumber(text.substr(first + 1), v) || v < 0.0f) return false;
    limit = v;
    return true;
}

}  // namespace vorlant
