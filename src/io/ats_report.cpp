/*
 * Turns one censored-line result into report lines, taking only the decimal separator from the
 * analysis state.
 */
#include "io/ats_report.h"

#include "model/censored_line.h"
#include "text/number_text.h"

namespace vorlant {

Section AtsSection(const AnalysisState& s, const AtsLineResult& r) {
    const char sep = s.DecimalSeparator;
    // Slope and intercept are narrowed to float before formatting, in the same way on their own
    // lines and in the equation, so both places show the same digits.
    return {
        "******************** ",
        "Censored-data (ATS) line",
        " Number of points: " + PlainInteger(r.n),
        " Number of nondetects: " + PlainInteger(r.nondetects),
        " ATS slope: " + GeneralText(static_cast<float>(r.slope), sep),
        " ATS intercept: " + GeneralText(static_cast<float>(r.intercept), sep),
        " Kendall's tau: " + AtsTauText(r, sep),
        " p-value: " + AtsPText(r, sep),
        " Turnbull iterations: " + PlainInteger(r.turnbullIterations),
        " Akritas-Theil-Sen line: Y = " + GeneralText(static_cast<float>(r.intercept), sep) + " + " +
            GeneralText(static_cast<float>(r.slope), sep) +
            " * X",
    };
}

}  // namespace vorlant
