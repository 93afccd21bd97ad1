#include "app/study_dataset.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include <unistd.h>

#include "app/batch_columns.h"
#include "app/batch_json.h"
#include "app/batch_nondetects.h"
#include "app/study_figure.h"
#include "app/study_trend.h"
#include "io/input_file.h"
#include "io/input_filter.h"
#include "io/model_report.h"
#include "io/one_line_report.h"
#include "io/text_file.h"
#include "model/model_output_text.h"
#include "model/residual_stats.h"
#include "numeric/kendall_tau.h"
#include "text/line_validator.h"
#include "text/number_text.h"
#include "workflow/graph_startup.h"
#include "workflow/panel_texts.h"
#include "workflow/process_input.h"
#include "workflow/step_report.h"

namespace vorlant {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Messages as one line for a summary cell.
std::string Flat(const std::string& text) {
    std::string flat;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!flat.empty() && flat.back() != ' ') flat += ' ';
        } else {
            flat += c;
        }
    }
    while (!flat.empty() && flat.back() == ' ') flat.pop_back();
    return flat;
}

enum class Status { Ok, InputError, FitError, WriteError };

const char* StatusText(Status s) {
    switch (s) {
        case Status::Ok: return "ok";
        case Status::InputError: return "input-error";
        case Status::FitError: return "fit-error";
        case Status::WriteError: return "write-error";
    }
    return "";
}

struct Figures {
    std::int32_t n = 0;
    bool fitted = false;
    float slope = 0, lower = 0, upper = 0, intercept = 0;
    bool tauDefined = false;
    double tau = 0, p = 0;
};

struct Analysis {
    Status status = Status::Ok;
    std::string message;    // the failure, or the warnings of a success
    bool retry = false;     // a failure that another try may not have: no resume marker
    bool counted = false;   // the filter counted the points
    std::optional<bool> header;  // the first line taken as the column headings
    Figures figures;
    std::optional<std::string> json;
    std::optional<FigurePlan> figure;
    std::optional<Json> trend;  // the JSON document's "trend" object
    std::optional<Json> ats;    // and its "ats" object
};

struct Paths {
    std::string results, json, errors, done;
    std::string figure;  // empty without --plot
};

// The steps of a single run, from the header block to the last model, while
// the results-file sections are held for `results`.
class Runner {
public:
    Runner(const StudyRunOptions& o, const DataSetSource& source, AnalysisState& state, Analysis& a)
        : o_(o), source_(source), s_(state), a_(a) {}

