/*
 * Checks how typed segment limits become point positions, first through the single functions and
 * then through the whole dialogue. A typed text is validated against exclusive limits, snapped to
 * a data point and stored in SegStart and SegEnd of the form state, from which later prompts,
 * limits and the confirmation text are built. Answers therefore have to come in segment order.
 * Since X equals the position in all the data here, an expected position can be read straight off
 * the typed value.
 */
#include "model/break_entry.h"

#include <gtest/gtest.h>

#include "model/segment_layout.h"

namespace vorlant {
namespace {

// X = 1, 2, ..., n as working X.
AnalysisState Positions(std::int32_t n) {
    // Positions count from 1 while the vector counts from 0, so position p has X = p at index p -
    // 1. A typed 7.5 thus lies between positions 7 and 8.
    AnalysisState s;
    s.NumPoints = n;
    s.WorkXY.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) s.WorkXY.X[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    return s;
}

TEST(ValidateBound, StatusAndMessages) {
    struct Case {
        const char* text;
        std::int16_t status;
        float value;
        const char* message;  // nullptr: none
    };
    // Both limits are exclusive: 1 and 19 are refused, while 18.99 passes. Blanks around a number
    // are accepted, a decimal comma is not. The message prints the number as parsed, so -3E2 is
    // shown as -300.
    const Case cases[] = {
        {"7.5", kBoundAccepted, 7.5f, nullptr},
        {" 18.99 ", kBoundAccepted, 18.99f, nullptr},
        {"1", kBoundAtOrBelowMinimum, 1, "The value: 1 is less than or equal to the minimum: 1 allowable."},
        {"-3E2", kBoundAtOrBelowMinimum, -300, "The value: -300 is less than or equal to the minimum: 1 allowable."},
        {"19", kBoundAtOrAboveMaximum, 19, "The value: 19 is greater than or equal to the maximum: 19 allowable."},
        {"abc", kBoundNotNumber, 0, "Please enter a numerical value"},
        {"7,5", kBoundNotNumber, 0, "Please enter a numerical value"},
    };
    for (const Case& c : cases) {
        // The maximum comes before the minimum, here and in BoundMessage; swapping them would
        // still compile.
        const BoundCheck b = ValidateBound(c.text, 19, 1);
        EXPECT_EQ(b.status, c.status) << c.text;
        // For text that is no number only the status counts, so the value is left unchecked.
        if (c.status != kBoundNotNumber) {
            EXPECT_EQ(b.value, c.value) << c.text;
        }
        const auto m = BoundMessage(b, 19, 1);
        if (!c.message) {
            EXPECT_FALSE(m) << c.text;
            continue;
        }
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(*m, (Message{c.message, "Error!", MessageIcon::Exclamation}));
    }
}

TEST(Snap, LastPointBeforeTheFirstPointAbove) {
    const AnalysisState s = Positions(20);
    struct Case {
        float v;
        std::int32_t from;
        std::optional<std::int32_t> position;
    };
    // For 7.5 from position 2 the first X above is 8, so the result is 7. From position 10 the
    // scan meets 10 at once and gives 9, though 7 is nearer. No position is a separate result that
    // the callers replace with a fallback of their own.
    const Case cases[] = {
        {7.5f, 2, 7},
        {7.0f, 2, 7},  // equal is not above
        {1.5f, 2, std::nullopt},   // first point above is position 2
        {100, 2, std::nullopt},    // no point above
        {7.5f, 10, 9},             // the scan starts at `from`
        {18.5f, 17, 18},
    };
    for (const Case& c : cases) EXPECT_EQ(Snap(s, c.v, c.from), c.position) << c.v << " from " << c.from;
}

TEST(AdjoiningEntry, TwoSegmentsTypedSevenPointFive) {
    const AnalysisState s = Positions(20);
    GraphFormState g;
    // ChooseNumSegments needs a state it can change, so it gets a copy and the const one stays as
    // the reference for the calls below.
    AnalysisState scratch = s;
    ChooseNumSegments(scratch, g, 2);
    // The upper limit is the X of the last point but one. An accepted value is below 19, so at
    // least one point above it remains to snap from.
    const BoundRange r = AdjoiningMaximumRange(s, g, 1);
    EXPECT_EQ(r.maximum, 19.0f);
    EXPECT_EQ(r.minimum, 1.0f);
    // The maximum snaps to 7 and the next segment starts one position earlier, at 6, so neighbours
    // share two points. As segment 2 is the last, its end is set to N = 20 in the same call.
    StoreAdjoiningMaximum(s, g, 1, 7.5f);
    EXPECT_EQ(g.SegStart, (std::vector<std::int32_t>{1, 6}));
    EXPECT_EQ(g.SegEnd, (std::vector<std::int32_t>{7, 20}));
    // LF comes before CR here, the reverse of the usual line end, and the comparison below is
    // exact.
    const std::string nl = "\n\r";
    // The expected percentiles fit 100 * (i - 0.4) / (n + 0.2): position 7 of 20 gives 660 / 20.2
    // = 32.67327. Segment 1 has 7 points and gets the note about few points; segment 2 has 15 and
    // does not.
    const Message confirm = BreakConfirmationMessage(s, g);
    EXPECT_EQ(confirm.text,
              "Confirm selection:" + nl + "Note: input values have been modified to next data-point value." + nl +
                  " Segment: 1 Minimum data point: 1" + nl + " Maximum data point: 7" + nl +
                  " Note: there are less than 10 data points in this category" + nl +
                  "  Percentile of minimum point: 2.970297" + nl + "  Percentile of maximum point: 32.67327" + nl +
                  " Segment: 2 Minimum data point: 6" + nl + " Maximum data point: 20" + nl +
                  "  Percentile of minimum point: 27.72277" + nl + "  Percentile of maximum point: 97.0297" + nl +
                  " Confirm (Yes) or Cancel (No) selection:");
    EXPECT_EQ(confirm.title, "Confirm interval selection:");
    EXPECT_EQ(confirm.buttons, MessageButtons::YesNo);
    EXPECT_EQ(confirm.icon, MessageIcon::None);
}

TEST(AdjoiningEntry, MiddleSegmentsAndValuesWithoutAPosition) {
    struct Case {
        std::vector<float> typed;
        std::vector<std::int32_t> start, end;
    };
    // Each start is the end before it less one. In the second row 1.5 has no position, so segment
    // 1 ends at N = 30 and segment 2 starts at 29. The scan for 20.5 begins there, finds 29
    // already above it and ends the segment at 28. In the same way segment 3 starts at 27 and ends
    // at 26, before its own start.
    const Case cases[] = {
        {{10.5f, 20.5f, 25}, {1, 9, 19, 24}, {10, 20, 25, 30}},
        // No position for segment 1 (N), then the scan starts above each value.
        {{1.5f, 20.5f, 25}, {1, 29, 27, 25}, {30, 28, 26, 30}},
        {{1.5f, 100, 25}, {1, 29, 28, 26}, {30, 29, 27, 30}},  // no position for a middle one: N - 1
        {{10.5f, 9.5f, 25}, {1, 9, 8, 24}, {10, 9, 25, 30}},  // a maximum below the segment's start is kept
    };
    for (const Case& c : cases) {
        const AnalysisState s = Positions(30);
        AnalysisState scratch = s;
        GraphFormState g;
        ChooseNumSegments(scratch, g, 4);
        // The maxima must be stored in ascending segment order, because each call takes its start
        // from the end stored by the call before.
        for (std::int32_t a = 1; a <= 3; ++a) StoreAdjoiningMaximum(s, g, a, c.typed[static_cast<std::size_t>(a - 1)]);
        EXPECT_EQ(g.SegStart, c.start) << c.typed[0];
        EXPECT_EQ(g.SegEnd, c.end) << c.typed[0];
    }
    // The minimum of a later maximum is the first X of the segment before.
    const AnalysisState s = Positions(30);
    AnalysisState scratch = s;
    GraphFormState g;
    ChooseNumSegments(scratch, g, 3);
    StoreAdjoiningMaximum(s, g, 1, 10.5f);
    // Segment 1 starts at position 1, where X is 1. The limit is not its maximum of 10, so a value
    // that falls inside segment 1 can still be typed for segment 2.
    EXPECT_EQ(AdjoiningMaximumRange(s, g, 2).minimum, 1.0f);
    StoreAdjoiningMaximum(s, g, 2, 20.5f);
    EXPECT_EQ(g.SegStart, (std::vector<std::int32_t>{1, 9, 19}));
    EXPECT_EQ(g.SegEnd, (std::vector<std::int32_t>{10, 20, 30}));
}

TEST(BreakConfirmation, TenPointsGetNoNote) {
    const AnalysisState s = Positions(20);
    GraphFormState g;
    // The segments are set by hand to put the counts right at the boundary. Both ends belong to a
    // segment, so 1..10 is 10 points and 1..9 is 9.
    g.NumSegments = 2;
    g.SegStart = {1, 10};
    g.SegEnd = {10, 20};  // 10 and 11 points
    EXPECT_EQ(BreakConfirmationMessage(s, g).text.find("less than 10"), std::string::npos);
    g.SegEnd = {9, 20};  // 9 points
    EXPECT_NE(BreakConfirmationMessage(s, g).text.find("less than 10"), std::string::npos);
}

}  // namespace
}  // namespace vorlant

