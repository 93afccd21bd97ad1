// An analysis state as the data loading and the graph window's start-up
// leave it, built from points in memory.
#pragma once

#include <string>
#include <vector>

#include "model/residual_stats.h"
#include "model/state.h"
#include "numeric/kendall_theil.h"
#include "numeric/order_stats.h"

namespace vorlant::test {

struct Loaded {
    AnalysisState s;
    GraphFormState g;
};

// x and y must have the same length. The order of steps matters: ties and medians need sorted
// data, the intercept needs the medians and the slope, and the statistics need the finished line.
// The graph state keeps its defaults.
inline Loaded LoadPoints(const std::vector<float>& x, const std::vector<float>& y) {
    Loaded d;
    AnalysisState& s = d.s;
    const auto n = static_cast<std::int32_t>(x.size());
    s.NumPoints = n;
    s.NumPairs = static_cast<std::int64_t>(n) * (n - 1) / 2;
    s.XYData.X = x;
    s.XYData.Y = y;
    // Left empty because these points carry no extra text; the sort limits 1 and n count from one.
    std::vector<std::string> meta;
    QuickSortByX(s.XYData, meta, 1, n);
    s.YData = y;
    QuickSort(s.YData);
    s.WorkXY = s.XYData;
    s.WorkYData = s.YData;
    // Counts equal neighbours in sorted X, so three equal values add 2.
    for (std::size_t i = 1; i < x.size(); ++i)
        if (s.XYData.X[i] == s.XYData.X[i - 1]) ++s.TieCount[0];
    const MedianResult mx = MedianAndMiddles(s.XYData.X);
    const MedianResult my = MedianAndMiddles(s.YData);
    s.MedianX = s.WorkMedianX = mx.median;
    s.MedianY = s.WorkMedianY = my.median;
    s.XMiddle = {mx.lower, mx.upper};
    s.YMiddle = {my.lower, my.upper};
    const ConfidenceRanks r = SlopeConfidenceRanks(n, s.NumPairs);
    const SlopeFit fit = FitKendallTheil(s.XYData.X, s.XYData.Y, r.upperRank, r.lowerRank);
    s.MedianSlope = s.WorkSlope = fit.median;
    // Puts the line through the point of medians, computed in double and rounded once to float.
    s.Intercept = s.WorkIntercept =
        static_cast<float>(static_cast<double>(s.MedianY) - static_cast<double>(s.MedianX) * fit.median);
    s.UpperRank = r.upperRank;
    s.LowerRank = r.lowerRank;
    s.UpperSlope = {fit.upper};
    s.LowerSlope = {fit.lower};
    OneLineStatistics(s, s.MedianSlope, s.Intercept, kLadderNone);
    return d;
}

}  // namespace vorlant::test
