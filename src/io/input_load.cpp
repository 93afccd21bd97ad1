#include "io/input_load.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "io/parsed_points.h"
#include "io/text_file.h"
#include "support/huge_pages.h"
#include "text/text_number.h"

namespace vorlant {
namespace {

void UpdateSign(std::int16_t& sign, float v) {
    if (v < 0.0f)
        sign = -1;
    else if (v == 0.0f && sign != -1)
        sign = 0;
}

// Reads every data line into the state; false on anything unexpected. The
// numbers the filter converted from the same unchanged text are taken as
// they are; otherwise each line is converted here.
bool LoadPoints(AnalysisState& s, const LoadChoices& c) {
    LineReader reader;
    if (!reader.Open(s.InputFileName)) {
        if (reader.Error() == std::errc::not_enough_memory) throw std::bad_alloc();
        return false;
    }
    // The last stage to read the file: its text need not stay for another.
    LineReader::ForgetKeptText();
    const auto n = static_cast<std::size_t>(s.NumPoints);
    ParsedPoints points;
    const bool parsed = TakeParsedPoints(reader, c.XColumn, c.YColumn, c.firstLineIsHeader, points) &&
                        points.X.size() == n && points.nondetects == s.NondetectsOn &&
                        (!s.NondetectsOn || points.Nondetect.size() == n);
    if (parsed) {
        s.XYData.X = std::move(points.X);
        s.XYData.Y = std::move(points.Y);
        ReserveHuge(s.YData, n);
        s.YData.assign(s.XYData.Y.begin(), s.XYData.Y.end());
        for (std::size_t i = 0; i < n; ++i) {
            UpdateSign(s.XSign, s.XYData.X[i]);
            UpdateSign(s.YSign, s.XYData.Y[i]);
        }
    } else {
        for (auto* v : {&s.XYData.X, &s.XYData.Y, &s.YData}) ReserveHuge(*v, n);
        s.XYData.resize(n);
        s.YData.assign(n, 0.0f);
    }
    if (s.NondetectsOn) {
        if (parsed)
            s.Nondetect = std::move(points.Nondetect);
        else
            s.Nondetect.assign(n, 0);
    }
    const int metaColumn = c.NumColumns < 3 ? 0 : 6 - c.XColumn - c.YColumn;
    // With the numbers at hand, the lines are walked only for the third column.
    if (parsed && !metaColumn) return true;
    std::string_view line;
    if (c.firstLineIsHeader) reader.Next(line);
    const int needed = std::max({c.XColumn, c.YColumn, metaColumn});
    std::size_t i = 0;
    while (reader.Next(line)) {
        if (i >= n) return false;  // more data lines than were counted
        // Views of the first three fields; nothing is copied but the metadata.
        std::string_view fields[3];
        int count = 0;
        for (std::size_t start = 0; count < 3;) {
            const auto tab = line.find('\t', start);
            fields[count++] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        if (count < needed) return false;
        if (!parsed) {
            float x = 0.0f;
            float y = 0.0f;
            if (!ParseNumber(fields[c.XColumn - 1], x)) return false;
            if (!ParseNumber(fields[c.YColumn - 1], y)) {
                // A nondetect stands at its reporting limit.
                if (!s.NondetectsOn || !ParseNondetect(fields[c.YColumn - 1], y)) return false;
                s.Nondetect[i] = 1;
            }
            s.XYData.X[i] = x;
            s.XYData.Y[i] = y;
            s.YData[i] = y;
            UpdateSign(s.XSign, x);
            UpdateSign(s.YSign, y);
        }
        if (metaColumn) s.MetaData[i] = fields[metaColumn - 1];
        ++i;
    }
    // Fewer lines than counted would leave points at zero: the file changed.
    return i == n;
}

}  // namespace

bool LoadInputData(AnalysisState& s, const LoadChoices& c) {
    const auto un = static_cast<std::size_t>(s.NumPoints);
    // The working copies are made after the fit, which then has their
    // room to itself.
    s.WorkXY = PointTable{};
    s.WorkYData = std::vector<float>();
    // Without a third column there are no texts to keep: the list stays
    // empty (N empty strings would cost 32 bytes a point).
    const bool hasMeta = c.NumColumns >= 3;
    std::vector<std::string>().swap(s.MetaData);
    if (hasMeta) {
        ReserveHuge(s.MetaData, un);
        s.MetaData.assign(un, std::string());
    }
    return LoadPoints(s, c);
}

}  // namespace vorlant
