#include "app/batch_model.h"

#include <array>
#include <limits>
#include <optional>

#include "io/model_report.h"
#include "io/one_line_report.h"
#include "model/break_entry.h"
#include "model/model_output_text.h"
#include "model/multi_segment_fit.h"
#include "model/refit.h"
#include "model/residual_stats.h"
#include "model/segment_layout.h"
#include "text/number_text.h"
#include "text/text_number.h"
#include "workflow/graph_startup.h"

namespace vorlant {
namespace {

constexpr std::array<const char*, 8> kTransformNames{"cube", "square", "none",  "sqrt",
                                                     "cbrt", "ln",     "log10", "reciprocal"};

std::int16_t TransformIndex(const std::string& option, const std::string& name) {
    for (std::size_t i = 0; i < kTransformNames.size(); ++i)
        if (name == kTransformNames[i]) return static_cast<std::int16_t>(i);
    throw ModelUsageError{option + " takes cube, square, none, sqrt, cbrt, ln, log10 or reciprocal: " + name};
}

std::int16_t SegmentCount(const std::string& value) {
    static const std::array<const char*, 10> counts{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (value == counts[i]) return static_cast<std::int16_t>(i + 1);
    throw ModelUsageError{"--segments takes 1 to 10: " + value};
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) return parts;
        from = comma + 1;
    }
}

void CheckSegmentCount(std::int16_t k, std::int32_t n) {
    if (SegmentCountOffered(n, k)) return;
    if (k > 5) throw ModelUsageError{"--segments " + PlainInteger(k) + ": at most 5 segments can be chosen"};
    throw ModelUsageError{"--segments " + PlainInteger(k) + " needs at least " + PlainInteger(10 * k) +
                          " points; the input has " + PlainInteger(n)};
}

// Returns the exit status when the run must stop.
std::optional<int> Transform(const ModelOptions& o, AnalysisState& s, GraphFormState& g, const ShowMessage& show,
                             const ModelSaved& saved) {
    if (o.xTransform) g.XTransChosen = *o.xTransform;
    if (o.yTransform) g.YTransChosen = *o.yTransform;
    g.TransChoiceChanged = 1;
    const TransformOutcome out = TransformAndRefit(s, g);
    if (out.result == TransformResult::NoChange) {
        show(*out.message);
        return std::nullopt;
    }
    if (out.result != TransformResult::Done) {
        show(*out.message);
        return out.result == TransformResult::MemoryExhausted ? kRunOutOfMemory : 1;
    }
    if (out.smearingError) show(*out.smearingError);
    if (!SaveOneLineModel(s, g)) {
        show(ResultsWriteFailedMessage(s.OutputFileName));
        return 1;
    }
    show(OneLineSavedMessage(s.OutputFileName));
    if (saved.oneLine) saved.oneLine(s, g);
    return std::nullopt;
}

// Breaks leaving a segment of fewer than 10 points: the window's
// confirmation, without its question. (Breaks out of order or repeated are
// refused with the other arguments.)
void ShowBreakNotes(const AnalysisState& s, const GraphFormState& g, const ShowMessage& show) {
    bool small = false;
    for (std::int32_t j = 0; j < g.NumSegments; ++j)
        small = small || g.SegEnd[static_cast<std::size_t>(j)] - g.SegStart[static_cast<std::size_t>(j)] + 1 < 10;
    if (!small) return;
    Message notes = BreakConfirmationMessage(s, g);
    const std::size_t question = notes.text.rfind(" Confirm (Yes) or Cancel (No) selection:");
    if (question != std::string::npos) notes.text.erase(question);
    while (!notes.text.empty() && (notes.text.back() == '\n' || notes.text.back() == '\r')) notes.text.pop_back();
    show(notes);
}

int Segments(const ModelOptions& o, AnalysisState& s, GraphFormState& g, const ShowMessage& show,
             const ModelSaved& saved) {
    const std::int16_t k = *o.segments;
    ChooseNumSegments(s, g, k);
    if (o.evenInterval) UseEvenInterval(s, g);
    // Typed maxima, checked and snapped one after the other as the input boxes do.
    for (std::int32_t a = 1; a < k && !o.evenInterval; ++a) {
        const BoundRange range = AdjoiningMaximumRange(s, g, a);
        const BoundCheck check = ValidateBound(o.breaks[static_cast<std::size_t>(a - 1)], range.maximum,
                                               range.minimum);
        if (auto refused = BoundMessage(check, range.maximum, range.minimum, s.DecimalSeparator)) {
            show(*refused);
            return 2;
        }
        StoreAdjoiningMaximum(s, g, a, check.value);
    }
    if (!o.evenInterval) ShowBreakNotes(s, g, show);
    const MultiSegmentOutcome out = FitMultiSegmentModel(s, g);
    for (const Message& w : out.warnings) show(w);
    if (!out.success) {
        show(*out.failure);
        return out.memoryExhausted ? kRunOutOfMemory : 1;
    }
    for (const Message& e : out.smearingErrors) show(e);
    if (!SaveModelOutput(s)) {
        show(ModelOutputSaveFailedMessage(s.OutputFileName));
        return 1;
    }
    show(ModelOutputSavedMessage(s.OutputFileName));
    if (saved.segments) saved.segments(s, g, out.counts);
    return 0;
}

}  // namespace

