/*
 * Turns a study's rows into CSV and JSON-lines text, writes files by way of a temporary, and joins
 * the summaries of several folders. Between steps a row travels as a SummaryLine, its name beside
 * its compact JSON: sorting needs just the name, SummaryJsonl copies the text and SummaryCsv
 * parses it again. MergeSummaries reads and checks all folders first, then sorts the rows, writes
 * both files and settles the exit status. Finite floating-point values of a row read the same in
 * both formats, since both take them from AppendJsonNumber.
 */
#include "app/study_summary.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/batch_json.h"
#include "app/batch_paths.h"
#include "app/study_trend.h"

namespace vorlant {
namespace {

using Json = nlohmann::ordered_json;

// Walks the value itself instead of calling dump on the whole, so that floating-point numbers at
// any depth go through AppendJsonNumber. Strings and keys are dumped with the replace handler:
// malformed UTF-8 becomes a replacement character, where the default handler would throw. Text is
// appended to out, which is not cleared.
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

// An empty file counts as read: inserting nothing sets the fail bit of s, not of in, so ok stays
// true and the text is empty.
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

// Example: a"b becomes "a""b" with the outer quotes, while text without special characters comes
// back as it is.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

// Numbers that are not finite give an empty cell, like null. Integers and booleans take their JSON
// text, and an array or object is written as JSON inside one quoted field where it holds commas or
// quotes.
std::string CsvValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return {};
        case Json::value_t::string: {
            // A spreadsheet takes a cell starting so as a formula: a leading ' keeps it text.
            const std::string& text = value.get_ref<const std::string&>();
            // The empty test is needed: text[0] of an empty string is the null character, which
            // strchr finds at the end of its list, so an empty cell would become a lone
            // apostrophe. Only strings get the mark; a negative number keeps its plain minus sign.
            // The mark goes on before quoting, so =1,2 is written as "'=1,2".
            if (!text.empty() && std::strchr("=+-@\t\r", text[0])) return CsvField("'" + text);
            return CsvField(text);
        }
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

// The row must be an object, and its name, if present, a string; otherwise value() throws.
// MergeSummaries checks both before it calls this. A row without a name gets an empty one.
SummaryLine MakeLine(const SummaryRow& row) {
    return {row.value("name", std::string()), CompactJson(row)};
}

// Bytes are compared, not numbers, so site10 comes before site2. Rows with equal names keep their
// order.
void SortRows(std::vector<SummaryLine>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const SummaryLine& a, const SummaryLine& b) { return a.name < b.name; });
}

