// vorlant-batch's command line: the options of a run and their checks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/batch_figure.h"
#include "app/batch_model.h"
#include "app/batch_trend.h"

namespace vorlant {

// Wrong usage: the run ends with exit status 2 before anything is written.
struct UsageError {
    std::string text;
};

struct Options {
    std::string input;
    std::string results;
    std::optional<int> xColumn;
    std::optional<int> yColumn;
    std::optional<bool> header;
    std::optional<std::string> xName;
    std::optional<std::string> yName;
    ModelOptions model;
    std::optional<std::string> json;
    std::optional<double> lockTimeout;  // seconds; none: wait as long as it takes
    FigureOptions figure;
    TrendOptions trend;
    bool nondetects = false;  // "<v" in Y is a nondetect
};

// The help text.
std::string Usage();

// Every option once at most, every path non-empty; the model options'
// and figure options' combination rules. Throws UsageError, ModelUsageError,
// FigureUsageError or TrendUsageError.
Options ParseOptions(const std::vector<std::string>& args);

}  // namespace vorlant
