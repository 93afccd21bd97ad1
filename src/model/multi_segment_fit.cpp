/*
 * Fits a Kendall-Theil line to each specified run of points, works out where neighbouring lines
 * cross, and then assigns every point to a line by those crossings to get residuals and fit
 * statistics. The order matters: crossings need all slopes and intercepts, the assignment needs
 * the crossings, and the report needs everything. Results go straight into the shared state as
 * they are found, while warnings, counts and failures travel in the outcome. Warnings do not stop
 * the fit.
 */
#include "model/multi_segment_fit.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "model/all_data_fit.h"
#include "model/model_output_text.h"
#include "model/residual_stats.h"
#include "model/segment_layout.h"
#include "numeric/kendall_theil.h"
#include "numeric/order_stats.h"
#include "numeric/value_sort.h"
#include "text/number_text.h"

namespace vorlant {
namespace {

constexpr const char* kAdjust =
    "Adjust the specified break points or modify the number of segments that are specified";
constexpr const char* kNoPlot = "Vorlant will not plot segments outside the range of input data points.";
constexpr const char* kWarningTitle = "Warning: Model Specification/Calculation Problem";

Message DiscontinuityWarning(std::int32_t k) {
    return {"There is a discontinutity in the intersection of line " + PlainInteger(k) + " and line " +
                PlainInteger(k + 1) + kCrLf + kAdjust + kCrLf + kNoPlot,
            kWarningTitle, MessageIcon::Exclamation};
}

Message OutsideRangeWarning(std::int32_t k, float minX, float maxX, char sep) {
    return {std::string("The intersection of the lines is outside the range of data.") + kCrLf +
                "The minimum X data point selected: " + GeneralText(minX, sep) + " of line " + PlainInteger(k) +
                " is greater than the calculated maximum X value: " + GeneralText(maxX, sep) + kCrLf + kAdjust +
                kCrLf + kNoPlot,
            kWarningTitle, MessageIcon::Exclamation};
}

// Narrows to single precision; it does not round to a whole number. Running sums pass through it
// at every addition, so they accumulate in single precision although each term is worked out in
// double.
float Round(double v) { return static_cast<float>(v); }

}  // namespace

Message RespecifyModelMessage() {
    return {"Please respecify multiline model", "Error", MessageIcon::Exclamation};
}

namespace {

MultiSegmentOutcome Fit(AnalysisState& s, const GraphFormState& g, const ProgressFn& progress) {
    MultiSegmentOutcome out;
    // Returns a copy of the outcome with the counts and warnings gathered so far; the state is not
    // rolled back.
    auto fail = [&]() {
        out.success = false;
        out.failure = RespecifyModelMessage();
        return out;
    };
    const std::int32_t n = s.NumPoints;
    const std::int32_t k = g.NumSegments;
    const auto uk = static_cast<std::size_t>(k);
    // Tested before anything is written, because the loops below index SegStart and SegEnd up to
    // the segment count without further checks.
    if (k < 1 || k > kMaxSegments || g.SegStart.size() < uk || g.SegEnd.size() < uk) return fail();
    const auto& x = s.WorkXY.X;
    const auto& y = s.WorkXY.Y;

    out.counts.RegCount.assign(uk, 0);
    out.counts.ResidCount.assign(uk, 0);
    s.UpperSlope.assign(uk, 0.0f);
    s.LowerSlope.assign(uk, 0.0f);
    // All ten slots are cleared, not just the first k, so that a fit with fewer segments leaves no
    // counts from an earlier one. Slot 0 is not used for a segment.
    for (std::size_t t = 1; t <= 10; ++t) s.TieCount[t] = 0;
    for (auto* v : {&s.SegMedianX, &s.SegMedianY, &s.SegIntercept, &s.SegSlope, &s.SegMAD, &s.SegBCF,
                    &s.SegMaxX})
        v->resize(uk, 0.0f);

    // The lines take the first 95 % of the progress, each by its pairs.
    const ProgressSpan whole(&progress);
    double totalPairs = 0.0;
    for (std::size_t j = 0; j < uk; ++j) {
        // A reversed interval counts as empty here so that it cannot distort the total; the loop
        // below refuses it. Runs of 11 and 5 points have 55 and 10 pairs, so the 5-point line,
        // when it is the last and thus fitted first, takes progress from 0 to 0.95 * 10 / 65,
        // about 0.146.
        const double count = std::max(0, g.SegEnd[j] - g.SegStart[j] + 1);
        totalPairs += count * (count - 1.0) / 2.0;
    }
    double pairsDone = 0.0;
    const double linesShare = 0.95;

    // One line per segment, the last one first.
    for (std::int32_t j = k; j >= 1; --j) {
        const std::size_t jj = static_cast<std::size_t>(j - 1);
        const std::int32_t first = g.SegStart[jj];
        const std::int32_t last = g.SegEnd[jj];
        const std::int32_t count = last - first + 1;
        out.counts.RegCount[jj] = count;
        // A slope needs two points, and the bounds must hold before the iterators below are
        // formed.
        if (first < 1 || last > n || count < 2) return fail();
        std::vector<float> xs(x.begin() + (first - 1), x.begin() + last);
        std::vector<float> ys(y.begin() + (first - 1), y.begin() + last);
        // Only neighbours are compared, so equal X values have to be adjacent to count. A run of
        // three equal values adds 2.
        for (std::size_t i = 1; i < xs.size(); ++i)
            if (xs[i] == xs[i - 1]) ++s.TieCount[static_cast<std::size_t>(j)];
        // The median is selected on a copy, so that ys stays paired with xs for the slope fit
        // below.
        std::vector<float> sortedY = ys;
        s.SegMedianY[jj] = SelectMedianAndMiddles(sortedY).median;
        // Sorted first, so that a transform that is not monotonic on the data
        // still gives the median of the segment's X.
        std::vector<float> sortedX = xs;
        s.SegMedianX[jj] = SelectMedianAndMiddles(sortedX).median;

        const std::int64_t m = static_cast<std::int64_t>(count) * (count - 1) / 2;
        const ConfidenceRanks ranks = SlopeConfidenceRanks(count, m);
        const double pairs = static_cast<double>(m);
        const ProgressSpan part = totalPairs > 0.0 ? whole.Part(linesShare * pairsDone / totalPairs,
                                                                linesShare * (pairsDone + pairs) / totalPairs)
                                                   : ProgressSpan{};
        pairsDone += pairs;
        const SlopeFit fit = FitKendallTheil(xs, ys, ranks.upperRank, ranks.lowerRank, part);
        if (fit.status != SlopeFitStatus::Ok) return fail();
        s.SegSlope[jj] = fit.median;
        s.UpperSlope[jj] = fit.upper;
        s.LowerSlope[jj] = fit.lower;
        // Puts the line through the point of the two medians: medians X = 4 and Y = 10 with slope
        // 2 give an intercept of 10 - 2 * 4 = 2.
        s.SegIntercept[jj] =
            Round(static_cast<double>(s.SegMedianY[jj]) - static_cast<double>(fit.median) * s.SegMedianX[jj]);
        if (!std::isfinite(s.SegIntercept[jj])) return fail();
    }

    // Where each line meets the next one.
    for (std::int32_t j = k; j >= 1; --j) {
        const std::size_t jj = static_cast<std::size_t>(j - 1);
        // The last line has no successor, so it ends at the final point. Going backwards means
        // that SegMaxX of the following segment is known when an earlier one needs it.
        if (j == k) {
            s.SegMaxX[jj] = x[static_cast<std::size_t>(n - 1)];
            continue;
        }
        // Lines of equal slope have no single crossing and would divide by zero. Taking over the
        // next limit makes the two equal, so the discontinuity warning below is raised as well.
        if (s.SegSlope[jj] == s.SegSlope[jj + 1]) {
            s.SegMaxX[jj] = s.SegMaxX[jj + 1];
        } else {
            s.SegMaxX[jj] = Round((static_cast<double>(s.SegIntercept[jj + 1]) - s.SegIntercept[jj]) /
                                  (static_cast<double>(s.SegSlope[jj]) - s.SegSlope[jj + 1]));
            if (!std::isfinite(s.SegMaxX[jj])) return fail();
        }
        if (s.SegMaxX[jj] >= s.SegMaxX[jj + 1]) out.warnings.push_back(DiscontinuityWarning(j));
        const float minX = x[static_cast<std::size_t>(g.SegStart[jj] - 1)];
        if (minX >= s.SegMaxX[jj]) out.warnings.push_back(OutsideRangeWarning(j, minX, s.SegMaxX[jj], s.DecimalSeparator));
    }

    const auto un = static_cast<std::size_t>(n);
    float sumSq = 0.0f;
    s.SumSqXDev = 0.0f;
    s.RMSE = 0.0f;
    s.NPPRESS = 0.0f;
    for (std::size_t i = 0; i < un; ++i) {
        // Deviations are taken from the median of X over all points, not from the mean; the
        // leverage below uses the same centre.
        const double d = static_cast<double>(x[i]) - s.WorkMedianX;
        sumSq = Round(sumSq + d * d);
    }
    s.SumSqXDev = sumSq;
    if (!WithinSinglePrecision(sumSq, 0.0f, 0.0f)) return fail();

    // Every point goes to one line, by the calculated maximum X values; the
    // scan moves on by at most one segment per point.
    s.Predicted.assign(un, 0.0f);
    s.Residuals.assign(un, 0.0f);
    s.SortedResiduals.assign(un, 0.0f);
    s.AbsResiduals.assign(un, 0.0f);
    std::vector<std::vector<float>> segResid(uk);
    std::vector<std::vector<float>> segAbsResid(uk);
    std::size_t seg = 0;
    float rss = 0.0f;
    float press = 0.0f;
    const double inverseN = 1.0 / static_cast<double>(n);
    whole(linesShare);
    const ProgressSpan points = whole.Part(linesShare, 1.0);
    // Gives about 32 progress reports for large data. The lower bound of 1 keeps the remainder
    // below from dividing by zero when there are fewer than 32 points.
    const std::size_t step = std::max<std::size_t>(un / 32, 1);
    for (std::size_t i = 0; i < un; ++i) {
        if (i % step == 0) points(static_cast<double>(i) / static_cast<double>(un));
        // A point exactly on a limit stays with the earlier line, and the last line takes whatever
        // remains. With limits 6, 3 and 9, the first point above 6 goes to the second line
        // although it is beyond 3, and the next point moves on to the third.
        if (x[i] > s.SegMaxX[seg] && seg + 1 < uk) ++seg;
        const float p = Round(static_cast<double>(x[i]) * s.SegSlope[seg] + s.SegIntercept[seg]);
        const float e = Round(static_cast<double>(y[i]) - p);
        if (!std::isfinite(p) || !std::isfinite(e)) return fail();
        s.Predicted[i] = p;
        s.Residuals[i] = e;
        s.SortedResiduals[i] = e;
        s.AbsResiduals[i] = std::fabs(e);
        segResid[seg].push_back(e);
        segAbsResid[seg].push_back(std::fabs(e));
        rss = Round(rss + static_cast<double>(e) * e);
        const double d = static_cast<double>(x[i]) - s.WorkMedianX;
        // Leverage of the point: with 5 points, sumSq = 10 and d = 2, h = 0.2 + 0.4 = 0.6. A
        // residual of 1 then becomes 1 / 0.4 = 2.5 and adds 6.25 to the sum. A leverage of exactly
        // 1 would divide by zero and fails the fit.
        const double h = inverseN + d * d / static_cast<double>(sumSq);
        if (1.0 - h == 0.0) return fail();
        const double q = e / (1.0 - h);
        press = Round(press + q * q);
        if (!WithinSinglePrecision(sumSq, rss, press)) return fail();
        // Until the loop ends, RMSE holds the running sum of squared residuals; the root is taken
        // afterwards.
        s.RMSE = rss;
        s.NPPRESS = press;
    }
    for (std::size_t j = 0; j < uk; ++j) out.counts.ResidCount[j] = static_cast<std::int32_t>(segResid[j].size());

    s.MAD = SelectMedianAndMiddles(s.AbsResiduals).median;
    s.WorkMedianError = SelectMedianAndMiddles(s.SortedResiduals).median;
    // Two is subtracted whatever the number of segments. With one or two points the divisor is n
    // itself, so it does not become zero or negative.
    const float meanSq = Round(static_cast<double>(rss) / static_cast<double>(n > 2 ? n - 2 : n));
    s.RMSE = meanSq < 0.0f ? 0.0f : Round(std::sqrt(static_cast<double>(meanSq)));

    for (std::size_t j = 0; j < uk; ++j) {
        // Crossings out of order or range can leave a line without points. It has no median or
        // smearing factor, so -1 marks both and the selection is not run on an empty list.
        if (segResid[j].empty()) {
            s.SegMAD[j] = -1.0f;
            s.SegBCF[j] = -1.0f;
            continue;
        }
        s.SegMAD[j] = SelectMedianAndMiddles(segAbsResid[j]).median;
        SmearingResult bcf = SmearingFactor(segResid[j], g.YTransChosen);
        s.SegBCF[j] = bcf.value;
        // A smearing error is passed on with the outcome, but the fit still counts as a success.
        if (bcf.error) out.smearingErrors.push_back(*bcf.error);
    }

    s.ModelOutputText = BuildModelOutputText(s, g, out.counts);
    whole(1.0);
    // The single label kept in the state is that of the last segment, whose point count may give a
    // different name from the others.
    s.CILabel = SegmentIntervalName(out.counts.RegCount[uk - 1]);
    return out;
}

}  // namespace

// Turns the two exceptions of a failed allocation into an outcome; others pass through to the
// caller. The outcome is built afresh, so warnings and counts from the interrupted fit are lost,
// while the state keeps what was already written.
MultiSegmentOutcome FitMultiSegmentModel(AnalysisState& s, const GraphFormState& g, const ProgressFn& progress) {
    try {
        return Fit(s, g, progress);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    MultiSegmentOutcome out;
    out.success = false;
    out.failure = MemoryExhaustedMessage(s.NumPoints);
    out.memoryExhausted = true;
    return out;
}

}  // namespace vorlant
