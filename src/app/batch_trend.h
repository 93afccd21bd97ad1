// The trend options of vorlant-batch: parsed here, run after the models, their
// section appended with the others and their numbers put under "trend".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "workflow/trend_run.h"

namespace vorlant {

struct TrendOptions {
    bool asked = false;
    TrendRequest request;
};

struct TrendUsageError {
    std::string text;
};

// Takes args[i] (and its value) when it is a trend option; throws TrendUsageError.
bool ParseTrendOption(const std::vector<std::string>& args, std::size_t& i, TrendOptions& o);
// Checks across options, once all are read: a season or covariable column
// may not be the X or the Y column.
void CheckTrendOptions(const TrendOptions& o, int xColumn, int yColumn);

extern const char* const kTrendUsage;

// The trend tests of the loaded data: their section appended, the numbers
// for the JSON document in *json when given. 1 when the tests failed (the
// message shown), 0 otherwise.
int RunTrendOptions(const TrendOptions& o, const AnalysisState& s, const std::function<void(const Message&)>& show,
                    nlohmann::ordered_json* json);

// The "trend" object of the JSON document.
nlohmann::ordered_json TrendJson(const TrendResults& r, const TrendRequest& request);

}  // namespace vorlant
