/*
 * Maps figures of a data set's "trend" and "ats" JSON objects to flat summary columns, driven by
 * two tables. The options alone decide which columns a row gets; the objects supply only the
 * values, with null for what they lack. Rows of a failed data set therefore carry the same columns
 * as the others. The tables also fix the column order that OptionalSummaryColumns hands to the CSV
 * writer.
 */
#include "app/study_trend.h"

#include <utility>

namespace vorlant {
namespace {

using Json = nlohmann::ordered_json;

// A column and where its value lies in the "trend" object.
struct TrendColumn {
    const char* name;
    const char* test;   // seasonal_kendall, correlated_seasons, mann_kendall, partial
    const char* key;
    const char* inner;  // a key within key's object, or the index into key's array ("0", "1"); null: none
};

// Each entry is a path: seasonal_slope_upper reads seasonal_kendall, then slope_ci, then element
// 1. The order here is the order of the CSV columns.
constexpr TrendColumn kTrendColumns[] = {
    {"seasonal_tau", "seasonal_kendall", "tau", nullptr},
    {"seasonal_S", "seasonal_kendall", "S", nullptr},
    {"seasonal_z", "seasonal_kendall", "z", nullptr},
    {"seasonal_p", "seasonal_kendall", "p", nullptr},
    {"seasonal_slope", "seasonal_kendall", "slope", nullptr},
    {"seasonal_slope_lower", "seasonal_kendall", "slope_ci", "0"},
    {"seasonal_slope_upper", "seasonal_kendall", "slope_ci", "1"},
    {"seasonal_intercept", "seasonal_kendall", "intercept", nullptr},
    {"heterogeneity_chi2", "seasonal_kendall", "heterogeneity", "chi2"},
    {"heterogeneity_p", "seasonal_kendall", "heterogeneity", "p"},
    {"correlated_seasons_z", "correlated_seasons", "z", nullptr},
    {"correlated_seasons_p", "correlated_seasons", "p", nullptr},
    {"mann_kendall_S", "mann_kendall", "S", nullptr},
    {"mann_kendall_z", "mann_kendall", "z", nullptr},
    {"mann_kendall_p", "mann_kendall", "p", nullptr},
    {"hamed_rao_p", "mann_kendall", "hamed_rao", "p"},
    {"yue_wang_p", "mann_kendall", "yue_wang", "p"},
    {"partial_S", "partial", "S", nullptr},
    {"partial_z", "partial", "z", nullptr},
    {"partial_p", "partial", "p", nullptr},
};

// The columns of the censored-data line and their keys in "ats".
constexpr std::pair<const char*, const char*> kAtsColumns[] = {
    {"nondetects", "nondetects"}, {"ats_slope", "slope"}, {"ats_intercept", "intercept"},
    {"ats_tau", "tau"},           {"ats_p", "p"},
};

// A test name without a branch here counts as not asked for, so a new one in kTrendColumns needs
// its own line or its columns never appear.
bool Asked(const TrendOptions& o, const std::string& test) {
    if (!o.asked) return false;
    const TrendRequest& r = o.request;
    if (test == "seasonal_kendall") return r.columns.seasons != SeasonSource::None;
    if (test == "correlated_seasons") return r.correlatedSeasons;
    if (test == "mann_kendall") return r.serialCorrelation;
    if (test == "partial") return r.columns.covariableColumn != 0;
    return false;
}

// Follows the path one step at a time and gives null as soon as a step is missing or of the wrong
// kind, so a partly filled object does not throw.
Json ValueOf(const Json* trend, const TrendColumn& c) {
    if (!trend || !trend->is_object()) return nullptr;
    const auto test = trend->find(c.test);
    if (test == trend->end() || !test->is_object()) return nullptr;
    const auto v = test->find(c.key);
    if (v == test->end()) return nullptr;
    if (!c.inner) return *v;
    if (v->is_array()) {
        // Only elements 0 and 1 can be reached: an index text starting with anything but 1 means
        // the first. A one-element array gives null for "1".
        const std::size_t i = c.inner[0] == '1' ? 1 : 0;
        return i < v->size() ? (*v)[i] : Json(nullptr);
    }
    if (v->is_object()) {
        const auto inner = v->find(c.inner);
        return inner == v->end() ? Json(nullptr) : *inner;
    }
    return nullptr;
}

}  // namespace

const std::vector<std::string>& OptionalSummaryColumns() {
    static const std::vector<std::string> columns = [] {
        // How the first line was taken, then the tests' columns.
        std::vector<std::string> names{"first_line"};
        for (const auto& c : kTrendColumns) names.emplace_back(c.name);
        for (const auto& [name, key] : kAtsColumns) names.emplace_back(name);
        return names;
    }();
    return columns;
}

// New keys go to the end of an ordered_json, so the fixed columns must be set before this call to
// stay in front.
void AddTrendColumns(Json& row, const TrendOptions& o, const Json* trend) {
    for (const auto& c : kTrendColumns)
        if (Asked(o, c.test)) row[c.name] = ValueOf(trend, c);
}

void AddAtsColumns(Json& row, bool nondetects, const Json* ats) {
    if (!nondetects) return;
    for (const auto& [name, key] : kAtsColumns) {
        // The key is tested first because ats is const, and indexing a const object by a missing
        // key is not allowed.
        const bool has = ats && ats->is_object() && ats->contains(key);
        row[name] = has ? (*ats)[key] : Json(nullptr);
    }
}

}  // namespace vorlant
