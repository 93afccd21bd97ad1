// The one text-to-number conversion of the program: the line validator and the
// loader both use it, so every field that passes the filter can be loaded.
#pragma once

#include <string_view>

namespace vorlant {

// Accepts surrounding blanks, an optional sign, a decimal point and an
// exponent ("12.5", " -3 ", "1.5E-3", "+.5"). The decimal text is rounded once,
// directly to single precision. Fails on anything else and on values outside
// the float range (1E39, 1E-50); "inf", "nan" and hexadecimal are not numbers.
bool ParseNumber(std::string_view text, float& value);

}  // namespace vorlant

namespace vorlant {

// A nondetect "<v": blanks, "<", optional blanks, then a number as
// ParseNumber takes it, which is the reporting limit and must not be
// negative. Fails on "<" alone, "<-1" and on anything else.
bool ParseNondetect(std::string_view text, float& limit);

}  // namespace vorlant
