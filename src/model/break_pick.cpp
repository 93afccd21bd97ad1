/*
 * Turns clicks on the chart into segment limits. A clicked row is first checked against the two
 * ends of the data, then described in a yes/no question, and once confirmed it closes the line
 * that BreakLine points to. BreakLine, SegStart and SegEnd in the form state carry the progress
 * from one click to the next; rows and segments count from 1, and the picks have to rise.
 */
#include "model/break_pick.h"

#include <string>

#include "model/chart_views.h"
#include "text/number_text.h"

namespace vorlant {
namespace {

// k counts from 1 and must not be 0. A list that is too short grows with zeros, so a pick can
// write its limit before the lists have been sized.
std::int32_t& At(std::vector<std::int32_t>& v, std::int32_t k) {
    if (v.size() < static_cast<std::size_t>(k)) v.resize(static_cast<std::size_t>(k), 0);
    return v[static_cast<std::size_t>(k - 1)];
}

}  // namespace

Message PickingStartNote(std::int16_t numSegments) {
    if (numSegments == 2)
        return {"Please select breakpoint between lines by left-clicking on a data point on the graph", "Note:"};
    return {std::string("Please select breakpoints between lines by left-clicking on the appropriate data points "
                        "on the graph.") +
                kCrLf + " Select breakpoints from lowest to highest.",
            "Note:"};
}

std::optional<Message> PickRefusal(const AnalysisState& s, std::int32_t row) {
    if (row == 1) return Message{"Cannot choose lowest data point. Please reselect.", "Error!", MessageIcon::Exclamation};
    if (row == s.NumPoints)
        return Message{"Cannot choose highest data point. Please reselect.", "Error!", MessageIcon::Exclamation};
    return std::nullopt;
}

Message PickQuestion(const AnalysisState& s, const GraphFormState& g, std::int32_t row) {
    const auto i = static_cast<std::size_t>(row - 1);
    const char sep = s.DecimalSeparator;
    std::string t = "X = " + GeneralText(s.XYData.X[i], sep);
    if (g.XTransChosen != kLadderNone) t += "  " + g.XLabel + " = " + GeneralText(s.WorkXY.X[i], sep);
    t += kLfCr;
    t += "Y = " + GeneralText(s.XYData.Y[i], sep);
    if (g.YTransChosen != kLadderNone) t += "  " + g.YLabel + " = " + GeneralText(s.WorkXY.Y[i], sep);
    t += kLfCr;
    t += "Percentile of independent variable (X)= " + GeneralText(CunnanePercent(row, s.NumPoints), sep);
    return {t, " Keep this as the maximum point of line " + PlainInteger(g.BreakLine) + " of " +
                   PlainInteger(g.NumSegments),
            MessageIcon::None, MessageButtons::YesNo};
}

PickResult AcceptPick(const AnalysisState& s, GraphFormState& g, std::int32_t row) {
    const std::int32_t k = g.BreakLine;
    const std::int32_t last = g.NumSegments;
    // Stored before the order check, so a refused pick leaves its row here. BreakLine stays put
    // then, and the next pick for that line overwrites it.
    At(g.SegEnd, k) = row;
    // Neighbouring lines share their break row: with 3 segments and 50 points, picks at rows 12
    // and 30 give starts 1, 12, 30 and ends 12, 30, 50.
    At(g.SegStart, k) = k == 1 ? 1 : At(g.SegEnd, k - 1);
    if (At(g.SegStart, k) >= At(g.SegEnd, k)) return PickResult::OutOfOrder;
    g.BreakLine = static_cast<std::int16_t>(k + 1);
    // Once only the last line is open it needs no click: it runs from the latest break to the last
    // row.
    if (g.BreakLine != last) return PickResult::Accepted;
    At(g.SegStart, last) = At(g.SegEnd, last - 1);
    At(g.SegEnd, last) = s.NumPoints;
    g.PickingBreaks = 0;
    return PickResult::Complete;
}

Message PickOutOfOrderMessage() {
    return {"Please reselect the previous data point",
            "ERROR! Selected point is less than that selected for previous segment."};
}

Message AllBreaksSelectedNote() {
    return {"All variables are selected. Please generate the Multisegment model", "Note:"};
}

}  // namespace vorlant
