/*
 * Fits the censored-data line on a helper thread while the caller goes on, then stores it in the
 * state and appends its section. Start copies the rows and launches the thread; Take joins it
 * before reading the result or error, so the two threads need no lock. Where no helper was
 * started, Take fits the state's rows itself.
 */
#include "app/batch_nondetects.h"

#include <new>
#include <system_error>
#include <utility>

#include "io/ats_report.h"
#include "io/results_file.h"
#include "model/censored_line.h"
#include "workflow/graph_startup.h"

namespace vorlant {

AtsLineJob::~AtsLineJob() {
    if (helper_.joinable()) helper_.join();
}

void AtsLineJob::Start(const AnalysisState& s) {
    // Assigning over a joinable std::thread would terminate the program, so a second Start does
    // nothing.
    if (helper_.joinable() || result_) return;
    try {
        x_ = s.XYData.X;
        y_ = s.XYData.Y;
        if (s.Nondetect.size() == x_.size())
            flags_ = s.Nondetect;
        else
            flags_.assign(x_.size(), 0);
        helper_ = std::thread([this] {
            // An exception leaving a thread's function would end the process, so it is kept for
            // Take to throw.
            try {
                result_ = FitAtsLine(CensoredData{x_, y_, flags_});
            } catch (...) {
                error_ = std::current_exception();
            }
        });
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
    if (!helper_.joinable()) {
        // Fitted when taken; the copies are not needed.
        std::vector<float>().swap(x_);
        std::vector<float>().swap(y_);
        std::vector<std::uint8_t>().swap(flags_);
    }
}

AtsLineResult AtsLineJob::Take(const AnalysisState& s) {
    if (helper_.joinable()) helper_.join();
    // The exchange clears the error, so a further Take fits the rows afresh.
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    if (result_) return *result_;
    return FitStateAtsLine(s);
}

AtsStep RunAtsLine(AnalysisState& s, AtsLineJob& job, const ShowMessage& show, AtsLineResult& result) {
    result = job.Take(s);
    const AtsLineResult& r = result;
    // Kept for the figure, which draws the line beside the K-T line.
    s.AtsFitted = r.ok;
    s.AtsSlope = static_cast<float>(r.slope);
    s.AtsIntercept = static_cast<float>(r.intercept);
    if (!r.ok) {
        show(AtsTooFewDetectsMessage());
        return AtsStep::TooFewDetects;
    }
    if (!AppendSection(s.OutputFileName, AtsSection(s, r))) {
        show(ResultsWriteFailedMessage(s.OutputFileName));
        return AtsStep::WriteFailed;
    }
    return AtsStep::Done;
}

AtsStep RunAtsLine(AnalysisState& s, const ShowMessage& show, AtsLineResult& result) {
    AtsLineJob here;
    return RunAtsLine(s, here, show, result);
}

}  // namespace vorlant
