/*
 * Parses the trend options, checks them against the columns in use, runs the requested tests and
 * turns their numbers into JSON. ParseTrendOption fills one TrendRequest, and the asked flag it
 * sets decides whether the later steps do anything. CheckTrendOptions belongs after the last
 * option is parsed. RunTrendOptions appends the text section first and builds the JSON object once
 * that has succeeded.
 */
#include "app/batch_trend.h"

#include <cmath>

#include "app/batch_model.h"
#include "io/results_file.h"

namespace vorlant {

const char* const kTrendUsage =
    "Trend tests (appended as one more section):\n"
    "  --seasons-from-x K       season = floor(frac(X) K) + 1 (4 quarters, 12 months)\n"
    "  --season-column N        the texts of column N name the seasons\n"
    "  --season-from-date N     the month of the date YYYY-MM-DD in column N\n"
    "  --correlated-seasons     Hirsch-Slack correction (needs seasons)\n"
    "  --covariable-column N    partial Mann-Kendall test with column N\n"
    "  --serial-correlation     Mann-Kendall with the Hamed-Rao and Yue-Wang corrections\n"
    "  --confidence 0.90|0.95|0.99   of the seasonal slope's interval (default 0.95)\n";

namespace {

// A single digit is accepted, so 10 is refused, and so is 0, which leaves 0 free to mean that no
// covariable column was given.
int ColumnValue(const std::string& option, const std::string& v) {
    if (v.size() == 1 && v[0] >= '1' && v[0] <= '9') return v[0] - '0';
    throw TrendUsageError{option + " takes a column number 1 to 9: " + v};
}

}  // namespace

bool ParseTrendOption(const std::vector<std::string>& args, std::size_t& i, TrendOptions& o) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw TrendUsageError{a + " needs a value"};
        return args[++i];
    };
    TrendColumns& c = o.request.columns;
    // Called before the value is read, so a second season source is reported as a conflict even
    // when its own value is missing or bad.
    auto season = [&](SeasonSource s) {
        if (c.seasons != SeasonSource::None)
            throw TrendUsageError{"give only one of --seasons-from-x, --season-column and --season-from-date"};
        c.seasons = s;
    };
    if (a == "--seasons-from-x") {
        season(SeasonSource::FromX);
        const std::string& v = value();
        int k = 0;
        // 100000 marks bad text and sticks, because k < 1000 then fails for every later character:
        // 12x3 runs 1, 12, 100000, 100000. The same bound keeps long digit strings from
        // overflowing, while 3660 runs 3, 36, 366, 3660 and is refused by the range test below.
        for (char ch : v) k = (ch >= '0' && ch <= '9' && k < 1000) ? k * 10 + (ch - '0') : 100000;
        if (v.empty() || k < 2 || k > 366) throw TrendUsageError{"--seasons-from-x takes 2 to 366 seasons a year: " + v};
        c.perYear = k;
    } else if (a == "--season-column") {
        season(SeasonSource::Column);
        c.seasonColumn = ColumnValue(a, value());
    } else if (a == "--season-from-date") {
        season(SeasonSource::DateMonth);
        c.seasonColumn = ColumnValue(a, value());
    } else if (a == "--correlated-seasons") {
        o.request.correlatedSeasons = true;
    } else if (a == "--covariable-column") {
        c.covariableColumn = ColumnValue(a, value());
    } else if (a == "--serial-correlation") {
        o.request.serialCorrelation = true;
    } else if (a == "--confidence") {
        const std::string& v = value();
        // The texts are compared exactly, so 0.9 is refused although it equals 0.90 as a number.
        if (v == "0.90")
            o.request.confidence = 0.90;
        else if (v == "0.95")
            o.request.confidence = 0.95;
        else if (v == "0.99")
            o.request.confidence = 0.99;
        else
            throw TrendUsageError{"--confidence takes 0.90, 0.95 or 0.99: " + v};
    } else {
        return false;
    }
    // Reached by the recognised options alone; the false return above leaves asked as it was, so a
    // run without trend options skips the checks and the tests.
    o.asked = true;
    return true;
}

void CheckTrendOptions(const TrendOptions& o, int xColumn, int yColumn) {
    if (!o.asked) return;
    const TrendColumns& c = o.request.columns;
    // Meant for a column already known to be one of the two: whatever is not X is called Y.
    auto role = [&](int column) { return column == xColumn ? "X" : "Y"; };
    if (c.seasons == SeasonSource::Column || c.seasons == SeasonSource::DateMonth) {
        const char* option = c.seasons == SeasonSource::Column ? "--season-column" : "--season-from-date";
        if (c.seasonColumn == xColumn || c.seasonColumn == yColumn)
            throw TrendUsageError{std::string(option) + " " + std::to_string(c.seasonColumn) + " is the " +
                                  role(c.seasonColumn) + " column"};
    }
    if (c.covariableColumn != 0 && (c.covariableColumn == xColumn || c.covariableColumn == yColumn))
        throw TrendUsageError{"--covariable-column " + std::to_string(c.covariableColumn) + " is the " +
                              role(c.covariableColumn) + " column"};
    if (AsksForNothing(o.request))
        throw TrendUsageError{"--correlated-seasons and --confidence need seasons, --serial-correlation or a covariable"};
    // Still needed after the check above: --correlated-seasons beside --serial-correlation does
    // ask for a test, but has no seasons to correct.
    if (o.request.correlatedSeasons && o.request.columns.seasons == SeasonSource::None)
        throw TrendUsageError{"--correlated-seasons needs --seasons-from-x, --season-column or --season-from-date"};
}

