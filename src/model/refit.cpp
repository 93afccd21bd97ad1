/*
 * Changes the transforms of a one-line model and fits the line again, so that the model ends up
 * either wholly new or as it was. TransformCheck settles whether there is a valid change to make;
 * then the working data are backed up, transformed and fitted. The chosen options are a request
 * and the applied ones are in force: success copies chosen to applied, failure copies applied back
 * to chosen. The steps may run separately, but the check has to come first.
 */
#include "model/refit.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "model/all_data_fit.h"
#include "model/ladder.h"
#include "model/residual_stats.h"
#include "numeric/kendall_theil.h"
#include "numeric/order_stats.h"
#include "text/number_text.h"

namespace vorlant {
namespace {

// What a failed re-fit puts back: the transform is applied before the fit
// can tell that it fails, and memory can run out at any step after it. The
// residual arrays are taken over rather than copied: the fit does not read
// them, and they are rebuilt by the statistics.
struct WorkingBackup {
    PointTable WorkXY;
    std::vector<float> WorkYData;
    float WorkMedianX;
    float WorkMedianY;
    std::string XLabel;
    std::string YLabel;
    std::vector<float> Predicted, Residuals, AbsResiduals, SortedResiduals;
    float SumSqXDev, NPPRESS, MedianError, WorkMedianError, MAD, BCF, RMSE;

    // Members are initialised in the order of their declaration, so the copies that can run out of
    // memory come before the residual arrays are moved out. If a copy throws, the state has lost
    // nothing; moving the arrays further up in the struct would break this.
    WorkingBackup(AnalysisState& s, const GraphFormState& g)
        : WorkXY(s.WorkXY), WorkYData(s.WorkYData), WorkMedianX(s.WorkMedianX),
          WorkMedianY(s.WorkMedianY), XLabel(g.XLabel), YLabel(g.YLabel), Predicted(std::move(s.Predicted)),
          Residuals(std::move(s.Residuals)), AbsResiduals(std::move(s.AbsResiduals)),
          SortedResiduals(std::move(s.SortedResiduals)), SumSqXDev(s.SumSqXDev), NPPRESS(s.NPPRESS),
          MedianError(s.MedianError), WorkMedianError(s.WorkMedianError), MAD(s.MAD), BCF(s.BCF), RMSE(s.RMSE) {}

    bool restored = false;

