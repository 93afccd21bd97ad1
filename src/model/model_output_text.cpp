/*
 * Lays out the multi-segment report as one string, reading results that the fit has already stored
 * in the state and in the counts. A first pass over the segments writes a block for each, then
 * come the figures for the whole model, and a second pass writes the tab-separated table. Nothing
 * is calculated here but the interval names, so the statistics must be complete before the call.
 */
#include "model/model_output_text.h"

#include "model/censored_line.h"
#include "numeric/order_stats.h"
#include "text/number_text.h"

#include "text/message.h"

namespace vorlant {

// The name depends on the number of point pairs, here 5 points giving 5 * 4 / 2 = 10, and on
// whether there are more than 8 points. The product is formed in 64 bits because 100000 points
// already give about 5 thousand million pairs.
std::string SegmentIntervalName(std::int32_t regCount) {
    const std::int64_t m = static_cast<std::int64_t>(regCount) * (regCount - 1) / 2;
    return SlopeIntervalName(m, regCount > 8);
}

std::string BuildModelOutputText(const AnalysisState& s, const GraphFormState& g,
                                 const SegmentCounts& counts) {
    std::string t;
    auto line = [&t](const std::string& text) {
        t += text;
        t += kCrLf;
    };
    auto T = [&s](float v) { return GeneralText(v, s.DecimalSeparator); };
    // Positions count from 1, as SegStart and SegEnd do, so position 1 reads element 0. There is
    // no range check; the fit has refused positions outside the data before it asks for a report.
    auto X = [&s](std::int32_t position) { return s.WorkXY.X[static_cast<std::size_t>(position - 1)]; };
    const std::int32_t k = g.NumSegments;
    const std::string K = PlainInteger(k);

    line("  *********************");
    line("  Model all data with: " + g.XLabel + " & " + g.YLabel + " with " + K + " segment(s)");
    for (std::int32_t seg = 1; seg <= k; ++seg) {
        const auto j = static_cast<std::size_t>(seg - 1);
        const float minX = X(g.SegStart[j]);
        const std::string label = SegmentIntervalName(counts.RegCount[j]);
        line("  ***");
        line("  Segment: " + PlainInteger(seg) + " of " + K);
        line("  Number of points in calculated interval (used for regression coefficients): " +
             PlainInteger(counts.RegCount[j]));
        // TieCount is indexed from 1 by segment, unlike the other per-segment arrays, so the first
        // segment (j = 0) reads slot 1.
        line("  Number of ties in X: " + PlainInteger(s.TieCount[j + 1]));
        line("  Specified minimum X value of interval: " + T(minX));
        line("  Specified maximum X value of interval: " + T(X(g.SegEnd[j])));
        line("  Calculated maximum X value of interval (based on intersection of regression lines): " +
             T(s.SegMaxX[j]));
        // This count can differ from the regression count above: that one follows from the
        // specified start and end, this one from where the lines meet. The residual counts add up
        // to the number of points, while the specified intervals need not.
        line("  Number of points in calculated interval (used for residual statistics): " +
             PlainInteger(counts.ResidCount[j]));
        // The line hands over before its own first point, for example a start at X = 5 with a
        // calculated maximum of 4.2. An end equal to the start does not print the note.
        if (s.SegMaxX[j] < minX) {
            line("  **");
            line("  Note this line has a discontinuity");
            line("  **");
        }
        line("  Median of " + g.XLabel + ": " + T(s.SegMedianX[j]));
        line("  Median of " + g.YLabel + ": " + T(s.SegMedianY[j]));
        line("  Median of Slopes: " + T(s.SegSlope[j]));
        line("  Upper " + label + ": " + T(s.UpperSlope[j]));
        line("  Lower " + label + ": " + T(s.LowerSlope[j]));
        line("  Linear intercept: " + T(s.SegIntercept[j]));
        line("");
        line("  Kendall-Theil Line for data: " + g.YLabel + " = " + T(s.SegIntercept[j]) + " + " +
             T(s.SegSlope[j]) + " * " + g.XLabel);
        line("");
        line("  Information on independent random errors (deviations from line):");
        line("  Median Absolute Deviation (error) (MAD): " + T(s.SegMAD[j]));
        line("  Bias Correction Factor (BCF): " + T(s.SegBCF[j]));
        line("  Note: This is a Duan (1983) smearing estimator.");
        line("  ***");
    }
    line("  Total Model Fit Information:");
    line("  Median Deviation (error): " + T(s.WorkMedianError));
    line("  Root Mean Square Error (RMSE): " + T(s.RMSE));
    line("  NonParametric PRediction Error Sum of Squares (NPPRESS): " + T(s.NPPRESS));
    if (s.NondetectsOn) line(" " + NondetectNoteLine(s));
    line("  **********************");
    line("");
    line("  Tab Delimited information for Export: ");
    line("");
    line("  Yvar\tXVar\tSegments\tLine\tIntercept\tSlope\tMAD\tMaxX\tNumber of Points");
    // Each segment's row repeats the variable names and the segment total, so a row can be read
    // alone after export. The last column holds the residual count, not the regression count.
    for (std::int32_t seg = 1; seg <= k; ++seg) {
        const auto j = static_cast<std::size_t>(seg - 1);
        line("  " + g.YLabel + "\t" + g.XLabel + "\t" + K + "\t" + PlainInteger(seg) + "\t" +
             T(s.SegIntercept[j]) + "\t" + T(s.SegSlope[j]) + "\t" + T(s.SegMAD[j]) + "\t" + T(s.SegMaxX[j]) +
             "\t" + PlainInteger(counts.ResidCount[j]));
    }
    line("  *********************");
    line("");
    return t;
}

}  // namespace vorlant
