/*
 * Describes one plotted point in three parallel texts: a message to read, and a heading with a
 * matching data line for the results file. The view in force decides which arrays the row refers
 * to, and the transform options decide whether raw and working values are shown together. Each
 * helper call extends the texts at the same time, so headings and values stay in the same column
 * order.
 */
#include "model/point_info.h"

#include <stdexcept>

#include "model/chart_views.h"
#include "text/message.h"
#include "text/number_text.h"

namespace vorlant {
namespace {

// Collects the texts while a view is described. Values in the message use the general format and
// those in the data line the fixed one, both with the same decimal separator. A title goes to the
// message alone and adds no column.
struct Builder {
    char sep;
    PointInfo out;

    std::string g(float v) const { return GeneralText(v, sep); }
    std::string f(float v) const { return FormatFixed6(v, sep); }

    void title(const std::string& text) { out.message += text + kLfCr; }
    // One value: "Name = v" in the message, Name and f(v) as columns.
    void value(const std::string& label, const std::string& column, float v) {
        out.message += label + " = " + g(v) + kLfCr;
        out.heading += column + "\t";
        out.dataLine += f(v) + "\t";
    }
    // Raw and working value: "Name = raw  Label = work", two columns.
    void pair(const std::string& name, const std::string& label, float raw, float work) {
        out.message += name + " = " + g(raw) + "  " + label + " = " + g(work) + kLfCr;
        out.heading += name + "\t" + label + "\t";
        out.dataLine += f(raw) + "\t" + f(work) + "\t";
    }
};

// An array that is shorter than the row asks for, such as one still empty, ends in the same
// exception as a bad row number.
float At(const std::vector<float>& v, std::size_t i) {
    if (i >= v.size()) throw std::out_of_range("Subscript out of range");
    return v[i];
}

}  // namespace

PointInfo InspectPoint(const AnalysisState& s, const GraphFormState& g, std::int32_t row) {
    if (row < 1 || row > s.NumPoints) throw std::out_of_range("Subscript out of range");
    const auto i = static_cast<std::size_t>(row - 1);
    // Columns count from 1 in a row-major table: row 3, column 2 of a four-column chart is element
    // 2 * 4 + 1 = 9.
    const auto cell = [&](int column) {
        return At(g.ChartData, i * static_cast<std::size_t>(g.ChartColumns) + static_cast<std::size_t>(column - 1));
    };
    // "None" is the option selected, applied or not.
    const bool xNone = g.XTransChosen == kLadderNone;
    const bool yNone = g.YTransChosen == kLadderNone;
    Builder b{s.DecimalSeparator, {}};
    auto xLine = [&] {
        if (xNone) b.value("X", "X", At(s.XYData.X, i));
        else b.pair("X", g.XLabel, At(s.XYData.X, i), At(s.WorkXY.X, i));
    };

    switch (g.PlotView) {
        case kViewXPercentiles:
            b.title("X Data Percentile Information:");
            xLine();
            b.value("Percentile", "Percentile", cell(2));
            break;
        case kViewYPercentiles:
            b.title("Y Data Percentile Information:");
            // This view reads YData where the data views read XYData.Y, so that the value belongs
            // to the same row as the percentile taken from the chart.
            if (yNone) b.value("Y", "Y", cell(1));
            else b.pair("Y", g.YLabel, At(s.YData, i), At(s.WorkYData, i));
            b.value("Percentile", "Percentile", cell(2));
            break;
        case kViewResidualPercentiles:
            b.title("Percentile Information for Residuals:");
            b.title(g.YLabel);
            // Written out by hand because the message has two blanks before the equals sign and
            // the column name ends in a blank, which value() would not produce.
            b.out.message += "Y Residual  = " + b.g(cell(1)) + kLfCr;
            b.out.heading += "Y Residual \t";
            b.out.dataLine += b.f(cell(1)) + "\t";
            b.value("Percentile", "Percentile", cell(2));
            break;
        default: {  // data and residual views: rows in point order
            b.title("X-Y Data Information: ");
            xLine();
            if (yNone) b.value("Y", "Y", At(s.XYData.Y, i));
            else b.pair("Y", g.YLabel, At(s.XYData.Y, i), At(s.WorkXY.Y, i));
            // The flags may be fewer than the points; a point without one is treated as detected.
            // The note goes to the message only, so nondetects have the same columns as other
            // points.
            if (s.NondetectsOn && i < s.Nondetect.size() && s.Nondetect[i])
                b.title("Nondetect: Y lies below its reporting limit " + b.g(At(s.XYData.Y, i)) +
                        "; the limit is shown.");
            const float predicted = At(s.Predicted, i);
            // The line value is called transformed as soon as either variable is, whereas the
            // residual's name below depends on Y alone.
            if (xNone && yNone) b.value("K-T Line Value", "K-T Line Value", predicted);
            else b.value("Transformed K-T Line Value", "Transformed K-T Line Value", predicted);
            const float residual = At(s.Residuals, i);
            if (yNone) {
                b.out.message += "Y Residual  = " + b.g(residual) + kLfCr;
                b.out.heading += "Y Residual\t";
                b.out.dataLine += b.f(residual) + "\t";
            } else {
                b.value("Y Residual (transformed units)", "Y Residual (transformed units)", residual);
            }
            // Metadata is optional and adds a column only when present. The preceding value has
            // already ended in a tab, so the heading and the data line both have an empty column
            // before it.
            const std::string meta = i < s.MetaData.size() ? s.MetaData[i] : std::string();
            if (!meta.empty()) {
                b.out.message += meta;
                b.out.heading += "\tMetadata";
                b.out.dataLine += "\t" + meta;
            }
            break;
        }
    }
    return b.out;
}

// Gives four lines while the heading is still due and one afterwards. The flag is only read here:
// whoever writes the lines has to set it, or the heading block is repeated for the next point.
std::vector<std::string> OutlierLines(const GraphFormState& g, const PointInfo& info) {
    std::vector<std::string> lines;
    if (g.OutlierHeaderDone == 0) lines = {"*****", g.PlotTitle, info.heading};
    lines.push_back(info.dataLine);
    return lines;
}

}  // namespace vorlant
