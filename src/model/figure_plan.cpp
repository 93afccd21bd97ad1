/*
 * Reads the choices for a figure file from text (format, view, size, resolution) and turns the
 * chart table on display into a plan of series to draw. The parsers give nothing for input they
 * cannot take whole, and leave the report to the caller. ViewFigure changes no state: it copies
 * ChartData as it stands and decides each series' look from its position and from the legends of
 * ViewTexts, so the table must already be filled for PlotView.
 */
#include "model/figure_plan.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "model/chart_views.h"

namespace vorlant {
namespace {

struct NamedView {
    const char* name;
    std::int16_t view;
};
// One table serves both directions of lookup and the list of names, so a view added here is known
// to all three. Names match exactly, case included.
constexpr NamedView kViews[] = {
    {"data", kViewData},
    {"residuals-x", kViewResidualsVsX},
    {"residuals-fitted", kViewResidualsVsYp},
    {"residuals-cunnane", kViewResidualPercentiles},
    {"x-cunnane", kViewXPercentiles},
    {"y-cunnane", kViewYPercentiles},
};

std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A plain decimal number, the whole text.
std::optional<double> Number(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    // The fixed format stops at an exponent, so "1e3" is refused for its unread tail. Leading
    // spaces and a plus sign fail too, while "inf" and "nan" parse and are caught by the isfinite
    // test.
    const auto [p, ec] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<FigureFormat> FigureFormatOf(const std::string& path) {
    const std::string p = Lower(path);
    const std::size_t slash = p.find_last_of("/\\");
    // Only the part after the last slash of either kind counts, so "out/.svg" is refused just like
    // ".svg".
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name.size() <= 4) return std::nullopt;  // ".svg" alone names no file
    if (EndsWith(name, ".svg")) return FigureFormat::Svg;
    if (EndsWith(name, ".png")) return FigureFormat::Png;
    if (EndsWith(name, ".pdf")) return FigureFormat::Pdf;
    return std::nullopt;
}

std::optional<std::int16_t> ViewByName(const std::string& name) {
    for (const auto& v : kViews)
        if (name == v.name) return v.view;
    return std::nullopt;
}

std::string ViewName(std::int16_t view) {
    for (const auto& v : kViews)
        if (view == v.view) return v.name;
    return {};
}

std::string ViewNames() {
    std::string out;
    for (const auto& v : kViews) out += (out.empty() ? "" : ", ") + std::string(v.name);
    return out;
}

std::optional<FigureInches> ParseFigureInches(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    // The split is at the first x, so "6.5x4" gives 6.5 by 4, while "6x4x2" fails because "4x2" is
    // not a number.
    const auto w = Number(text.substr(0, x)), h = Number(text.substr(x + 1));
    auto fits = [](const std::optional<double>& v) { return v && *v > 0 && *v <= 100; };
    if (!fits(w) || !fits(h)) return std::nullopt;
    return FigureInches{*w, *h};
}

std::optional<int> ParseFigureDpi(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // Text after the digits, as in "300dpi", and values too large for an int are refused along
    // with those outside 10 to 2400.
    if (text.empty() || ec != std::errc() || p != end || v < 10 || v > 2400) return std::nullopt;
    return v;
}

// Pass smoothed as true only after AppendSmoothSeries has widened the table: the flag names the
// last line series "LOWESS" without checking what it holds.
FigurePlan ViewFigure(const AnalysisState& s, const GraphFormState& g, bool smoothed) {
    FigurePlan f;
    const ChartViewTexts t = ViewTexts(s, g, g.PlotView);
    f.columns = g.ChartColumns;
    f.rows = g.ChartColumns ? static_cast<std::int32_t>(g.ChartData.size() / static_cast<std::size_t>(g.ChartColumns)) : 0;
    f.table = g.ChartData;
    f.caption = t.caption;
    f.plotTitle = t.plotTitle;
    f.xAxisTitle = t.xAxisTitle;
    f.yAxisTitle = t.yAxisTitle;
    // Two columns make a series. A residual view with its smooth has 4 columns, hence 2 series:
    // the points and the LOWESS line.
    const int count = g.ChartColumns / 2;
    for (int i = 1; i <= count; ++i) {
        FigureSeries series;
        if (i == 1) {
            series.legend = t.dataLegend;
        } else if (i == 3 && !t.nondetectLegend.empty()) {
            series.legend = t.nondetectLegend;
            series.open = series.dropLines = true;
            series.rgb = kNondetectRgb;
        } else if (i == 4 && !t.atsLegend.empty()) {
            series.legend = t.atsLegend;
            series.line = true;
            series.marker = false;
            series.rgb = kAtsLineRgb;
        } else {
            // Lines: the fitted line of the data view, the smooth, and any
            // further line a view brings (its legend left to the chart).
            series.line = true;
            series.marker = false;
            // Tested before the second-series case, because in a residual view the smooth is
            // itself series 2 and lineLegend is empty there.
            if (smoothed && i == count) series.legend = "LOWESS";
            else if (i == 2) series.legend = t.lineLegend;
        }
        f.series.push_back(series);
    }
    return f;
}

}  // namespace vorlant
