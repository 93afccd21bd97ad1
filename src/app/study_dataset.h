// One data set of a study, run in this process as a single run would run it
// on its own file; its files go whole into the output folder.
#pragma once

#include <optional>
#include <string>

#include "app/batch_figure.h"
#include "app/batch_model.h"
#include "app/batch_trend.h"
#include "app/study_inputs.h"
#include "app/study_summary.h"

namespace vorlant {

class FigureServer;

struct StudyRunOptions {
    StudyColumns columns;
    std::optional<std::string> xName;
    std::optional<std::string> yName;
    ModelOptions model;
    TrendOptions trend;
    bool nondetects = false;  // "<v" in Y is a nondetect; the ATS line follows the other sections
    FigureOptions figure;         // --plot gives the file name after the data set's: NAME.<name>
    FigureServer* figures = nullptr;  // draws them; set when --plot is given
    std::string outDir;       // absolute
    std::string fingerprint;  // the single-run options as given: outputs of others are not reused
    nlohmann::ordered_json options;  // the same by option name, for the study's record
    bool resume = false;
    char decimalSeparator = '.';
};

struct DataSetResult {
    SummaryRow row;
    bool ok = false;
    bool skipped = false;  // --resume found its outputs complete
};

// Never throws: every failure becomes the data set's status and message.
DataSetResult RunDataSet(const DataSetSource& source, const StudyRunOptions& options);

// "Line: <n>..." lines of an error report with n turned from a data-set line
// into the table line it came from.
std::string TableLineNumbers(const std::string& report, const std::vector<std::int64_t>& tableLines);

}  // namespace vorlant
