// The results-file section of the trend tests.
#pragma once

#include <string>

#include "io/results_file.h"
#include "io/trend_input.h"
#include "numeric/trend/trend_tests.h"

namespace vorlant {

// What the seasons are, for the heading: "months from X (12 a year)", ...
std::string SeasonSourceText(const TrendColumns& c);

// A number of the section: six significant digits, "n/a" for none.
std::string TrendNumber(std::optional<double> v, char decimalSeparator = '.');

// The line of each warning of the results.
std::string TrendWarningText(TrendWarning w, const TrendResults& r);

Section TrendSection(const TrendResults& r, const TrendColumns& c, const std::string& xLabel,
                     const std::string& yLabel, char decimalSeparator = '.');

}  // namespace vorlant
