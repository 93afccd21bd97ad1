/*
 * Fits the Kendall-Theil line to the loaded points and leaves the state ready for the views that
 * work on copies of the data. FitAllData sorts first, since the tie count, the medians and the
 * minima all read sorted columns, then takes the slope with its confidence limits and derives the
 * intercept from the medians. Each check that fails returns at once and leaves the state as far as
 * it got, so the fitted values count only after Success.
 */
#include "model/all_data_fit.h"

#include <cmath>
#include <vector>

#include "model/censored_line.h"
#include "model/residual_stats.h"
#include "numeric/kendall_theil.h"
#include "numeric/order_stats.h"
#include "numeric/value_sort.h"
#include "support/huge_pages.h"
#include "support/run_both.h"
#include "text/number_text.h"

namespace vorlant {

AllDataFitResult FitAllData(AnalysisState& s, const StatusCallback& status, const RowsSortedCallback& rowsSorted) {
    auto show = [&](const char* text) {
        if (status) status(text);
    };
    const std::int64_t n = s.NumPoints;
    const auto un = static_cast<std::size_t>(n);
    // Nondetect flags follow their points through the sort.
    std::vector<float> fileX;
    // The sort reorders XYData in place, so the columns in file order are copied beforehand; they
    // are what ties the file-order flags to their points. Without nondetects the copies stay
    // empty.
    std::vector<float> fileY;
    if (s.NondetectsOn) {
        fileX = s.XYData.X;
        fileY = s.XYData.Y;
    }
    show("Sorting Data");
    // The rows by X and the Y column on its own do not touch each other.
    RunBoth([&] { QuickSortByX(s.XYData, s.MetaData, 1, n); }, [&] { SortValues(s.YData); });
    if (s.NondetectsOn) {
        const std::vector<std::uint8_t> fileFlags = std::move(s.Nondetect);
        MatchNondetectRows(s, fileX, fileY, fileFlags);
    }
    // Counts each X that repeats its neighbour, which needs sorted rows. For 1, 1, 2, 2, 2 the
    // count is 3, and 5 - 3 = 2 distinct values are just enough for a slope.
    s.TieCount[0] = 0;
    for (std::size_t j = 1; j < un; ++j)
        if (s.XYData.X[j] == s.XYData.X[j - 1]) ++s.TieCount[0];
    if (n - s.TieCount[0] < 2)
        return AllDataFitResult::TooFewDistinctX;
    if (rowsSorted) rowsSorted(s);

    show("Calculating Statistics");
    const MedianResult mx = MedianAndMiddles(s.XYData.X);  // X column is sorted
    const MedianResult my = MedianAndMiddles(s.YData);
    s.MedianX = mx.median;
    s.XMiddle = {mx.lower, mx.upper};
    s.MedianY = my.median;
    s.YMiddle = {my.lower, my.upper};

    show("Calculating X-Y Pair Statistics");
    const ConfidenceRanks ranks = SlopeConfidenceRanks(n, s.NumPairs);
    const SlopeFit fit = FitKendallTheil(s.XYData.X, s.XYData.Y, ranks.upperRank, ranks.lowerRank);
    // A slope beyond single precision is the data's size, as for the statistics below.
    if (fit.status != SlopeFitStatus::Ok)
        return fit.status == SlopeFitStatus::Overflow ? AllDataFitResult::BeyondSinglePrecision
                                                      : AllDataFitResult::Failure;
    // Reserving before the assignments lets the copies go into the storage set up here.
    for (auto* v : {&s.WorkXY.X, &s.WorkXY.Y, &s.WorkYData}) ReserveHuge(*v, un);
    s.WorkXY = s.XYData;
    s.WorkYData = s.YData;
    s.MedianSlope = s.WorkSlope = fit.median;
    s.UpperRank = ranks.upperRank;
    s.LowerRank = ranks.lowerRank;
    s.CILabel = SlopeIntervalName(s.NumPairs, ranks.largeSample);
    s.UpperSlope = {fit.upper};
    s.LowerSlope = {fit.lower};
    // Computed in double and narrowed once: medians 3 and 10 with slope 2 give 10 - 3 * 2 = 4. A
    // result too large for a float is caught by the finite test below.
    s.Intercept = s.WorkIntercept = static_cast<float>(
        static_cast<double>(s.MedianY) - static_cast<double>(s.MedianX) * s.MedianSlope);
    s.MinX = s.XYData.X[0];
    s.MinY = s.YData[0];
    if (!std::isfinite(s.Intercept))
        return AllDataFitResult::BeyondSinglePrecision;
    // The statistics the graph window starts with must be numbers.
    if (!OneLineWithinSinglePrecision(s, s.MedianSlope, s.Intercept, s.MedianX))
        return AllDataFitResult::BeyondSinglePrecision;
    return AllDataFitResult::Success;
}

Message MemoryExhaustedMessage(std::int64_t points) {
    return {"Error: memory ran out holding the data set of " + PlainInteger(points) +
                " points. Please close program, trim data set, and try again",
            "Error!", MessageIcon::Exclamation};
}

}  // namespace vorlant
