/*
 * Tests the data lines of the input before they are loaded, logs what is wrong with them to the
 * error report and counts the points on the way. Run drives a single pass: it writes the variable
 * names to the results file, opens the input, feeds lines to TestLine and closes with a summary if
 * there were problems. Parsed numbers are gathered during the pass and handed over for the loader
 * only when it ends without problems. The counters and flags of a Filter serve one Run.
 */
#include "io/input_filter.h"

#include "io/results_file.h"
#include <algorithm>
#include <new>

#include "io/input_file.h"
#include "io/parsed_points.h"
#include "io/text_file.h"
#include "support/huge_pages.h"
#include "text/line_validator.h"
#include "text/text_number.h"

namespace vorlant {
namespace {

// Strips spaces only. Tabs must stay, because a leading tab marks an empty first column.
std::string_view TrimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// index counts from 0, unlike the column choices. In a, b, c parted by tabs, index 1 starts after
// the first tab and ends before the second, giving b; an index past the last field gives an empty
// view.
std::string_view NthField(std::string_view line, int index) {
    std::size_t start = 0;
    for (int f = 0; f < index; ++f) {
        const auto tab = line.find('\t', start);
        if (tab == std::string_view::npos) return {};
        start = tab + 1;
    }
    const auto tab = line.find('\t', start);
    return line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
}

class Filter {
public:
    Filter(AnalysisState& state, const FilterChoices& choices) : state_(state), choices_(choices) {}

    FilterOutcome Run() {
        FilterOutcome out;
        state_.XName = OneLine(choices_.xHeading);
        state_.YName = OneLine(choices_.yHeading);
        if (!AppendSection(state_.OutputFileName,
                           {"Independent Variable (X): " + state_.XName,
                            "Dependent Variable (Y): " + state_.YName},
                           &writeError_))
            return WriteFailed(state_.OutputFileName);

        LineReader reader;
        if (!reader.Open(state_.InputFileName)) {
            FilterOutcome unreadable = Unexpected();
            unreadable.readError = reader.Error();
            return unreadable;
        }
        // The numbers are kept for the loader only where it can find the
        // same text again.
        ForgetParsedPoints();
        keep_ = reader.TextIsKept();
        if (keep_) {
            const auto lines = static_cast<std::size_t>(std::count(reader.Text().begin(), reader.Text().end(), '\n')) + 1;
            // Keeping the numbers merely saves the loader a second conversion, so running out of
            // memory here does not fail the check.
            try {
                ReserveHuge(points_.X, lines);
                ReserveHuge(points_.Y, lines);
                if (choices_.nondetects) ReserveHuge(points_.Nondetect, lines);
            } catch (const std::bad_alloc&) {
                StopKeeping();
            }
        }
        state_.NumPoints = 0;
        lineNumber_ = 1;
        std::string_view line;
        // An empty file is handled as a blank first line.
        if (!reader.Next(line)) line = {};
        const std::string_view first = TrimBlanks(line);
        if (first.empty()) {
            out.result = FilterResult::BlankFirstLine;
            return out;
        }
        // A header is neither tested nor counted; as data, the first line is tested without its
        // outer spaces.
        if (!choices_.firstLineIsHeader && !TestLine(first)) return Failed();
        while (reader.Next(line)) {
            ++lineNumber_;
            if (!TestLine(line)) return Failed();
        }
        // Rejected lines are in NumPoints too, so this is about the number of data lines. It
        // counts as one problem although it takes two report lines.
        if (state_.NumPoints < 2) {
            ++problems_;
            if (!Report("Filename: " + OneLine(state_.InputFileName)) ||
                !Report(std::to_string(state_.NumPoints) +
                        " points were detected. You need at least 2 points to define a line."))
                return Failed();
        }
        out.problemCount = problems_;
        if (problems_ == 0) {
            if (keep_ && points_.X.size() == static_cast<std::size_t>(state_.NumPoints)) {
                points_.XColumn = choices_.XColumn;
                points_.YColumn = choices_.YColumn;
                points_.firstLineIsHeader = choices_.firstLineIsHeader;
                points_.nondetects = choices_.nondetects;
                // The buffer and the choices go along so that the numbers can be matched to the
                // loader's text and settings before they are reused.
                points_.text = reader.Buffer();
                KeepParsedPoints(std::move(points_));
            }
            return out;
        }
        if (!Report("There were: " + std::to_string(problems_) + " problems in the input file: " +
                    OneLine(state_.InputFileName)))
            return Failed();
        out.result = FilterResult::Problems;
        return out;
    }

private:
    // Remembers that it was the report that failed, which is how Failed tells this from a line
    // that could not be tested.
    bool Report(const std::string& line) {
        if (WriteErrorReportLine(state_.ErrFileName, line, &writeError_)) return true;
        reportFailed_ = true;
        return false;
    }

    // A line that could not be tested, or an error report that could not be written.
    FilterOutcome Failed() { return reportFailed_ ? WriteFailed(state_.ErrFileName) : Unexpected(); }

