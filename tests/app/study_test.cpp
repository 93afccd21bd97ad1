// vorlant-batch --out-dir: studies of many data sets, end to end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/study_inputs.h"
#include "app/study_summary.h"
#include "test_files.h"

namespace vorlant {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Makes one shell word of any text. Inside single quotes the shell takes every character
// literally, newlines included, so only the quote itself needs work: it closes the string, adds an
// escaped quote and opens the string again. For example it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// status stays -1 unless the tool exited by itself, so a crash matches none of the exit codes the
// tests expect.
struct Outcome {
    int status = -1;
    std::string err;
};

// Runs the tool through the shell from inside the temporary folder, so relative names in args
// resolve there. args goes in unquoted because the shell must split it into words; a caller with
// an odd file name has to pass it through Quote first.
Outcome Batch(const TempDir& dir, const std::string& args) {
    const std::string err = dir.file("stderr.txt");
    // The C locale keeps the tool's messages independent of the machine's settings. Standard
    // output is dropped, and standard error goes to a file in the same folder that the next call
    // overwrites.
    const std::string cmd = "cd " + Quote(dir.path().string()) + " && LC_ALL=C " + Quote(VORLANT_BATCH) + " " + args +
                            " >/dev/null 2>" + Quote(err);
    // system() returns a wait status, not an exit code, hence the unpacking below.
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(err)};
}

// The file's text with the one line that differs between two runs of the
// same data, the time of the analysis, made equal.
std::string WithoutDate(const std::string& text) {
    // Static, so the pattern is compiled once although Folder applies it to many files.
    static const std::regex date(R"(Analysis done on: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    return std::regex_replace(text, date, "Analysis done on: <date>");
}

// Every file of a folder (the lock file aside), dates made equal.
std::map<std::string, std::string> Folder(const fs::path& dir) {
    // Keyed by file name, so two folders can be compared with == whatever order the directory
    // iterator gives.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != ".vorlant-batch.lock")
            files[e.path().filename().string()] = WithoutDate(ReadFile(e.path().string()));
    return files;
}

// An RFC 4180 reader: records of fields.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote has to be tested before a single one, or the first of the pair would
            // end the field. The text "say ""hi""" reads back as say "hi".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                // A closing quote only leaves quoted mode; the field is stored at the comma or CR
                // LF that follows.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // A record ends at CR LF outside quotes. A lone CR or LF there falls to the last
            // branch and stays part of the field, so a wrong line ending shows up as a wrong field
            // or a wrong number of records.
            record.push_back(field);
            field.clear();
            records.push_back(record);
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Text after the last CR LF is not returned as a record. The check is not fatal, so the caller
    // still gets the records read so far.
    EXPECT_TRUE(field.empty() && record.empty()) << "the last record does not end in CR LF";
    return records;
}

// A long table: site, constituent, year, value; rows of the sites interleaved
// so that every group is spread over the table.
std::string LongTable(const std::vector<std::string>& sites, const std::vector<std::string>& constituents, int years,
                      unsigned seed) {
    // The caller fixes the seed, so tables built with the same arguments are equal and a failure
    // can be repeated.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(0.0, 1.0);
    std::ostringstream t;
    t << "site\tconstituent\tyear\tvalue\n";
    // The year is the outer loop, so rows of one group lie sites times constituents lines apart:
    // six for three sites and two constituents. Values rise by 0.1 a year under noise between 0
    // and 1.
    for (int y = 0; y < years; ++y)
        for (const auto& s : sites)
            for (const auto& c : constituents) t << s << '\t' << c << '\t' << 1990 + y << '\t' << 0.1 * y + noise(rng) << '\n';
    return t.str();
}

// The rows of one group as the two-column file a single run would be given.
std::string GroupFile(const std::string& table, const std::string& site, const std::string& constituent) {
    std::istringstream in(table);
    std::string line, out;
    // The table's heading line is skipped and replaced with one for two columns.
    std::getline(in, line);
    out = "year\tvalue\n";
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        // Fields are copied as text and never pass through a double, so the single run sees the
        // same digits as the grouped one. A row with fewer than four fields is left out.
        for (std::string field; std::getline(ls, field, '\t');) f.push_back(field);
        if (f.size() >= 4 && f[0] == site && f[1] == constituent) out += f[2] + '\t' + f[3] + '\n';
    }
    return out;
}

