#include "app/study.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <locale>
#include <mutex>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/batch_figure.h"
#include "app/batch_model.h"
#include "app/study_dataset.h"
#include "app/study_figure.h"
#include "app/study_inputs.h"
#include "app/study_summary.h"

namespace vorlant {

const char* const kStudyUsage =
    "       vorlant-batch --out-dir DIR [--group-by N[,M...]] [--jobs N] [--resume]\n"
    "                     [--shard I/N] [single-run options] INPUT...\n"
    "       vorlant-batch --merge-summaries OUT_DIR DIR...\n"
    "\n"
    "With --out-dir, every data set of the INPUTs is run as a single run would run\n"
    "it on its own file. An INPUT is a file or a folder (its *.txt and *.tsv files).\n"
    "--group-by N[,M...] splits each table into a data set per distinct value (or\n"
    "combination of values) of those columns, rows in their order; --x-column and\n"
    "--y-column then count the table's columns, group columns included, with no\n"
    "upper limit. Into DIR go, per data set, NAME.results.txt, NAME.json and, when\n"
    "its input has problems, NAME.errors.txt (never beside the INPUT), with NAME its\n"
    "name made safe for a file; then summary.csv and summary.jsonl, a row each.\n"
    "--jobs N: data sets at once (default: every core this process may use).\n"
    "--resume: keeps the data sets whose outputs are complete for the same input.\n"
    "--shard I/N: only the data sets whose name hashes to shard I (1 to N).\n"
    "--merge-summaries: joins the summaries of shard folders into OUT_DIR.\n"
    "--plot NAME.svg|png|pdf (a file name, no folder) writes each data set's\n"
    "figure into DIR as <data set>.NAME.svg|png|pdf; the other figure options\n"
    "apply as in a single run, and --smooth also puts the smooth into each JSON.\n"
    "The trend options apply to every data set; their figures are added to the\n"
    "summary as columns after the fixed ones (with --group-by, only\n"
    "--seasons-from-x and --serial-correlation: a data set keeps only X and Y).\n"
    "--nondetects: \"<v\" in Y is a nondetect, as in a single run; the figures of\n"
    "the censored-data (ATS) line follow as columns of the summary.\n"
    "Exit status: 0 every data set succeeded, 1 some did not, 2 wrong usage.\n";

namespace {

namespace fs = std::filesystem;

struct UsageError {
    std::string text;
};

int PositiveInt(const std::string& option, const std::string& text) {
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 1)
        throw UsageError{option + " takes a whole number from 1 up: " + text};
    return v;
}

struct StudyCommand {
    StudyRunOptions run;
    std::vector<std::string> inputs;
    std::optional<int> jobs;
    std::optional<std::pair<int, int>> shard;
};

StudyCommand ParseStudy(const std::vector<std::string>& args) {
    StudyCommand c;
    std::optional<std::string> outDir;
    std::vector<std::string> seen;
    std::string fingerprint;
    std::map<std::string, nlohmann::ordered_json> options;  // by name, so that the order given does not count
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) == 0) {
            for (const auto& s : seen)
                if (s == a) throw UsageError{a + " is given twice"};
            seen.push_back(a);
        }
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        const std::size_t start = i;
        bool singleRun = true;
        if (a == "--out-dir") {
            outDir = value();
            singleRun = false;
        } else if (a == "--jobs") {
            c.jobs = PositiveInt(a, value());
            singleRun = false;
        } else if (a == "--resume") {
            c.run.resume = true;
            singleRun = false;
        } else if (a == "--shard") {
            const std::string& v = value();
            const auto slash = v.find('/');
            if (slash == std::string::npos) throw UsageError{"--shard takes I/N: " + v};
            const int n = PositiveInt(a, v.substr(slash + 1));
            const int k = PositiveInt(a, v.substr(0, slash));
            if (k > n) throw UsageError{"--shard I/N needs I from 1 to N: " + v};
            c.shard = {k, n};
            singleRun = false;
        } else if (a == "--group-by") {
            std::string list = value();
            std::stringstream parts(list);
            for (std::string part; std::getline(parts, part, ',');) {
                const int column = PositiveInt(a, part);
                for (int g : c.run.columns.groupBy)
                    if (g == column) throw UsageError{"--group-by names column " + part + " twice"};
                c.run.columns.groupBy.push_back(column);
            }
            if (c.run.columns.groupBy.empty() || list.back() == ',') throw UsageError{"--group-by takes N[,M...]: " + list};
        } else if (a == "--x-column") {
            c.run.columns.xColumn = PositiveInt(a, value());
        } else if (a == "--y-column") {
            c.run.columns.yColumn = PositiveInt(a, value());
        } else if (a == "--first-line") {
            const std::string& v = value();
            if (v != "header" && v != "data") throw UsageError{"--first-line takes header or data"};
            c.run.columns.header = v == "header";
        } else if (a == "--x-name") {
            c.run.xName = value();
        } else if (a == "--y-name") {
            c.run.yName = value();
        } else if (a == "--nondetects") {
            c.run.nondetects = true;
            c.run.columns.nondetects = true;
        } else if (a == "--json") {
            throw UsageError{"--json is for a single run: with --out-dir every data set's JSON goes into DIR"};
        } else if (ParseModelOption(args, i, c.run.model)) {
        } else if (ParseFigureOption(args, i, c.run.figure)) {
        } else if (ParseTrendOption(args, i, c.run.trend)) {
        } else if (a.rfind("--", 0) == 0) {
            throw UsageError{"unknown option " + a};
        } else {
            c.inputs.push_back(a);
            singleRun = false;
        }
        if (singleRun) {
            for (std::size_t k = start; k <= i; ++k) fingerprint += args[k] + '\x1f';
            std::string given;
            for (std::size_t k = start + 1; k <= i; ++k) given += (k > start + 1 ? " " : "") + args[k];
            options[a] = i > start ? nlohmann::ordered_json(given) : nlohmann::ordered_json(true);
        }
    }
    if (!outDir) throw UsageError{"--out-dir DIR is required"};
    if (c.inputs.empty()) throw UsageError{"at least one INPUT is required"};
    CheckModelOptions(c.run.model);
    CheckFigureOptions(c.run.figure, true, {});
    const TrendColumns& trend = c.run.trend.request.columns;
    if (RebuildsColumns(c.run.columns) &&
        (trend.seasons == SeasonSource::Column || trend.seasons == SeasonSource::DateMonth || trend.covariableColumn))
        throw UsageError{"with --group-by or a column beyond the third, a data set keeps only its X and Y: "
                         "--season-column, --season-from-date and --covariable-column cannot be used"};
    if (c.run.figure.plot) {
        const fs::path plot(*c.run.figure.plot);
        if (plot.has_parent_path() || plot.stem().empty() || plot.extension().empty())
            throw UsageError{"with --out-dir, --plot takes a file name such as residuals.svg, without a folder: "
                             "each data set's figure goes into DIR as <data set>." + *c.run.figure.plot};
    }
    const auto [x, y] = TableColumns(c.run.columns);
    if (x == y) throw UsageError{"X and Y must be different columns"};
    CheckTrendOptions(c.run.trend, x, y);
    for (int g : c.run.columns.groupBy)
        if (g == x || g == y) throw UsageError{"a group column cannot be the X or the Y column"};
    c.run.outDir = fs::absolute(*outDir).lexically_normal().string();
    c.run.fingerprint = fingerprint;
    c.run.options = nlohmann::ordered_json::object();
    for (auto& [name, value] : options) c.run.options[name] = std::move(value);
    return c;
}

