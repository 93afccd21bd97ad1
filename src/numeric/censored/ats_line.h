// The Akritas-Theil-Sen line of a data set with nondetects in Y: the exact
// slope, the Turnbull median of the residuals as intercept, and the
// censored-data Kendall's tau with its p-value.
#pragma once

#include <cstdint>

#include "numeric/censored/ats_slope.h"
#include "numeric/censored/censored_data.h"
#include "numeric/censored/censored_tau.h"

namespace vorlant {

struct AtsLineResult {
    bool ok = false;  // false: too few detects to fit a line
    std::int64_t n = 0;
    std::int64_t nondetects = 0;
    // In double precision; the results file and the window show them as
    // floats, as every other coefficient.
    double slope = 0.0;
    double intercept = 0.0;
    double tau = 0.0;
    double varS = 0.0;      // of S at slope 0
    bool zDefined = false;  // a positive variance
    double z = 0.0;         // (S - sgn S) / sqrt(Var S), as p takes it
    bool pDefined = false;
    double p = 0.0;
    std::int64_t turnbullIterations = 0;
};

// The failure's text, as the program shows it.
inline constexpr const char* kAtsTooFewDetects = "too few detects to fit a line";

AtsLineResult FitAtsLine(const CensoredData& data, const AtsSlopeOptions& options = {});

}  // namespace vorlant
