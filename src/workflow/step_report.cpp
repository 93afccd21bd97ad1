#include "workflow/step_report.h"

#include "io/results_file.h"
#include "model/residual_stats.h"
#include "text/line_validator.h"
#include "text/number_text.h"
#include "workflow/graph_startup.h"

namespace vorlant {
namespace {

StepReport Failed(StepFailure failure, Message message, std::string cause = {}) {
    StepReport r;
    r.next = StepNext::Stop;
    r.failure = failure;
    r.message = std::move(message);
    r.cause = std::move(cause);
    r.retry = failure == StepFailure::Write;
    return r;
}

std::string CannotRead(const std::string& file, std::error_code error) {
    return "cannot read " + file + ": " + error.message();
}

// No cause when the system gave no number.
std::string CannotWrite(const std::string& file, int error) {
    return error ? "cannot write " + file + ": " + WriteErrorReason(error) : std::string();
}

}  // namespace

std::string LineTooLongCause(std::int64_t lineNumber) {
    return "line " + PlainInteger(lineNumber) + " is longer than " +
           PlainInteger(static_cast<std::int64_t>(kMaxLineLength)) + " characters";
}

StepReport FirstLineStep(const FirstLineTest& first, const std::string& inputFile) {
    if (first.readFailed)
        return Failed(StepFailure::Input, FatalFormErrorMessage(),
                      first.readError ? CannotRead(inputFile, first.readError) : LineTooLongCause(1));
    if (first.check.lineStatus == kLineFirstColumnNull) return Failed(StepFailure::Input, FirstColumnNullMessage());
    if (first.check.lineStatus == kLineTooFewColumns)
        return Failed(StepFailure::Input, TooFewColumnsMessage(first.check.columnCount));
    return {};
}

StepReport FilterStep(const FilterOutcome& out, const AnalysisState& s, const std::string& errorReport) {
    switch (out.result) {
        case FilterResult::Success: return {};
        case FilterResult::BlankFirstLine: return Failed(StepFailure::Input, BlankFirstLineMessage());
        case FilterResult::Problems: {
            StepReport r = Failed(StepFailure::Input, FilterProblemsMessage(
                                                          out.problemCount, errorReport.empty() ? s.ErrFileName : errorReport));
            r.next = StepNext::ChooseAgain;
            return r;
        }
        case FilterResult::UnexpectedError:
            return Failed(StepFailure::Input, FilterErrorMessage(),
                          out.readError     ? CannotRead(s.InputFileName, out.readError)
                          : out.lineTooLong ? LineTooLongCause(out.lineNumber)
                                            : std::string());
        case FilterResult::WriteFailed: return WriteFailedStep(out.unwritableFile, out.writeError, s.ErrFileName);
    }
    return Failed(StepFailure::Input, FilterErrorMessage());
}

StepReport ProcessStep(const ProcessOutcome& out, const AnalysisState& s) {
    StepReport r;
    switch (out.result) {
        case ProcessResult::Success: return r;
        case ProcessResult::TooFewDistinctX: return Failed(StepFailure::Fit, TooFewDistinctXMessage());
        case ProcessResult::MemoryExhausted:
            r = Failed(StepFailure::Fit, MemoryExhaustedMessage(s.NumPoints));
            r.retry = true;
            break;
        case ProcessResult::Failure: r = Failed(StepFailure::Fit, ProcessingErrorMessage()); break;
        case ProcessResult::WriteFailed: r = WriteFailedStep(s.OutputFileName, out.writeError); break;
        case ProcessResult::BeyondSinglePrecision: r = Failed(StepFailure::Fit, RescaleMessage()); break;
    }
    // The window's status line says so only for an error it cannot name better.
    r.status = out.result == ProcessResult::Failure ? "Error processing data" : "";
    return r;
}

StepReport WriteFailedStep(const std::string& file, int error, const std::string& errFileName) {
    const bool report = !errFileName.empty() && file == errFileName;
    return Failed(StepFailure::Write, report ? ErrorReportWriteFailedMessage(file) : ResultsWriteFailedMessage(file),
                  CannotWrite(file, error));
}

}  // namespace vorlant
