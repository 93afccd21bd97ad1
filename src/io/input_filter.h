// Checks every data line of the input file, reports each problem in the error
// file and counts the points. Changes no data.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

#include "model/state.h"
#include "text/message.h"

namespace vorlant {

struct FilterChoices {
    int XColumn = 1;  // 1-based input columns
    int YColumn = 2;
    int NumColumns = 2;  // columns of the first line
    bool firstLineIsHeader = true;
    std::string xHeading;
    std::string yHeading;
    bool nondetects = false;  // "<v" in the Y column is a nondetect, not an error
};

enum class FilterResult { Success, BlankFirstLine, Problems, UnexpectedError, WriteFailed };

struct FilterOutcome {
    FilterResult result = FilterResult::Success;
    std::int64_t problemCount = 0;
    std::int64_t lineNumber = 0;  // line under test when an unexpected error struck
    std::error_code readError;    // UnexpectedError: why the input could not be read
    bool lineTooLong = false;     // UnexpectedError: line lineNumber is too long to test
    std::string unwritableFile;   // WriteFailed: the results or the error file
    int writeError = 0;           // WriteFailed: the system's error number
};

// Appends the variable lines to the results file, sets XName, YName and
// NumPoints, and appends problem lines to ErrFileName.
FilterOutcome FilterInputData(AnalysisState& state, const FilterChoices& choices);

Message FilterProblemsMessage(std::int64_t problemCount, const std::string& errFileName);
Message BlankFirstLineMessage();
Message FilterErrorMessage();
// The error file could not be written; names it.
Message ErrorReportWriteFailedMessage(const std::string& errFileName);

}  // namespace vorlant
