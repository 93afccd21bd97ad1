// vorlant-batch's model options: a transform of X and/or Y with the re-fitted
// one-line model, and a multi-segment model on the working data.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/multi_segment_fit.h"
#include "model/state.h"
#include "text/message.h"

namespace vorlant {

struct ModelOptions {
    std::optional<std::int16_t> xTransform;  // ladder index
    std::optional<std::int16_t> yTransform;
    std::optional<std::int16_t> segments;
    bool evenInterval = false;
    std::vector<std::string> breaks;  // typed maxima of segments 1..K-1
};

struct ModelUsageError {
    std::string text;
};

// Consumes args[i] (and its value) when it is a model option; throws
// ModelUsageError for a bad value.
bool ParseModelOption(const std::vector<std::string>& args, std::size_t& i, ModelOptions& o);

// The combination rules and the break texts, checked once every option is read.
void CheckModelOptions(const ModelOptions& o);
// The number of segments against the number of points, checked once the points are counted.
void CheckModelPoints(const ModelOptions& o, std::int32_t numPoints);

using ShowMessage = std::function<void(const Message&)>;

// A step's status when it failed for want of memory: another try may succeed.
// The tool exits with 1 for it, as for every failure.
inline constexpr int kRunOutOfMemory = 3;

// Told of each model right after its section is saved; either may be empty.
struct ModelSaved {
    std::function<void(const AnalysisState&, const GraphFormState&)> oneLine;
    std::function<void(const AnalysisState&, const GraphFormState&, const SegmentCounts&)> segments;
};

// Runs after the untransformed one-line model is saved. Returns the exit
// status; throws ModelUsageError when K does not suit the number of points.
int RunModelOptions(const ModelOptions& o, AnalysisState& s, GraphFormState& g, const ShowMessage& show,
                    const ModelSaved& saved = {});

// The option value that names a ladder index ("none", "log10", ...).
const char* TransformOptionName(std::int16_t ladderIndex);

}  // namespace vorlant
