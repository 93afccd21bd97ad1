// The summary of a study: one row per data set, written as summary.csv
// (RFC 4180) and summary.jsonl, and the joining of several summaries.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorlant {

using SummaryRow = nlohmann::ordered_json;

// The study's own files in its output folder: dot-names, which no data
// set's file name can take.
inline constexpr const char* kStudyRecordName = ".vorlant-study.json";
inline constexpr const char* kStudyLockName = ".vorlant-batch.lock";

// The fixed columns of summary.csv, in order; every row of summary.jsonl
// carries these keys first (null where a data set has no value). The
// columns of the tests that options ask for follow them (study_trend.h).
const std::vector<std::string>& SummaryColumns();

// One CSV field: quoted when it holds a comma, a quote, CR or LF, quotes doubled.
std::string CsvField(const std::string& text);
// A value of a row as CSV text: null empty, numbers in their shortest text.
std::string CsvValue(const nlohmann::ordered_json& value);

// A row as a run keeps it until the summary is written: its name and its
// JSON line (a tenth of the memory of the parsed row).
struct SummaryLine {
    std::string name;
    std::string json;
};
SummaryLine MakeLine(const SummaryRow& row);

// Rows sorted by name (byte order), so that the summary of a study does not
// depend on the order in which its data sets were done or split up.
void SortRows(std::vector<SummaryLine>& rows);
std::string SummaryCsv(const std::vector<SummaryLine>& rows);
std::string SummaryJsonl(const std::vector<SummaryLine>& rows);
// One line of JSON without blanks, numbers in their shortest text.
std::string CompactJson(const nlohmann::ordered_json& value);

// Writes a file whole: to a temporary beside it, flushed to disk, then
// renamed over it; a reader never sees part of it. False with errno's text
// in *error when it cannot.
bool WriteWhole(const std::string& path, const std::string& text, std::string* error = nullptr);

struct MergeUsageError {
    std::string text;
};

// --merge-summaries OUT_DIR DIR...: the exit status; messages on stderr.
// Throws MergeUsageError, before anything is written, when OUT_DIR is one of the DIRs.
int MergeSummaries(const std::string& outDir, const std::vector<std::string>& dirs);

}  // namespace vorlant
