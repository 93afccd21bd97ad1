// The trend tests' and the censored-data line's figures in a study's
// summary: columns after the fixed ones, present when the options ask for
// their test.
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

// With --nondetects: the columns of the censored-data (ATS) line, from the
// "ats" object of the data set's JSON document (null: none).
void AddAtsColumns(nlohmann::ordered_json& row, bool nondetects, const nlohmann::ordered_json* ats);

}  // namespace vorlant
