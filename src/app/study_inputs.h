// The data sets of a study: files, the *.txt/*.tsv files of folders, and the
// groups of a long table; their names, safe file names and shards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlant {

struct StudyColumns {
    std::vector<int> groupBy;  // 1-based table columns, empty: a data set per file
    std::optional<int> xColumn;
    std::optional<int> yColumn;
    std::optional<bool> header;
    bool nondetects = false;  // "<v" in Y is a value: a first line with one is data
};

// Lines of a table that follow each other and belong to one data set.
struct LineRun {
    std::uint64_t offset = 0;  // byte offset of the first line
    std::uint64_t bytes = 0;   // up to the end of the last line's terminator
    std::int64_t firstLine = 0;  // 1-based line number in the table
    std::int64_t lines = 0;
};

struct Table {
    std::string path;  // absolute
    bool header = false;
    std::string headerLine;
};

struct DataSetSource {
    std::string name;       // as the summary shows it
    std::string fileBase;   // its files in the output folder: <fileBase>.results.txt, ...
    std::string inputName;  // the input file name its results file and reports carry
    std::vector<std::string> group;  // the group values, empty for a whole file
    // Whole file: read as it is, with the single-run columns.
    std::string file;  // absolute path
    // Rows of a table, rebuilt from the X and Y columns as a two-column data set.
    std::shared_ptr<const Table> table;
    std::vector<LineRun> runs;
    // A file that could not be listed or read: the data set fails with this.
    std::string problem;
};

// A data set's text as a run reads it.
struct DataSetText {
    std::shared_ptr<const char[]> data;
    std::size_t size = 0;
    // Rows of a table: the table line of each data-set line (0: none).
    std::vector<std::int64_t> tableLines;
    std::string readError;  // empty when read
};

struct StudyInputError {
    std::string text;
};

// The X and Y columns of the table when the data sets are rebuilt from
// columns: with --group-by, or a column beyond the third.
bool RebuildsColumns(const StudyColumns& c);
// The table's X and Y columns with the defaults filled in.
std::pair<int, int> TableColumns(const StudyColumns& c);

// Every data set of the inputs, in the order found (files in the order
// given, a folder's files by name, groups by their first row), named
// uniquely. Throws StudyInputError for an input that is neither file nor folder.
std::vector<DataSetSource> FindDataSets(const std::vector<std::string>& inputs, const StudyColumns& columns,
                                      const std::string& outDir);

// Reads a data set's text (a file whole, or the table rows as "X<TAB>Y" lines).
DataSetText ReadDataSet(const DataSetSource& source, const StudyColumns& columns);

// A name as the summary shows it: UTF-8 as it is, each byte that is not part
// of well-formed UTF-8 as \xhh and a backslash as \\, so that names differing
// in such bytes stay apart and can be told back.
std::string EscapedName(std::string_view text);

// A name that is safe as a file name: no separators, no control characters,
// no leading dot or tilde, at most 120 bytes (whole UTF-8 characters);
// "unnamed" when nothing is left.
std::string SafeFileName(const std::string& name);

// FNV-1a, 64 bits: stable across machines and runs.
std::uint64_t StableHash(const void* data, std::size_t size, std::uint64_t seed = 14695981039346656037ull);
// The 1-based shard of N that a data set of this name belongs to.
int ShardOf(const std::string& name, int shards);

}  // namespace vorlant
