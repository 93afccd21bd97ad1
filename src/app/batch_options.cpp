/*
 * Turns the command line into one Options value, or throws at the first thing wrong with it.
 * ParseOptions walks the arguments once, handling the general options itself and offering the
 * others in turn to the model, figure and trend parsers, which advance the shared index when they
 * consume a value. Rules that span several options wait until the walk is over, since the options
 * may come in any order.
 */
#include "app/batch_options.h"

#include <charconv>
#include <cmath>
#include <set>

namespace vorlant {

namespace {

constexpr const char* kUsage =
    "Usage: vorlant-batch INPUT RESULTS [--x-column N] [--y-column N]\n"
    "                     [--first-line header|data] [--x-name TEXT] [--y-name TEXT]\n"
    "                     [--transform-x NAME] [--transform-y NAME]\n"
    "                     [--segments K [--even-interval | --breaks V1,...,V(K-1)]]\n"
    "                     [--json PATH] [--lock-timeout SECONDS]\n"
    "                     [--plot FILE [--plot-view NAME] [--plot-size WxH] [--dpi N]]\n"
    "                     [--smooth [--smooth-f F]] [--nondetects]\n"
    "\n"
    "Tests and filters the tab-delimited INPUT file, fits the Kendall-Theil line of\n"
    "all data and appends every section to RESULTS, as the desktop program does.\n"
    "Problems in the input go to an error file QobrErrFile<n>.txt beside INPUT,\n"
    "made when the first problem is found.\n"
    "\n"
    "--transform-x, --transform-y: NAME is cube, square, none, sqrt, cbrt, ln, log10\n"
    "or reciprocal; the one-line model is fitted again in transformed units and its\n"
    "section appended.\n"
    "--segments K: fits K line segments (1 to 5, at least 10 K points for 2 or more)\n"
    "to the working data and appends the model output. --even-interval splits the\n"
    "points evenly; --breaks gives the largest X of segments 1 to K-1 in increasing\n"
    "order, each later segment starting one point before the end of the one before it.\n"
    "--json PATH: also writes the numbers of the run, with Kendall's tau and its\n"
    "p-value, as one JSON document to PATH (replaced when the run is done).\n"
    "--lock-timeout SECONDS: how long to wait while another run writes RESULTS;\n"
    "without it the run waits as long as it takes.\n"
    "--nondetects: a Y value written <v is a nondetect below the reporting limit v.\n"
    "The fit sections take each at its limit and say so; the censored-data (ATS)\n"
    "line follows them in a section of its own (and in the JSON as \"ats\").\n"
    "%FIGURE%"
    "The sections of a run are appended to RESULTS together when it ends; a wrong\n"
    "argument leaves RESULTS as it was. Each option may be given once.\n"
    "Exit status: 0 done, 1 the input has problems or the fit failed, 2 wrong usage.\n";

int ParseColumn(const std::string& value) {
    if (value == "1" || value == "2" || value == "3") return value[0] - '0';
    throw UsageError{"column must be 1, 2 or 3: " + value};
}

double ParseSeconds(const std::string& value) {
    double seconds = -1.0;
    const char* end = value.data() + value.size();
    // The fixed format stops at an exponent, so 1e3 leaves r.ptr at the e and is refused, while
    // 2.5 is read to the end. The words inf and nan do parse, hence the finite test.
    const auto r = std::from_chars(value.data(), end, seconds, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(seconds) || seconds < 0.0 || seconds > 1e9)
        throw UsageError{"--lock-timeout takes a number of seconds (0 or more): " + value};
    return seconds;
}

// A path of the command line; an empty one names no file at all.
const std::string& NonEmptyPath(const std::string& path, const char* what) {
    if (path.empty()) throw UsageError{std::string(what) + " is an empty path"};
    return path;
}

}  // namespace

std::string Usage() {
    std::string text = kUsage;
    // The 8 is the length of the marker %FIGURE%. The marker must stay in kUsage: without it find
    // returns npos and replace throws std::out_of_range.
    text.replace(text.find("%FIGURE%"), 8, kFigureUsage);
    return text + "\n" + kTrendUsage;
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> positional;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A second value would silently replace the first.
        if (a.rfind("--", 0) == 0 && !seen.insert(a).second) throw UsageError{a + " is given more than once"};
        // The value is taken as it stands, even when it begins with two dashes: --x-name --json
        // names the column "--json", and that word is not entered in seen. The reference a still
        // points at the option after i has moved on, so messages name the option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        if (a == "--x-column") {
            o.xColumn = ParseColumn(value());
        } else if (a == "--y-column") {
            o.yColumn = ParseColumn(value());
        } else if (a == "--first-line") {
            const std::string& v = value();
            if (v != "header" && v != "data") throw UsageError{"--first-line takes header or data"};
            o.header = v == "header";
        } else if (a == "--x-name") {
            o.xName = value();
        } else if (a == "--y-name") {
            o.yName = value();
        } else if (a == "--json") {
            o.json = NonEmptyPath(value(), "--json");
        } else if (a == "--lock-timeout") {
            o.lockTimeout = ParseSeconds(value());
        } else if (a == "--nondetects") {
            o.nondetects = true;
        } else if (ParseModelOption(args, i, o.model)) {
        } else if (ParseFigureOption(args, i, o.figure)) {
        } else if (ParseTrendOption(args, i, o.trend)) {
        } else if (a.rfind("--", 0) == 0) {
            // Reached once the three parsers above have declined the argument. A word with a
            // single dash, such as -x, is not caught here and counts as positional.
            throw UsageError{"unknown option " + a};
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) throw UsageError{"INPUT and RESULTS are required"};
    CheckModelOptions(o.model);
    // These defaults serve the check alone; o.xColumn and o.yColumn stay unset if not given. Y
    // falls to column 2, or to 1 when X has taken 2: --x-column 2 gives the pair 2 and 1,
    // --x-column 3 gives 3 and 2.
    const int xColumn = o.xColumn.value_or(1);
    CheckTrendOptions(o.trend, xColumn, o.yColumn.value_or(xColumn == 2 ? 1 : 2));
    o.input = NonEmptyPath(positional[0], "INPUT");
    o.results = NonEmptyPath(positional[1], "RESULTS");
    // The paths already spoken for go to the figure check, so they must have been read and found
    // non-empty first.
    std::vector<std::string> others = {o.input, o.results};
    if (o.json) others.push_back(*o.json);
    CheckFigureOptions(o.figure, o.json.has_value(), others);
    return o;
}

}  // namespace vorlant