char UserDecimalSeparator() {
    try {
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception&) {
        return '.';
    }
}

// The cores this process may run on (a batch scheduler may allow fewer than the machine has).
int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

std::string Duration(double seconds) {
    const long long s = static_cast<long long>(seconds + 0.5);
    std::ostringstream o;
    if (s >= 3600)
        o << s / 3600 << "h" << (s / 60) % 60 << "m";
    else if (s >= 60)
        o << s / 60 << "m" << s % 60 << "s";
    else
        o << s << "s";
    return o.str();
}

// done/total, rate, time left and failures: one line rewritten in place on a
// terminal, a plain line every few seconds otherwise.
class Progress {
public:
    explicit Progress(std::size_t total)
        : total_(total), terminal_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()), last_(start_) {}

    void Done(bool ok, bool skipped) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        if (!ok) ++failed_;
        if (!skipped) ++ran_;
        Show(false);
    }
    // Shows the line when it is due; true once all are done.
    bool Tick() {
        std::lock_guard<std::mutex> lock(mutex_);
        Show(false);
        return done_ == total_;
    }
    void Finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        Show(true);
        if (terminal_) std::cerr << '\n';
        std::cerr.flush();
    }
    std::size_t Failed() const { return failed_; }

private:
    using Clock = std::chrono::steady_clock;

    void Show(bool force) {
        const auto now = Clock::now();
        const double since = std::chrono::duration<double>(now - last_).count();
        if (!force && since < (terminal_ ? 0.25 : 5.0)) return;
        last_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        std::ostringstream line;
        line << "vorlant-batch: " << done_ << "/" << total_ << " data sets";
        if (ran_ > 0 && elapsed > 0) {
            const double rate = static_cast<double>(ran_) / elapsed;
            line.precision(rate < 10 ? 2 : 0);
            line << std::fixed << ", " << rate << "/s";
            if (done_ < total_) line << ", " << Duration(static_cast<double>(total_ - done_) / rate) << " left";
        }
        if (done_ == total_) line << ", " << Duration(elapsed) << " in all";
        line << ", " << failed_ << " failed";
        if (terminal_)
            std::cerr << '\r' << line.str() << "\x1b[K";
        else
            std::cerr << line.str() << '\n';
        std::cerr.flush();
    }

    std::mutex mutex_;
    std::size_t total_;
    std::size_t done_ = 0, failed_ = 0, ran_ = 0;
    bool terminal_;
    Clock::time_point start_, last_;
};