TEST(Study, GroupsOfALongTableRunAsSingleRunsOfTheirRows) {
    TempDir dir;
    std::string table = LongTable({"North", "East", "South"}, {"TP", "NO3"}, 25, 7);
    // Two bad lines in one group: a word for a value and a row without its value.
    table += "East\tNO3\t2015\tn/a\n";
    table += "East\tNO3\t2016\n";
    WriteFile(dir.file("table.tsv"), table);
    const Outcome r = Batch(dir, "--out-dir out --group-by 1,2 --x-column 3 --y-column 4 table.tsv");
    EXPECT_EQ(r.status, 1) << r.err;  // one group failed
    // Not a terminal: the closing progress line.
    EXPECT_TRUE(std::regex_search(r.err, std::regex("6/6 data sets, .* 1 failed\n$"))) << r.err;

    const auto rows = ParseCsv(ReadFile(dir.file("out/summary.csv")));
    // The heading and six groups.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"name", "status", "n", "slope", "slope_lower", "slope_upper",
                                                 "intercept", "tau", "p", "message", "first_line"}));
    std::vector<std::string> names;
    for (std::size_t i = 1; i < rows.size(); ++i) names.push_back(rows[i][0]);
    // The groups come out sorted by name, although the table lists North first and TP before NO3.
    EXPECT_EQ(names, (std::vector<std::string>{"East/NO3", "East/TP", "North/NO3", "North/TP", "South/NO3", "South/TP"}));

    // The group with bad lines: its row, and its report in the output folder
    // with the table's line numbers.
    EXPECT_EQ(rows[1][1], "input-error");
    // The rows of the group, bad ones counted too: 25 + 2.
    EXPECT_EQ(rows[1][2], "27");
    EXPECT_EQ(rows[1][3], "");
    EXPECT_NE(rows[1][9].find("There were: 3 problems in the input file.  See: East_NO3.errors.txt  which"), std::string::npos)
        << rows[1][9];
    const std::string tablePath = (dir.path() / "table.tsv").string();
    EXPECT_EQ(ReadFile(dir.file("out/East_NO3.errors.txt")),
              "Line: 152 Second Column is nonnumeric data\r\n"
              "Line: 153 The number of columns detected is: 1 You need at least two (tab delimited) columns for "
              "analysis.\r\n"
              "Line: 153 Error reading file, this line is missing a column value. Please check your input file.\r\n"
              "There were: 3 problems in the input file: " + tablePath + " [East/NO3]\r\n");
    // A group that failed to read must leave no JSON that could be taken for a result.
    EXPECT_FALSE(fs::exists(dir.file("out/East_NO3.json")));

    // Every other group: the results file and JSON of a single run on its rows.
    for (const auto& [site, constituent] : std::vector<std::pair<std::string, std::string>>{
             {"North", "TP"}, {"North", "NO3"}, {"East", "TP"}, {"South", "TP"}, {"South", "NO3"}}) {
        SCOPED_TRACE(site + "/" + constituent);
        const std::string base = "out/" + site + "_" + constituent;
        WriteFile(dir.file("one.txt"), GroupFile(table, site, constituent));
        // The name is used again for each group, so the old file goes first; what is read below
        // can then come only from this run.
        fs::remove(dir.file("one-results.txt"));
        ASSERT_EQ(Batch(dir, "one.txt one-results.txt --json one.json").status, 0);
        std::string single = WithoutDate(ReadFile(dir.file("one-results.txt")));
        // The input name is the one line meant to differ, as the group's also names the table and
        // the group. The pattern stops at the CR, which keeps the line ending in the comparison.
        single = std::regex_replace(single, std::regex("Input File Name: [^\r]*"),
                                    "Input File Name: " + tablePath + " [" + site + "/" + constituent + "]");
        EXPECT_EQ(WithoutDate(ReadFile(dir.file(base + ".results.txt"))), single);

        auto json = nlohmann::ordered_json::parse(ReadFile(dir.file(base + ".json")));
        auto expected = nlohmann::ordered_json::parse(ReadFile(dir.file("one.json")));
        EXPECT_EQ(json["input"]["file"], tablePath + " [" + site + "/" + constituent + "]");
        // The columns are those of the long table, counted from 1, not the 1 and 2 of the
        // two-column file.
        EXPECT_EQ(json["input"]["x_column"], 3);
        EXPECT_EQ(json["input"]["y_column"], 4);
        EXPECT_EQ(json["data_set"]["group"], nlohmann::ordered_json::array({site, constituent}));
        // The input sections differ by design, so the computed parts are compared one by one
        // instead of the whole documents.
        for (const char* key : {"points", "pairs", "all_data", "one_line_models"}) EXPECT_EQ(json[key], expected[key]) << key;

        // The summary row carries the same numbers.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& fields) { return fields[0] == site + "/" + constituent; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ((*row)[1], "ok");
        EXPECT_EQ((*row)[2], std::to_string(expected["points"].get<int>()));
        // Exact equality of doubles: the CSV has to carry enough digits for a number to read back
        // unchanged.
        EXPECT_EQ(std::stod((*row)[3]), expected["all_data"]["slope"].get<double>());
        EXPECT_EQ(std::stod((*row)[6]), expected["all_data"]["intercept"].get<double>());
        EXPECT_EQ(std::stod((*row)[4]), expected["one_line_models"][0]["confidence"]["lower"].get<double>());
        EXPECT_EQ(std::stod((*row)[5]), expected["one_line_models"][0]["confidence"]["upper"].get<double>());
        EXPECT_EQ(std::stod((*row)[7]), expected["one_line_models"][0]["kendall"]["tau"].get<double>());
        EXPECT_EQ(std::stod((*row)[8]), expected["one_line_models"][0]["kendall"]["p"].get<double>());
    }
    // Nothing was written beside the input.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind("QobrErrFile", 0), std::string::npos) << e.path();
}

