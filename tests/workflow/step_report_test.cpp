/*
 * Checks how the outcome of a stage is turned into a report: whether to go on, what kind of
 * failure it was, which message to show, and whether a retry makes sense. Each test builds
 * outcomes by hand, passes them to a step function and compares the report field by field through
 * ExpectReport. No data are loaded and no files are touched by the tests themselves; the paths
 * serve as text to be found in messages and causes. The message is worded for the user, while the
 * cause holds the technical detail and stays empty when none is known.
 */
#include "workflow/step_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

namespace vorlant {
namespace {

// What one outcome must lead to, word for word.
struct Expected {
    StepNext next;
    StepFailure failure;
    std::optional<std::string> message;
    std::string cause;
    std::optional<std::string> status;
    bool retry;
};

// The checks do not stop at the first mismatch, so one run shows every field that is wrong,
// labelled with the name of the case. Of the message, the text alone is compared, not its title or
// icon.
void ExpectReport(const StepReport& r, const Expected& e, const std::string& name) {
    EXPECT_EQ(r.next, e.next) << name;
    EXPECT_EQ(r.failure, e.failure) << name;
    EXPECT_EQ(r.message ? std::optional<std::string>(r.message->text) : std::nullopt, e.message) << name;
    EXPECT_EQ(r.cause, e.cause) << name;
    EXPECT_EQ(r.status, e.status) << name;
    EXPECT_EQ(r.retry, e.retry) << name;
}

AnalysisState Files() {
    AnalysisState s;
    s.InputFileName = "/d/in.txt";
    s.OutputFileName = "/d/out.txt";
    s.ErrFileName = "/d/QobrErrFile0.txt";
    // The seven different digits show that the memory message prints the count in full, without
    // grouping or an exponent.
    s.NumPoints = 1234567;
    return s;
}

const std::string kResultsFailed =
    "The results could not be written to: /d/out.txt\r\nPlease check that the file exists and is not locked.";
const std::string kReportFailed =
    "The error report could not be written to: /d/QobrErrFile0.txt\r\nPlease check that the folder can be "
    "written to and the disk is not full.";

TEST(FirstLineStep, EveryStatusOfTheFirstLine) {
    struct Case {
        const char* name;
        FirstLineTest first;
        Expected expected;
    };
    FirstLineTest unreadable;
    unreadable.readFailed = true;
    unreadable.readError = std::make_error_code(std::errc::permission_denied);
    // Both this case and the one above set readFailed. What tells them apart is readError: with an
    // error set the cause quotes the system's text, and without one the line is reported as too
    // long.
    FirstLineTest tooLong;
    tooLong.readFailed = true;
    auto status = [](std::int16_t lineStatus, std::int16_t columns) {
        FirstLineTest t;
        t.check.lineStatus = lineStatus;
        t.check.columnCount = columns;
        return t;
    };
    // Two columns are enough for analysis, so the message must come from the line status and not
    // from the column count.
    const FirstLineTest firstNull = status(kLineFirstColumnNull, 2);
    const FirstLineTest oneColumn = status(kLineTooFewColumns, 1);
    const FirstLineTest ok = status(kLineOk, 3);
    const Case cases[] = {
        {"unreadable", unreadable,
         {StepNext::Stop, StepFailure::Input, "Fatal Error on form, try again.",
          "cannot read /d/in.txt: " + std::make_error_code(std::errc::permission_denied).message(), std::nullopt,
          false}},
        {"line too long", tooLong,
         {StepNext::Stop, StepFailure::Input, "Fatal Error on form, try again.",
          "line 1 is longer than 32767 characters", std::nullopt, false}},
        {"first column null", firstNull,
         {StepNext::Stop, StepFailure::Input, "The first column is null. Please check your input file.", "",
          std::nullopt, false}},
        {"too few columns", oneColumn,
         {StepNext::Stop, StepFailure::Input,
          "The number of columns detected is: 1 You need at least two (tab delimited) columns for analysis.", "",
          std::nullopt, false}},
        {"ok", ok, {StepNext::Go, StepFailure::None, std::nullopt, "", std::nullopt, false}},
    };
    for (const auto& c : cases) ExpectReport(FirstLineStep(c.first, "/d/in.txt"), c.expected, c.name);
}

TEST(FilterStep, EveryFilterResult) {
    struct Case {
        const char* name;
        FilterOutcome out;
        Expected expected;
    };
    auto outcome = [](FilterResult result) {
        FilterOutcome o;
        o.result = result;
        return o;
    };
    FilterOutcome problems = outcome(FilterResult::Problems);
    problems.problemCount = 3;
    FilterOutcome unreadable = outcome(FilterResult::UnexpectedError);
    unreadable.readError = std::make_error_code(std::errc::io_error);
    // Two outcomes of the same result differ in their cause: this one carries a line number that
    // must appear in the text, the one above a system error. A third, built in the table, has
    // neither and must leave the cause empty.
    FilterOutcome tooLong = outcome(FilterResult::UnexpectedError);
    tooLong.lineTooLong = true;
    tooLong.lineNumber = 41;
    // Both write failures share one result. The message depends on unwritableFile: when it equals
    // the state's ErrFileName the text speaks of the error report, otherwise of the results.
    FilterOutcome reportFailed = outcome(FilterResult::WriteFailed);
    reportFailed.unwritableFile = "/d/QobrErrFile0.txt";
    reportFailed.writeError = ENOSPC;
    FilterOutcome resultsFailed = outcome(FilterResult::WriteFailed);
    resultsFailed.unwritableFile = "/d/out.txt";
    resultsFailed.writeError = EACCES;
    const std::string filterError = "Error occured on form please check the input file";
    // Problems in the data are the one outcome here that leads to ChooseAgain, since the user can
    // correct the file and reload it. A retry is offered for the two write failures alone.
    // Expected causes take the system's wording from the standard library, because it differs
    // between platforms.
    const Case cases[] = {
        {"success", outcome(FilterResult::Success),
         {StepNext::Go, StepFailure::None, std::nullopt, "", std::nullopt, false}},
        {"blank first line", outcome(FilterResult::BlankFirstLine),
         {StepNext::Stop, StepFailure::Input, "Error: The first line is blank respecify file. ", "", std::nullopt,
          false}},
        {"problems", problems,
         {StepNext::ChooseAgain, StepFailure::Input,
          "There were: 3 problems in the input file.\r\n See: /d/QobrErrFile0.txt\r\n which includes the line "
          "number and type of error.  Please fix the errors and reload the data",
          "", std::nullopt, false}},
        {"unreadable", unreadable,
         {StepNext::Stop, StepFailure::Input, filterError,
          "cannot read /d/in.txt: " + std::make_error_code(std::errc::io_error).message(), std::nullopt, false}},
        {"line too long", tooLong,
         {StepNext::Stop, StepFailure::Input, filterError, "line 41 is longer than 32767 characters", std::nullopt,
          false}},
        {"unexpected, no cause", outcome(FilterResult::UnexpectedError),
         {StepNext::Stop, StepFailure::Input, filterError, "", std::nullopt, false}},
        {"error report not written", reportFailed,
         {StepNext::Stop, StepFailure::Write, kReportFailed,
          "cannot write /d/QobrErrFile0.txt: " + std::generic_category().message(ENOSPC), std::nullopt, true}},
        {"results not written", resultsFailed,
         {StepNext::Stop, StepFailure::Write, kResultsFailed,
          "cannot write /d/out.txt: " + std::generic_category().message(EACCES), std::nullopt, true}},
    };
    const AnalysisState s = Files();
    for (const auto& c : cases) ExpectReport(FilterStep(c.out, s), c.expected, c.name);
    // A front end that moves the report afterwards names it where it will be.
    EXPECT_NE(FilterStep(problems, s, "/final/report.txt").message->text.find(" See: /final/report.txt\r\n"),
              std::string::npos);
}

TEST(ProcessStep, EveryProcessResult) {
    struct Case {
        ProcessResult result;
        Expected expected;
    };
    // Running out of memory and a failed write allow a retry, as they depend on the machine's
    // state. The same data would give too few distinct X values or leave the float range again, so
    // those rows expect none.
    const Case cases[] = {
        {ProcessResult::Success, {StepNext::Go, StepFailure::None, std::nullopt, "", std::nullopt, false}},
        {ProcessResult::TooFewDistinctX,
         {StepNext::Stop, StepFailure::Fit, "There are less than 2 unique points", "", std::nullopt, false}},
        {ProcessResult::MemoryExhausted,
         {StepNext::Stop, StepFailure::Fit,
          "Error: memory ran out holding the data set of 1234567 points. Please close program, trim data set, and "
          "try again",
          "", "", true}},
        {ProcessResult::Failure,
         {StepNext::Stop, StepFailure::Fit, "Error in processing data please try again", "", "Error processing data",
          false}},
        {ProcessResult::WriteFailed,
         {StepNext::Stop, StepFailure::Write, kResultsFailed,
          "cannot write /d/out.txt: " + std::generic_category().message(EROFS), "", true}},
        {ProcessResult::BeyondSinglePrecision,
         {StepNext::Stop, StepFailure::Fit,
          "The data values are too small or too large for single precision, so the statistics of the line cannot "
          "be computed.\r\nPlease rescale the data (for example change their units) and try again.",
          "", "", false}},
    };
    const AnalysisState s = Files();
    for (const auto& c : cases) {
        ProcessOutcome out;
        out.result = c.result;
        // The write error is set for every result, though only WriteFailed may turn it into a
        // cause. The other rows thus check that an unrelated number in the outcome does not leak
        // into their report.
        out.writeError = EROFS;
        ExpectReport(ProcessStep(out, s), c.expected, std::to_string(static_cast<int>(c.result)));
    }
}

TEST(WriteFailedStep, NamesTheFileThatFailedAndItsCauseWhenKnown) {
    // An error number of 0 means the cause is unknown: the cause stays empty instead of quoting
    // the system's text for 0, while the message and the retry are unchanged.
    ExpectReport(WriteFailedStep("/d/out.txt", 0),
                 {StepNext::Stop, StepFailure::Write, kResultsFailed, "", std::nullopt, true}, "no number");
    // The third argument names the error report. It differs from the failed file here, so the
    // results text is expected; in the next call the two are equal and the report text takes its
    // place.
    ExpectReport(WriteFailedStep("/d/out.txt", ENOSPC, "/d/QobrErrFile0.txt"),
                 {StepNext::Stop, StepFailure::Write, kResultsFailed,
                  "cannot write /d/out.txt: " + std::generic_category().message(ENOSPC), std::nullopt, true},
                 "results beside a report");
    ExpectReport(WriteFailedStep("/d/QobrErrFile0.txt", ENOSPC, "/d/QobrErrFile0.txt"),
                 {StepNext::Stop, StepFailure::Write, kReportFailed,
                  "cannot write /d/QobrErrFile0.txt: " + std::generic_category().message(ENOSPC), std::nullopt, true},
                 "the report");
}

}  // namespace
}  // namespace vorlant
