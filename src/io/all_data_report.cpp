/*
 * Builds, from a finished analysis state, the text lines that report the fit over all the data,
 * without writing them anywhere itself.
 */
#include "io/all_data_report.h"

#include "model/censored_line.h"
#include "text/number_text.h"

namespace vorlant {

Section AllDataSection(const AnalysisState& s) {
    // Needs NumPoints to be at least 1, and X and YData each in ascending order, because the
    // element at n - 1 is printed as the maximum.
    const auto n = static_cast<std::size_t>(s.NumPoints);
    const char sep = s.DecimalSeparator;
    Section lines{
        "******************** ",
        "Linear model all data: ",
        " Number of points: " + PlainInteger(s.NumPoints) + " Number of pairs: " + PlainInteger(s.NumPairs),
        " Number of ties in X: " + PrintCount(s.TieCount[0]),
        " Minimum X: " + PrintField(s.MinX, sep),
        " Maximum X: " + PrintField(s.XYData.X[n - 1], sep),
        " Minimum Y: " + PrintField(s.MinY, sep),
        " Maximum Y: " + PrintField(s.YData[n - 1], sep),
        " Median of X's: " + GeneralText(s.MedianX, sep),
        " Median of Y's: " + GeneralText(s.MedianY, sep),
        " Median of Slopes: " + GeneralText(s.MedianSlope, sep),
        "  Upper " + s.CILabel + ": " + GeneralText(s.UpperSlope[0], sep),
        "  Lower " + s.CILabel + ": " + GeneralText(s.LowerSlope[0], sep),
        " Linear intercept: " + GeneralText(s.Intercept, sep),
        " Kendall-Theil Line for all linear data: Y = " + GeneralText(s.Intercept, sep) + " + " +
            GeneralText(s.MedianSlope, sep) + " * X",
    };
    // Runs last, on the list that already holds the fixed lines.
    AddNondetectNote(s, lines);
    return lines;
}

}  // namespace vorlant