std::string SummaryCsv(const std::vector<SummaryLine>& rows) {
    // The fixed columns, then those of the options' tests that a row has,
    // in their own order: the same options give the same columns.
    // Rows are parsed one at a time, twice: a study's rows parsed all at
    // once would take ten times the memory of their text.
    std::vector<bool> present(OptionalSummaryColumns().size());
    // First pass: finds which optional columns at least one row carries, even with a null value,
    // because the header must be complete before the first row is written.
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
            // A key the row lacks leaves its cell empty, so each line has as many fields as the
            // header. Keys in neither column list are left out. The lookup uses find because
            // operator[] on a const object needs the key to exist.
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

// Line breaks inside strings are escaped in the JSON text, so one row is one line and
// MergeSummaries can read the file back with getline.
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
    // Takes the error number as an argument because unlink may change errno; the message is made
    // before the temporary is removed.
    auto fail = [&](int err) {
        if (error) *error = std::strerror(err);
        ::unlink(temp.c_str());
        return false;
    };
    // O_TRUNC empties a .part file that a killed run left behind. The temporary lies in the
    // target's own folder, so the rename stays within one file system.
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

namespace {

// The option in which two runs' records differ, with each one's value; empty when they agree.
std::string OptionDifference(const Json& a, const Json& b) {
    // Only string values are quoted in the message; others show as "given". With x set to "2" in
    // one record and absent in the other, the result is: x (2 against not given).
    auto text = [](const Json& options, const std::string& name) {
        const auto it = options.find(name);
        if (it == options.end()) return std::string("not given");
        return it->is_string() ? it->get<std::string>() : std::string("given");
    };
    std::set<std::string> names;
    for (const auto& [name, value] : a.items()) names.insert(name);
    for (const auto& [name, value] : b.items()) names.insert(name);
    // The set is sorted, so the first difference by name is the one reported. Both contains tests
    // come before the values are compared, as a const object may not be indexed by a missing key.
    for (const auto& name : names)
        if (!a.contains(name) || !b.contains(name) || a[name] != b[name])
            return name + " (" + text(a, name) + " against " + text(b, name) + ")";
    return {};
}

// Compares device and inode, so a symbolic link or another spelling of the path still matches. A
// folder that does not exist yet matches nothing, which lets a new OUT_DIR through.
bool SameFolder(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

// Trouble found while reading returns 1 before anything is written. A missing shard or a row whose
// status is not ok still gives a joined summary, but the exit status is 1.
int MergeSummaries(const std::string& outDir, const std::vector<std::string>& dirs) {
    // The joined summary would take the place of that shard's own.
    for (const auto& dir : dirs)
        if (SameFolder(outDir, dir)) throw MergeUsageError{"OUT_DIR " + outDir + " is one of the folders to merge: " + dir};
    std::vector<SummaryLine> rows;
    std::map<std::string, std::string> seen;  // name -> folder
    std::map<long long, std::set<long long>> shards;  // N -> shard numbers
    std::optional<std::pair<std::string, Json>> firstOptions;  // folder, options
    int status = 0;
    for (const auto& dir : dirs) {
        bool ok = false;
        const std::string path = Join(dir, "summary.jsonl");
        const std::string text = ReadAll(path, ok);
        if (!ok) {
            std::cerr << "vorlant-batch: cannot read " << path << " (was that run finished?)\n";
            return 1;
        }
        std::string recordPath = Join(dir, kStudyRecordName);
        std::string studyText = ReadAll(recordPath, ok);
        bool older = false;
        if (!ok) {
            // A folder of an earlier version kept its record as study.json.
            recordPath = Join(dir, "study.json");
            studyText = ReadAll(recordPath, ok);
            older = true;
        }
        // With neither record present the folder's rows are still merged, but its shard and
        // options go unchecked.
        if (ok) {
            try {
                const Json study = Json::parse(studyText);
                const bool record = study.is_object() && study.value("program", std::string()) == "vorlant-batch" &&
                                    study.contains("shard");
                // A study.json that parses but is no record is passed over; under the record's own
                // name the same content counts as damage.
                if (!record && !older) {
                    std::cerr << "vorlant-batch: " << recordPath << " is damaged\n";
                    return 1;
                }
                // A shard that is not an array adds nothing here, so that folder has no part in
                // the search for missing shards.
                if (record && study["shard"].is_array()) {
                    const long long i = study["shard"][0].get<long long>(), n = study["shard"][1].get<long long>();
                    if (!shards[n].insert(i).second) {
                        std::cerr << "vorlant-batch: shard " << i << "/" << n << " is given twice (" << dir << ")\n";
                        return 1;
                    }
                }
                if (record && study.contains("options")) {
                    const Json& options = study["options"];
                    // Each later record is compared with the first one that has options; agreeing
                    // with it means agreeing with one another.
                    if (!firstOptions) {
                        firstOptions.emplace(dir, options);
                    } else if (const std::string diff = OptionDifference(firstOptions->second, options); !diff.empty()) {
                        std::cerr << "vorlant-batch: " << firstOptions->first << " and " << dir
                                  << " were run with different options: " << diff << "\n";
                        return 1;
                    }
                }
            } catch (const Json::exception&) {
                std::cerr << "vorlant-batch: " << recordPath << " is damaged\n";
                return 1;
            }
        }
        std::istringstream lines(text);
        std::string line;
        long long number = 0;
        while (std::getline(lines, line)) {
            // Blank lines are counted before they are skipped, so the number in a message matches
            // the file.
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
            // emplace leaves an existing entry alone, so on a repeat it->second is still the
            // folder where the name was first seen. A name repeated within one summary is refused
            // as well.
            const auto [it, fresh] = seen.emplace(name, dir);
            if (!fresh) {
                std::cerr << "vorlant-batch: data set \"" << name << "\" is in both " << it->second << " and " << dir
                          << "\n";
                return 1;
            }
            rows.push_back(MakeLine(row));
        }
    }
    // Each N is checked by itself. Shards 1/3 and 3/3 give the set {1, 3}, so i = 2 is reported as
    // missing.
    for (const auto& [n, have] : shards) {
        for (long long i = 1; i <= n; ++i) {
            if (!have.count(i)) {
                std::cerr << "vorlant-batch: shard " << i << "/" << n << " is missing; the summary lacks its data sets\n";
                status = 1;
            }
        }
    }
    SortRows(rows);
    // The error code is not examined: if the folder could not be made, the first WriteWhole fails
    // and reports it.
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    std::string error;
    // Both texts are built before the first file is written. If summary.csv then fails, the new
    // summary.jsonl is already in place.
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
