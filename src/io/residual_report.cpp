/*
 * Formats the residual statistics as text lines, either as a bare block for another section to
 * embed or as a complete section with notes and a closing rule.
 */
#include "io/residual_report.h"

#include "model/censored_line.h"
#include "text/number_text.h"

namespace vorlant {

// The median error is passed in because callers keep it in different fields, MedianError or
// WorkMedianError; the other four values come straight from the state.
Section ResidualStatisticsLines(const AnalysisState& s, float medianError) {
    const char sep = s.DecimalSeparator;
    return {
        "Information on independent random errors (deviations from line):",
        " Median Deviation (error): " + PrintField(medianError, sep),
        " Median Absolute Deviation (error) (MAD): " + PrintField(s.MAD, sep),
        " Root Mean Square Error (RMSE): " + PrintField(s.RMSE, sep),
        " NonParametric PRediction Error Sum of Squares (NPPRESS): " + PrintField(s.NPPRESS, sep),
        " Bias Correction Factor (BCF): " + PrintField(s.BCF, sep),
    };
}

Section ErrorInformationSection(const AnalysisState& s) {
    Section lines = ResidualStatisticsLines(s, s.MedianError);
    lines.push_back("Note: This is a Duan (1983) smearing estimator.");
    AddNondetectNote(s, lines);
    lines.push_back("******************** ");
    return lines;
}

}  // namespace vorlant
