#include "io/ats_report.h"

#include "model/censored_line.h"
#include "text/number_text.h"

namespace vorlant {

Section AtsSection(const AnalysisState& s, const AtsLineResult& r) {
    const char sep = s.DecimalSeparator;
    return {
        "******************** ",
        "Censored-data (ATS) line",
        " Number of points: " + PlainInteger(r.n),
        " Number of nondetects: " + PlainInteger(r.nondetects),
        " ATS slope: " + GeneralText(r.slope, sep),
        " ATS intercept: " + GeneralText(r.intercept, sep),
        " Kendall's tau: " + AtsTauText(r, sep),
        " p-value: " + AtsPText(r, sep),
        " Turnbull iterations: " + PlainInteger(r.turnbullIterations),
        " Akritas-Theil-Sen line: Y = " + GeneralText(r.intercept, sep) + " + " + GeneralText(r.slope, sep) +
            " * X",
    };
}

}  // namespace vorlant