    void Run(const std::string& errorReport) {
        GraphFormState graph;
        AppendSection(s_.OutputFileName, HeaderBlock(s_.InputFileName, std::time(nullptr)));
        s_.NumPoints = 0;
        const FirstLineTest first = TestFirstLine(s_.InputFileName);
        const StepReport firstLine = FirstLineStep(first, s_.InputFileName);
        if (first.readFailed) return Fail(firstLine);
        const int numColumns = first.check.columnCount;
        const bool rebuilt = static_cast<bool>(source_.table);
        const int xColumn = rebuilt ? 1 : TableColumns(o_.columns).first;
        const int yColumn = rebuilt ? 2 : TableColumns(o_.columns).second;
        if (first.check.lineStatus == kLineOk && std::max(xColumn, yColumn) > std::min(numColumns, 3)) {
            discard_ = true;
            return Fail(Status::InputError, "the input file has only " + std::to_string(numColumns) + " columns");
        }
        if (firstLine.next != StepNext::Go) return Fail(firstLine);
        const bool header = rebuilt ? source_.table->header
                                    : o_.columns.header.value_or(
                                          FirstLineLooksLikeHeader(first, xColumn, yColumn, o_.nondetects));
        a_.header = header;
        FilterChoices filter = ColumnChoices(first, xColumn, yColumn, header, o_.xName, o_.yName);
        filter.nondetects = o_.nondetects;
        s_.NondetectsOn = o_.nondetects;
        const FilterOutcome filtered = FilterInputData(s_, filter);
        a_.counted = filtered.result == FilterResult::Success || filtered.result == FilterResult::Problems;
        a_.figures.n = s_.NumPoints;
        if (const StepReport step = FilterStep(filtered, s_, errorReport); step.next != StepNext::Go) return Fail(step);
        try {
            CheckModelPoints(o_.model, s_.NumPoints);
        } catch (const ModelUsageError& e) {
            discard_ = true;
            return Fail(Status::FitError, e.text);
        }
        const ProcessOutcome processed = ProcessInputData(s_, LoadChoices{xColumn, yColumn, numColumns, header});
        if (const StepReport step = ProcessStep(processed, s_); step.next != StepNext::Go) return Fail(step);
        for (const Message& w : processed.warnings) Note(w.text);

        const StartupOutcome startup = GraphStartup(s_, graph);
        if (startup.smearingError) Note(startup.smearingError->text);
        Figures& f = a_.figures;
        f.fitted = true;
        f.slope = s_.MedianSlope;
        f.lower = s_.LowerSlope[0];
        f.upper = s_.UpperSlope[0];
        f.intercept = s_.Intercept;
        const KendallTauResult k = KendallTau(s_.WorkXY.X, s_.WorkXY.Y);
        f.tauDefined = k.defined;
        f.tau = k.tau;
        f.p = k.p;
        auto writeFailed = [&] {
            a_.retry = true;
            return Fail(Status::WriteError, ResultsWriteFailedMessage(s_.OutputFileName));
        };
        if (startup.writeFailed) return writeFailed();
        // Nondetects: the censored-data line where the graph window fits it, on opening.
        std::optional<AtsLineResult> atsLine;
        std::optional<std::string> atsFailure;
        if (o_.nondetects) {
            std::vector<std::string> said;
            const AtsStep step = RunAtsLine(s_, [&](const Message& m) { said.push_back(m.text); }, atsLine.emplace());
            if (step == AtsStep::WriteFailed) return writeFailed();
            if (step == AtsStep::TooFewDetects)
                atsFailure = said.empty() ? std::string("the censored-data line failed") : said.back();
        }
        if (!SaveOneLineModel(s_, graph)) return writeFailed();
        const auto [tx, ty] = TableColumns(o_.columns);
        JsonReport json(JsonRunInput{s_.InputFileName, finalResults_, tx, ty, header});
        if (atsLine) json.SetAts(*atsLine);
        json.AddOneLineModel(s_, graph);
        const ModelSaved saved{[&](const AnalysisState& st, const GraphFormState& g) { json.AddOneLineModel(st, g); },
                               [&](const AnalysisState& st, const GraphFormState& g, const SegmentCounts& c) {
                                   json.SetSegments(st, g, c);
                               }};
        std::vector<std::string> shown;
        const int status =
            RunModelOptions(o_.model, s_, graph, [&](const Message& m) { shown.push_back(m.text); }, saved);
        // Memory may be had on another try: --resume runs the data set again.
        a_.retry = a_.retry || status == kRunOutOfMemory;
        if (status != 0) return Fail(Status::FitError, shown.empty() ? std::string("model failed") : shown.back());
        if (o_.trend.asked) {
            Json numbers;
            std::vector<std::string> said;
            const int trendStatus =
                RunTrendOptions(o_.trend, s_, [&](const Message& m) { said.push_back(m.text); }, &numbers);
            a_.retry = a_.retry || trendStatus == kRunOutOfMemory;
            if (trendStatus != 0)
                return Fail(Status::FitError, said.empty() ? std::string("the trend tests failed") : said.back());
            a_.trend = numbers;
            json.SetTrend(std::move(numbers));
        }
        // Too few detects fails the data set once its other sections are written, as in a single run.
        if (atsFailure) return Fail(Status::FitError, *atsFailure);
        a_.figure = PlanFigure(o_.figure, s_, graph, &json);
        Json document = Json::parse(json.Text(s_));
        if (o_.nondetects) a_.ats = document.value("ats", Json(nullptr));
        Json dataSet;
        dataSet["name"] = source_.name;
        dataSet["group"] = source_.group;
        document["data_set"] = std::move(dataSet);
        a_.json = JsonText(document);
    }

