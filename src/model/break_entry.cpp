/*
 * Leads the user through splitting the points, ordered by X, into segments, one bound at a time.
 * Question words the current prompt with its limits, and Answer checks the typed text, stores it
 * as a position in SegStart or SegEnd and moves to the next step. Stored bounds are 1-based
 * positions, not the typed values, because Snap moves each value to a data point. Later prompts
 * and searches read the bounds of the segment before, so the segments have to be filled in rising
 * order.
 */
#include "model/break_entry.h"

#include <algorithm>

#include "model/chart_views.h"
#include "text/line_validator.h"
#include "text/number_text.h"
#include "text/text_number.h"

namespace vorlant {
namespace {

// Positions count from 1 here and in At below, while the vectors count from 0. Neither checks its
// range, so position 0 must not be passed.
float X(const AnalysisState& s, std::int32_t position) {
    return s.WorkXY.X[static_cast<std::size_t>(position - 1)];
}

std::int32_t& At(std::vector<std::int32_t>& v, std::int32_t k) { return v[static_cast<std::size_t>(k - 1)]; }
std::int32_t At(const std::vector<std::int32_t>& v, std::int32_t k) {
    return v[static_cast<std::size_t>(k - 1)];
}

}  // namespace

// Accepts only values strictly between the limits. The minimum is tested first and in negated
// form, so a value that compares false with everything, such as NaN, is refused there.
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

// No message means the value was accepted; Answer relies on this to decide whether to store.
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

// Returns the last position whose X is not above v, by finding the first larger X from the given
// start and stepping back one. For X = 1, 2, 4, 7 and v = 5 from 2, position 4 is the first above,
// so the result is 3. A larger X at the very start gives the position just before it. Nothing is
// returned when no X is larger or the result would be position 1; each caller has its own
// fallback.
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

// From the second segment on, the lower limit is the X where the segment before starts, so that
// segment must be stored already.
BoundRange AdjoiningMaximumRange(const AnalysisState& s, const GraphFormState& g, std::int32_t a) {
    const std::int32_t n = s.NumPoints;
    const float minimum = a == 1 ? X(s, 1) : X(s, At(g.SegStart, a - 1));
    return {X(s, n - 1), minimum};
}

// Each segment after the first starts one position before the end of the previous one. With 20
// points, 3 segments and maxima that snap to 8 and 14, the segments are 1 to 8, 7 to 14 and 13 to
// 20.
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
    // The maximum of the last but one segment also settles the last one, which runs to the final
    // point and gets no question of its own.
    if (a == k - 1) {
        At(g.SegStart, k) = At(g.SegEnd, k - 1) - 1;
        At(g.SegEnd, k) = n;
    }
}

// The last segment searches from position 2 and always ends at the final point. A middle one
// searches from just after the previous start, so a position found by Snap cannot lie before that
// start. Both fall back to one position before the previous end.
void StoreOverlappingMinimum(const AnalysisState& s, GraphFormState& g, std::int32_t a, float value) {
    const std::int32_t k = g.NumSegments;
    if (a == k) {
        At(g.SegStart, k) = Snap(s, value, 2).value_or(At(g.SegEnd, k - 1) - 1);
        At(g.SegEnd, k) = s.NumPoints;
        return;
    }
    At(g.SegStart, a) = Snap(s, value, At(g.SegStart, a - 1) + 1).value_or(At(g.SegEnd, a - 1) - 1);
}

// The search begins at the segment's own start, so its minimum must be stored first.
void StoreOverlappingMaximum(const AnalysisState& s, GraphFormState& g, std::int32_t a, float value) {
    At(g.SegEnd, a) = Snap(s, value, At(g.SegStart, a)).value_or(s.NumPoints - 1);
}