TEST(Study, FilesAndFoldersEachFailureInItsRow) {
    TempDir dir;
    fs::create_directories(dir.file("in/sub"));
    WriteFile(dir.file("in/a.txt"), "x\ty\n1\t2\n2\t3\n3\t5\n");
    WriteFile(dir.file("in/b.tsv"), "1\t2\n1\t3\n1\t4\n");  // one distinct X
    WriteFile(dir.file("in/empty.txt"), "");
    WriteFile(dir.file("in/notes.md"), "not a data set\n");
    WriteFile(dir.file("in/sub/c.txt"), "1\t2\n2\t4\n");  // folders are not searched below
    WriteFile(dir.file("wide.txt"), "a\tb\tc\td\te\n1\t0\t0\t0\t2\n2\t0\t0\t0\t4\n3\t0\t0\t0\t7\n");
    // The folder is searched for data files, while missing.txt is named directly and does not
    // exist. That must cost one row and not stop the others.
    const Outcome r = Batch(dir, "--out-dir out in missing.txt");
    EXPECT_EQ(r.status, 1) << r.err;
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& row : ParseCsv(ReadFile(dir.file("out/summary.csv")))) rows[row[0]] = row;
    // The heading, stored under "name", and a, b, empty and missing; notes.md and sub/c.txt get no
    // row. The size is checked before the lookups below because operator[] would add a missing
    // key.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows["a"][1], "ok");
    // The pairs of (1,2), (2,3) and (3,5) have slopes 1, 1.5 and 2; the median is 1.5.
    EXPECT_EQ(rows["a"][3], "1.5");
    EXPECT_EQ(rows["b"][1], "fit-error");
    EXPECT_EQ(rows["b"][9], "There are less than 2 unique points");
    EXPECT_EQ(rows["empty"][1], "input-error");
    EXPECT_EQ(rows["empty"][9], "Error: Data File: " + dir.file("in/empty.txt") + " Has no data.");
    EXPECT_EQ(rows["missing"][1], "input-error");
    EXPECT_EQ(rows["missing"][9], "Error: Data File: " + dir.file("missing.txt") + " Does Not Exist.");

    // Columns beyond the third; every data set succeeds: status 0.
    const Outcome wide = Batch(dir, "--out-dir out2 wide.txt --x-column 1 --y-column 5");
    EXPECT_EQ(wide.status, 0) << wide.err;
    const auto json = nlohmann::ordered_json::parse(ReadFile(dir.file("out2/wide.json")));
    // Columns 1 and 5 hold (1,2), (2,4) and (3,7), with pair slopes 2, 2.5 and 3. Columns b to d
    // hold zeros, so reading one of them would give slope 0.
    EXPECT_EQ(json["all_data"]["slope"], 2.5);
    EXPECT_EQ(json["input"]["y_column"], 5);
    EXPECT_EQ(json["input"]["x_heading"], "a");
    EXPECT_EQ(json["input"]["y_heading"], "e");
}

