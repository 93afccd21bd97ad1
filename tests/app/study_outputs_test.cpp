// vorlant-batch --out-dir: what a study keeps apart, keeps whole and refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "app/batch_run.h"
#include "app/study_inputs.h"
#include "app/study_summary.h"
#include "test_files.h"

namespace vorlant {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test::BatchResult;
using test::ReadFile;
using test::RunBatchIn;
using test::TempDir;
using test::WriteFile;

// A small data set with a trend, so that every fit succeeds.
std::string DataSet(int points, int shift = 0) {
    // Y climbs by 1 a year under a scatter of 0 to 22: with shift 0 the first values are 0, 14 + 1
    // = 15 and 5 + 2 = 7. A different shift gives data sets of the same size but with other
    // values.
    std::string text = "x\ty\n";
    for (int i = 0; i < points; ++i)
        text += std::to_string(2000 + i) + "\t" + std::to_string((i * 37 + shift) % 23 + i) + "\n";
    return text;
}

// The rows of a summary.jsonl by name.
std::map<std::string, Json> Rows(const std::string& jsonl) {
    // A repeated name replaces the earlier row, so the size of the map counts distinct names.
    // Asking a returned map for an absent name with [] gives a null row, which fails the
    // comparisons made on it.
    std::map<std::string, Json> rows;
    std::istringstream lines(jsonl);
    for (std::string line; std::getline(lines, line);) {
        Json row = Json::parse(line);
        rows[row["name"].get<std::string>()] = row;
    }
    return rows;
}

// A finished run that skipped every data set shows no rate in its last line.
bool RanNothing(const BatchResult& r) { return std::regex_search(r.stderrText, std::regex(R"(data sets, \d+s in all)")); }

TEST(StudyOutputs, DataSetsNamedLikeTheStudysOwnFilesKeepTheirs) {
    TempDir dir;
    // Each name comes close to a file that the study writes for itself, such as summary.csv or the
    // hidden study record; the JSON of "study" must be its own study.json.
    const std::vector<std::string> names{"study", "summary", "vorlant-study", "vorlant-batch", "summary.csv"};
    std::string inputs;
    for (const auto& name : names) {
        WriteFile(dir.file(name + ".txt"), DataSet(20));
        inputs += " " + test::Quote(name + ".txt");
    }
    BatchResult r = RunBatchIn(dir, "--out-dir out" + inputs);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const Json doc = Json::parse(ReadFile(dir.file("out/" + name + ".json")));
        EXPECT_EQ(doc["data_set"]["name"], name);
        EXPECT_TRUE(fs::exists(dir.file("out/" + name + ".results.txt")));
    }
    EXPECT_EQ(Rows(ReadFile(dir.file("out/summary.jsonl"))).size(), names.size());
    // Every data set's outputs stand complete: a resumed run does nothing again.
    r = RunBatchIn(dir, "--out-dir out --resume" + inputs);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_TRUE(RanNothing(r)) << r.stderrText;
    // The resumed run must not have put anything else in the place of this data set's JSON.
    EXPECT_EQ(Json::parse(ReadFile(dir.file("out/study.json")))["data_set"]["name"], "study");
}

TEST(StudyOutputs, AFailedCommitKeepsTheEarlierResultsAndNamesNoFile) {
    TempDir dir;
    WriteFile(dir.file("a.txt"), DataSet(40));
    BatchResult r = RunBatchIn(dir, "--out-dir out --transform-y sqrt a.txt");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::string before = ReadFile(dir.file("out/a.results.txt"));
    // The results must be larger than the limit set next, or the second run would succeed and test
    // nothing. Ignoring XFSZ there matters as well: the signal would kill the tool at the limit,
    // while ignored it turns into a failed write that the tool can report.
    ASSERT_GT(before.size(), 2048u);
    // 2 KiB a file: the summary fits, the results file does not.
    r = RunBatchIn(dir, "--out-dir out --transform-y sqrt a.txt", "trap '' XFSZ && ulimit -f 2");
    EXPECT_EQ(r.status, 1) << r.stderrText;
    EXPECT_EQ(ReadFile(dir.file("out/a.results.txt")), before);
    const Json row = Rows(ReadFile(dir.file("out/summary.jsonl")))["a"];
    EXPECT_EQ(row["status"], "write-error");
    // The earlier results file still exists, but the row must not present it as the output of this
    // run.
    EXPECT_EQ(row["files"], Json::object());
    for (const auto& e : fs::directory_iterator(dir.file("out")))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
    // The first run succeeded, so a mark left from it would let --resume pass over the failed data
    // set.
    EXPECT_FALSE(fs::exists(dir.file("out/a.done")));
    // --resume tries it again.
    r = RunBatchIn(dir, "--out-dir out --transform-y sqrt --resume a.txt");
    EXPECT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(Rows(ReadFile(dir.file("out/summary.jsonl")))["a"]["status"], "ok");
}