namespace vorlant {
namespace {

const std::string kNl = "\n\r";

// The maximum comes first in both the text and the arguments. The numbers are passed as text, so
// the tests fix their printed form as well.
std::string Range(const char* label, const char* max, const char* min) {
    return std::string(" The maximum ") + label + " is: " + max + kNl + " The minimum " + label + " is: " + min + kNl;
}

// One input box of a scripted dialogue: what is typed, the title it must
// carry, and the refusal it must get (empty: accepted).
struct Typed {
    std::string text;
    std::string title;
    std::string refusal;
};

// One scripted run: n points, k segments, the inputs in order and the positions stored at the end.
// A refused input is followed by another entry with the same title, because the dialogue stays on
// its step until it accepts a value.
struct DialogueCase {
    const char* name;
    BreakEntryMode mode;
    std::int32_t n;
    std::int16_t k;
    std::vector<Typed> typed;
    std::vector<std::int32_t> start, end;
};

TEST(BreakEntryDialogue, ModesAnswersAndRefusals) {
    const std::string belowOne = "The value: 1 is less than or equal to the minimum: 1 allowable.";
    // Adjoining mode asks for k - 1 maxima and derives the starts. Overlapping mode asks for the
    // first maximum, then a minimum and a maximum for each middle segment, and last a minimum.
    // Only that last minimum is held against the segment before: 8.5 is refused above a maximum of
    // 7, while a middle segment may start at 12 after one that ends at 5.
    const DialogueCase cases[] = {
        {"adjoining, the worked example", BreakEntryMode::Adjoining, 20, 2,
         {{"7.5", "Enter segment: 1 of 2", ""}}, {1, 6}, {7, 20}},
        {"adjoining, refusals first", BreakEntryMode::Adjoining, 20, 2,
         {{"1", "Enter segment: 1 of 2", belowOne},
          {"19", "Enter segment: 1 of 2", "The value: 19 is greater than or equal to the maximum: 19 allowable."},
          {"abc", "Enter segment: 1 of 2", "Please enter a numerical value"},
          {"7.5", "Enter segment: 1 of 2", ""}},
         {1, 6}, {7, 20}},
        {"adjoining, three segments", BreakEntryMode::Adjoining, 30, 3,
         {{"10.5", "Enter segment: 1 of 3", ""}, {"20.5", "Enter segment: 2 of 3", ""}}, {1, 9, 19}, {10, 20, 30}},
        {"overlapping, two segments: only the last minimum follows", BreakEntryMode::Overlapping, 20, 2,
         {{"7.5", "Enter segment: 1 of 2", ""},
          {"8.5", "Enter segment: 2 of 2", " Error: The value 8.5 is greater than the maximum (7) of segment: 1"},
          {"1", "Enter segment: 2 of 2", belowOne},
          {"4.5", "Enter segment: 2 of 2", ""}},
         {1, 4}, {7, 20}},
        {"overlapping, three segments", BreakEntryMode::Overlapping, 30, 3,
         {{"10.5", "Enter segment: 1 of 3", ""},
          {"7.5", "Enter Minimum for segment: 2 of 3", ""},
          {"20.5", "Enter Maximum for segment: 2 of 3", ""},
          {"17.5", "Enter segment: 3 of 3", ""}},
         {1, 7, 17}, {10, 20, 30}},
        {"overlapping, values without a position", BreakEntryMode::Overlapping, 30, 3,
         {{"1.5", "Enter segment: 1 of 3", ""},          // N
          {"1.5", "Enter Minimum for segment: 2 of 3", ""},  // end of segment 1, less one
          {"29", "Enter Maximum for segment: 2 of 3",
           "The value: 29 is greater than or equal to the maximum: 29 allowable."},
          {"28.5", "Enter Maximum for segment: 2 of 3", ""},  // the scan starts at the segment's minimum
          {"1.5", "Enter segment: 3 of 3", ""}},              // end of segment 2, less one
         {1, 29, 27}, {30, 28, 30}},
        {"overlapping, a minimum above the segment before is kept in a middle segment", BreakEntryMode::Overlapping,
         30, 3,
         {{"5.5", "Enter segment: 1 of 3", ""},
          {"12.5", "Enter Minimum for segment: 2 of 3", ""},
          {"20.5", "Enter Maximum for segment: 2 of 3", ""},
          {"15.5", "Enter segment: 3 of 3", ""}},
         {1, 12, 15}, {5, 20, 30}},
    };
    for (const DialogueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AnalysisState s = Positions(c.n);
        AnalysisState scratch = s;
        GraphFormState g;
        ChooseNumSegments(scratch, g, c.k);
        // The dialogue writes its results into g, so the stored positions are read from there
        // after the last answer.
        BreakEntryDialogue dialogue(s, g, c.mode);
        for (const Typed& t : c.typed) {
            // Asking first proves that a step is still open; a script longer than the dialogue
            // stops here.
            const auto q = dialogue.Question();
            ASSERT_TRUE(q) << t.text;
            EXPECT_EQ(q->title, t.title) << t.text;
            const BoundAnswer a = dialogue.Answer(t.text);
            EXPECT_NE(a.status, kBoundCancelled);
            if (t.refusal.empty()) {
                EXPECT_FALSE(a.refusal) << t.text;
                continue;
            }
            ASSERT_TRUE(a.refusal) << t.text;
            EXPECT_EQ(a.refusal->text, t.refusal);
            // Two checks can refuse an input, and the start of the text tells them apart. The
            // comparison with the segment before has its own title and the critical icon; the
            // number and limit checks share the other pair.
            EXPECT_EQ(a.refusal->title, t.refusal.rfind(" Error:", 0) == 0 ? "Data Entry Error:" : "Error!");
            EXPECT_EQ(a.refusal->icon, t.refusal.rfind(" Error:", 0) == 0 ? MessageIcon::Critical : MessageIcon::Exclamation);
        }
        // No question is left once the last answer is accepted, which also catches a script that
        // ends too early.
        EXPECT_FALSE(dialogue.Question());
        EXPECT_EQ(g.SegStart, c.start);
        EXPECT_EQ(g.SegEnd, c.end);
    }
}

TEST(BreakEntryDialogue, PromptsAndRanges) {
    AnalysisState s = Positions(30);
    AnalysisState scratch = s;
    GraphFormState g;
    g.XLabel = "Log10(X)";
    ChooseNumSegments(scratch, g, 3);
    // The prompts show the full data range, 30 and 1, though the limits in the question are 29 and
    // 1. The largest X is displayed but cannot be typed.
    const std::string range = Range("Log10(X)", "30", "1");

    BreakEntryDialogue overlapping(s, g, BreakEntryMode::Overlapping);
    EXPECT_EQ(overlapping.Question(),
              (BoundQuestion{"Please enter maximum Log10(X)" + kNl + " of segment 1 of 3" + kNl + range,
                             "Enter segment: 1 of 3", 29, 1}));
    // The next prompt quotes the snapped maximum, 10, and not the 10.5 that was typed.
    overlapping.Answer("10.5");
    // The block of the segment before differs between a minimum and a maximum prompt.
    EXPECT_EQ(overlapping.Question(),
              (BoundQuestion{"Please enter the minimum Log10(X) of segment: 2" + kNl + range + "Segment 1 has: " + kNl +
                                 "a Min of: 1 and a Max of: 10" + kNl,
                             "Enter Minimum for segment: 2 of 3", 29, 1}));
    overlapping.Answer("7.5");
    EXPECT_EQ(overlapping.Question(),
              (BoundQuestion{"Please enter the maximum Log10(X) of segment: 2" + kNl + range + " Segment 1 has" + kNl +
                                 "a Min of: 1 and a Max of: 10" + kNl,
                             "Enter Maximum for segment: 2 of 3", 29, 1}));
    overlapping.Answer("20.5");
    EXPECT_EQ(overlapping.Question(),
              (BoundQuestion{"Please enter the minimum Log10(X) of segment: 3" + kNl + range + "Segment 2 has: " + kNl +
                                 "a Min of: 7 and a Max of: 20" + kNl,
                             "Enter segment: 3 of 3", 29, 1}));

    // Adjoining: a middle maximum may not go below the first X of the segment before.
    GraphFormState a;
    a.XLabel = "X";
    ChooseNumSegments(scratch, a, 4);
    // The prompt for segment 3 depends on both earlier answers: 10.5 ends segment 1 at 10, so
    // segment 2 starts at 9, and that 9 is also the lower limit of the question.
    BreakEntryDialogue adjoining(s, a, BreakEntryMode::Adjoining);
    adjoining.Answer("10.5");
    adjoining.Answer("20.5");
    EXPECT_EQ(adjoining.Question(),
              (BoundQuestion{"Please enter the maximum X of segment: 3" + kNl + Range("X", "30", "1") + " Segment 2 has" +
                                 kNl + "a Min of: 9 and a Max of: 20" + kNl,
                             "Enter segment: 3 of 4", 29, 9}));
}

TEST(BreakEntryDialogue, CancelAtEachKindOfStepKeepsWhatWasStored) {
    struct Case {
        BreakEntryMode mode;
        std::vector<std::string> typed;  // the last one is the cancel
        std::vector<std::int32_t> start, end;
    };
    // Positions are stored step by step. After a minimum is accepted its segment has a start but
    // no end yet, as in {1, 7, 0} with {10, 0, 0}. In adjoining mode the start of segment 2 is
    // still 0 after the first answer, since it is stored together with that segment's own maximum.
    const Case cases[] = {
        {BreakEntryMode::Adjoining, {""}, {0, 0, 0}, {0, 0, 0}},
        {BreakEntryMode::Adjoining, {"10.5", ""}, {1, 0, 0}, {10, 0, 0}},
        {BreakEntryMode::Overlapping, {"10.5", ""}, {1, 0, 0}, {10, 0, 0}},
        {BreakEntryMode::Overlapping, {"10.5", "7.5", ""}, {1, 7, 0}, {10, 0, 0}},
        {BreakEntryMode::Overlapping, {"10.5", "7.5", "20.5", ""}, {1, 7, 0}, {10, 20, 0}},
    };
    for (const Case& c : cases) {
        const AnalysisState s = Positions(30);
        AnalysisState scratch = s;
        GraphFormState g;
        ChooseNumSegments(scratch, g, 3);
        BreakEntryDialogue dialogue(s, g, c.mode);
        // The loop stops before the last entry, which stands for the cancel and is answered
        // separately below.
        for (std::size_t i = 0; i + 1 < c.typed.size(); ++i) EXPECT_EQ(dialogue.Answer(c.typed[i]).status, kBoundAccepted);
        // The question is kept to show that a cancel does not move the dialogue on: the same step
        // is still open afterwards, and no refusal message goes with it.
        const auto before = dialogue.Question();
        const BoundAnswer cancel = dialogue.Answer("");
        EXPECT_EQ(cancel.status, kBoundCancelled) << c.typed.size();
        EXPECT_FALSE(cancel.refusal);
        EXPECT_EQ(dialogue.Question(), before);
        EXPECT_EQ(g.SegStart, c.start) << c.typed.size();
        EXPECT_EQ(g.SegEnd, c.end) << c.typed.size();
    }
}

}  // namespace
}  // namespace vorlant