TEST(Study, OutputsDoNotDependOnTheNumberOfJobs) {
    TempDir dir;
    std::vector<std::string> sites;
    for (int i = 0; i < 12; ++i) sites.push_back("site" + std::to_string(i));
    std::string table = LongTable(sites, {"TP", "NO3"}, 30, 3);
    // One failing group, so that the error path is compared between the runs too; it also makes
    // both runs end with status 1.
    table += "site3\tTP\t2030\tbad\n";
    WriteFile(dir.file("table.tsv"), table);
    // A larger data set beside them, and model options on every data set.
    WriteFile(dir.file("big.tsv"), LongTable({"big"}, {"X"}, 3000, 5));
    const std::string args = " --group-by 1,2 --transform-y ln --segments 2 --even-interval table.tsv big.tsv";
    ASSERT_EQ(Batch(dir, "--out-dir j1 --jobs 1" + args).status, 1);
    ASSERT_EQ(Batch(dir, "--out-dir j4 --jobs 4" + args).status, 1);
    const auto one = Folder(dir.path() / "j1");
    const auto four = Folder(dir.path() / "j4");
    // 25 data sets of three files each (results, JSON or error report, marker) and the three summary files.
    EXPECT_EQ(one.size(), 25u * 3 + 3);
    for (const auto& [name, text] : one) {
        // Looked up by name first, so a file missing from the second run is reported as such and
        // not as a difference in text.
        const auto it = four.find(name);
        ASSERT_NE(it, four.end()) << name;
        // Paths name the folder of each run (names of one length, so that sizes agree).
        std::string other = it->second;
        // The loop ends because the replacement does not contain the text searched for.
        for (std::size_t p; (p = other.find("/j4/")) != std::string::npos;) other.replace(p, 4, "/j1/");
        EXPECT_EQ(text, other) << name;
    }
}

TEST(Study, OddNamesQuotedInTheSummaryAndSafeAsFileNames) {
    TempDir dir;
    // Group values with commas, quotes, a path, dots; a file whose name holds a newline.
    std::string table = "site\tyear\tvalue\n";
    // These values try a CSV separator, quotes, path separators, names made of dots, and two
    // names, a_b and A/B, that differ only in case once the slash is replaced.
    const std::vector<std::string> sites{"Mill Creek, upper", "say \"hi\"", "../etc/x", "..", "a_b", "A/B", ""};
    for (int y = 0; y < 4; ++y)
        for (const auto& s : sites) table += s + "\t" + std::to_string(2000 + y) + "\t" + std::to_string(y * y) + "\n";
    WriteFile(dir.file("table.txt"), table);
    WriteFile(dir.file("two\nlines.txt"), "1\t2\n2\t5\n");
    ASSERT_EQ(Batch(dir, "--out-dir out --group-by 1 table.txt").status, 0);
    // The newline is in the file name here, so the argument needs Quote to reach the tool as one
    // word.
    ASSERT_EQ(Batch(dir, "--out-dir out2 " + Quote("two\nlines.txt")).status, 0);

    const std::string csv = ReadFile(dir.file("out/summary.csv"));
    std::set<std::string> names;
    for (const auto& row : ParseCsv(csv)) {
        // A wrong split of a quoted field would change the number of fields, so the width is
        // checked before the name is used.
        ASSERT_EQ(row.size(), SummaryColumns().size() + 1);  // and first_line
        names.insert(row[0]);
    }
    std::set<std::string> expected(sites.begin(), sites.end());
    expected.insert("name");
    EXPECT_EQ(names, expected);
    // The raw text is searched as well, since the reader above would accept other ways of quoting.
    // The leading CR LF ties the match to the start of a record.
    EXPECT_NE(csv.find("\r\n\"Mill Creek, upper\",ok,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n\"say \"\"hi\"\"\",ok,"), std::string::npos) << csv;
    const auto rows = ParseCsv(ReadFile(dir.file("out2/summary.csv")));
    // The heading and one data set: the newline inside the quoted name must not start a record.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "two\nlines");

    // Every output stays in the folder, under its own name.
    std::set<std::string> results;
    for (const auto& e : fs::directory_iterator(dir.file("out"))) {
        const std::string f = e.path().filename().string();
        if (f.ends_with(".results.txt")) results.insert(f);
    }
    // As many results files as groups shows that no two groups were given the same file name and
    // overwrote each other.
    EXPECT_EQ(results.size(), sites.size());
    for (const auto& f : results) EXPECT_EQ(f.find_first_of("/\\\n\"*?<>|:"), std::string::npos) << f;
    EXPECT_TRUE(fs::exists(dir.file("out2/two_lines.results.txt")));
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "etc"));
}