TEST(StudyOutputs, GroupValuesNeverRunTogether) {
    TempDir dir;
    std::string table = "g1\tg2\tx\ty\n";
    for (int i = 0; i < 20; ++i) {
        // Joined with the byte 0x1f between the columns, both groups would read a, 0x1f, b, 0x1f,
        // c and merge into one data set of 40 points. The literal is split after \x1f because a
        // hex escape would take the following b as another digit.
        table += std::string("a\x1f") + "b\tc\t" + std::to_string(i) + "\t" + std::to_string(i % 7) + "\n";
        table += std::string("a\tb\x1f") + "c\t" + std::to_string(i) + "\t" + std::to_string(i % 5) + "\n";
    }
    WriteFile(dir.file("t.tsv"), table);
    const BatchResult r = RunBatchIn(dir, "--out-dir out --group-by 1,2 t.tsv");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto rows = Rows(ReadFile(dir.file("out/summary.jsonl")));
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [name, row] : rows) EXPECT_EQ(row["n"], 20) << name;
}

TEST(StudyOutputs, MergeRefusesItsOwnShardsAndShardsOfOtherOptions) {
    TempDir dir;
    for (int i = 0; i < 6; ++i) WriteFile(dir.file("s" + std::to_string(i) + ".txt"), DataSet(30, i));
    const std::string inputs = "s0.txt s1.txt s2.txt s3.txt s4.txt s5.txt";
    // The folders a and b are the two halves of one study. The folder c covers the same half as b
    // but with other seasons and another confidence, so it must not be merged with a.
    ASSERT_EQ(RunBatchIn(dir, "--out-dir a --shard 1/2 --seasons-from-x 12 " + inputs).status, 0);
    ASSERT_EQ(RunBatchIn(dir, "--out-dir b --shard 2/2 --seasons-from-x 12 " + inputs).status, 0);
    ASSERT_EQ(RunBatchIn(dir, "--out-dir c --shard 2/2 --seasons-from-x 4 --confidence 0.90 " + inputs).status, 0);
    const std::string shard = ReadFile(dir.file("a/summary.jsonl"));

    // Into one of the folders merged, under any spelling: nothing written.
    for (const char* out : {"a", "./a/", "b/../a"}) {
        SCOPED_TRACE(out);
        // All three spellings lead to the folder a, so comparing the paths as plain text would
        // miss two of them.
        const BatchResult r = RunBatchIn(dir, std::string("--merge-summaries ") + out + " a b");
        EXPECT_EQ(r.status, 2) << r.stderrText;
        EXPECT_EQ(ReadFile(dir.file("a/summary.jsonl")), shard);
        EXPECT_FALSE(fs::exists(dir.file("a/summary.csv.part")));
    }
    BatchResult r = RunBatchIn(dir, "--merge-summaries m a c");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.stderrText.find("a and c were run with different options: --confidence"), std::string::npos)
        << r.stderrText;
    EXPECT_FALSE(fs::exists(dir.file("m/summary.jsonl")));
    // Merging into the same folder m succeeds now, so the refusal above left nothing there that
    // stands in the way.
    r = RunBatchIn(dir, "--merge-summaries m a b");
    EXPECT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(Rows(ReadFile(dir.file("m/summary.jsonl"))).size(), 6u);
}

