#include "app/batch.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unistd.h>
#include <filesystem>
#include <iostream>
#include <locale>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/batch_columns.h"
#include "app/batch_figure.h"
#include "app/batch_json.h"
#include "app/batch_model.h"
#include "app/batch_options.h"
#include "app/batch_paths.h"
#include "app/batch_nondetects.h"
#include "app/batch_trend.h"
#include "app/study.h"
#include "io/input_file.h"
#include "support/version.h"
#include "io/input_filter.h"
#include "io/model_report.h"
#include "io/one_line_report.h"
#include "model/model_output_text.h"
#include "model/residual_stats.h"
#include "text/line_validator.h"
#include "text/number_text.h"
#include "workflow/graph_startup.h"
#include "workflow/process_input.h"
#include "workflow/step_report.h"

namespace vorlant {
namespace {

// Lines joined by CR LF or by LF CR print as lines.
std::string Lines(const Message& m) {
    std::string text;
    for (std::size_t i = 0; i < m.text.size(); ++i) {
        if (m.text[i] == '\r' && i + 1 < m.text.size() && m.text[i + 1] == '\n') continue;
        if (m.text[i] == '\r' && i > 0 && m.text[i - 1] == '\n') continue;
        text += m.text[i];
    }
    return text;
}

// The tool's messages on standard error. While a run's sections are held
// its messages wait as well, so that a "saved" note never stands before a
// failure to write the sections, and goes when they are not written.
class Console {
public:
    void Show(const Message& m) { Print(Lines(m), m.savedNote); }
    // A line of the tool's own after a window message, with the precise cause.
    void Detail(const std::string& text) { Print("vorlant-batch: " + text, false); }
    // Shows a step's failure and gives the tool's exit status.
    int Stop(const StepReport& r) {
        if (r.message) Show(*r.message);
        if (!r.cause.empty()) Detail(r.cause);
        return 1;
    }
    void Hold() { holding_ = true; }
    void Release(bool written) {
        holding_ = false;
        for (const auto& [text, savedNote] : waiting_)
            if (written || !savedNote) std::cerr << text << '\n';
        waiting_.clear();
    }

private:
    void Print(std::string text, bool savedNote) {
        if (holding_)
            waiting_.emplace_back(std::move(text), savedNote);
        else
            std::cerr << text << '\n';
    }

