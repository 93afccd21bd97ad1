// Choosing and testing the input file: default file names, the results-file
// header block and the test of the first line.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "io/results_file.h"
#include "text/line_validator.h"
#include "text/message.h"

namespace vorlant {

inline constexpr const char* kDefaultInputName = "QobrInputData.txt";
inline constexpr const char* kFileTypeList = "All Files (*.*)|*.*|Text Files(*.txt)|*.txt";

// The folder part of a path, always ending in the platform's separator.
std::string FolderOf(const std::string& path);

// First name "<stem><n>.txt", n = 0, 1, 2 ... that does not exist in folder;
// nothing when the 16-bit counter runs out.
std::optional<std::string> FirstFreeName(const std::string& folder, const std::string& stem);
// The error file's name; the file itself is made by the first problem line
// (WriteErrorReportLine), so a run without problems leaves none behind.
inline std::optional<std::string> DefaultErrFileName(const std::string& folder) {
    return FirstFreeName(folder, "QobrErrFile");
}

// Appends one line to the error report. Its first line makes the file,
// claimed exclusively at that moment: when another run took the name
// meanwhile, the next free "QobrErrFile<n>.txt" of the folder is taken and
// errFileName changed to it. Never leaves an empty file behind.
bool WriteErrorReportLine(std::string& errFileName, const std::string& line, int* error = nullptr);
inline std::optional<std::string> DefaultResultsFileName(const std::string& folder) {
    return FirstFreeName(folder, "QobrDatFile");
}

// "YYYY-MM-DD HH:MM:SS" of a local time.
std::string FormatLocalTime(std::time_t when);
Section HeaderBlock(const std::string& inputFileName, std::time_t when);

// NotRegular: a pipe, device or socket, which cannot be read twice.
enum class InputFileProblem { None, DoesNotExist, Empty, Utf16, NotRegular };
InputFileProblem CheckInputFile(const std::string& path);
Message InputFileMessage(InputFileProblem problem, const std::string& path);

Message SameAsInputMessage();
Message WriteErrorMessage();
Message FatalFormErrorMessage();
Message CancelMessage();

struct FirstLineTest {
    bool readFailed = false;  // unreadable file or a line too long to test
    std::error_code readError;  // readFailed: why the file could not be read; none for a long line
    LineCheck check;
    std::vector<std::string> fields;  // the first line split at tabs, untrimmed
    bool header = false;              // guess: the first line is a header
    bool nullFieldWarning = false;    // header guessed with an empty field
};

FirstLineTest TestFirstLine(const std::string& path);

// The batch tool's guess, which no user sees before the run: the first line
// holds the column headings unless its X and Y fields are numbers (or, with
// nondetects, Y is "<v"). Other columns do not count: a date or a site code
// beside the data is no heading.
bool FirstLineLooksLikeHeader(const FirstLineTest& t, int xColumn, int yColumn, bool nondetects);

// Messages of the first-line test, in the order the window shows them (the
// option messages of the header/data guess excluded).
Message FirstColumnNullMessage();
Message TooFewColumnsMessage(int columns);
Message OnlyThreeColumnsNote(int columns);
// The same note when a trend test reads a column beyond the third: names the
// columns that are read (ascending, each once).
Message ColumnsReadNote(int columns, std::vector<int> read);
Message NullHeaderFieldWarning();
Message ColumnHeadingsNote();
Message HeaderOptionMessage();
Message DataOptionMessage();

}  // namespace vorlant

namespace vorlant {

// At exit: an empty error file is deleted, a non-empty one is kept and reported.
enum class ErrorFileAtExit { None, Deleted, Report };
ErrorFileAtExit TidyErrorFile(const std::string& errFileName);

Message ExitQuestion();
Message ErrorFileReport(const std::string& errFileName, MessageIcon icon);

}  // namespace vorlant
