#include "segments/break_entry.h"

#include <algorithm>

#include "analysis/number_text.h"
#include "graph/chart_views.h"
#include "input/line_validator.h"
#include "input/text_number.h"

namespace vorlant {
namespace {

constexpr const char* kNl = "\n\r";

float X(const AnalysisState& s, std::int32_t position) {
    return s.WorkXY.X[static_cast<std::size_t>(position - 1)];
}

std::int32_t& At(std::vector<std::int32_t>& v, std::int32_t k) { return v[static_cast<std::size_t>(k - 1)]; }
std::int32_t At(const std::vector<std::int32_t>& v, std::int32_t k) {
    return v[static_cast<std::size_t>(k - 1)];
}

}  // namespace

BoundCheck ValidateBound(std::string_view text, float maximum, float minimum) {
    BoundCheck c;
    if (ClassifyField(text) != kFieldNumeric || !ParseNumber(text, c.value)) {
        c.status = kBoundNotNumber;
        return c;
    }
    if (!(c.value > minimum))
        c.status = kBoundAtOrBelowMinimum;
    else if (c.value >= maximum)
        c.status = kBoundAtOrAboveMaximum;
    return c;
}

std::optional<Message> BoundMessage(const BoundCheck& c, float maximum, float minimum, char sep) {
    std::string text;
    switch (c.status) {
        case kBoundNotNumber: text = "Please enter a numerical value"; break;
        case kBoundAtOrAboveMaximum:
            text = "The value: " + GeneralText(c.value, sep) + " is greater than or equal to the maximum: " +
                   GeneralText(maximum, sep) + " allowable.";
            break;
        case kBoundAtOrBelowMinimum:
            text = "The value: " + GeneralText(c.value, sep) + " is less than or equal to the minimum: " +
                   GeneralText(minimum, sep) + " allowable.";
            break;
        default: return std::nullopt;
    }
    return Message{text, "Error!", MessageIcon::Exclamation};
}

std::optional<std::int32_t> Snap(const AnalysisState& s, float v, std::int32_t from) {
    std::int32_t r = 1;
    for (std::int32_t i = std::max(from, 1); i <= s.NumPoints; ++i) {
        if (X(s, i) > v) {
            r = i - 1;
            break;
        }
    }
    if (r < 2) return std::nullopt;
    return r;
}

BoundRange AdjoiningMaximumRange(const AnalysisState& s, const GraphFormState& g, std::int32_t a) {
    const std::int32_t n = s.NumPoints;
    const float minimum = a == 1 ? X(s, 1) : X(s, At(g.SegStart, a - 1));
    return {X(s, n - 1), minimum};
}

void StoreAdjoiningMaximum(const AnalysisState& s, GraphFormState& g, std::int32_t a, float value) {
    const std::int32_t n = s.NumPoints;
    const std::int32_t k = g.NumSegments;
    if (a == 1) {
        At(g.SegStart, 1) = 1;
        At(g.SegEnd, 1) = Snap(s, value, 2).value_or(n);
    } else {
        At(g.SegEnd, a) = Snap(s, value, At(g.SegEnd, a - 1) - 1).value_or(n - 1);
        At(g.SegStart, a) = At(g.SegEnd, a - 1) - 1;
    }
    if (a == k - 1) {
        At(g.SegStart, k) = At(g.SegEnd, k - 1) - 1;
        At(g.SegEnd, k) = n;
    }
}

Message BreakConfirmationMessage(const AnalysisState& s, const GraphFormState& g) {
    std::string t = std::string("Confirm selection:") + kNl +
                    "Note: input values have been modified to next data-point value." + kNl;
    for (std::int32_t seg = 1; seg <= g.NumSegments; ++seg) {
        const std::int32_t first = At(g.SegStart, seg);
        const std::int32_t last = At(g.SegEnd, seg);
        t += " Segment: " + PlainInteger(seg) + " Minimum data point: " + GeneralText(X(s, first), s.DecimalSeparator) + kNl +
             " Maximum data point: " + GeneralText(X(s, last), s.DecimalSeparator) + kNl;
        if (last - first + 1 < 10) t += std::string(" Note: there are less than 10 data points in this category") + kNl;
        t += "  Percentile of minimum point: " + GeneralText(CunnanePercent(first, s.NumPoints), s.DecimalSeparator) + kNl +
             "  Percentile of maximum point: " + GeneralText(CunnanePercent(last, s.NumPoints), s.DecimalSeparator) + kNl;
    }
    t += " Confirm (Yes) or Cancel (No) selection:";
    return {t, "Confirm interval selection:", MessageIcon::None, MessageButtons::YesNo};
}

}  // namespace vorlant
