#include "workflow/process_input.h"

#include <new>
#include <stdexcept>

#include "io/all_data_report.h"
#include "io/results_file.h"

namespace vorlant {

ProcessOutcome ProcessInputData(AnalysisState& s, const LoadChoices& c, const StatusCallback& status,
                                const RowsSortedCallback& rowsSorted) {
    ProcessOutcome out;
    try {
        if (status) status("Processing Data");
        const std::int64_t n = s.NumPoints;
        if (n < 2) {
            out.result = ProcessResult::Failure;
            return out;
        }
        s.NumPairs = n * (n - 1) / 2;
        s.XColumn = static_cast<std::int16_t>(c.XColumn);
        s.YColumn = static_cast<std::int16_t>(c.YColumn);
        s.FirstLineIsHeader = c.firstLineIsHeader;
        if (!LoadInputData(s, c)) {
            out.result = ProcessResult::Failure;
            return out;
        }
        switch (FitAllData(s, status, rowsSorted)) {
            case AllDataFitResult::Success: break;
            case AllDataFitResult::TooFewDistinctX: out.result = ProcessResult::TooFewDistinctX; return out;
            case AllDataFitResult::Failure: out.result = ProcessResult::Failure; return out;
            case AllDataFitResult::BeyondSinglePrecision:
                out.result = ProcessResult::BeyondSinglePrecision;
                return out;
        }
        if (!AppendSection(s.OutputFileName, AllDataSection(s), &out.writeError)) {
            out.result = ProcessResult::WriteFailed;
            return out;
        }
    } catch (const std::bad_alloc&) {
        out.result = ProcessResult::MemoryExhausted;
        return out;
    } catch (const std::length_error&) {
        out.result = ProcessResult::MemoryExhausted;
        return out;
    }

    auto warn = [&](const char* text) {
        out.warnings.push_back({text, "Warning", MessageIcon::Exclamation});
    };
    if (s.XSign == 0)
        warn("Warning: some X data is zero; reciprocal and log transformations will not be available.");
    if (s.XSign == -1)
        warn("Warning: some X data is less than zero; log or root transformations will not be available.");
    if (s.YSign == 0)
        warn("Warning: some Y data is zero; reciprocal and log transformations will not be available.");
    if (s.YSign == -1)
        warn("Warning: some Y data is less than zero; log or root transformations will not be available.");
    return out;
}

Message TooFewDistinctXMessage() {
    return {"There are less than 2 unique points", "Error", MessageIcon::Critical};
}

Message ProcessingErrorMessage() {
    return {"Error in processing data please try again", "Error!", MessageIcon::Exclamation};
}

}  // namespace vorlant
