// The Kendall-Theil line of all data, fitted on the loaded state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/state.h"
#include "text/message.h"

namespace vorlant {

// BeyondSinglePrecision: values too small or too large for the statistics of
// the line (RescaleMessage).
enum class AllDataFitResult { Success, TooFewDistinctX, Failure, BeyondSinglePrecision };

// Receives each stage's status text before the stage starts.
using StatusCallback = std::function<void(const std::string&)>;

// On the loaded data (NumPoints >= 2, NumPairs set): sorts the rows by X and
// the Y column, counts the ties in X, and fits the line with its confidence
// interval; the working copies then start as the data. Throws std::bad_alloc
// when memory runs out. rowsSorted, when given, is told once the rows are in
// X order with their nondetect flags and hold two distinct X, before the
// line is fitted: work that needs only the rows may start there.
using RowsSortedCallback = std::function<void(const AnalysisState&)>;
AllDataFitResult FitAllData(AnalysisState& s, const StatusCallback& status = {},
                            const RowsSortedCallback& rowsSorted = {});

// Names the points that could not be held; for every fit that runs out of memory.
Message MemoryExhaustedMessage(std::int64_t points);

}  // namespace vorlant
