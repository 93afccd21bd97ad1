/*
 * Picks output names, writes the error report, tests an input file before it is analysed and
 * builds the message texts for those steps. CheckInputFile judges the path as a file and its
 * result selects the text in InputFileMessage; TestFirstLine goes on to the first line, and
 * FirstLineLooksLikeHeader judges that result for given columns. Error lines pass through
 * WriteErrorReportLine, which relies on one locked set of report names shared by the whole
 * process.
 */
#include "io/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <mutex>
#include <set>

#include "io/text_file.h"
#include "text/line_validator.h"
#include "text/text_number.h"

namespace vorlant {

// For /a/b.txt the parent is /a and gets the separator added; for /b.txt the parent is / and
// already ends in it, so it is not doubled.
std::string FolderOf(const std::string& path) {
    std::filesystem::path p(path);
    std::string folder = p.parent_path().string();
    const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
    if (folder.empty() || folder.back() != sep) folder += sep;
    return folder;
}

// Only looks and creates nothing, so another process can still take the returned name before it is
// used. With stem0.txt and stem1.txt present, the result ends in stem2.txt.
std::optional<std::string> FirstFreeName(const std::string& folder, const std::string& stem) {
    for (int n = 0; n <= 32767; ++n) {
        std::string name = folder + stem + std::to_string(n) + ".txt";
        if (!FileExists(name)) return name;
    }
    return std::nullopt;
}

namespace {

// The error reports this process made: later lines are appended to them.
// A study's data sets write theirs on several threads: the set is shared.
struct OwnReportNames {
    std::mutex mutex;
    std::set<std::string> names;
};
OwnReportNames& OwnReports() {
    static OwnReportNames reports;
    return reports;
}

// Matches the exact text of the name, so another spelling of the same path does not count as an
// own report.
bool IsOwnReport(const std::string& name) {
    OwnReportNames& r = OwnReports();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.names.count(name) != 0;
}

void AddOwnReport(const std::string& name) {
    OwnReportNames& r = OwnReports();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.names.insert(name);
}

}  // namespace

// A name this process has already claimed is appended to; any other must be created new, so a file
// from elsewhere is not added to. Success changes errFileName to the claimed name, and the caller
// has to keep that string for later lines, or each call would start another file.
bool WriteErrorReportLine(std::string& errFileName, const std::string& line, int* error) {
    if (IsOwnReport(errFileName)) return AppendSection(errFileName, {line}, error);
    int e = 0;
    std::string name = errFileName;
    const std::string folder = FolderOf(errFileName);
    // The chosen name first, then the numbered names from 0 on.
    for (int n = -1; n <= 32767; ++n) {
        if (n >= 0) {
            name = folder + "QobrErrFile" + std::to_string(n) + ".txt";
            if (name == errFileName) continue;
        }
        if (CreateWithSection(name, {line}, &e)) {
            AddOwnReport(name);
            errFileName = name;
            return true;
        }
        // Only a taken name is worth another try; a different error, such as a missing folder,
        // ends the search and is handed back. If every name is taken, the caller gets EEXIST.
        if (e != EEXIST) break;
    }
    if (error) *error = e;
    return false;
}

std::string FormatLocalTime(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

Section HeaderBlock(const std::string& inputFileName, std::time_t when) {
    return {"Rivovev-Ivoda Vadizo Dodi (Vorlant--version 1.0) Output",
            "Analysis done on: " + FormatLocalTime(when), "Input File Name: " + OneLine(inputFileName)};
}

InputFileProblem CheckInputFile(const std::string& path) {
    if (!FileExists(path)) {
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
        // A directory falls under DoesNotExist, as does a path whose status cannot be read.
        return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status)
                   ? InputFileProblem::NotRegular
                   : InputFileProblem::DoesNotExist;
    }
    std::error_code ec;
    // The size is asked for first and ec read after it; a failed query does not count as empty and
    // goes on to the sample.
    if (std::filesystem::file_size(path, ec) == 0 && !ec) return InputFileProblem::Empty;
    char start[kUtf16Sample] = {};
    // A file that cannot be opened passes as None here; TestFirstLine reports it through
    // readFailed.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        const std::size_t got = std::fread(start, 1, sizeof start, f);
        std::fclose(f);
        if (LooksLikeUtf16(std::string_view(start, got))) return InputFileProblem::Utf16;
    }
    return InputFileProblem::None;
}

Message InputFileMessage(InputFileProblem problem, const std::string& path) {
    if (problem == InputFileProblem::DoesNotExist)
        return {"Error: Data File: \r\n" + path + "\r\nDoes Not Exist.", "Error!", MessageIcon::Exclamation};
    if (problem == InputFileProblem::NotRegular)
        return {"Error: Data File: \r\n" + path +
                    "\r\nIs not a regular file (a pipe or a device). The input must be a regular file.",
                "Error!", MessageIcon::Exclamation};
    if (problem == InputFileProblem::Utf16)
        return {"Error: Data File: \r\n" + path +
                    "\r\nIs UTF-16 text. Please save it as UTF-8 or plain text and try again.",
                "Error!", MessageIcon::Exclamation};
    // Empty ends up here, and so would None, so ask for a text only after a problem was found.
    return {"Error: Data File: \r\n" + path + "\r\nHas no data.", "Error!", MessageIcon::None};
}