// Shows the X at the stored positions, so the user confirms the snapped bounds and not the numbers
// typed.
Message BreakConfirmationMessage(const AnalysisState& s, const GraphFormState& g) {
    std::string t = std::string("Confirm selection:") + kLfCr +
                    "Note: input values have been modified to next data-point value." + kLfCr;
    for (std::int32_t seg = 1; seg <= g.NumSegments; ++seg) {
        const std::int32_t first = At(g.SegStart, seg);
        const std::int32_t last = At(g.SegEnd, seg);
        t += " Segment: " + PlainInteger(seg) + " Minimum data point: " + GeneralText(X(s, first), s.DecimalSeparator) + kLfCr +
             " Maximum data point: " + GeneralText(X(s, last), s.DecimalSeparator) + kLfCr;
        // Both ends belong to the segment: positions 7 to 15 are 9 points and get the note, 7 to
        // 16 are 10 and do not.
        if (last - first + 1 < 10) t += std::string(" Note: there are less than 10 data points in this category") + kLfCr;
        t += "  Percentile of minimum point: " + GeneralText(CunnanePercent(first, s.NumPoints), s.DecimalSeparator) + kLfCr +
             "  Percentile of maximum point: " + GeneralText(CunnanePercent(last, s.NumPoints), s.DecimalSeparator) + kLfCr;
    }
    t += " Confirm (Yes) or Cancel (No) selection:";
    return {t, "Confirm interval selection:", MessageIcon::None, MessageButtons::YesNo};
}

namespace {

std::string T(const AnalysisState& s, float v) { return GeneralText(v, s.DecimalSeparator); }

// The range of the working X, at the head of every prompt after the first line.
std::string RangeBlock(const AnalysisState& s, const GraphFormState& g) {
    // The first and last positions are the minimum and maximum only because the working X is in
    // rising order.
    return " The maximum " + g.XLabel + " is: " + T(s, X(s, s.NumPoints)) + kLfCr + " The minimum " + g.XLabel +
           " is: " + T(s, X(s, 1)) + kLfCr;
}

std::string MinMaxLine(const AnalysisState& s, const GraphFormState& g, std::int32_t k) {
    return "a Min of: " + T(s, X(s, At(g.SegStart, k))) + " and a Max of: " + T(s, X(s, At(g.SegEnd, k))) + kLfCr;
}

// The segment before, as a minimum prompt and as a maximum prompt show it.
std::string PreviousForMinimum(const AnalysisState& s, const GraphFormState& g, std::int32_t k) {
    return "Segment " + PlainInteger(k) + " has: " + kLfCr + MinMaxLine(s, g, k);
}
std::string PreviousForMaximum(const AnalysisState& s, const GraphFormState& g, std::int32_t k) {
    return " Segment " + PlainInteger(k) + " has" + kLfCr + MinMaxLine(s, g, k);
}

}  // namespace

BreakEntryDialogue::BreakEntryDialogue(const AnalysisState& s, GraphFormState& g, BreakEntryMode mode)
    : s_(s), g_(g), mode_(mode) {
    // The vectors are only ever lengthened, so bounds from an earlier entry stay until they are
    // overwritten. At least one slot is made even for a segment count of 0.
    const auto k = static_cast<std::size_t>(std::max<std::int16_t>(g.NumSegments, 1));
    if (g.SegStart.size() < k) g.SegStart.resize(k, 0);
    if (g.SegEnd.size() < k) g.SegEnd.resize(k, 0);
}

// Changes nothing, so it can be asked again after a refusal. The upper limit is the X at position
// n - 1 and must not be reached, which leaves at least two points above an accepted value. Only a
// middle maximum has a lower limit other than the smallest X: the start of the segment before.
std::optional<BoundQuestion> BreakEntryDialogue::Question() const {
    const std::int32_t n = s_.NumPoints;
    const std::string a = PlainInteger(segment_);
    const std::string k = PlainInteger(g_.NumSegments);
    const float top = X(s_, n - 1);
    const float bottom = X(s_, 1);
    switch (ask_) {
        case Ask::FirstMaximum:
            return BoundQuestion{"Please enter maximum " + g_.XLabel + kLfCr + " of segment 1 of " + k + kLfCr +
                                     RangeBlock(s_, g_),
                                 "Enter segment: 1 of " + k, top, bottom};
        case Ask::MiddleMinimum:
            return BoundQuestion{"Please enter the minimum " + g_.XLabel + " of segment: " + a + kLfCr +
                                     RangeBlock(s_, g_) + PreviousForMinimum(s_, g_, segment_ - 1),
                                 "Enter Minimum for segment: " + a + " of " + k, top, bottom};
        case Ask::MiddleMaximum:
            return BoundQuestion{"Please enter the maximum " + g_.XLabel + " of segment: " + a + kLfCr +
                                     RangeBlock(s_, g_) + PreviousForMaximum(s_, g_, segment_ - 1),
                                 (mode_ == BreakEntryMode::Overlapping ? "Enter Maximum for segment: "
                                                                       : "Enter segment: ") +
                                     a + " of " + k,
                                 top, X(s_, At(g_.SegStart, segment_ - 1))};
        case Ask::LastMinimum:
            return BoundQuestion{"Please enter the minimum " + g_.XLabel + " of segment: " + a + kLfCr +
                                     RangeBlock(s_, g_) + PreviousForMinimum(s_, g_, segment_ - 1),
                                 "Enter segment: " + a + " of " + k, top, bottom};
        case Ask::Done: break;
    }
    return std::nullopt;
}