TEST(StudyNames, SafeFileNames) {
    // Separators, control characters and wildcards become underscores; a leading dot or dash gets
    // one in front and a trailing dot one behind, so ".." gets both. The last name is 122 bytes
    // with a two-byte character at bytes 120 and 121; shortening drops that character whole and
    // leaves 119.
    const struct {
        std::string name, safe;
    } cases[] = {
        {"North/TP", "North_TP"},
        {"..", "_.._"},
        {".hidden", "_.hidden"},
        {"", "unnamed"},
        {"-x", "_-x"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"tab\there\nnew", "tab_here_new"},
        {"ends.", "ends._"},
        {std::string(119, 'a') + "\xC3\xA9" + "b", std::string(119, 'a')},  // not cut inside a character
    };
    for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

TEST(StudyNames, CsvFields) {
    // Quotes are added just for a comma, a quote, CR or LF; a space alone does not call for them.
    // Inner quotes are doubled and line breaks kept as they are.
    const struct {
        std::string text, field;
    } cases[] = {
        {"plain name", "plain name"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(Study, WrongUsage) {
    TempDir dir;
    // A valid table with a group column and two numeric ones, so that a refusal comes from the
    // arguments and not from the data.
    WriteFile(dir.file("t.txt"), "s\tx\ty\na\t1\t2\na\t2\t3\n");
    // A shard is written i/n with i from 1 to n, so 0/3, 4/3 and a bare 3 are refused. A column
    // may serve one purpose only, as group, X or Y.
    const std::string cases[] = {
        "t.txt",  // a single run without RESULTS
        "--out-dir out",
        "--out-dir out --json j.json t.txt",
        "--out-dir out --jobs 2 --jobs 3 t.txt",
        "--out-dir out --jobs 0 t.txt",
        "--out-dir out --shard 0/3 t.txt",
        "--out-dir out --shard 4/3 t.txt",
        "--out-dir out --shard 3 t.txt",
        "--out-dir out --group-by 1,1 t.txt",
        "--out-dir out --group-by 1, t.txt",
        "--out-dir out --group-by 1 --x-column 1 t.txt",
        "--out-dir out --x-column 2 --y-column 2 t.txt",
        "--out-dir out --segments 9 t.txt",
        "--out-dir . .",
        "--merge-summaries out",
        "--out-dir out --merge-summaries x y",
    };
    for (const auto& args : cases) {
        const Outcome r = Batch(dir, args);
        // Status 2 means wrong usage, distinct from the 1 given when a data set fails. The
        // arguments must be refused before any summary is written.
        EXPECT_EQ(r.status, 2) << args << "\n" << r.err;
        EXPECT_FALSE(fs::exists(dir.file("out/summary.csv"))) << args;
    }
}

// Runs the tool, killed after `delay`; false when it ended before.
bool KilledRun(const TempDir& dir, const std::vector<std::string>& args, std::chrono::microseconds delay) {
    // Forked directly and not run through Batch, because the signal has to reach the tool itself
    // and not a shell in between.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves through _exit on failure: a normal return would carry on the test
        // program in a second process, and exit() would flush buffers copied from the parent.
        if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
        // execv wants pointers to non-const char but does not change the strings. The array starts
        // with the program's own name and must end with a null pointer.
        std::vector<char*> argv{const_cast<char*>(VORLANT_BATCH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::freopen("/dev/null", "w", stderr);
        ::execv(VORLANT_BATCH, argv.data());
        ::_exit(127);
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    // A tool that has already ended stays a zombie until this wait, so its process id cannot have
    // passed to another process when the signal was sent.
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFSIGNALED(raw);
}

TEST(Study, ResumedAfterAKillAsIfNeverStopped) {
    TempDir dir;
    std::vector<std::string> sites;
    // 150 sites by two constituents make 300 data sets, enough for a kill to fall between some
    // that are done and some that are not.
    for (int i = 0; i < 150; ++i) sites.push_back("s" + std::to_string(i));
    std::string table = LongTable(sites, {"TP", "NO3"}, 60, 11);
    table += "s7\tTP\t2050\t?\n";
    WriteFile(dir.file("table.tsv"), table);
    const std::vector<std::string> args{"--out-dir", "out", "--group-by", "1,2", "--jobs", "2", "table.tsv"};
    // The uninterrupted run is timed, with the same number of jobs, to scale the kill delays to
    // the speed of this machine.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Batch(dir, "--out-dir ref --group-by 1,2 --jobs 2 table.tsv").status, 1);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const auto whole = Folder(dir.path() / "ref");

    // Killed at random moments of a run as long as that one, each time resumed; then resumed to the end.
    std::mt19937 rng(2024);
    // The seed is fixed, but the moments still vary with the measured time.
    std::uniform_int_distribution<long long> micros(0, took.count());
    int killed = 0;
    for (int round = 0; round < 6; ++round) {
        std::vector<std::string> a = args;
        // The first round starts the study afresh; later ones continue what the killed run left.
        if (round > 0) a.push_back("--resume");
        killed += KilledRun(dir, a, std::chrono::microseconds(micros(rng)));
        // Whatever is there in its final name is whole: each marker's files have its sizes.
        if (!fs::exists(dir.file("out"))) continue;  // killed before it made the folder
        for (const auto& e : fs::directory_iterator(dir.file("out"))) {
            if (e.path().extension() != ".done") continue;
            // A marker lists the files of its data set with their sizes. A marker written before
            // its files were complete would show here as a missing file or a wrong size.
            const auto done = nlohmann::ordered_json::parse(ReadFile(e.path().string()));
            for (const auto& [file, size] : done["files"].items())
                EXPECT_EQ(fs::file_size(dir.path() / "out" / file), size.get<std::uintmax_t>()) << file;
        }
    }
    // The markers as the last kill left them, to compare with those after the final run.
    std::map<std::string, std::string> before;
    if (fs::exists(dir.file("out")))
        for (const auto& e : fs::directory_iterator(dir.file("out")))
            if (e.path().extension() == ".done") before[e.path().string()] = ReadFile(e.path().string());
    const Outcome r = Batch(dir, "--out-dir out --group-by 1,2 --jobs 2 --resume table.tsv");
    EXPECT_EQ(r.status, 1) << r.err;
    // Without at least one real kill the test would prove nothing about resuming.
    EXPECT_GT(killed, 0);
    auto resumed = Folder(dir.path() / "out");
    // Output paths occur inside the files. The names out and ref have the same length, so the file
    // sizes recorded in the markers agree as well.
    for (auto& [name, text] : resumed)
        for (std::size_t p; (p = text.find("/out/")) != std::string::npos;) text.replace(p, 5, "/ref/");
    EXPECT_EQ(resumed, whole);
    // Data sets done before the last run were kept, not done again.
    for (const auto& [path, text] : before) EXPECT_EQ(ReadFile(path), text) << path;
}

TEST(Study, ResumeRunsAgainWhatChanged) {
    TempDir dir;
    WriteFile(dir.file("a.txt"), "1\t2\n2\t3\n3\t5\n");
    WriteFile(dir.file("b.txt"), "1\t2\n2\t3\n3\t5\n");
    ASSERT_EQ(Batch(dir, "--out-dir out a.txt b.txt").status, 0);
    // The marker's text stands for the data set's state; the steps below build on the same folder,
    // so their order matters.
    const std::string a = ReadFile(dir.file("out/a.done"));
    // The 5 becomes a 9, so a comparison of sizes alone would miss the change.
    WriteFile(dir.file("b.txt"), "1\t2\n2\t3\n3\t9\n");  // same size, other content
    ASSERT_EQ(Batch(dir, "--out-dir out --resume a.txt b.txt").status, 0);
    EXPECT_EQ(ReadFile(dir.file("out/a.done")), a);
    // The new points have pair slopes 1, 3.5 and 6, so the old slope of 1.5 would give away a
    // stale result.
    EXPECT_EQ(nlohmann::ordered_json::parse(ReadFile(dir.file("out/b.json")))["all_data"]["slope"], 3.5);
    // Other options: every data set again.
    ASSERT_EQ(Batch(dir, "--out-dir out --resume --transform-y ln a.txt b.txt").status, 0);
    // The inputs are unchanged here; the option alone has to make the old marker invalid.
    EXPECT_NE(ReadFile(dir.file("out/a.done")), a);
    // A removed output: done again.
    fs::remove(dir.file("out/a.json"));
    ASSERT_EQ(Batch(dir, "--out-dir out --resume --transform-y ln a.txt b.txt").status, 0);
    EXPECT_TRUE(fs::exists(dir.file("out/a.json")));
}

TEST(Study, ShardsMergedEqualOneRun) {
    TempDir dir;
    std::vector<std::string> sites;
    for (int i = 0; i < 15; ++i) sites.push_back("site " + std::to_string(i));
    std::string table = LongTable(sites, {"TP", "NO3"}, 12, 5);
    // The value is empty, so this group fails and the merge has a failure to carry over.
    table += "site 4\tNO3\t2040\t\n";
    WriteFile(dir.file("table.tsv"), table);
    ASSERT_EQ(Batch(dir, "--out-dir all --group-by 1,2 table.tsv").status, 1);
    std::map<std::string, std::string> shardFiles;
    std::string dirs;
    for (int i = 1; i <= 3; ++i) {
        const std::string d = "sh" + std::to_string(i);  // as long as "all": sizes agree
        // The status is not checked, since it depends on whether the failing group falls into this
        // shard.
        Batch(dir, "--out-dir " + d + " --group-by 1,2 --shard " + std::to_string(i) + "/3 table.tsv");
        for (auto [name, text] : Folder(dir.path() / d)) {
            // The summaries and the study record describe one shard and not the whole, so they
            // cannot match those of the full run and are left out on both sides.
            if (name.starts_with("summary") || name == kStudyRecordName) continue;
            for (std::size_t p; (p = text.find("/" + d + "/")) != std::string::npos;) text.replace(p, d.size() + 2, "/all/");
            // emplace refuses a name already present, which shows a data set that two shards both
            // worked on.
            EXPECT_TRUE(shardFiles.emplace(name, text).second) << name << " is in two shards";
        }
        dirs += " " + d;
    }
    const Outcome merged = Batch(dir, "--merge-summaries merged" + dirs);
    EXPECT_EQ(merged.status, 1) << merged.err;  // one data set failed
    // Equal text also means equal order: the merge has to put the rows of three shards back into
    // the order of a single run.
    EXPECT_EQ(ReadFile(dir.file("merged/summary.csv")), ReadFile(dir.file("all/summary.csv")));
    EXPECT_EQ(ReadFile(dir.file("merged/summary.jsonl")), ReadFile(dir.file("all/summary.jsonl")));
    auto all = Folder(dir.path() / "all");
    for (const char* name : {"summary.csv", "summary.jsonl", kStudyRecordName}) all.erase(name);
    // Together with the check for duplicates this shows that the shards split the study exactly,
    // with no data set lost.
    EXPECT_EQ(shardFiles, all);

    // A shard left out, or given twice: no merged summary passes for whole.
    const Outcome missing = Batch(dir, "--merge-summaries part sh1 sh3");
    // Status 1 as for a failed data set, so the message is what tells the two apart; it names the
    // absent shard.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("shard 2/3 is missing"), std::string::npos) << missing.err;
    const Outcome twice = Batch(dir, "--merge-summaries twice sh1 sh2 sh3 sh2");
    EXPECT_EQ(twice.status, 1);
    // With a shard given twice no summary may be left behind, as its rows would be counted double.
    EXPECT_FALSE(fs::exists(dir.file("twice/summary.csv")));
}

}  // namespace
}  // namespace vorlant