Message SameAsInputMessage() {
    return {"Error, Output file name is the same as the data file name!", "Error"};
}

Message WriteErrorMessage() {
    return {"There was a write error Please reselect the output file directory.", "Error!",
            MessageIcon::Exclamation};
}

Message FatalFormErrorMessage() {
    return {"Fatal Error on form, try again.", "Error!", MessageIcon::Exclamation};
}

Message CancelMessage() {
    return {"You chose to cancel. Exit program?", "File Problem", MessageIcon::None,
            MessageButtons::YesNo};
}

FirstLineTest TestFirstLine(const std::string& path) {
    FirstLineTest t;
    LineReader reader;
    std::string_view line;
    if (!reader.Open(path)) {
        t.readFailed = true;
        t.readError = reader.Error();
        return t;
    }
    // An empty file is tested as an empty line.
    if (!reader.Next(line)) line = {};
    // Leaves readError unset, which tells a line too long to test from a file that would not open.
    if (!ValidateLine(line, t.check)) {
        t.readFailed = true;
        return t;
    }
    t.fields = SplitFields(line);
    if (t.check.lineStatus != kLineOk) return t;
    std::vector<std::int16_t> statuses{t.check.field1, t.check.field2};
    if (t.check.columnCount > 2) statuses.push_back(t.check.field3);
    for (auto s : statuses) {
        if (s != kFieldNumeric) t.header = true;
        if (s == kFieldEmpty) t.nullFieldWarning = true;
    }
    return t;
}

bool FirstLineLooksLikeHeader(const FirstLineTest& t, int xColumn, int yColumn, bool nondetects) {
    // Columns count from 1. One beyond the fields of the line gives an empty view instead of an
    // out-of-range read.
    auto field = [&](int column) -> std::string_view {
        return column >= 1 && column <= static_cast<int>(t.fields.size()) ? std::string_view(t.fields[column - 1])
                                                                         : std::string_view();
    };
    float limit = 0;
    const bool xNumber = ClassifyField(field(xColumn)) == kFieldNumeric;
    const std::string_view y = field(yColumn);
    // With nondetects on, 3 and <0.5 pass as data; with them off, the second makes the line a
    // header. limit only receives the parsed value and is not used.
    const bool yNumber = ClassifyField(y) == kFieldNumeric || (nondetects && ParseNondetect(y, limit));
    return !(xNumber && yNumber);
}

namespace {
const char* kFirstLineTitle = "Error! Please correct or Reselect File and Try Again. ";
}

Message FirstColumnNullMessage() {
    return {"The first column is null. Please check your input file.", kFirstLineTitle,
            MessageIcon::Exclamation};
}

Message TooFewColumnsMessage(int columns) {
    return {"The number of columns detected is: " + std::to_string(columns) +
                " You need at least two (tab delimited) columns for analysis.",
            kFirstLineTitle, MessageIcon::Exclamation};
}

Message OnlyThreeColumnsNote(int columns) {
    return {"The number of columns detected is: " + std::to_string(columns) +
                " Only the first three tab delimited columns will be read.",
            "Note:"};
}

Message ColumnsReadNote(int columns, std::vector<int> read) {
    // std::unique drops only neighbouring duplicates, hence the sort first; read is a by-value
    // copy, so the caller's list keeps its order. For 5, 1, 5, 2 the list text becomes "1, 2 and
    // 5".
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    std::string list;
    for (std::size_t i = 0; i < read.size(); ++i)
        list += (i == 0 ? "" : i + 1 == read.size() ? " and " : ", ") + std::to_string(read[i]);
    return {"The number of columns detected is: " + std::to_string(columns) + " Only the tab delimited columns " +
                list + " will be read.",
            "Note:"};
}

Message NullHeaderFieldWarning() {
    return {"Warning one or more header line fields are null please assign value.", "Warning!"};
}

Message ColumnHeadingsNote() {
    return {"If the column headings are not correct or contain data please enter \r\n"
            "the column names in the text boxes for the designated X and Y data columns. \r\n"
            "Information added to the text boxes will not be inserted into the input file \r\n"
            "but will be used in the output file and in subsequent forms.",
            "Note:"};
}

Message HeaderOptionMessage() {
    return {"Program will read the first line of input file as a text header line.", "Please Note!"};
}

Message DataOptionMessage() {
    return {"Program will try to read first line of input file as data.", "Warning!"};
}

}  // namespace vorlant

namespace vorlant {

ErrorFileAtExit TidyErrorFile(const std::string& errFileName) {
    if (errFileName.empty() || !FileExists(errFileName)) return ErrorFileAtExit::None;
    std::error_code ec;
    const auto size = std::filesystem::file_size(errFileName, ec);
    // Without a known size the file is left alone, since only a file known to be empty may be
    // deleted.
    if (ec) return ErrorFileAtExit::None;
    if (size > 0) return ErrorFileAtExit::Report;
    std::filesystem::remove(errFileName, ec);
    return ErrorFileAtExit::Deleted;
}

Message ExitQuestion() {
    return {"Do you wish to exit program now?", "Exit?: ", MessageIcon::None, MessageButtons::YesNo};
}

Message ErrorFileReport(const std::string& errFileName, MessageIcon icon) {
    return {"Errors occured check error file: " + errFileName, "Error!", icon};
}

}  // namespace vorlant