// Holds the output folder for this run alone.
class FolderLock {
public:
    explicit FolderLock(const std::string& dir) {
        fd_ = ::open((fs::path(dir) / kStudyLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            error_ = errno;
        } else if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            error_ = errno;
            held_ = error_ == EWOULDBLOCK;
        } else if (::access(dir.c_str(), W_OK | X_OK) != 0) {
            // A lock file left from before in a folder that has become read-only.
            error_ = errno;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Locked() const { return error_ == 0; }
    // Another run holds it; otherwise error() tells why the folder cannot be written.
    bool HeldByOther() const { return held_; }
    int Error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
    bool held_ = false;
};

int Study(const StudyCommand& c) {
    const StudyRunOptions& o = c.run;
    std::error_code ec;
    fs::create_directories(o.outDir, ec);
    if (!fs::is_directory(o.outDir, ec)) {
        std::cerr << "vorlant-batch: cannot make the output folder " << o.outDir << "\n";
        return 1;
    }
    FolderLock lock(o.outDir);
    if (lock.HeldByOther()) {
        std::cerr << "vorlant-batch: another run is writing to " << o.outDir << "\n";
        return 1;
    }
    if (!lock.Locked()) {
        std::cerr << "vorlant-batch: cannot write to the output folder " << o.outDir << ": "
                  << std::strerror(lock.Error()) << "\n";
        return 1;
    }
    std::vector<DataSetSource> all;
    try {
        all = FindDataSets(c.inputs, o.columns, o.outDir);
    } catch (const StudyInputError& e) {
        std::cerr << "vorlant-batch: " << e.text << "\n";
        return 2;
    }
    if (all.empty()) {
        std::cerr << "vorlant-batch: no data sets in the inputs (a folder gives its *.txt and *.tsv files)\n";
        return 2;
    }
    // Every input file by its identity, for the figures' names.
    std::map<std::pair<dev_t, ino_t>, std::string> inputs;
    if (o.figure.plot)
        for (const auto& s : all)
            if (const std::string& path = s.table ? s.table->path : s.file; !path.empty()) {
                struct stat st {};
                if (::stat(path.c_str(), &st) == 0) inputs.emplace(std::pair(st.st_dev, st.st_ino), path);
            }
    std::vector<DataSetSource> sets;
    for (auto& s : all)
        if (!c.shard || ShardOf(s.name, c.shard->second) == c.shard->first) sets.push_back(std::move(s));
    // A figure never takes the place of an input: one look-up a figure.
    for (std::size_t i = 0; !inputs.empty() && i < sets.size(); ++i) {
        const DataSetSource& s = sets[i];
        const fs::path figure = fs::path(o.outDir) / StudyFigureName(s.fileBase, *o.figure.plot);
        struct stat st {};
        if (::stat(figure.c_str(), &st) != 0) continue;
        if (const auto it = inputs.find(std::pair(st.st_dev, st.st_ino)); it != inputs.end()) {
            std::cerr << "vorlant-batch: the figure of " << s.name << " would replace the input " << it->second << "\n";
            return 2;
        }
    }
    all.clear();
    all.shrink_to_fit();

    // A summary on disk is always the whole of a finished run.
    for (const char* name : {"summary.csv", "summary.jsonl", kStudyRecordName})
        ::unlink((fs::path(o.outDir) / name).c_str());

    // Figures are drawn on this thread, while the workers fit.
    FigureServer figures;
    StudyRunOptions run = o;
    if (o.figure.plot) run.figures = &figures;

    std::vector<SummaryLine> rows(sets.size());
    std::atomic<std::size_t> next{0};
    Progress progress(sets.size());
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < sets.size();) {
            DataSetResult r = RunDataSet(sets[i], run);
            rows[i] = MakeLine(r.row);
            sets[i] = DataSetSource{};  // done with: memory follows the jobs, not the study
            progress.Done(r.ok, r.skipped);
        }
        figures.Wake();  // the last data set may be done: no need to wait for the next tick
    };
    const int jobs = c.jobs.value_or(UsableCores());
    std::vector<std::thread> workers;
    for (int k = 0; k < jobs && static_cast<std::size_t>(k) < sets.size(); ++k) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer workers than asked: the ones there are do all the data sets
        }
    }
    if (workers.empty()) {
        work();
    } else {
        figures.Serve([&] { return progress.Tick(); });
        for (auto& w : workers) w.join();
    }
    progress.Finish();

    SortRows(rows);
    nlohmann::ordered_json study;
    study["program"] = "vorlant-batch";
    study["shard"] = c.shard ? nlohmann::ordered_json::array({c.shard->first, c.shard->second})
                             : nlohmann::ordered_json(nullptr);
    study["options"] = o.options;
    study["data_sets"] = rows.size();
    study["failed"] = progress.Failed();
    std::string error;
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"summary.jsonl", SummaryJsonl(rows)},
                                     {"summary.csv", SummaryCsv(rows)},
                                     {kStudyRecordName, CompactJson(study) + "\n"}}) {
        const std::string path = (fs::path(o.outDir) / name).string();
        if (!WriteWhole(path, text, &error)) {
            std::cerr << "vorlant-batch: cannot write " << path << ": " << error << "\n";
            return 1;
        }
    }
    return progress.Failed() == 0 ? 0 : 1;
}

}  // namespace

