// Typed break points: the check of a typed value, the snap of a value to a
// point position, the adjoining-mode limits and the confirmation text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/state.h"
#include "text/message.h"

namespace vorlant {

enum BoundStatus : std::int16_t {
    kBoundAccepted = 0,
    kBoundAtOrAboveMaximum = 1,
    kBoundAtOrBelowMinimum = 2,
    kBoundNotNumber = 3,
    kBoundCancelled = -10,
};

struct BoundCheck {
    float value = 0.0f;  // not set for kBoundNotNumber
    std::int16_t status = kBoundAccepted;
};

// Both limits exclusive: an accepted value lies strictly between them.
BoundCheck ValidateBound(std::string_view text, float maximum, float minimum);

// The "Error!" box of a refused value; nothing for an accepted one.
std::optional<Message> BoundMessage(const BoundCheck& check, float maximum, float minimum,
                                    char decimalSeparator = '.');

// Position (1-based) of the last point before the first point from `from` on
// whose working X is above v; nothing when that is below 2.
std::optional<std::int32_t> Snap(const AnalysisState& s, float v, std::int32_t from);

struct BoundRange {
    float maximum = 0.0f;
    float minimum = 0.0f;
};

// Adjoining mode: the range a typed maximum of segment a (1 .. K-1) must lie
// in, given the segments before it.
BoundRange AdjoiningMaximumRange(const AnalysisState& s, const GraphFormState& g, std::int32_t a);

// Stores the accepted maximum of segment a (1 .. K-1); the last segment is
// completed once segment K-1 is stored.
void StoreAdjoiningMaximum(const AnalysisState& s, GraphFormState& g, std::int32_t a, float value);

// Overlapping mode: the typed minimum of segment a (2 .. K) and the typed
// maximum of a middle segment a (2 .. K-1).
void StoreOverlappingMinimum(const AnalysisState& s, GraphFormState& g, std::int32_t a, float value);
void StoreOverlappingMaximum(const AnalysisState& s, GraphFormState& g, std::int32_t a, float value);

// The confirmation shown before the typed limits are taken (lines joined by
// LF CR).
Message BreakConfirmationMessage(const AnalysisState& s, const GraphFormState& g);

enum class BreakEntryMode { Adjoining, Overlapping };

// One input box of the dialogue and the range its answer must lie in.
struct BoundQuestion {
    std::string prompt;
    std::string title;
    float maximum = 0.0f;
    float minimum = 0.0f;

    bool operator==(const BoundQuestion&) const = default;
};

struct BoundAnswer {
    std::int16_t status = kBoundAccepted;  // kBoundCancelled for the empty text
    // Shown before the same question is asked again.
    std::optional<Message> refusal;
};

// The typed entry of the limits of NumSegments (2 or more) segments, one
// input box after another. The window asks Question(), passes the typed text
// to Answer() and shows any refusal, until Question() gives nothing (every
// limit stored: confirm) or an answer comes back cancelled. Limits are stored
// in SegStart/SegEnd as each answer is accepted and stay there on cancel.
class BreakEntryDialogue {
public:
    BreakEntryDialogue(const AnalysisState& s, GraphFormState& g, BreakEntryMode mode);

    std::optional<BoundQuestion> Question() const;
    BoundAnswer Answer(std::string_view text);

private:
    enum class Ask { FirstMaximum, MiddleMinimum, MiddleMaximum, LastMinimum, Done };
    void Store(float value);
    void Advance();

    const AnalysisState& s_;
    GraphFormState& g_;
    BreakEntryMode mode_;
    Ask ask_ = Ask::FirstMaximum;
    std::int32_t segment_ = 1;
};

}  // namespace vorlant