    bool holding_ = false;
    std::vector<std::pair<std::string, bool>> waiting_;
};

// The user's decimal separator, read without touching the C library's locale:
// the number texts are built with the "C" notation and then given it.
char UserDecimalSeparator() {
    try {
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception&) {
        return '.';
    }
}

std::string Reason(int error) { return WriteErrorReason(error); }

// Told when another run holds the results file's lock: said at once, not
// held back with the run's other messages.
void SayWaiting(const std::string& path) {
    std::cerr << "vorlant-batch: waiting for another run to finish writing " << path << "\u2026" << std::endl;
}

// Where the figure goes: drawn into a temporary first, renamed into place
// only once RESULTS is written.
struct FigureTarget {
    std::optional<std::string> path;  // absolute; none without --plot
    std::optional<std::string> temp;
    bool failed = false;  // the figure could not be made: nothing of the run may be written
};

// Everything from the first-line test on, while the results-file sections
// are held in memory. 2 for wrong usage: then nothing may be written.
int Analyse(const Options& o, AnalysisState& state, std::optional<JsonReport>& json, Console& console,
            FigureTarget& figure) {
    auto Show = [&](const Message& m) { console.Show(m); };
    auto Detail = [&](const std::string& text) { console.Detail(text); };
    GraphFormState graph;
    AppendSection(state.OutputFileName, HeaderBlock(state.InputFileName, std::time(nullptr)));
    state.NumPoints = 0;
    const FirstLineTest first = TestFirstLine(state.InputFileName);
    const StepReport firstLine = FirstLineStep(first, state.InputFileName);
    if (first.readFailed) return console.Stop(firstLine);
    const int numColumns = first.check.columnCount;
    // Column choices are arguments too: checked before any message of the run.
    const int xColumn = o.xColumn.value_or(1);
    const int yColumn = o.yColumn.value_or(xColumn == 2 ? 1 : 2);
    if (xColumn == yColumn) throw UsageError{"X and Y must be different columns"};
    if (first.check.lineStatus == kLineOk && std::max(xColumn, yColumn) > std::min(numColumns, 3))
        throw UsageError{"the input file has only " + std::to_string(numColumns) + " columns"};
    if (firstLine.next != StepNext::Go) return console.Stop(firstLine);
    if (numColumns > 3) {
        // A trend column beyond the third is read as well: the note says so.
        std::vector<int> read{xColumn, yColumn};
        const TrendColumns& t = o.trend.request.columns;
        if (o.trend.asked && (t.seasons == SeasonSource::Column || t.seasons == SeasonSource::DateMonth))
            read.push_back(t.seasonColumn);
        if (o.trend.asked && t.covariableColumn) read.push_back(t.covariableColumn);
        const bool beyond = std::any_of(read.begin(), read.end(), [](int c) { return c > 3; });
        Show(beyond ? ColumnsReadNote(numColumns, read) : OnlyThreeColumnsNote(numColumns));
    }
    // Numbers in X and Y make the first line data, whatever the other columns hold.
    const bool guess = FirstLineLooksLikeHeader(first, xColumn, yColumn, o.nondetects);
    Show(guess ? HeaderOptionMessage() : DataOptionMessage());
    if (guess && first.nullFieldWarning) Show(NullHeaderFieldWarning());
    Show(ColumnHeadingsNote());

    const bool header = o.header.value_or(guess);
    if (header != guess) Show(header ? HeaderOptionMessage() : DataOptionMessage());

    FilterChoices filter = ColumnChoices(first, xColumn, yColumn, header, o.xName, o.yName);
    filter.nondetects = o.nondetects;
    state.NondetectsOn = o.nondetects;
    const FilterOutcome filtered = FilterInputData(state, filter);
    if (const StepReport step = FilterStep(filtered, state); step.next != StepNext::Go) return console.Stop(step);
    // The number of segments against the number of points, before the fit.
    CheckModelPoints(o.model, state.NumPoints);

    // Process the data: the all-data fit. The ATS line, needing only the
    // sorted rows, is fitted beside the start-up sections.
    AtsLineJob ats;
    const ProcessOutcome processed =
        ProcessInputData(state, LoadChoices{xColumn, yColumn, numColumns, header}, {}, [&](const AnalysisState& s) {
            if (o.nondetects) ats.Start(s);
        });
    if (const StepReport step = ProcessStep(processed, state); step.next != StepNext::Go) return console.Stop(step);
    for (const Message& w : processed.warnings) Show(w);

    // The graph window's start-up; with nondetects the censored-data line,
    // as the window fits it on opening; then saving the one-line model.
    const StartupOutcome startup = GraphStartup(state, graph);
    if (startup.smearingError) Show(*startup.smearingError);
    if (startup.writeFailed) return console.Stop(WriteFailedStep(state.OutputFileName, 0));
    std::optional<AtsLineResult> atsLine;
    bool tooFewDetects = false;
    if (o.nondetects) {
        const AtsStep step = RunAtsLine(state, ats, Show, atsLine.emplace());
        if (step == AtsStep::WriteFailed) return 1;
        tooFewDetects = step == AtsStep::TooFewDetects;
    }
    if (!SaveOneLineModel(state, graph)) return console.Stop(WriteFailedStep(state.OutputFileName, 0));
    Show(OneLineSavedMessage(state.OutputFileName));
    auto figures = [&](int status) {
        if (status != 0) return status;
        int error = 0;
        if (figure.path && !(figure.temp = ClaimTemporary(*figure.path, error))) {
            Detail("cannot write " + *figure.path + ": " + Reason(error));
            figure.failed = true;
            return 1;
        }
        const int drawn = RunFigureOptions(o.figure, state, graph, json ? &*json : nullptr, figure.temp.value_or(""),
                                           figure.path.value_or(""), Detail);
        figure.failed = drawn != 0;
        return drawn;
    };
    // The trend tests after the models, their numbers into the document when there is one.
    auto trend = [&](int status) {
        if (status != 0 || !o.trend.asked) return status;
        if (!json) return RunTrendOptions(o.trend, state, Show, nullptr);
        nlohmann::ordered_json numbers;
        const int trendStatus = RunTrendOptions(o.trend, state, Show, &numbers);
        if (trendStatus == 0) json->SetTrend(std::move(numbers));
        return trendStatus;
    };
    // Too few detects for the censored-data line fails the run once every other section is written.
    auto censored = [&](int status) { return status == 0 && tooFewDetects ? 1 : status; };
    if (!o.json) return figures(censored(trend(RunModelOptions(o.model, state, graph, Show))));
    json.emplace(JsonRunInput{state.InputFileName, state.OutputFileName, xColumn, yColumn, header});
    if (atsLine) json->SetAts(*atsLine);
    json->AddOneLineModel(state, graph);
    const ModelSaved saved{[&](const AnalysisState& s, const GraphFormState& g) { json->AddOneLineModel(s, g); },
                           [&](const AnalysisState& s, const GraphFormState& g, const SegmentCounts& c) {
                               json->SetSegments(s, g, c);
                           }};
    return figures(censored(trend(RunModelOptions(o.model, state, graph, Show, saved))));
}

int Run(const Options& o) {
    Console console;
    auto Show = [&](const Message& m) { console.Show(m); };
    auto Detail = [&](const std::string& text) { console.Detail(text); };
    // Every path absolute first, so that each spelling of one file compares alike.
    const std::string input = AbsolutePath(o.input, "INPUT");
    const std::string results = AbsolutePath(o.results, "RESULTS");
    const std::optional<std::string> jsonPath =
        o.json ? std::optional<std::string>(AbsolutePath(*o.json, "--json")) : std::nullopt;
    FigureTarget figure;
    if (o.figure.plot) figure.path = AbsolutePath(*o.figure.plot, "--plot");
    if (jsonPath && (SameFile(*jsonPath, input) || SameFile(*jsonPath, results)))
        throw UsageError{"--json must name a file other than INPUT and RESULTS"};
    AnalysisState state;
    state.DecimalSeparator = UserDecimalSeparator();

    // Open and test the input file.
    state.InputFileName = input;
    const InputFileProblem problem = CheckInputFile(state.InputFileName);
    if (problem != InputFileProblem::None) {
        Show(InputFileMessage(problem, state.InputFileName));
        std::error_code ec;
        if (std::filesystem::is_directory(state.InputFileName, ec)) Detail(state.InputFileName + " is a directory");
        return 1;
    }
    state.InputFolder = FolderOf(state.InputFileName);
    state.OutputFileName = results;
    if (SameFile(state.OutputFileName, state.InputFileName)) {
        Show(SameAsInputMessage());
        return 1;
    }
    const auto errName = DefaultErrFileName(state.InputFolder);
    if (!errName) {
        Show(FatalFormErrorMessage());
        Detail("no free error-file name: QobrErrFile0.txt to QobrErrFile32767.txt all exist in " +
               state.InputFolder);
        return 1;
    }
    state.ErrFileName = *errName;
    if (SameFile(state.OutputFileName, state.ErrFileName))
        throw UsageError{"RESULTS is " + state.ErrFileName + ", the error file of this run"};
    if (jsonPath && SameFile(*jsonPath, state.ErrFileName))
        throw UsageError{"--json names " + state.ErrFileName + ", the error file of this run"};

    // Nothing that is not a regular file, before any open that could block.
    int error = TargetProblem(state.OutputFileName);
    if (error != 0) {
        Show(WriteErrorMessage());
        Detail("cannot write " + state.OutputFileName + ": " + Reason(error));
        return 1;
    }
    if (jsonPath && (error = JsonTargetProblem(*jsonPath)) != 0) {
        Detail("cannot write " + *jsonPath + ": " + Reason(error));
        return 1;
    }
    // A FIFO or a device named as the figure is never opened or replaced.
    if (figure.path && (error = JsonTargetProblem(*figure.path)) != 0) {
        Detail("cannot write " + *figure.path + ": " + Reason(error));
        return 1;
    }
    SetLockWait({SayWaiting, o.lockTimeout});
    bool created = false;
    if (!OpenForAppend(state.OutputFileName, created, error)) {
        Show(WriteErrorMessage());
        Detail("cannot write " + state.OutputFileName + ": " + Reason(error));
        return 1;
    }
    // A results file this run made stays only when something went into it.
    auto dropCreated = [&] {
        if (created) RemoveIfEmpty(state.OutputFileName);
    };
    // The whole run goes into the results file in one append, or nothing does.
    HoldSections(state.OutputFileName);
    console.Hold();
    std::optional<JsonReport> json;
    std::optional<std::string> jsonTemp;
    auto dropTemp = [&] {
        if (jsonTemp) ::unlink(jsonTemp->c_str());
        if (figure.temp) ::unlink(figure.temp->c_str());
    };
    auto discard = [&] {
        console.Release(false);
        DiscardHeldSections();
        dropCreated();
        dropTemp();
    };
    int status = 0;
    try {
        status = Analyse(o, state, json, console, figure);
        // The figure and the JSON document are made first, so that RESULTS
        // is appended only when all three can be had.
        if (figure.failed) {
            discard();
            return 1;
        }
        if (status == 0 && json && !(jsonTemp = json->WriteTemporary(*jsonPath, state, error))) {
            discard();
            Detail("cannot write " + *jsonPath + ": " + Reason(error));
            return 1;
        }
    } catch (...) {
        discard();
        throw;
    }
    if (status == 2) {
        discard();
        return status;
    }
    const bool written = CommitHeldSections(&error);
    console.Release(written);
    if (!written) {
        console.Stop(WriteFailedStep(state.OutputFileName, error));
        dropCreated();
        dropTemp();
        return 1;
    }
    if (status == kRunOutOfMemory) status = 1;
    if (jsonTemp && ::rename(jsonTemp->c_str(), jsonPath->c_str()) != 0) {
        error = errno;
        dropTemp();
        Detail("cannot write " + *jsonPath + ": " + Reason(error));
        return 1;
    }
    if (figure.temp && ::rename(figure.temp->c_str(), figure.path->c_str()) != 0) {
        error = errno;
        ::unlink(figure.temp->c_str());
        Detail("cannot write " + *figure.path + ": " + Reason(error));
        return 1;
    }
    return status;
}

}  // namespace

int RunBatch(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << Usage() << "\n" << kStudyUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "vorlant-batch " << kVersion << "\n";
            return 0;
        }
    }
    if (IsStudyCommand(args)) return RunStudy(args);
    try {
        return Run(ParseOptions(args));
    } catch (const UsageError& e) {
        std::cerr << "vorlant-batch: " << e.text << "\n\n" << Usage();
        return 2;
    } catch (const ModelUsageError& e) {
        std::cerr << "vorlant-batch: " << e.text << "\n\n" << Usage();
        return 2;
    } catch (const FigureUsageError& e) {
        std::cerr << "vorlant-batch: " << e.text << "\n\n" << Usage();
        return 2;
    } catch (const TrendUsageError& e) {
        std::cerr << "vorlant-batch: " << e.text << "\n\n" << Usage();
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "vorlant-batch: memory ran out; RESULTS was left as it was\n";
        return 1;
    } catch (const std::exception& e) {
        // Whatever no step handled itself still ends in words, not an abort.
        std::cerr << "vorlant-batch: the run stopped: " << e.what() << '\n';
        return 1;
    } catch (...) {
        std::cerr << "vorlant-batch: the run stopped\n";
        return 1;
    }
}

}  // namespace vorlant
