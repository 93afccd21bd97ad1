#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vorlant {
namespace {

// Decimal digits (no trailing zeros) and exponent of |value| rounded to
// `digits` significant digits.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// std::to_chars: the same text whatever the C library's locale is.
std::string Scientific(double magnitude, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, decimals);
    return std::string(buf, r.ptr);
}

std::string Fixed(double magnitude, int decimals) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

Decimal ToDecimal(double magnitude, int digits) {
    const std::string text = Scientific(magnitude, digits - 1);
    const char* buf = text.c_str();
    Decimal d;
    std::string_view s(text);
    const auto e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    d.exponent = std::atoi(buf + e + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

bool ReadsBackAs(double magnitude, int digits, float target) {
    const std::string text = Scientific(magnitude, digits - 1);
    float back = 0.0f;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    return r.ec == std::errc() && back == target;
}

std::string NonFinite(float value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

// The float as the double nearest its shortest decimal text: the patterns
// round what a reader of the value sees (503.28, not 503.279998779...).
double ShortestDecimal(float value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    double d = 0.0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

// "##.0###" family: fixed point, 1..decimals decimals, no leading zero.
std::string FormatFixed(float value, int decimals, char sep) {
    if (!std::isfinite(value)) return NonFinite(value);
    std::string s = Fixed(std::fabs(ShortestDecimal(value)), decimals);
    const auto point = s.find('.');
    while (s.size() > point + 2 && s.back() == '0') s.pop_back();
    std::string intPart = s.substr(0, point);
    std::string frac = s.substr(point + 1);
    if (intPart == "0") intPart.clear();
    const bool zero = intPart.empty() && frac.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += intPart;
    out += sep;
    out += frac;
    return out;
}

}  // namespace

std::string GeneralText(float value, char sep) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (value == 0.0f) return "0";  // also negative zero
    const double magnitude = std::fabs(static_cast<double>(value));
    const float target = std::fabs(value);
    int digits = 7;
    for (int p = 1; p <= 7; ++p) {
        if (ReadsBackAs(magnitude, p, target)) {
            digits = p;
            break;
        }
    }
    const Decimal d = ToDecimal(magnitude, digits);
    std::string out = value < 0 ? "-" : "";
    if (d.exponent >= 7 || d.exponent < -4) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += sep;
            out += d.digits.substr(1);
        }
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
        out += exp;
    } else if (d.exponent >= 0) {
        const std::size_t intDigits = static_cast<std::size_t>(d.exponent) + 1;
        if (d.digits.size() <= intDigits) {
            out += d.digits;
            out.append(intDigits - d.digits.size(), '0');
        } else {
            out += d.digits.substr(0, intDigits);
            out += sep;
            out += d.digits.substr(intDigits);
        }
    } else {
        out += '0';
        out += sep;
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
    }
    return out;
}

std::string PrintField(float value, char sep) {
    std::string out(1, value < 0.0f ? '-' : ' ');
    out += GeneralText(std::fabs(value), sep);
    out += ' ';
    return out;
}

std::string PrintCount(std::int64_t count) {
    std::string out(1, count < 0 ? '-' : ' ');
    out += PlainInteger(count < 0 ? -count : count);
    out += ' ';
    return out;
}

std::string PlainInteger(std::int64_t value) { return std::to_string(value); }

std::string FormatFixed6(float value, char sep) { return FormatFixed(value, 6, sep); }
std::string FormatFixed3(float value, char sep) { return FormatFixed(value, 3, sep); }

std::string FormatScientific4(float value, char sep) {
    if (!std::isfinite(value)) return NonFinite(value);
    return ScientificText(ShortestDecimal(value), 4, sep);
}

std::string FixedText(double value, int decimals, char sep) {
    if (!std::isfinite(value)) return NonFinite(static_cast<float>(value));
    std::string digits = Fixed(std::fabs(value), decimals);
    const auto point = digits.find('.');
    if (point != std::string::npos) digits[point] = sep;
    const bool zero = digits.find_first_not_of(std::string("0") + sep) == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + digits;
}

std::string ScientificText(double value, int decimals, char sep) {
    if (!std::isfinite(value)) return NonFinite(static_cast<float>(value));
    const std::string text = Scientific(std::fabs(value), decimals);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    if (decimals > 0) mantissa[1] = sep;
    const int exponent = std::atoi(text.c_str() + e + 1);
    const bool zero = mantissa.find_first_not_of(std::string("0") + sep) == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += mantissa;
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    out += std::to_string(std::abs(exponent));
    return out;
}

}  // namespace vorlant
