// The data of the trend tests, read again from the validated input file: X
// and Y in the order of the file, and the season or covariable columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlant {

enum class SeasonSource { None, FromX, Column, DateMonth };

struct TrendColumns {
    int xColumn = 1;
    int yColumn = 2;
    bool firstLineIsHeader = true;
    SeasonSource seasons = SeasonSource::None;
    int perYear = 12;        // FromX
    int seasonColumn = 0;    // Column, DateMonth
    int covariableColumn = 0;  // 0: none
    bool nondetects = false;   // a Y "<v" is taken at its limit v, as in the other sections
};

enum class TrendInputProblem { None, ReadFailed, MissingField, CovariableNotNumeric, NotADate, Changed };

struct TrendInput {
    TrendInputProblem problem = TrendInputProblem::None;
    std::int64_t line = 0;  // the file's line of the problem, 1-based
    std::vector<float> x, y, covariable;
    std::vector<std::int32_t> season;
    std::vector<std::uint8_t> nondetect;  // with nondetects on: 1 for a nondetect, its limit in y
    std::vector<std::string> seasonNames;
};

TrendInput ReadTrendInput(const std::string& path, const TrendColumns& columns);

// The month of an ISO date YYYY-MM-DD (surrounding blanks allowed), 1..12; 0 when not a date.
int IsoDateMonth(std::string_view text);

}  // namespace vorlant
