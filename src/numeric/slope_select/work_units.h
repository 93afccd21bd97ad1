// Progress of a slope selection in units of work: the sort by X one, the
// first sample two, each pass one. Only the thread that made the selector
// reports. Internal to the slope selection.
#pragma once

#include <cstdint>
#include <thread>

#include "support/progress.h"

namespace vorlant::slope_select {

// Sort, sample and passes of a typical fit.
inline constexpr double kUsualUnits = 11.0;
// Sorts and samples this long report on the way, not only when done.
inline constexpr std::size_t kReportFrom = 1 << 16;
// Sampled pairs between two reports.
inline constexpr std::int64_t kSampleReport = 1 << 18;

class WorkUnits {
public:
    explicit WorkUnits(ProgressSpan progress) : progress_(progress) {}

    bool Reporting() const { return progress_ && std::this_thread::get_id() == owner_; }
    double Done() const { return unitsDone_; }

    void Report(double units) const {
        if (!Reporting() || units <= unitsDone_) return;
        unitsDone_ = units;
        // How many passes a selection takes is not known ahead: the bar moves
        // evenly up to the usual amount of work and then creeps to its end.
        const double u = unitsDone_;
        progress_(u <= kUsualUnits ? 0.9 * u / kUsualUnits : 1.0 - 0.1 * kUsualUnits / u);
    }

    void PassBegin() const {
        if (Reporting()) passStart_ = unitsDone_;
    }
    // Part of a pass done; large sorts report a few times on the way.
    void PassPart(double fraction) const { Report(passStart_ + 0.9 * fraction); }
    void PassDone() const { Report(passStart_ + 1.0); }

private:
    ProgressSpan progress_;
    std::thread::id owner_ = std::this_thread::get_id();
    mutable double unitsDone_ = 0.0;
    mutable double passStart_ = 0.0;
};

}  // namespace vorlant::slope_select