bool IsStudyCommand(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "--out-dir" || a == "--merge-summaries") return true;
    return false;
}

int RunStudy(const std::vector<std::string>& args) {
    try {
        if (!args.empty() && args[0] == "--merge-summaries") {
            if (args.size() < 3) throw UsageError{"--merge-summaries takes OUT_DIR and at least one DIR"};
            for (std::size_t i = 1; i < args.size(); ++i)
                if (args[i].rfind("--", 0) == 0) throw UsageError{"--merge-summaries takes folders only: " + args[i]};
            return MergeSummaries(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
        }
        for (const auto& a : args)
            if (a == "--merge-summaries") throw UsageError{"--merge-summaries comes first and alone"};
        StudyCommand c = ParseStudy(args);
        c.run.decimalSeparator = UserDecimalSeparator();
        return Study(c);
    } catch (const UsageError& e) {
        std::cerr << "vorlant-batch: " << e.text << "\n\nUsage: vorlant-batch INPUT RESULTS [options] (see --help)\n"
                  << kStudyUsage;
        return 2;
    } catch (const MergeUsageError& e) {
        std::cerr << "vorlant-batch: " << e.text << "\n\n" << kStudyUsage;
        return 2;
    } catch (const ModelUsageError& e) {
        std::cerr << "vorlant-batch: " << e.text << "\n\n" << kStudyUsage;
        return 2;
    } catch (const FigureUsageError& e) {
        std::cerr << "vorlant-batch: " << e.text << "\n\n" << kStudyUsage;
        return 2;
    } catch (const TrendUsageError& e) {
        std::cerr << "vorlant-batch: " << e.text << "\n\n" << kStudyUsage;
        return 2;
    }
}

}  // namespace vorlant