// Empty text cancels without storing or moving on. A refused value also leaves the step as it was,
// so the same question comes up again.
BoundAnswer BreakEntryDialogue::Answer(std::string_view text) {
    BoundAnswer out;
    const std::optional<BoundQuestion> q = Question();
    if (!q) return out;
    if (text.empty()) {
        out.status = kBoundCancelled;
        return out;
    }
    const BoundCheck check = ValidateBound(text, q->maximum, q->minimum);
    out.status = check.status;
    out.refusal = BoundMessage(check, q->maximum, q->minimum, s_.DecimalSeparator);
    if (out.refusal) return out;
    if (ask_ == Ask::LastMinimum) {
        // The last segment must start within the one before it.
        const float previousMax = X(s_, At(g_.SegEnd, segment_ - 1));
        if (check.value > previousMax) {
            // The status still says that the value was within its limits; only the refusal tells
            // the caller that it was not stored. A value equal to the previous maximum passes.
            out.refusal = Message{" Error: The value " + T(s_, check.value) + " is greater than the maximum (" +
                                      T(s_, previousMax) + ") of segment: " + PlainInteger(segment_ - 1),
                                  "Data Entry Error:", MessageIcon::Critical};
            return out;
        }
    }
    // Store reads the current step and segment, which Advance then changes, so the order matters.
    Store(check.value);
    Advance();
    return out;
}

void BreakEntryDialogue::Store(float value) {
    const bool overlapping = mode_ == BreakEntryMode::Overlapping;
    switch (ask_) {
        case Ask::FirstMaximum:
            if (overlapping) {
                At(g_.SegStart, 1) = 1;
                At(g_.SegEnd, 1) = Snap(s_, value, 2).value_or(s_.NumPoints);
            } else {
                // With two segments this call already fills the second one as well.
                StoreAdjoiningMaximum(s_, g_, 1, value);
            }
            break;
        case Ask::MiddleMinimum:
        case Ask::LastMinimum: StoreOverlappingMinimum(s_, g_, segment_, value); break;
        case Ask::MiddleMaximum:
            if (overlapping)
                StoreOverlappingMaximum(s_, g_, segment_, value);
            else
                StoreAdjoiningMaximum(s_, g_, segment_, value);
            break;
        case Ask::Done: break;
    }
}

// With 3 segments, overlapping mode asks for the first maximum, the minimum and maximum of segment
// 2 and the minimum of segment 3. Adjoining mode asks for the first maximum and the maximum of
// segment 2, then is done. The segment number rises only after a maximum, so a middle minimum and
// maximum share one segment.
void BreakEntryDialogue::Advance() {
    const bool overlapping = mode_ == BreakEntryMode::Overlapping;
    if (ask_ == Ask::MiddleMinimum) {
        ask_ = Ask::MiddleMaximum;
        return;
    }
    if (ask_ == Ask::LastMinimum) {
        ask_ = Ask::Done;
        return;
    }
    // After a maximum: on to the next segment.
    ++segment_;
    if (segment_ < g_.NumSegments)
        ask_ = overlapping ? Ask::MiddleMinimum : Ask::MiddleMaximum;
    else
        ask_ = overlapping ? Ask::LastMinimum : Ask::Done;  // adjoining: the last one is already complete
}

}  // namespace vorlant
