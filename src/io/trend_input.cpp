/*
 * Reads tab-separated text into the parallel columns that the trend tests use. ReadTrendInput
 * takes the whole text from a LineReader, lets the reader find the first line, and then walks the
 * characters itself, adding one entry per line to x and y. The season index, covariable and
 * nondetect flag of the same line are added when the chosen columns ask for them. The first line
 * that does not fit ends the read with a problem and its line number. IsoDateMonth supplies the
 * season when it comes from a date.
 */
#include "io/trend_input.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "io/text_file.h"
#include "numeric/trend/trend_tests.h"
#include "text/text_number.h"

namespace vorlant {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ')) s.remove_suffix(1);
    return s;
}

bool Digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The layout and the digits are checked first, so the arithmetic below works on digit characters
// alone and the four-digit year cannot overflow. Trim removes spaces only; a tab around the date
// gives 0.
int IsoDateMonth(std::string_view text) {
    const std::string_view t = Trim(text);
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return 0;
    if (!Digits(t.substr(0, 4)) || !Digits(t.substr(5, 2)) || !Digits(t.substr(8, 2))) return 0;
    const int year = std::stoi(std::string(t.substr(0, 4)));
    const int month = (t[5] - '0') * 10 + (t[6] - '0');
    const int day = (t[8] - '0') * 10 + (t[9] - '0');
    if (month < 1 || month > 12 || day < 1) return 0;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February gets one day more in a leap year: 2024-02-29 passes, as 29 <= 28 + 1, while
    // 1900-02-29 gives 0, because 1900 divides by 100 but not by 400.
    if (day > days[month - 1] + (month == 2 && leap)) return 0;
    return month;
}

TrendInput ReadTrendInput(const std::string& path, const TrendColumns& c) {
    TrendInput in;
    LineReader reader;
    if (!reader.Open(path)) {
        in.problem = TrendInputProblem::ReadFailed;
        return in;
    }
    const bool seasonText = c.seasons == SeasonSource::Column || c.seasons == SeasonSource::DateMonth;
    // The highest column in use is the number of fields a line must have. With X in 1, Y in 2 and
    // the season in 5, needed is 5; a season column that the source does not use counts as 0.
    const int needed = std::max({c.xColumn, c.yColumn, seasonText ? c.seasonColumn : 0, c.covariableColumn});
    std::unordered_map<std::string, std::int32_t> labels;
    std::int64_t lineNumber = 0;
    if (c.seasons == SeasonSource::FromX)
        for (int k = 1; k <= c.perYear; ++k) in.seasonNames.push_back(std::to_string(k));
    if (c.seasons == SeasonSource::DateMonth)
        for (int k = 1; k <= 12; ++k) in.seasonNames.push_back(std::to_string(k));
    // The reader gives the first line (past a byte-order mark); the rest are
    // split here in one pass over their characters that finds the tabs and
    // the line's end together, the lines ending as the reader ends them.
    const std::string_view text = reader.Text();
    const std::size_t size = text.size();
    std::string_view first;
    // Without a first line the result has no rows but still says problem None.
    if (!reader.Next(first)) return in;
    // The subtraction is valid only because the reader's line is a view into this same text.
    std::size_t pos = static_cast<std::size_t>(first.data() - text.data());
    auto after = [&](std::size_t end) {  // the start of the line after one ending at `end`
        if (end >= size) return size;
        return text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? end + 2 : end + 1;
    };
    if (c.firstLineIsHeader) {
        ++lineNumber;
        pos = after(pos + first.size());
    }
    // Counts line feeds, plus one for a last line without one. It only sizes the vectors ahead, so
    // a count that is off costs memory or a reallocation, not rows.
    const auto lines = static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), '\n')) + 1;
    in.x.reserve(lines);
    in.y.reserve(lines);
    if (c.covariableColumn) in.covariable.reserve(lines);
    if (c.seasons != SeasonSource::None) in.season.reserve(lines);
    std::vector<std::string_view> fields;
    while (pos < size) {
        ++lineNumber;
        fields.clear();
        std::size_t i = pos;
        for (std::size_t from = pos;; ++i) {
            // The position past the text reads as a line feed, so a last line without a line end
            // still stores its last field and stops the loop.
            const char ch = i < size ? text[i] : '\n';
            const bool end = ch == '\n' || ch == '\r';
            if (end || ch == '\t') {
                // Fields past the last needed column are skipped while the scan goes on to the
                // line's end. Empty fields are kept, so two tabs in a row do not shift the
                // columns.
                if (static_cast<int>(fields.size()) < needed) fields.push_back(text.substr(from, i - from));
                from = i + 1;
                if (end) break;
            }
        }
        pos = after(i);
        // Returns a copy of what was read so far. Rows before the failing line stay in it, and x
        // and y may be one longer than the other columns.
        auto fail = [&](TrendInputProblem p) {
            in.problem = p;
            in.line = lineNumber;
            return in;
        };
        if (static_cast<int>(fields.size()) < needed) return fail(TrendInputProblem::MissingField);
        float x = 0.0f, y = 0.0f;
        // The filter passed every line: a number that does not read now means the file changed.
        const std::string_view yField = fields[c.yColumn - 1];
        bool below = false;
        if (!ParseNumber(fields[c.xColumn - 1], x) ||
            !(ParseNumber(yField, y) || (c.nondetects && (below = ParseNondetect(yField, y)))))
            return fail(TrendInputProblem::Changed);
        in.x.push_back(x);
        in.y.push_back(y);
        if (c.nondetects) in.nondetect.push_back(below ? 1 : 0);
        if (c.covariableColumn) {
            float w = 0.0f;
            if (!ParseNumber(fields[c.covariableColumn - 1], w)) return fail(TrendInputProblem::CovariableNotNumeric);
            in.covariable.push_back(w);
        }
        switch (c.seasons) {
            case SeasonSource::None: break;
            case SeasonSource::FromX: in.season.push_back(SeasonFromX(x, c.perYear)); break;
            case SeasonSource::DateMonth: {
                const int month = IsoDateMonth(fields[c.seasonColumn - 1]);
                if (!month) return fail(TrendInputProblem::NotADate);
                // seasonNames holds "1" to "12" here, so March becomes index 2, whose name is "3".
                in.season.push_back(month - 1);
                break;
            }
            case SeasonSource::Column: {
                // Seasons numbered in the order their labels first appear.
                const std::string label(fields[c.seasonColumn - 1]);
                // The size is taken before the name is appended, so a new label gets the index its
                // name is about to have: B, A, B gives 0, 1, 0 with the names B, A. Labels are
                // compared as they stand, spaces included.
                auto [it, added] = labels.emplace(label, static_cast<std::int32_t>(in.seasonNames.size()));
                if (added) in.seasonNames.push_back(label);
                in.season.push_back(it->second);
                break;
            }
        }
    }
    return in;
}

}  // namespace vorlant