    void SetFinalResults(std::string path) { finalResults_ = std::move(path); }
    bool Discard() const { return discard_; }

private:
    void Fail(Status status, const Message& m) { Fail(status, m.text); }
    // A step that stopped: its message with the cause after it.
    void Fail(const StepReport& r) {
        a_.retry = a_.retry || r.retry;
        const Status status = r.failure == StepFailure::Write ? Status::WriteError
                              : r.failure == StepFailure::Fit ? Status::FitError
                                                              : Status::InputError;
        Fail(status, (r.message ? r.message->text : std::string()) + (r.cause.empty() ? "" : " (" + r.cause + ")"));
    }
    void Fail(Status status, const std::string& text) {
        a_.status = status;
        a_.message = Flat(text);
    }
    void Note(const std::string& text) {
        if (!a_.message.empty()) a_.message += ' ';
        a_.message += Flat(text);
    }

    const StudyRunOptions& o_;
    const DataSetSource& source_;
    AnalysisState& s_;
    Analysis& a_;
    std::string finalResults_;
    bool discard_ = false;
};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::uintmax_t SizeOf(const std::string& path) {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    return ec ? static_cast<std::uintmax_t>(-1) : n;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

void Remove(const std::string& path) { ::unlink(path.c_str()); }

std::string Hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

Json Float(float v) { return JsonFloat(v); }

// The lines of a data set, for a message when memory ran out before its
// points were counted: from its text when it was read, else from its source.
std::int64_t DataLines(const DataSetSource& source, const DataSetText& text) {
    auto lines = [](std::string_view part, bool& lastOpen) {
        lastOpen = !part.empty() && part.back() != '\n';
        return static_cast<std::int64_t>(std::count(part.begin(), part.end(), '\n'));
    };
    bool open = false;
    if (text.data) {
        const std::int64_t n = lines(std::string_view(text.data.get(), text.size), open);
        return n + (open ? 1 : 0);
    }
    if (source.table) {
        std::int64_t n = source.table->header ? 1 : 0;
        for (const auto& run : source.runs) n += run.lines;
        return n;
    }
    std::ifstream in(source.file, std::ios::binary);
    char buffer[1 << 16];
    std::int64_t n = 0;
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) n += lines(std::string_view(buffer, static_cast<std::size_t>(in.gcount())), open);
    return n + (open ? 1 : 0);
}

SummaryRow MakeRow(const DataSetSource& source, const Analysis& a, const StudyRunOptions& o) {
    SummaryRow row;
    row["name"] = source.name;
    row["status"] = StatusText(a.status);
    row["n"] = a.counted ? Json(a.figures.n) : Json(nullptr);
    const Figures& f = a.figures;
    const bool fitted = f.fitted;
    row["slope"] = fitted ? Float(f.slope) : Json(nullptr);
    row["slope_lower"] = fitted ? Float(f.lower) : Json(nullptr);
    row["slope_upper"] = fitted ? Float(f.upper) : Json(nullptr);
    row["intercept"] = fitted ? Float(f.intercept) : Json(nullptr);
    row["tau"] = fitted && f.tauDefined ? Json(f.tau) : Json(nullptr);
    row["p"] = fitted && f.tauDefined ? Json(f.p) : Json(nullptr);
    row["message"] = a.message;
    row["first_line"] = a.header ? Json(*a.header ? "header" : "data") : Json(nullptr);
    AddTrendColumns(row, o.trend, a.status == Status::Ok && a.trend ? &*a.trend : nullptr);
    AddAtsColumns(row, o.nondetects, a.status == Status::Ok && a.ats ? &*a.ats : nullptr);
    return row;
}

}  // namespace