    FilterOutcome WriteFailed(const std::string& file) {
        FilterOutcome out;
        out.result = FilterResult::WriteFailed;
        out.lineNumber = lineNumber_;
        out.problemCount = problems_;
        out.unwritableFile = file;
        out.writeError = writeError_;
        return out;
    }

    // Returns whether the report line was written, not whether the input line was good.
    bool Problem(const std::string& text) {
        ++problems_;
        return Report("Line: " + std::to_string(lineNumber_) + text);
    }

    // False stops the run, and means a line too long to test or a report that could not be
    // written. A bad line still returns true and shows only in problems_, so the pass goes on to
    // find the rest.
    bool TestLine(std::string_view line) {
        ++state_.NumPoints;
        LineCheck c;
        if (!ValidateLine(line, c)) {
            lineTooLong_ = true;
            return false;
        }
        // Once a write fails, the short-circuit on ok keeps later checks from calling Problem
        // again.
        bool ok = true;
        if (c.lineStatus == kLineFirstColumnNull)
            ok = ok && Problem(" The first column is null. Please check your input file.");
        if (c.lineStatus == kLineTooFewColumns)
            ok = ok && Problem(" The number of columns detected is: " + std::to_string(c.columnCount) +
                               " You need at least two (tab delimited) columns for analysis.");
        if (c.columnCount < choices_.NumColumns)
            ok = ok && Problem(
                          " Error reading file, this line is missing a column value. Please check your "
                          "input file.");
        std::int16_t status[3] = {c.field1, c.field2, c.field3};
        bool nondetect = false;
        float limit = 0.0f;
        // Only a nonnumeric field can be a nondetect; an empty one remains a problem. YColumn must
        // be 1 to 3 to index status.
        if (choices_.nondetects && status[choices_.YColumn - 1] == kFieldNonNumeric) {
            nondetect = ParseNondetect(NthField(line, choices_.YColumn - 1), limit);
            if (nondetect) status[choices_.YColumn - 1] = kFieldNumeric;
        }
        const char* names[3] = {"First", "Second", "Third"};
        for (int col = 1; col <= 3; ++col) {
            // A column that is neither X nor Y may hold text.
            const bool used = choices_.XColumn == col || choices_.YColumn == col;
            if (used && status[col - 1] != kFieldNumeric)
                ok = ok && Problem(std::string(" ") + names[col - 1] + " Column is nonnumeric data");
        }
        // problems_ already includes this line, so its numbers are stored only while the whole
        // file has been good so far.
        if (keep_ && problems_ == 0) {
            try {
                points_.X.push_back(c.value[choices_.XColumn - 1]);
                // A nondetect stands at its reporting limit.
                points_.Y.push_back(nondetect ? limit : c.value[choices_.YColumn - 1]);
                if (choices_.nondetects) points_.Nondetect.push_back(nondetect ? 1 : 0);
            } catch (const std::bad_alloc&) {
                StopKeeping();  // the loader converts them instead
            }
        } else if (keep_) {
            StopKeeping();  // no load follows a file with problems
        }
        return ok;
    }

    // Final for the run. Dropping the whole set also covers a failed push_back that left X longer
    // than Y.
    void StopKeeping() {
        keep_ = false;
        points_ = ParsedPoints{};
    }

    FilterOutcome Unexpected() {
        FilterOutcome out;
        out.result = FilterResult::UnexpectedError;
        out.lineNumber = lineNumber_;
        out.lineTooLong = lineTooLong_;
        out.problemCount = problems_;
        WriteErrorReportLine(state_.ErrFileName, "Line: " + std::to_string(lineNumber_) + "Error detected");
        return out;
    }

    AnalysisState& state_;
    const FilterChoices& choices_;
    std::int64_t lineNumber_ = 0;
    std::int64_t problems_ = 0;
    bool reportFailed_ = false;
    bool lineTooLong_ = false;
    int writeError_ = 0;
    bool keep_ = false;
    ParsedPoints points_;
};

}  // namespace

// Reporting can change state.ErrFileName, so read the name from the state after this call, for
// instance to fill FilterProblemsMessage.
FilterOutcome FilterInputData(AnalysisState& state, const FilterChoices& choices) {
    return Filter(state, choices).Run();
}

Message FilterProblemsMessage(std::int64_t problemCount, const std::string& errFileName) {
    return {"There were: " + std::to_string(problemCount) + " problems in the input file.\r\n See: " +
                errFileName +
                "\r\n which includes the line number and type of error.  Please fix the errors and "
                "reload the data",
            "Error!", MessageIcon::Exclamation};
}

Message BlankFirstLineMessage() { return {"Error: The first line is blank respecify file. ", "Error"}; }

Message FilterErrorMessage() {
    return {"Error occured on form please check the input file", "Error!", MessageIcon::Exclamation};
}

Message ErrorReportWriteFailedMessage(const std::string& errFileName) {
    return {"The error report could not be written to: " + errFileName +
                "\r\nPlease check that the folder can be written to and the disk is not full.",
            "Error!", MessageIcon::Exclamation};
}

}  // namespace vorlant
