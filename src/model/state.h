// The two records that the stages of one run hand to each other.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/point_table.h"

namespace vorlant {

// Ladder of powers: 0 cube .. 7 reciprocal, 2 = no transform.
enum : std::int16_t { kLadderNone = 2 };

struct AnalysisState {
    // Files and input description.
    std::string InputFolder;
    std::string InputFileName;
    std::string ErrFileName;
    std::string OutputFileName;
    std::string XName;
    std::string YName;
    std::int32_t NumPoints = 0;
    // Columns and first line of the data as loaded, for the steps that read the file again.
    std::int16_t XColumn = 1;
    std::int16_t YColumn = 2;
    bool FirstLineIsHeader = true;
    // Decimal separator of every number text: the user's locale's.
    char DecimalSeparator = '.';

    // Data as read, never transformed; rows sorted by X after loading.
    PointTable XYData;
    // Y may hold nondetects "<v" (an option of the run): such a point's Y is
    // its reporting limit and its flag here is 1, row by row with XYData.
    bool NondetectsOn = false;
    std::vector<std::uint8_t> Nondetect;
    std::int64_t NumNondetects = 0;
    // The censored-data (ATS) line of the data as read, once fitted.
    bool AtsFitted = false;
    float AtsSlope = 0.0f;
    float AtsIntercept = 0.0f;
    std::vector<std::string> MetaData;  // row by row; empty without a third column
    std::vector<float> YData;  // sorted on its own
    std::array<float, 2> XMiddle{};
    std::array<float, 2> YMiddle{};
    float MinX = 0.0f;
    float MinY = 0.0f;
    std::int16_t XSign = 1;
    std::int16_t YSign = 1;
    std::array<std::int32_t, 12> TieCount{};

    // All-data fit. Pair counts are 64-bit so large data sets are not cut off.
    std::int64_t NumPairs = 0;
    float MedianX = 0.0f;
    float MedianY = 0.0f;
    float MedianSlope = 0.0f;
    float Intercept = 0.0f;

    // Current one-line model, in the applied transforms.
    PointTable WorkXY;
    std::vector<float> WorkYData;
    float WorkMedianX = 0.0f;
    float WorkMedianY = 0.0f;
    float WorkSlope = 0.0f;
    float WorkIntercept = 0.0f;
    std::vector<float> Predicted;
    std::vector<float> Residuals;
    std::vector<float> SortedResiduals;
    std::vector<float> AbsResiduals;
    float MedianError = 0.0f;
    float WorkMedianError = 0.0f;
    float MAD = 0.0f;
    float RMSE = 0.0f;
    float SumSqXDev = 0.0f;
    float NPPRESS = 0.0f;
    float BCF = 0.0f;

    // Slope confidence interval; element 0 belongs to the one-line model.
    std::int64_t UpperRank = 0;
    std::int64_t LowerRank = 0;
    std::vector<float> UpperSlope;
    std::vector<float> LowerSlope;
    std::string CILabel;

    // Multi-segment model, one element per segment.
    std::vector<float> SegMedianX;
    std::vector<float> SegMedianY;
    std::vector<float> SegSlope;
    std::vector<float> SegIntercept;
    std::vector<float> SegMAD;
    std::vector<float> SegBCF;
    std::vector<float> SegMaxX;
    std::string ModelOutputText;
};

struct GraphFormState {
    std::int16_t PlotView = 0;
    // ChartData is row-major: Columns values per row.
    std::vector<float> ChartData;
    std::int32_t ChartColumns = 0;
    std::string PlotTitle = "X & Y";
    std::string XLabel = "X";
    std::string YLabel = "Y";
    std::int16_t XTransChosen = kLadderNone;
    std::int16_t YTransChosen = kLadderNone;
    std::int16_t XTransApplied = kLadderNone;
    std::int16_t YTransApplied = kLadderNone;
    std::int16_t TransChoiceChanged = 0;
    std::int16_t NumSegments = 1;
    std::vector<std::int32_t> SegStart;  // 1-based point indexes
    std::vector<std::int32_t> SegEnd;
    std::int32_t SegmentSize = 0;
    std::int16_t BreakLine = 0;
    std::int16_t PickingBreaks = 0;
    std::int16_t OutlierHeaderDone = 0;
};

}  // namespace vorlant