std::string TableLineNumbers(const std::string& report, const std::vector<std::int64_t>& tableLines) {
    std::string out;
    std::size_t pos = 0;
    static const std::string kLine = "Line: ";
    while (pos < report.size()) {
        std::size_t end = report.find('\n', pos);
        end = end == std::string::npos ? report.size() : end + 1;
        const std::string_view line(report.data() + pos, end - pos);
        std::size_t digits = kLine.size();
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        if (line.starts_with(kLine) && digits > kLine.size()) {
            std::int64_t n = 0;
            for (std::size_t i = kLine.size(); i < digits; ++i) n = n * 10 + (line[i] - '0');
            if (n >= 1 && n <= static_cast<std::int64_t>(tableLines.size())) {
                out += kLine;
                out += std::to_string(tableLines[static_cast<std::size_t>(n - 1)]);
                out += line.substr(digits);
                pos = end;
                continue;
            }
        }
        out += line;
        pos = end;
    }
    return out;
}

DataSetResult RunDataSet(const DataSetSource& source, const StudyRunOptions& o) {
    DataSetResult result;
    const std::string base = (fs::path(o.outDir) / source.fileBase).string();
    const Paths paths{base + ".results.txt", base + ".json", base + ".errors.txt", base + ".done",
                      o.figure.plot ? (fs::path(o.outDir) / StudyFigureName(source.fileBase, *o.figure.plot)).string()
                                    : std::string()};
    const std::string heldResults = paths.results + ".part";
    const std::string heldErrors = paths.errors + ".part";
    Analysis a;
    DataSetText text;  // kept past a failure, to count its lines for the message
    try {
        if (source.problem.empty()) text = ReadDataSet(source, o.columns);
        const std::uint64_t hash = StableHash(text.data.get(), text.size);

        if (o.resume) {
            // Complete outputs of the same input and options are taken as they are.
            try {
                const Json done = Json::parse(FileText(paths.done));
                bool same = source.problem.empty() && text.readError.empty() && done.at("name") == source.name &&
                            done.at("input_bytes") == text.size && done.at("input_hash") == Hex(hash) &&
                            done.at("options") == o.fingerprint;
                for (const auto& [file, size] : done.at("files").items())
                    same = same && SizeOf((fs::path(o.outDir) / file).string()) == size.get<std::uintmax_t>();
                if (same) {
                    result.row = done.at("row");
                    result.ok = result.row.value("status", std::string()) == "ok";
                    result.skipped = true;
                    return result;
                }
            } catch (const Json::exception&) {
            }
        }
        // From here until the marker is written again the data set counts as not done.
        Remove(paths.done);
        Remove(heldResults);
        Remove(heldErrors);
        bool discard = true;
        bool commitFailed = false;  // the earlier results file then stays as it was
        if (!source.problem.empty()) {
            a.status = Status::InputError;
            a.message = source.problem;
        } else if (!text.readError.empty()) {
            a.status = Status::InputError;
            a.message = text.readError;
            a.retry = true;
        } else if (text.size == 0 || LooksLikeUtf16(std::string_view(text.data.get(), std::min<std::size_t>(text.size, 4)))) {
            a.status = Status::InputError;
            a.message = Flat(InputFileMessage(text.size == 0 ? InputFileProblem::Empty : InputFileProblem::Utf16,
                                              source.inputName)
                                 .text);
        } else {
            AnalysisState state;
            state.DecimalSeparator = o.decimalSeparator;
            state.InputFileName = OneLine(source.inputName);
            state.InputFolder = o.outDir;
            state.OutputFileName = heldResults;
            state.ErrFileName = heldErrors;
            MemoryFileScope memory(state.InputFileName, text.data, text.size);
            Runner runner(o, source, state, a);
            runner.SetFinalResults(paths.results);
            HoldSections(heldResults);
            try {
                // Named as the summary beside it sees it, so that shards and moved folders agree.
                runner.Run(fs::path(paths.errors).filename().string());
            } catch (...) {
                DiscardHeldSections();
                throw;
            }
            discard = runner.Discard();
            if (discard) {
                DiscardHeldSections();
            } else {
                int error = 0;
                if (!CommitHeldSections(&error)) {
                    a.status = Status::WriteError;
                    a.message = "cannot write " + paths.results + ": " + std::strerror(error);
                    a.retry = true;
                    commitFailed = true;
                }
            }
        }
        // Each file whole, then the marker that says they all are.
        std::string error;
        auto writeFailed = [&](const std::string& path) {
            a.status = Status::WriteError;
            a.message = "cannot write " + path + ": " + error;
            a.retry = true;
        };
        if (commitFailed) {
            Remove(heldResults);
        } else if (!discard && SizeOf(heldResults) != static_cast<std::uintmax_t>(-1)) {
            if (::rename(heldResults.c_str(), paths.results.c_str()) != 0) {
                error = std::strerror(errno);
                writeFailed(paths.results);
            }
        } else {
            Remove(heldResults);
            Remove(paths.results);
        }
        const std::uintmax_t errorsSize = SizeOf(heldErrors);
        if (errorsSize != static_cast<std::uintmax_t>(-1) && errorsSize > 0) {
            const std::string report = text.tableLines.empty() ? FileText(heldErrors)
                                                               : TableLineNumbers(FileText(heldErrors), text.tableLines);
            if (!WriteWhole(paths.errors, report, &error)) writeFailed(paths.errors);
        } else {
            Remove(paths.errors);
        }
        Remove(heldErrors);
        // The figure before the JSON: a data set with a JSON document has all its files.
        if (a.status == Status::Ok && a.figure && o.figures) {
            a.figure->path = paths.figure;
            if (o.figures->Write(*a.figure, error) != 0) writeFailed(paths.figure);
            a.figure.reset();
        } else if (!paths.figure.empty()) {
            Remove(paths.figure);
        }
        if (a.status == Status::Ok && a.json) {
            if (!WriteWhole(paths.json, *a.json, &error)) writeFailed(paths.json);
        } else {
            Remove(paths.json);
        }
        result.row = MakeRow(source, a, o);
        Json files = Json::object();
        Json sizes = Json::object();
        for (const auto& path : {paths.results, paths.json, paths.errors, paths.figure}) {
            // A failed write names no file: what stands may be an earlier run's.
            if (a.status == Status::WriteError || path.empty() || !Exists(path)) continue;
            const std::string name = fs::path(path).filename().string();
            const std::string kind = path == paths.results ? "results"
                                     : path == paths.json  ? "json"
                                     : path == paths.errors ? "errors"
                                                            : "figure";
            files[kind] = name;
            sizes[name] = SizeOf(path);
        }
        result.row["group"] = source.group;
        result.row["files"] = files;
        result.ok = a.status == Status::Ok;
        if (!a.retry) {
            Json done;
            done["name"] = source.name;
            done["input_bytes"] = text.size;
            done["input_hash"] = Hex(hash);
            done["options"] = o.fingerprint;
            done["files"] = sizes;
            done["row"] = result.row;
            if (!WriteWhole(paths.done, CompactJson(done) + "\n", &error)) {
                // The outputs stand; only --resume will do this data set again.
            }
        }
        return result;
    } catch (const std::bad_alloc&) {
        // The points counted, or before the count the lines of the data set.
        std::int64_t points = a.figures.n;
        if (points == 0) {
            // Before the first line was tested: taken as the run would take it.
            bool header = false;
            if (a.header)
                header = *a.header;
            else if (source.table)
                header = source.table->header;
            else if (o.columns.header)
                header = *o.columns.header;
            else if (!source.file.empty()) {
                const auto [x, y] = TableColumns(o.columns);
                header = FirstLineLooksLikeHeader(TestFirstLine(source.file), x, y, o.nondetects);
            }
            points = std::max<std::int64_t>(0, DataLines(source, text) - (header ? 1 : 0));
        }
        a = Analysis{};
        a.status = Status::FitError;
        a.message = Flat(MemoryExhaustedMessage(points).text);
    } catch (const std::exception& e) {
        a = Analysis{};
        a.status = Status::FitError;
        a.message = Flat(ProcessingErrorMessage().text) + " (" + e.what() + ")";
    }
    // Nothing of an earlier run may stand beside a failed row.
    for (const auto& path : {heldResults, heldErrors, paths.results, paths.json, paths.errors, paths.figure})
        if (!path.empty()) Remove(path);
    result.row = MakeRow(source, a, o);
    result.row["group"] = source.group;
    result.row["files"] = Json::object();
    result.ok = false;
    return result;
}

}  // namespace vorlant
