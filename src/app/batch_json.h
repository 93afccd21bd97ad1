// vorlant-batch --json: one JSON document per run with the numbers of the
// results file, for scripts that should not parse the report.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/chart_smooth.h"
#include "model/multi_segment_fit.h"
#include "model/state.h"
#include "numeric/censored/ats_line.h"

namespace vorlant {

struct JsonRunInput {
    std::string inputFile;    // absolute
    std::string resultsFile;  // absolute
    int xColumn = 1;
    int yColumn = 2;
    bool header = true;
};

class JsonReport {
public:
    explicit JsonReport(JsonRunInput input);

    // The current one-line model, as its section was just saved, with
    // Kendall's tau of its working data.
    void AddOneLineModel(const AnalysisState& s, const GraphFormState& g);
    // The multi-segment model, as its report was just saved.
    void SetSegments(const AnalysisState& s, const GraphFormState& g, const SegmentCounts& counts);
    // The censored-data (ATS) line of a run with nondetects; null when it
    // could not be fitted.
    void SetAts(const AtsLineResult& r);

    // The smooth of a view, under "lowess".
    void SetLowess(const std::string& viewName, const ViewSmooth& smooth);
    // The trend tests' numbers, the document's "trend" object.
    void SetTrend(nlohmann::ordered_json trend) { trend_ = std::move(trend); }

    // The whole document, UTF-8; the all-data fit is read from s.
    std::string Text(const AnalysisState& s) const;
    // Writes the whole document to a temporary file beside path, claimed
    // exclusively ("<path>.part", "<path>.part1" ...), and returns its name;
    // nothing, with the error number, when it cannot be written. Renaming it
    // over path is the caller's last step.
    std::optional<std::string> WriteTemporary(const std::string& path, const AnalysisState& s, int& error) const;

private:
    JsonRunInput input_;
    nlohmann::ordered_json models_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json segments_;  // null until set
    nlohmann::ordered_json lowess_;    // null until set
    nlohmann::ordered_json trend_;     // null, and left out, until set
    bool hasAts_ = false;
    nlohmann::ordered_json ats_;
};

// Every float of the document becomes the double that its shortest text
// reads as; the document writes doubles in their shortest round-trip text.
// So a float shows as its own shortest text and reads back as the same float.
nlohmann::ordered_json JsonFloat(float value);

// Appends v in its shortest round-trip text, or null when it is not finite.
void AppendJsonNumber(double v, std::string& out);

// The document's text: two-space indents, shortest round-trip numbers,
// non-finite numbers as null, text that is not UTF-8 with U+FFFD.
std::string JsonText(const nlohmann::ordered_json& document);

}  // namespace vorlant