TEST(StudyOutputs, NamesOutsideUtf8StayApartAndMerge) {
    TempDir dir;
    // Each pair holds the bytes of the file name and the name as the summary shows it. The single
    // bytes 0xfc and 0xf6 are not valid UTF-8 and are escaped, while the two bytes 0xc3 0xbc are
    // valid and stay. A real backslash is doubled, so it cannot be mistaken for an escape.
    const std::vector<std::pair<std::string, std::string>> files{
        {"M\xfchlbach", "M\\xfchlbach"}, {"M\xf6hlbach", "M\\xf6hlbach"}, {"back\\slash", "back\\\\slash"},
        {"M\xc3\xbchle", "M\xc3\xbchle"}};
    std::string inputs;
    for (const auto& [file, shown] : files) {
        WriteFile(dir.file(file + ".txt"), DataSet(20));
        inputs += " " + test::Quote(file + ".txt");
    }
    ASSERT_EQ(RunBatchIn(dir, "--out-dir a --shard 1/2" + inputs).status, 0);
    ASSERT_EQ(RunBatchIn(dir, "--out-dir b --shard 2/2" + inputs).status, 0);
    const BatchResult r = RunBatchIn(dir, "--merge-summaries m a b");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto rows = Rows(ReadFile(dir.file("m/summary.jsonl")));
    std::set<std::string> names;
    for (const auto& [name, row] : rows) names.insert(name);
    std::set<std::string> expected;
    for (const auto& [file, shown] : files) expected.insert(shown);
    EXPECT_EQ(names, expected);
    // Collects the base names of the JSON files over both shards, leaving out hidden ones. Four
    // different names show that no two data sets share an output name, even across the folders.
    std::set<std::string> bases;
    for (const char* out : {"a", "b"})
        for (const auto& e : fs::directory_iterator(dir.file(out)))
            if (e.path().extension() == ".json" && e.path().filename().string()[0] != '.')
                bases.insert(e.path().stem().string());
    EXPECT_EQ(bases.size(), files.size());
}

TEST(StudyOutputs, CellsASpreadsheetWouldRunAreText) {
    TempDir dir;
    const std::vector<std::string> names{"=1+2", "+A1", "-A1", "@SUM(A1)", "plain"};
    std::string inputs;
    for (const auto& name : names) {
        WriteFile(dir.file(name + ".txt"), DataSet(20));
        inputs += " " + test::Quote(name + ".txt");
    }
    ASSERT_EQ(RunBatchIn(dir, "--out-dir out" + inputs).status, 0);
    const std::string csv = ReadFile(dir.file("out/summary.csv"));
    for (const auto& name : names) {
        // Text that begins with =, +, - or @ gets an apostrophe in front, so the row of =1+2
        // starts with '=1+2,ok,20, while plain stays bare. The search includes the CR LF before
        // the row, so a stray apostrophe before plain would not go unnoticed.
        const std::string cell = (name == "plain" ? "" : "'") + name + ",ok,20,";
        EXPECT_NE(csv.find("\r\n" + cell), std::string::npos) << name << "\n" << csv;
    }
    // A negative number stays a number; the JSON lines keep the exact text.
    EXPECT_EQ(CsvValue(Json(-1.5)), "-1.5");
    // A leading tab is guarded like the signs above. The type decides for a minus: the number -1.5
    // stays as it is, the text -A1 does not.
    EXPECT_EQ(CsvValue(Json("\tx")), "'\tx");
    EXPECT_EQ(Rows(ReadFile(dir.file("out/summary.jsonl"))).count("=1+2"), 1u);
}