bool ParseModelOption(const std::vector<std::string>& args, std::size_t& i, ModelOptions& o) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw ModelUsageError{a + " needs a value"};
        return args[++i];
    };
    if (a == "--transform-x") {
        o.xTransform = TransformIndex(a, value());
    } else if (a == "--transform-y") {
        o.yTransform = TransformIndex(a, value());
    } else if (a == "--segments") {
        o.segments = SegmentCount(value());
    } else if (a == "--even-interval") {
        o.evenInterval = true;
    } else if (a == "--breaks") {
        o.breaks = SplitCommas(value());
    } else {
        return false;
    }
    return true;
}

void CheckModelOptions(const ModelOptions& o) {
    const bool breaks = !o.breaks.empty();
    if (!o.segments) {
        if (o.evenInterval || breaks) throw ModelUsageError{"--even-interval and --breaks need --segments"};
        return;
    }
    const std::int16_t k = *o.segments;
    if (k == 1) {
        if (o.evenInterval || breaks) throw ModelUsageError{"one segment takes neither --even-interval nor --breaks"};
        return;
    }
    if (o.evenInterval == breaks) throw ModelUsageError{"--segments 2 or more takes --even-interval or --breaks"};
    if (breaks && o.breaks.size() != static_cast<std::size_t>(k - 1))
        throw ModelUsageError{"--breaks needs " + PlainInteger(k - 1) + " values for " + PlainInteger(k) +
                              " segments"};
    for (const std::string& b : o.breaks)
        if (ValidateBound(b, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()).status ==
            kBoundNotNumber)
            throw ModelUsageError{"--breaks: \"" + b + "\" is not a number"};
    // Each segment ends after the one before it: the values must increase.
    for (std::size_t i = 1; i < o.breaks.size(); ++i) {
        float before = 0.0f;
        float value = 0.0f;
        ParseNumber(o.breaks[i - 1], before);
        ParseNumber(o.breaks[i], value);
        if (value == before)
            throw ModelUsageError{"--breaks: " + o.breaks[i - 1] + " and " + o.breaks[i] +
                                  " are one break given twice; each segment needs a larger maximum X"};
        if (value < before)
            throw ModelUsageError{"--breaks: the values must increase, but " + o.breaks[i] + " follows " +
                                  o.breaks[i - 1]};
    }
}

void CheckModelPoints(const ModelOptions& o, std::int32_t numPoints) {
    if (o.segments) CheckSegmentCount(*o.segments, numPoints);
}

int RunModelOptions(const ModelOptions& o, AnalysisState& s, GraphFormState& g, const ShowMessage& show,
                    const ModelSaved& saved) {
    if (o.segments) CheckSegmentCount(*o.segments, s.NumPoints);
    if (o.xTransform || o.yTransform)
        if (auto status = Transform(o, s, g, show, saved)) return *status;
    if (o.segments) return Segments(o, s, g, show, saved);
    return 0;
}

const char* TransformOptionName(std::int16_t ladderIndex) {
    return kTransformNames.at(static_cast<std::size_t>(ladderIndex));
}

}  // namespace vorlant
