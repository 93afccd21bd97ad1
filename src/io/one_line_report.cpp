/*
 * Turns the finished one-line fit into a block of text lines and appends it to the results file.
 * The line itself comes from the Work fields of the state, while MAD and the other residual
 * statistics are read from fields not tied to one model, so all of them must describe the same fit
 * before a save.
 */
#include "io/one_line_report.h"

#include "io/residual_report.h"
#include "model/censored_line.h"
#include "numeric/order_stats.h"
#include "text/number_text.h"

namespace vorlant {

Section OneLineModelSection(const AnalysisState& s, const GraphFormState& g) {
    const std::string label = SlopeIntervalName(s.NumPairs, s.UpperRank < s.NumPairs);
    const auto n = static_cast<std::size_t>(s.NumPoints);
    auto T = [&s](float v) { return GeneralText(v, s.DecimalSeparator); };
    Section lines{
        "*********************",
        "Model all data with: " + g.XLabel + " & " + g.YLabel + " with one line",
        " Number of points: " + PlainInteger(s.NumPoints) + " Number of pairs: " + PlainInteger(s.NumPairs),
        " Number of ties in X: " + PrintCount(s.TieCount[0]),
        " Median of " + g.XLabel + ": " + T(s.WorkMedianX),
        " Median of " + g.YLabel + ": " + T(s.WorkMedianY),
        " Median of Slopes: " + T(s.WorkSlope),
        "  Upper " + label + ": " + T(s.UpperSlope[0]),
        "  Lower " + label + ": " + T(s.LowerSlope[0]),
        " Linear intercept: " + T(s.WorkIntercept),
        " Kendall-Theil Line for all data: " + g.YLabel + " = " + T(s.WorkIntercept) + " + " + T(s.WorkSlope) +
            " * " + g.XLabel,
    };
    AddNondetectNote(s, lines);
    for (auto& line : ResidualStatisticsLines(s, s.WorkMedianError)) lines.push_back(std::move(line));
    // Each item is made a std::string because a braced list in a for loop needs one common type.
    // The export values follow kExportHeading's tab order, with 1 for both Segments and Line. MaxX
    // is element n - 1, so X must ascend and NumPoints be at least 1; with 5 points it is X[4].
    for (auto line : {
             std::string(" Note: This is a Duan (1983) smearing estimator."),
             std::string("**********************"),
             std::string(" Tab Delimited information for Export: "),
             std::string(kExportHeading),
             "  " + g.YLabel + "\t" + g.XLabel + "\t1\t1\t" + T(s.WorkIntercept) + "\t" + T(s.WorkSlope) + "\t" +
                 T(s.MAD) + "\t" + T(s.WorkXY.X[n - 1]) + "\t" + PlainInteger(s.NumPoints),
             std::string("**********************"),
         })
        lines.push_back(std::move(line));
    return lines;
}

// True can mean only that the lines wait in memory, when HoldSections was called for this path on
// this thread; they reach the file at CommitHeldSections.
bool SaveOneLineModel(const AnalysisState& s, const GraphFormState& g) {
    return AppendSection(s.OutputFileName, OneLineModelSection(s, g));
}

Message OneLineSavedMessage(const std::string& outputFileName) {
    return {" Information saved to: " + outputFileName, "Confirm Output", MessageIcon::None, MessageButtons::Ok, true};
}

}  // namespace vorlant
