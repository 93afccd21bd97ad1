// vorlant-batch --nondetects: "<v" in the Y column is a nondetect. The fit
// sections take each at its limit and say so; the censored-data (ATS) line
// follows them as a section of its own.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/batch_json.h"
#include "app/batch_model.h"
#include "model/state.h"
#include "numeric/censored/ats_line.h"

namespace vorlant {

// The ATS line fitted on a helper thread while the other sections are
// made: it needs only the rows, which are fixed once sorted by X. The
// helper works on its own copy of them. When no thread (or no room for the
// copy) can be had, the line is fitted when it is taken, as before.
class AtsLineJob {
public:
    AtsLineJob() = default;
    AtsLineJob(const AtsLineJob&) = delete;
    AtsLineJob& operator=(const AtsLineJob&) = delete;
    ~AtsLineJob();

    // Starts the fit of the rows (X order, with their flags). Never throws.
    void Start(const AnalysisState& s);
    // The fitted line: waits for the helper, or fits the state's rows here
    // when none was started. An error of the helper is thrown here.
    AtsLineResult Take(const AnalysisState& s);

private:
    std::vector<float> x_;
    std::vector<float> y_;
    std::vector<std::uint8_t> flags_;
    std::thread helper_;
    std::optional<AtsLineResult> result_;
    std::exception_ptr error_;
};

enum class AtsStep { Done, TooFewDetects, WriteFailed };

// Fits the ATS line of the loaded data (taken from the job when one was
// started), keeps it in the state for the figure and in `result` for the
// JSON document, and appends its section. It runs where the graph window
// fits it, right after the start-up sections, so that both write the same
// file. "Too few detects" is shown, and the run goes on without the section;
// a failed write is shown and ends the run.
AtsStep RunAtsLine(AnalysisState& s, AtsLineJob& job, const ShowMessage& show, AtsLineResult& result);
// The same with the line fitted here.
AtsStep RunAtsLine(AnalysisState& s, const ShowMessage& show, AtsLineResult& result);

}  // namespace vorlant