    void Restore(AnalysisState& s, GraphFormState& g) {
        // The first call moves the saved contents out, so a second would overwrite the state with
        // emptied arrays. A second call can happen when memory runs out after the undo, while the
        // failure is being returned.
        if (restored) return;
        restored = true;
        s.WorkXY = std::move(WorkXY);
        s.WorkYData = std::move(WorkYData);
        s.WorkMedianX = WorkMedianX;
        s.WorkMedianY = WorkMedianY;
        g.XLabel = std::move(XLabel);
        g.YLabel = std::move(YLabel);
        s.Predicted = std::move(Predicted);
        s.Residuals = std::move(Residuals);
        s.AbsResiduals = std::move(AbsResiduals);
        s.SortedResiduals = std::move(SortedResiduals);
        s.SumSqXDev = SumSqXDev;
        s.NPPRESS = NPPRESS;
        s.MedianError = MedianError;
        s.WorkMedianError = WorkMedianError;
        s.MAD = MAD;
        s.BCF = BCF;
        s.RMSE = RMSE;
    }
};

bool AllFinite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

Message AllXEqualMessage() {
    return {"The transformation makes all X values equal, so no line can be fitted.\r\n"
            "Please choose another transformation.",
            "Error:", MessageIcon::Exclamation};
}

Message OverflowMessage() {
    return {"Transformation error please respecify transformed model", "Error", MessageIcon::Exclamation};
}

}  // namespace

// The flag alone is not enough: choosing 5 and then going back to an applied 2 sets it, yet
// nothing differs.
bool TransformChoiceDiffers(const GraphFormState& g) {
    return g.TransChoiceChanged != 0 &&
           (g.XTransChosen != g.XTransApplied || g.YTransChosen != g.YTransApplied);
}

namespace {

// Resets only the options. Working data that have already been transformed must be put back
// separately through the backup.
TransformOutcome Failed(GraphFormState& g, TransformResult result, Message message) {
    // The options go back to the transforms in force.
    g.XTransChosen = g.XTransApplied;
    g.YTransChosen = g.YTransApplied;
    TransformOutcome out;
    out.result = result;
    out.message = std::move(message);
    return out;
}

}  // namespace

// An empty result means that the re-fit may go ahead. The change flag is cleared on every path,
// and a refusal for one variable resets the choice of both.
std::optional<TransformOutcome> TransformCheck(AnalysisState& s, GraphFormState& g) {
    if (!TransformChoiceDiffers(g)) {
        g.TransChoiceChanged = 0;
        TransformOutcome out;
        out.result = TransformResult::NoChange;
        out.message = NoTransformChangeMessage();
        return out;
    }
    g.TransChoiceChanged = 0;
    // Both columns are tested before either is changed.
    if (g.XTransChosen != g.XTransApplied)
        if (auto m = TestTransform(s, TransformVariable::X, g.XTransChosen))
            return Failed(g, TransformResult::InvalidValue, *m);
    if (g.YTransChosen != g.YTransApplied)
        if (auto m = TestTransform(s, TransformVariable::Y, g.YTransChosen))
            return Failed(g, TransformResult::InvalidValue, *m);
    return std::nullopt;
}

namespace {

// Relies on TransformCheck having passed for the same choices. Only the label of each
// ApplyTransform result is read, and a refused transform would leave that label empty.
TransformOutcome ApplyAndRefit(AnalysisState& s, GraphFormState& g, WorkingBackup& backup,
                               const ProgressFn& progress) {
    TransformOutcome out;
    const bool xChanges = g.XTransChosen != g.XTransApplied;
    const bool yChanges = g.YTransChosen != g.YTransApplied;

    // A variable whose choice is unchanged keeps its working column and label.
    if (xChanges) g.XLabel = ApplyTransform(s, TransformVariable::X, g.XTransChosen).label;
    if (yChanges) g.YLabel = ApplyTransform(s, TransformVariable::Y, g.YTransChosen).label;
    auto undo = [&](TransformResult result, Message message) {
        backup.Restore(s, g);
        return Failed(g, result, std::move(message));
    };

    // Values inside the domain can still leave the range of a float: 1e13 cubed is 1e39, above the
    // limit of about 3.4e38, and is stored as infinity.
    if (!AllFinite(s.WorkXY.X) || !AllFinite(s.WorkXY.Y) || !std::isfinite(s.WorkMedianX) ||
        !std::isfinite(s.WorkMedianY))
        return undo(TransformResult::Overflow, OverflowMessage());
    const auto& x = s.WorkXY.X;
    // Different X values can become equal, as -2 and 2 do when squared, and then no pair of points
    // has a slope. On an empty column front() is not reached, because the predicate is not called.
    if (std::all_of(x.begin(), x.end(), [&](float v) { return v == x.front(); }))
        return undo(TransformResult::AllXEqual, AllXEqualMessage());

    // The slopes are most of the work; the statistics the last tenth.
    const ProgressSpan whole(&progress);
    const ConfidenceRanks ranks = SlopeConfidenceRanks(s.NumPoints, s.NumPairs);
    const SlopeFit fit =
        FitKendallTheil(s.WorkXY.X, s.WorkXY.Y, ranks.upperRank, ranks.lowerRank, whole.Part(0.0, 0.9));
    if (fit.status != SlopeFitStatus::Ok) return undo(TransformResult::Overflow, OverflowMessage());
    const float intercept = static_cast<float>(static_cast<double>(s.WorkMedianY) -
                                               static_cast<double>(fit.median) * s.WorkMedianX);
    if (!std::isfinite(intercept)) return undo(TransformResult::Overflow, OverflowMessage());
    // The last refusal that goes through undo. It comes before the statistics are rebuilt in the
    // state.
    if (!OneLineWithinSinglePrecision(s, fit.median, intercept, s.WorkMedianX, InverseN::Double))
        return undo(TransformResult::Overflow, RescaleMessage());

    // The statistics are the last step that can run out of memory; the model
    // changes only after them.
    out.smearingError = OneLineStatistics(s, fit.median, intercept, g.YTransChosen, InverseN::Double,
                                          whole.Part(0.9, 1.0));
    // Everything that needs memory is built before the first assignment to the model. What follows
    // is moves and plain numbers, which cannot throw, so the model is not left half changed.
    std::vector<float> upper{fit.upper};
    std::vector<float> lower{fit.lower};
    std::string title = g.XLabel + " & " + g.YLabel;
    g.XTransApplied = g.XTransChosen;
    g.YTransApplied = g.YTransChosen;
    g.PlotTitle = std::move(title);
    // The title and column names may have changed, so the next outlier written needs a new heading
    // block.
    g.OutlierHeaderDone = 0;
    s.WorkSlope = fit.median;
    s.WorkIntercept = intercept;
    s.UpperRank = ranks.upperRank;
    s.LowerRank = ranks.lowerRank;
    s.UpperSlope = std::move(upper);
    s.LowerSlope = std::move(lower);
    return out;
}

}  // namespace

TransformOutcome TransformApplyAndRefit(AnalysisState& s, GraphFormState& g, const ProgressFn& progress) {
    // Declared outside the try block so that the code after the handlers can reach it. If making
    // the backup itself fails, it stays empty and there is nothing to put back.
    std::optional<WorkingBackup> backup;
    try {
        backup.emplace(s, g);
        return ApplyAndRefit(s, g, *backup, progress);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    if (backup) backup->Restore(s, g);
    return Failed(g, TransformResult::MemoryExhausted, MemoryExhaustedMessage(s.NumPoints));
}

TransformOutcome TransformAndRefit(AnalysisState& s, GraphFormState& g, const ProgressFn& progress) {
    if (auto stop = TransformCheck(s, g)) return *stop;
    return TransformApplyAndRefit(s, g, progress);
}

Message NoTransformChangeMessage() { return {"No change in transformation selected", "Note:"}; }

Message TransformCompleteMessage() {
    return {"The transformation is complete. Please print the one-segment model to the output data file",
            "Note:"};
}

}  // namespace vorlant