TEST(StudyOutputs, SafeFileNames) {
    struct Case {
        std::string name, safe;
    };
    // A name with nothing usable in it becomes "unnamed", and a leading dot or tilde gets an
    // underscore in front. The last name has 119 + 2 = 121 bytes and comes back with 119: the
    // two-byte character is dropped whole, not cut in half.
    const Case cases[] = {
        {"", "unnamed"},
        {std::string(200, '\x80'), "unnamed"},
        {".hidden", "_.hidden"},
        {"~tilde", "_~tilde"},
        {"a/b:c", "a_b_c"},
        {"trailing.", "trailing._"},
        {std::string(119, 'a') + "\xc3\xbc", std::string(119, 'a')},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

TEST(StudyOutputs, EscapedNames) {
    struct Case {
        std::string raw, shown;
    };
    // Each byte outside well-formed UTF-8 becomes \x and two hex digits. Since a backslash in the
    // name is doubled, a name that spells out \xfc and one that holds the byte 0xfc are shown
    // differently.
    const Case cases[] = {
        {"plain", "plain"},
        {"M\xfchlbach", "M\\xfchlbach"},
        {"a\\b", "a\\\\b"},
        {"\xc3\xbc", "\xc3\xbc"},                  // well-formed: kept
        {"\xc3", "\\xc3"},                          // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                  // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(EscapedName(c.raw), c.shown) << c.raw;
}

TEST(StudyOutputs, EmptyAndHiddenGroupNamesGetVisibleFiles) {
    TempDir dir;
    // The empty name and the 200 bytes of 0x80 both come out of SafeFileName as "unnamed", so this
    // table also makes two groups compete for one file name.
    std::string table = "g\tx\ty\n";
    for (const std::string& g : std::vector<std::string>{"", ".dot", "~tilde", std::string(200, '\x80'), "-"})
        for (int i = 0; i < 20; ++i) table += g + "\t" + std::to_string(i) + "\t" + std::to_string(i % 7) + "\n";
    WriteFile(dir.file("t.tsv"), table);
    const BatchResult r = RunBatchIn(dir, "--out-dir out --group-by 1 t.tsv");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(dir.file("out"))) files.insert(e.path().filename().string());
    EXPECT_TRUE(files.count("unnamed.results.txt")) << testing::PrintToString(files);
    for (const auto& f : files) {
        if (f == kStudyRecordName || f == kStudyLockName) continue;
        EXPECT_NE(f[0], '.') << f;
        EXPECT_NE(f[0], '~') << f;
        // A name that starts with a dot has no base. One without any dot passes too, since npos is
        // greater than 0.
        EXPECT_GT(f.find('.'), 0u) << f;
    }
    EXPECT_EQ(Rows(ReadFile(dir.file("out/summary.jsonl"))).size(), 5u);
}

TEST(StudyOutputs, AFolderThatCannotBeWrittenIsSaidSo) {
    TempDir dir;
    WriteFile(dir.file("a.txt"), DataSet(20));
    fs::create_directory(dir.file("out"));
    // Root writes into any folder: the lock file's place taken by a folder fails the same open.
    if (::geteuid() == 0)
        fs::create_directory(dir.file(std::string("out/") + kStudyLockName));
    else
        fs::permissions(dir.file("out"), fs::perms::owner_read | fs::perms::owner_exec);
    const BatchResult r = RunBatchIn(dir, "--out-dir out a.txt");
    // Write access comes back before the checks, so that the folder can be cleaned up however they
    // turn out.
    fs::permissions(dir.file("out"), fs::perms::owner_all);
    EXPECT_EQ(r.status, 1);
    // The open that fails is that of the lock file, and it must not be reported as a lock held by
    // somebody else.
    EXPECT_EQ(r.stderrText.find("another run"), std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find("cannot write to the output folder "), std::string::npos) << r.stderrText;
}

// Memory that runs out in any step leaves the data set to --resume, with
// the number of its points in the message.
TEST(StudyOutputs, MemoryFailuresAreTriedAgainByResume) {
#ifdef VORLANT_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not work under an address-space limit";
#else
    TempDir dir;
    std::string text = "Q\tL\n";
    for (int i = 0; i < 1000000; ++i) text += std::to_string(i) + "\t" + std::to_string(i % 977) + ".5\n";
    WriteFile(dir.file("big.txt"), text);
    text.clear();
    // The limit goes to ulimit -v, which counts in KiB, so 180000 is about 176 MiB of address
    // space.
    struct Case {
        const char* options;
        const char* limitKb;  // enough for the all-data fit, too little for the step named
    };
    // The last: too little to read the data set, before its points are counted.
    for (const Case c : {Case{"--transform-y sqrt big.txt", "180000"}, Case{"--serial-correlation big.txt", "180000"},
                         Case{"big.txt", "40000"}}) {
        SCOPED_TRACE(c.options);
        const char* options = c.options;
        const std::string name = "big";
        // The cases share one folder, and outputs left from the case before would mix with those
        // of this one.
        fs::remove_all(dir.file("out"));
        BatchResult r = RunBatchIn(dir, std::string("--out-dir out --jobs 1 ") + options,
                                   std::string("ulimit -v ") + c.limitKb);
        EXPECT_EQ(r.status, 1) << r.stderrText;
        const Json row = Rows(ReadFile(dir.file("out/summary.jsonl")))[name];
        EXPECT_EQ(row["status"], "fit-error");
        // Either message is accepted, because memory can run out at different steps; both have to
        // give the full count of 1000000 points.
        EXPECT_TRUE(std::regex_search(row["message"].get<std::string>(),
                                      std::regex("memory ran out holding the data set of 1000000 points|"
                                                 "Not enough memory for the trend tests of 1000000 points")))
            << row["message"];
        EXPECT_FALSE(fs::exists(dir.file("out/" + name + ".done")));
        r = RunBatchIn(dir, std::string("--out-dir out --jobs 1 --resume ") + options);
        EXPECT_EQ(r.status, 0) << r.stderrText;
        // Success alone would not do: a resumed run that skipped the data set also exits with 0,
        // so this asks that it was really run again.
        EXPECT_FALSE(RanNothing(r)) << r.stderrText;
        EXPECT_EQ(Rows(ReadFile(dir.file("out/summary.jsonl")))[name]["status"], "ok");
    }
#endif
}

TEST(StudyOutputs, TheFirstLineIsDataWhenXAndYAreNumbers) {
    struct Case {
        const char* name;
        std::string firstLine;
        const char* options;
        const char* taken;
        int n;
    };
    // Twenty lines follow the first, so n is 21 when the first line is taken as data and 20 when
    // it is a heading. A date or text in the third column does not matter, "<5" counts as a number
    // with --nondetects, and --first-line header overrides the numbers.
    const Case cases[] = {
        {"date", "2001\t5.5\t2001-03-04\n", "", "data", 21},
        {"site", "2001\t5.5\tSITE-7\n", "", "data", 21},
        {"nondetect", "2001\t<5\tx\n", "--nondetects", "data", 21},
        {"heading", "year\tvalue\tsite\n", "", "header", 20},
        {"asked", "2001\t5.5\tx\n", "--first-line header", "header", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string text = c.firstLine;
        for (int i = 0; i < 20; ++i) text += std::to_string(2002 + i) + "\t" + std::to_string(i % 7 + i) + "\tx\n";
        WriteFile(dir.file(std::string(c.name) + ".txt"), text);
        BatchResult r = RunBatchIn(dir, std::string("--out-dir out ") + c.options + " " + c.name + ".txt");
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const Json row = Rows(ReadFile(dir.file("out/summary.jsonl")))[c.name];
        EXPECT_EQ(row["n"], c.n);
        EXPECT_EQ(row["first_line"], c.taken);
        EXPECT_EQ(Json::parse(ReadFile(dir.file(std::string("out/") + c.name + ".json")))["input"]["first_line"], c.taken);
        // The column follows the fixed ones.
        const std::string csv = ReadFile(dir.file("out/summary.csv"));
        // rfind with position 0 can match at the very start alone, so this tests how the header
        // begins and leaves any later columns open.
        EXPECT_EQ(csv.rfind("name,status,n,slope,slope_lower,slope_upper,intercept,tau,p,message,first_line", 0), 0u)
            << csv;
        // A single run takes it alike.
        r = RunBatchIn(dir, std::string(c.name) + ".txt results.txt --json one.json " + c.options);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const Json one = Json::parse(ReadFile(dir.file("one.json")));
        EXPECT_EQ(one["input"]["first_line"], c.taken);
        // The single run calls the count points where the summary calls it n.
        EXPECT_EQ(one["points"], c.n);
    }
}

}  // namespace
}  // namespace vorlant
