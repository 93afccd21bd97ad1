// What a figure file holds, without Qt: the chart of a view with its texts
// and series, its format and its size. The batch tool builds one; the
// renderer in the Qt layer paints it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/state.h"

namespace vorlant {

enum class FigureFormat { Svg, Png, Pdf };

// By the file name's ending (.svg, .png, .pdf, any case); nothing for others.
std::optional<FigureFormat> FigureFormatOf(const std::string& path);

// The view codes by their command-line names: data, residuals-x,
// residuals-fitted, residuals-cunnane, x-cunnane, y-cunnane.
std::optional<std::int16_t> ViewByName(const std::string& name);
std::string ViewName(std::int16_t view);
std::string ViewNames();  // "data, residuals-x, ..." for messages

struct FigureInches {
    double width = 6.4;
    double height = 4.8;
};
// "WxH" in inches (x or X), each above zero and at most 100; nothing when
// the text is anything else.
std::optional<FigureInches> ParseFigureInches(const std::string& text);
// A whole dpi from 10 to 2400.
std::optional<int> ParseFigureDpi(const std::string& text);
inline constexpr int kDefaultFigureDpi = 100;

struct FigureSeries {
    std::string legend;
    bool line = false;
    bool marker = true;
    bool open = false;       // nondetects: open markers with a line down
    bool dropLines = false;
    std::uint32_t rgb = 0;   // 0: the chart's own colour for the series
};

struct FigurePlan {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<float> table;  // row-major, as the chart takes it
    std::string caption, plotTitle, xAxisTitle, yAxisTitle;
    std::vector<FigureSeries> series;
    FigureFormat format = FigureFormat::Png;
    std::string path;
    FigureInches inches;
    int dpi = kDefaultFigureDpi;
};

// The view as the graph window shows it after start-up: points as markers,
// the fitted line joined; with `smoothed`, the last series is the smooth.
FigurePlan ViewFigure(const AnalysisState& s, const GraphFormState& g, bool smoothed);

}  // namespace vorlant
