#include "analysis/one_line_report.h"

#include "analysis/number_text.h"
#include "analysis/order_stats.h"

namespace vorlant {

Section OneLineModelSection(const AnalysisState& s, const GraphFormState& g) {
    const std::string label = SlopeIntervalName(s.NumPairs, s.UpperRank < s.NumPairs);
    const auto n = static_cast<std::size_t>(s.NumPoints);
    return {
        "*********************",
        "Model all data with: " + g.XLabel + " & " + g.YLabel + " with one line",
        " Number of points: " + PlainInteger(s.NumPoints) + " Number of pairs: " + PlainInteger(s.NumPairs),
        " Number of ties in X: " + PrintCount(s.TieCount[0]),
        " Median of " + g.XLabel + ": " + GeneralText(s.WorkMedianX, s.DecimalSeparator),
        " Median of " + g.YLabel + ": " + GeneralText(s.WorkMedianY, s.DecimalSeparator),
        " Median of Slopes: " + GeneralText(s.WorkSlope, s.DecimalSeparator),
        "  Upper " + label + ": " + GeneralText(s.UpperSlope[0], s.DecimalSeparator),
        "  Lower " + label + ": " + GeneralText(s.LowerSlope[0], s.DecimalSeparator),
        " Linear intercept: " + GeneralText(s.WorkIntercept, s.DecimalSeparator),
        " Kendall-Theil Line for all data: " + g.YLabel + " = " + GeneralText(s.WorkIntercept, s.DecimalSeparator) + " + " +
            GeneralText(s.WorkSlope, s.DecimalSeparator) + " * " + g.XLabel,
        "Information on independent random errors (deviations from line):",
        " Median Deviation (error): " + PrintField(s.WorkMedianError, s.DecimalSeparator),
        " Median Absolute Deviation (error) (MAD): " + PrintField(s.MAD, s.DecimalSeparator),
        " Root Mean Square Error (RMSE): " + PrintField(s.RMSE, s.DecimalSeparator),
        " NonParametric PRediction Error Sum of Squares (NPPRESS): " + PrintField(s.NPPRESS, s.DecimalSeparator),
        " Bias Correction Factor (BCF): " + PrintField(s.BCF, s.DecimalSeparator),
        " Note: This is a Duan (1983) smearing estimator.",
        "**********************",
        " Tab Delimited information for Export: ",
        kExportHeading,
        "  " + g.YLabel + "\t" + g.XLabel + "\t1\t1\t" + GeneralText(s.WorkIntercept, s.DecimalSeparator) + "\t" +
            GeneralText(s.WorkSlope, s.DecimalSeparator) + "\t" + GeneralText(s.MAD, s.DecimalSeparator) + "\t" + GeneralText(s.WorkXY.X[n - 1], s.DecimalSeparator) +
            "\t" + PlainInteger(s.NumPoints),
        "**********************",
    };
}

bool SaveOneLineModel(const AnalysisState& s, const GraphFormState& g) {
    return AppendSection(s.OutputFileName, OneLineModelSection(s, g));
}

Message OneLineSavedMessage(const std::string& outputFileName) {
    return {" Information saved to: " + outputFileName, "Confirm Output"};
}

}  // namespace vorlant
