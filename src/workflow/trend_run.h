// One run of the trend tests, shared by the graph window and the batch tool:
// read the columns, check the choices, compute, build the section. The
// failures come back as messages; nothing is written here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/results_file.h"
#include "io/trend_input.h"
#include "model/state.h"
#include "numeric/trend/trend_tests.h"
#include "support/progress.h"
#include "text/message.h"

namespace vorlant {

struct TrendRequest {
    TrendColumns columns;  // X and Y columns and the first line are those of the loaded data
    bool correlatedSeasons = false;
    bool serialCorrelation = false;
    double confidence = 0.95;
};

struct TrendRunOutcome {
    std::optional<Message> failure;  // set: nothing to save
    bool memoryExhausted = false;    // the failure was memory: another try may succeed
    bool wrongUsage = false;         // the failure was the request's, for these data: too many seasons
    TrendResults results;
    Section section;
};

// Correlated seasons keep a covariance for every pair of seasons: as many
// seasons as --seasons-from-x allows, and no more.
inline constexpr std::size_t kMaxCorrelatedSeasons = 366;

// A request that asks for no test at all.
bool AsksForNothing(const TrendRequest& r);

// The request's own mistakes, before any reading: correlated seasons without seasons.
std::optional<Message> CheckTrendRequest(const TrendRequest& r);

TrendRunOutcome RunTrendRequest(const AnalysisState& s, const TrendRequest& r, const ProgressFn& progress = {});

// The messages of the run.
Message TrendTitleMessage(const std::string& text);
Message TrendSavedMessage(const std::string& outputFileName);
inline constexpr const char* kTrendTitle = "Trend Tests";

}  // namespace vorlant
