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
        " Median of " + g.XLabel + ": " + GeneralText(s.WorkMedianX),
        " Median of " + g.YLabel + ": " + GeneralText(s.WorkMedianY),
        " Median of Slopes: " + GeneralText(s.WorkSlope),
        "  Upper " + label + ": " + GeneralText(s.UpperSlope[0]),
        "  Lower " + label + ": " + GeneralText(s.LowerSlope[0]),
        " Linear intercept: " + GeneralText(s.WorkIntercept),
        " Kendall-Theil Line for all data: " + g.YLabel + " = " + GeneralText(s.WorkIntercept) + " + " +
            GeneralText(s.WorkSlope) + " * " + g.XLabel,
        "Information on independent random errors (deviations from line):",
        " Median Deviation (error): " + PrintField(s.WorkMedianError),
        " Median Absolute Deviation (error) (MAD): " + PrintField(s.MAD),
        " Root Mean Square Error (RMSE): " + PrintField(s.RMSE),
        " NonParametric PRediction Error Sum of Squares (NPPRESS): " + PrintField(s.NPPRESS),
        " Bias Correction Factor (BCF): " + PrintField(s.BCF),
        " Note: This is a Duan (1983) smearing estimator.",
        "**********************",
        " Tab Delimited information for Export: ",
        kExportHeading,
        "  " + g.YLabel + "\t" + g.XLabel + "\t1\t1\t" + GeneralText(s.WorkIntercept) + "\t" +
            GeneralText(s.WorkSlope) + "\t" + GeneralText(s.MAD) + "\t" + GeneralText(s.WorkXY.X[n - 1]) +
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
