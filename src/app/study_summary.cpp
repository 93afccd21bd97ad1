#include "app/study_summary.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "app/batch_json.h"
#include "app/batch_paths.h"
#include "app/study_trend.h"

namespace vorlant {
namespace {

using Json = nlohmann::ordered_json;

void Compact(const Json& j, std::string& out) {
    switch (j.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : j.items()) {
                if (!first) out += ',';
                first = false;
                out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += ':';
                Compact(value, out);
            }
            out += '}';
            return;
        }
        case Json::value_t::array: {
            out += '[';
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (i != 0) out += ',';
                Compact(j[i], out);
            }
            out += ']';
            return;
        }
        case Json::value_t::number_float: AppendJsonNumber(j.get<double>(), out); return;
        default: out += j.dump(-1, ' ', false, Json::error_handler_t::replace); return;
    }
}

std::string ReadAll(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    ok = ok && !in.bad();
    return s.str();
}

std::string Join(const std::string& dir, const std::string& name) {
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

const std::vector<std::string>& SummaryColumns() {
    static const std::vector<std::string> columns{"name", "status", "n",         "slope", "slope_lower",
                                                  "slope_upper", "intercept", "tau", "p", "message"};
    return columns;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

std::string CsvValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return {};
        case Json::value_t::string: return CsvField(value.get<std::string>());
        case Json::value_t::number_float: {
            const double v = value.get<double>();
            if (!std::isfinite(v)) return {};
            std::string out;
            AppendJsonNumber(v, out);
            return out;
        }
        default: return CsvField(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

SummaryLine MakeLine(const SummaryRow& row) {
    return {row.value("name", std::string()), CompactJson(row)};
}

void SortRows(std::vector<SummaryLine>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const SummaryLine& a, const SummaryLine& b) { return a.name < b.name; });
}

std::string SummaryCsv(const std::vector<SummaryLine>& rows) {
    // The fixed columns, then those of the options' tests that a row has,
    // in their own order: the same options give the same columns.
    // Rows are parsed one at a time, twice: a study's rows parsed all at
    // once would take ten times the memory of their text.
    std::vector<bool> present(OptionalSummaryColumns().size());
    for (const auto& line : rows) {
        const Json row = Json::parse(line.json);
        for (std::size_t c = 0; c < present.size(); ++c)
            if (!present[c] && row.contains(OptionalSummaryColumns()[c])) present[c] = true;
    }
    std::vector<std::string> columns = SummaryColumns();
    for (std::size_t c = 0; c < present.size(); ++c)
        if (present[c]) columns.push_back(OptionalSummaryColumns()[c]);
    std::string out;
    for (std::size_t c = 0; c < columns.size(); ++c) out += (c ? "," : "") + columns[c];
    out += "\r\n";
    for (const auto& line : rows) {
        const Json row = Json::parse(line.json);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c) out += ',';
            const auto it = row.find(columns[c]);
            if (it != row.end()) out += CsvValue(*it);
        }
        out += "\r\n";
    }
    return out;
}

std::string CompactJson(const Json& value) {
    std::string out;
    Compact(value, out);
    return out;
}

std::string SummaryJsonl(const std::vector<SummaryLine>& rows) {
    std::string out;
    for (const auto& row : rows) {
        out += row.json;
        out += '\n';
    }
    return out;
}

bool WriteWhole(const std::string& path, const std::string& text, std::string* error) {
    const std::string temp = path + ".part";
    auto fail = [&](int err) {
        if (error) *error = std::strerror(err);
        ::unlink(temp.c_str());
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errno);
    if (const int err = WriteAllText(fd, text, ENOSPC); err != 0) {
        ::close(fd);
        return fail(err);
    }
    // A killed run leaves a whole file or the old one: the text is complete before the rename.
    if (::close(fd) != 0) return fail(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    return true;
}

int MergeSummaries(const std::string& outDir, const std::vector<std::string>& dirs) {
    std::vector<SummaryLine> rows;
    std::map<std::string, std::string> seen;  // name -> folder
    std::map<long long, std::set<long long>> shards;  // N -> shard numbers
    int status = 0;
    for (const auto& dir : dirs) {
        bool ok = false;
        const std::string path = Join(dir, "summary.jsonl");
        const std::string text = ReadAll(path, ok);
        if (!ok) {
            std::cerr << "vorlant-batch: cannot read " << path << " (was that run finished?)\n";
            return 1;
        }
        const std::string studyText = ReadAll(Join(dir, "study.json"), ok);
        if (ok) {
            try {
                const Json study = Json::parse(studyText);
                if (study.contains("shard") && study["shard"].is_array()) {
                    const long long i = study["shard"][0].get<long long>(), n = study["shard"][1].get<long long>();
                    if (!shards[n].insert(i).second) {
                        std::cerr << "vorlant-batch: shard " << i << "/" << n << " is given twice (" << dir << ")\n";
                        return 1;
                    }
                }
            } catch (const Json::exception&) {
                std::cerr << "vorlant-batch: " << Join(dir, "study.json") << " is damaged\n";
                return 1;
            }
        }
        std::istringstream lines(text);
        std::string line;
        long long number = 0;
        while (std::getline(lines, line)) {
            ++number;
            if (line.empty()) continue;
            SummaryRow row;
            try {
                row = Json::parse(line);
            } catch (const Json::exception&) {
                std::cerr << "vorlant-batch: line " << number << " of " << path << " is not JSON\n";
                return 1;
            }
            if (!row.is_object() || !row.contains("name") || !row["name"].is_string()) {
                std::cerr << "vorlant-batch: line " << number << " of " << path << " has no name\n";
                return 1;
            }
            const std::string name = row["name"].get<std::string>();
            const auto [it, fresh] = seen.emplace(name, dir);
            if (!fresh) {
                std::cerr << "vorlant-batch: data set \"" << name << "\" is in both " << it->second << " and " << dir
                          << "\n";
                return 1;
            }
            rows.push_back(MakeLine(row));
        }
    }
    for (const auto& [n, have] : shards) {
        for (long long i = 1; i <= n; ++i) {
            if (!have.count(i)) {
                std::cerr << "vorlant-batch: shard " << i << "/" << n << " is missing; the summary lacks its data sets\n";
                status = 1;
            }
        }
    }
    SortRows(rows);
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    std::string error;
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"summary.jsonl", SummaryJsonl(rows)},
                                     {"summary.csv", SummaryCsv(rows)}}) {
        if (!WriteWhole(Join(outDir, name), text, &error)) {
            std::cerr << "vorlant-batch: cannot write " << Join(outDir, name) << ": " << error << "\n";
            return 1;
        }
    }
    for (const auto& row : rows)
        if (Json::parse(row.json).value("status", std::string()) != "ok") status = 1;
    return status;
}

}  // namespace vorlant
