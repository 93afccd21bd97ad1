// The trend tests' figures in a study's summary: columns after the fixed
// ones, present when the trend options ask for their test.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/batch_trend.h"

namespace vorlant {

// Every column a summary may have after the fixed ones, in their order.
const std::vector<std::string>& OptionalSummaryColumns();

// The columns of the tests the options ask for, taken from the data set's
// "trend" object of its JSON document; null where it has no value or no
// such object (a data set that failed).
void AddTrendColumns(nlohmann::ordered_json& row, const TrendOptions& o, const nlohmann::ordered_json* trend);

}  // namespace vorlant
