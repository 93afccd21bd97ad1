#include "app/batch_json.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "app/batch_model.h"
#include "app/batch_paths.h"
#include "support/version.h"
#include "io/model_report.h"
#include "model/model_output_text.h"
#include "numeric/kendall_tau.h"
#include "numeric/order_stats.h"

namespace vorlant {
namespace {

using Json = nlohmann::ordered_json;

// The percentage at the front of an interval name ("95th percent ...").
int IntervalPercent(const std::string& name) {
    int percent = 0;
    std::from_chars(name.data(), name.data() + name.size(), percent);
    return percent;
}

Json Confidence(const std::string& name, bool largeSample, float upper, float lower) {
    Json c;
    c["percent"] = IntervalPercent(name);
    c["large_sample"] = largeSample;
    c["name"] = name;
    c["upper"] = JsonFloat(upper);
    c["lower"] = JsonFloat(lower);
    return c;
}

Json Kendall(const AnalysisState& s) {
    const KendallTauResult k = KendallTau(s.WorkXY.X, s.WorkXY.Y);
    auto value = [&k](double v) { return k.defined ? Json(v) : Json(nullptr); };
    Json j;
    j["S"] = k.S;
    j["concordant"] = k.concordant;
    j["discordant"] = k.discordant;
    j["x_tie_pairs"] = k.xTiePairs;
    j["y_tie_pairs"] = k.yTiePairs;
    j["xy_tie_pairs"] = k.bothTiePairs;
    j["tau"] = value(k.tau);
    j["var_S"] = value(k.varS);
    j["z"] = value(k.z);
    j["p"] = value(k.p);
    j["p_method"] = k.defined ? Json(k.exactP ? "exact" : "normal") : Json(nullptr);
    return j;
}

void Dump(const Json& j, std::string& out, int indent) {
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    switch (j.type()) {
        case Json::value_t::object: {
            if (j.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            for (const auto& [key, value] : j.items()) {
                if (!first) out += ",\n";
                first = false;
                out += pad;
                Dump(Json(key), out, indent + 2);
                out += ": ";
                Dump(value, out, indent + 2);
            }
            out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
            return;
        }
        case Json::value_t::array: {
            if (j.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (i != 0) out += ",\n";
                out += pad;
                Dump(j[i], out, indent + 2);
            }
            out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "]";
            return;
        }
        case Json::value_t::number_float:
            // The library's own number text round-trips but is not always the shortest.
            AppendJsonNumber(j.get<double>(), out);
            return;
        default:
            out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
            return;
    }
}

}  // namespace

void AppendJsonNumber(double v, std::string& out) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

Json JsonFloat(float value) {
    if (!std::isfinite(value)) return Json(nullptr);
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, value);
    *r.ptr = '\0';
    return Json(std::strtod(buf, nullptr));
}

std::string JsonText(const Json& document) {
    std::string out;
    Dump(document, out, 0);
    out += "\n";
    return out;
}

JsonReport::JsonReport(JsonRunInput input) : input_(std::move(input)) {}

void JsonReport::AddOneLineModel(const AnalysisState& s, const GraphFormState& g) {
    const auto n = static_cast<std::size_t>(s.NumPoints);
    const bool largeSample = s.UpperRank < s.NumPairs;
    Json m;
    m["transforms"] = {{"x", TransformOptionName(g.XTransApplied)}, {"y", TransformOptionName(g.YTransApplied)}};
    m["x_label"] = g.XLabel;
    m["y_label"] = g.YLabel;
    m["median_x"] = JsonFloat(s.WorkMedianX);
    m["median_y"] = JsonFloat(s.WorkMedianY);
    m["slope"] = JsonFloat(s.WorkSlope);
    m["intercept"] = JsonFloat(s.WorkIntercept);
    Json c = Confidence(SlopeIntervalName(s.NumPairs, largeSample), largeSample, s.UpperSlope[0], s.LowerSlope[0]);
    c["upper_rank"] = s.UpperRank;
    c["lower_rank"] = s.LowerRank;
    m["confidence"] = std::move(c);
    m["max_x"] = JsonFloat(s.WorkXY.X[n - 1]);
    m["residuals"] = {{"median_error", JsonFloat(s.WorkMedianError)},
                      {"mad", JsonFloat(s.MAD)},
                      {"rmse", JsonFloat(s.RMSE)},
                      {"nppress", JsonFloat(s.NPPRESS)},
                      {"bcf", JsonFloat(s.BCF)}};
    m["kendall"] = Kendall(s);
    models_.push_back(std::move(m));
}

void JsonReport::SetSegments(const AnalysisState& s, const GraphFormState& g, const SegmentCounts& counts) {
    auto x = [&s](std::int32_t position) { return s.WorkXY.X[static_cast<std::size_t>(position - 1)]; };
    Json list = Json::array();
    for (std::size_t j = 0; j < static_cast<std::size_t>(g.NumSegments); ++j) {
        Json seg;
        seg["segment"] = j + 1;
        seg["first_point"] = g.SegStart[j];
        seg["last_point"] = g.SegEnd[j];
        seg["points_for_line"] = counts.RegCount[j];
        seg["points_for_residuals"] = counts.ResidCount[j];
        seg["ties_in_x"] = s.TieCount[j + 1];
        seg["min_x"] = JsonFloat(x(g.SegStart[j]));
        seg["max_x"] = JsonFloat(x(g.SegEnd[j]));
        seg["calculated_max_x"] = JsonFloat(s.SegMaxX[j]);
        seg["median_x"] = JsonFloat(s.SegMedianX[j]);
        seg["median_y"] = JsonFloat(s.SegMedianY[j]);
        seg["slope"] = JsonFloat(s.SegSlope[j]);
        seg["intercept"] = JsonFloat(s.SegIntercept[j]);
        seg["confidence"] = Confidence(SegmentIntervalName(counts.RegCount[j]), counts.RegCount[j] > 8,
                                       s.UpperSlope[j], s.LowerSlope[j]);
        seg["mad"] = JsonFloat(s.SegMAD[j]);
        seg["bcf"] = JsonFloat(s.SegBCF[j]);
        list.push_back(std::move(seg));
    }
    segments_ = Json::object();
    segments_["transforms"] = {{"x", TransformOptionName(g.XTransApplied)},
                               {"y", TransformOptionName(g.YTransApplied)}};
    segments_["x_label"] = g.XLabel;
    segments_["y_label"] = g.YLabel;
    segments_["segments"] = std::move(list);
    segments_["median_error"] = JsonFloat(s.WorkMedianError);
    segments_["rmse"] = JsonFloat(s.RMSE);
    segments_["nppress"] = JsonFloat(s.NPPRESS);
}

void JsonReport::SetLowess(const std::string& viewName, const ViewSmooth& smooth) {
    Json x = Json::array(), y = Json::array();
    for (float v : smooth.x) x.push_back(JsonFloat(v));
    for (float v : smooth.y) y.push_back(JsonFloat(v));
    lowess_ = Json::object();
    lowess_["view"] = viewName;
    lowess_["f"] = smooth.f;
    lowess_["iterations"] = smooth.iterations;
    lowess_["delta"] = smooth.delta;
    lowess_["x"] = std::move(x);
    lowess_["y"] = std::move(y);
}

void JsonReport::SetAts(const AtsLineResult& r) {
    hasAts_ = true;
    if (!r.ok) {
        ats_ = nullptr;
        return;
    }
    ats_ = Json::object();
    ats_["n"] = r.n;
    ats_["nondetects"] = r.nondetects;
    ats_["slope"] = r.slope;
    ats_["intercept"] = r.intercept;
    ats_["tau"] = r.tau;
    ats_["var_S"] = r.varS;
    ats_["z"] = r.zDefined ? Json(r.z) : Json(nullptr);
    ats_["p"] = r.pDefined ? Json(r.p) : Json(nullptr);
    ats_["turnbull_iterations"] = r.turnbullIterations;
}

std::string JsonReport::Text(const AnalysisState& s) const {
    const auto n = static_cast<std::size_t>(s.NumPoints);
    Json d;
    d["program"] = "vorlant-batch";
    d["version"] = kVersion;
    d["input"] = {{"file", input_.inputFile},
                  {"x_column", input_.xColumn},
                  {"y_column", input_.yColumn},
                  {"first_line", input_.header ? "header" : "data"},
                  {"x_heading", s.XName},
                  {"y_heading", s.YName}};
    d["results_file"] = input_.resultsFile;
    d["points"] = s.NumPoints;
    d["pairs"] = s.NumPairs;
    d["ties_in_x"] = s.TieCount[0];
    d["all_data"] = {{"min_x", JsonFloat(s.MinX)},
                     {"max_x", JsonFloat(s.XYData.X[n - 1])},
                     {"min_y", JsonFloat(s.MinY)},
                     {"max_y", JsonFloat(s.YData[n - 1])},
                     {"median_x", JsonFloat(s.MedianX)},
                     {"median_y", JsonFloat(s.MedianY)},
                     {"slope", JsonFloat(s.MedianSlope)},
                     {"intercept", JsonFloat(s.Intercept)}};
    d["one_line_models"] = models_;
    d["multi_segment_model"] = segments_;
    if (!lowess_.is_null()) d["lowess"] = lowess_;
    if (!trend_.is_null()) d["trend"] = trend_;
    if (hasAts_) d["ats"] = ats_;
    return JsonText(d);
}

std::optional<std::string> JsonReport::WriteTemporary(const std::string& path, const AnalysisState& s,
                                                       int& error) const {
    // Written beside the target and renamed over it, so a reader never sees
    // half a document.
    const std::string text = Text(s);
    int fd = -1;
    const std::optional<std::string> claimed = OpenTemporary(path, fd, error);
    if (!claimed) return std::nullopt;
    const std::string& temp = *claimed;
    bool written = true;
    if (const int err = WriteAllText(fd, text, EIO); err != 0) {
        error = err;
        written = false;
    }
    if (::close(fd) != 0 && written) {
        error = errno;
        written = false;
    }
    if (written) return temp;
    ::unlink(temp.c_str());
    return std::nullopt;
}

}  // namespace vorlant