namespace {

using Json = nlohmann::ordered_json;

// JSON has no NaN or infinity, so an absent number and a non-finite one both become null and the
// key stays in place.
Json Opt(const std::optional<double>& v) { return v && std::isfinite(*v) ? Json(*v) : Json(nullptr); }

Json Chi(const std::optional<ChiSquareTest>& h) {
    if (!h) return nullptr;
    return Json{{"chi2", h->chi2}, {"df", h->df}, {"p", h->p}};
}

Json Correction(const SerialCorrection& s) {
    return Json{{"factor", Opt(s.factor)}, {"var_S", Opt(s.varS)}, {"z", Opt(s.z)}, {"p", Opt(s.p)}};
}

}  // namespace

// A test that was not run leaves its key out altogether, whereas a number that a test could not
// supply is written as null. A request without results therefore gives an empty object. The
// confidence comes from the request, the other numbers from the results.
Json TrendJson(const TrendResults& r, const TrendRequest& request) {
    Json t = Json::object();
    if (r.seasonal) {
        Json rows = Json::array();
        const SeasonalKendall& sk = *r.seasonal;
        for (const SeasonRow& s : r.seasons) {
            Json row{{"season", s.season}, {"n", s.n}};
            // ordered_json keeps the order of insertion, so the count has to go in before the
            // update to stand right after n.
            if (sk.censored) row["nondetects"] = s.nondetects;
            row.update(Json{{"S", s.S}, {"var_S", s.varS}, {"tau", s.tau}, {"slope", Opt(s.slope)},
                            {"intercept", Opt(s.intercept)}, {"z", Opt(s.z)}, {"p", Opt(s.p)}});
            rows.push_back(std::move(row));
        }
        t["seasons"] = std::move(rows);
        // The interval is written when both limits exist; with one of them missing the whole pair
        // becomes null, so a reader never meets half an interval.
        Json ci = (sk.ciLower && sk.ciUpper) ? Json::array({*sk.ciLower, *sk.ciUpper}) : Json(nullptr);
        t["seasonal_kendall"] = Json{{"S", sk.S},          {"var_S", sk.varS},        {"z", Opt(sk.z)},
                                     {"p", Opt(sk.p)},     {"tau", sk.tau},           {"slope", Opt(sk.slope)},
                                     {"intercept", Opt(sk.intercept)}, {"slope_ci", ci}, {"confidence", request.confidence},
                                     {"heterogeneity", Chi(sk.heterogeneity)}};
        // These keys are added to the object just stored, and for censored data alone, so
        // uncensored output carries neither of them.
        if (sk.censored) {
            t["seasonal_kendall"]["censored"] = true;
            t["seasonal_kendall"]["nondetects"] = sk.nondetects;
        }
    }
    if (r.correlated) {
        const CorrelatedSeasons& cs = *r.correlated;
        t["correlated_seasons"] = Json{{"S", cs.S},          {"var_S", cs.varS},   {"z", Opt(cs.z)},
                                       {"p", Opt(cs.p)},     {"years", cs.years},
                                       {"cells_reduced", cs.cellsReduced}, {"heterogeneity", Chi(cs.heterogeneity)}};
    }
    if (r.mannKendall) {
        const MannKendall& mk = *r.mannKendall;
        t["mann_kendall"] = Json{{"S", mk.S},
                                 {"var_S", mk.varS},
                                 {"z", Opt(mk.z)},
                                 {"p", Opt(mk.p)},
                                 {"tau", mk.tau},
                                 {"slope", Opt(mk.slope)},
                                 {"hamed_rao", Correction(mk.hamedRao)},
                                 {"yue_wang", Correction(mk.yueWang)}};
        if (mk.censored) t["mann_kendall"]["censored"] = true;
    }
    if (r.partial) {
        const PartialMannKendall& pm = *r.partial;
        t["partial"] = Json{{"column", pm.column}, {"S", pm.S}, {"var_S", pm.varS}, {"z", Opt(pm.z)}, {"p", Opt(pm.p)}};
    }
    return t;
}

int RunTrendOptions(const TrendOptions& o, const AnalysisState& s, const std::function<void(const Message&)>& show,
                    Json* json) {
    // With no trend option given, *json is left untouched and the step counts as done.
    if (!o.asked) return 0;
    const TrendRunOutcome out = RunTrendRequest(s, o.request);
    if (out.failure) {
        show(*out.failure);
        // Lack of memory is tested first, so a failure flagged both ways returns kRunOutOfMemory,
        // which is 3, and not 2. Wrong usage gives 2 and any other failure 1.
        return out.memoryExhausted ? kRunOutOfMemory : out.wrongUsage ? 2 : 1;
    }
    if (!AppendSection(s.OutputFileName, out.section)) {
        show(Message{" Error writing the trend tests to: " + s.OutputFileName, kTrendTitle, MessageIcon::Critical});
        return 1;
    }
    show(TrendSavedMessage(s.OutputFileName));
    // Filled last, so a failed test or a failed append leaves the caller's document without trend
    // numbers.
    if (json) *json = TrendJson(out.results, o.request);
    return 0;
}

}  // namespace vorlant
