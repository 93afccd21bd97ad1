/*
 * Turns the input paths of a study into a list of data sets, and later loads the text of one set
 * at a time. FindDataSets expands folders and, when columns have to be rebuilt, has ScanTable
 * stream each table once, noting for each group the byte runs of its rows instead of the rows
 * themselves. ReadDataSet opens the table again, reads those runs by offset and projects each row
 * onto X and Y, so the table must not change between the two passes. Both passes take their
 * columns from TableColumns, and must be given the same StudyColumns.
 */
#include "app/study_inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/input_file.h"
#include "io/text_file.h"
#include "text/line_validator.h"
#include "text/text_number.h"

namespace vorlant {
namespace {

namespace fs = std::filesystem;

// Owns a file descriptor and closes it on leaving the scope, also when LineScanner throws. The
// negative result of a failed open may be held too; it is not closed.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Lines of a file read in pieces, so that a long table never has to fit in
// memory; a line ends at CR LF, CR or LF, as everywhere in the program.
class LineScanner {
public:
    // The buffer starts at 1 MiB and grows when unread bytes fill it, as one very long line does.
    explicit LineScanner(int fd) : fd_(fd), buf_(1 << 20) {}

    // False at the end; throws StudyInputError when the file cannot be read.
    bool Next(std::string_view& line, std::uint64_t& offset) {
        for (;;) {
            const char* from = buf_.data() + begin_;
            const std::size_t avail = end_ - begin_;
            const void* hit = nullptr;
            for (std::size_t i = 0; i < avail; ++i) {
                if (from[i] == '\r' || from[i] == '\n') {
                    hit = from + i;
                    break;
                }
            }
            if (hit) {
                const std::size_t i = static_cast<const char*>(hit) - from;
                // A CR in the last buffered byte may be the first half of a CR LF, so more is read
                // before the line is ended. Otherwise the LF would come out as an extra empty line
                // and shift the later line numbers. Fill moves the data, hence the restart of the
                // loop, which takes the pointers afresh.
                if (from[i] == '\r' && i + 1 == avail && !eof_) {
                    Fill();
                    continue;
                }
                std::size_t term = 1;
                if (from[i] == '\r' && i + 1 < avail && from[i + 1] == '\n') term = 2;
                // The view points into buf_ and holds until the next call of Next or Peek, which
                // may move or reallocate the bytes.
                line = std::string_view(from, i);
                offset = base_ + begin_;
                begin_ += i + term;
                return true;
            }
            // A last line without a terminator is still returned, while a terminator at the very
            // end gives no empty line after it.
            if (eof_) {
                if (avail == 0) return false;
                line = std::string_view(from, avail);
                offset = base_ + begin_;
                begin_ = end_;
                return true;
            }
            Fill();
        }
    }
    // After Next this is the file offset just past the line's terminator, which is where the
    // following line starts.
    std::uint64_t Position() const { return base_ + begin_; }
    // Moves within the buffered bytes without a check, so n must not exceed what a Peek before it
    // returned.
    void Skip(std::size_t n) { begin_ += n; }
    std::string_view Peek(std::size_t n) {
        while (end_ - begin_ < n && !eof_) Fill();
        return std::string_view(buf_.data() + begin_, std::min(n, end_ - begin_));
    }

private:
    // Drops the consumed bytes by moving the unread ones to the front. base_ grows by the same
    // amount, which keeps base_ + begin_ equal to the file offset of the first unread byte.
    void Fill() {
        if (begin_ > 0) {
            std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
            base_ += begin_;
            end_ -= begin_;
            begin_ = 0;
        }
        // Without free room read would be asked for zero bytes and return 0, which would be taken
        // for the end of the file.
        if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
        for (;;) {
            const ssize_t got = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw StudyInputError{std::strerror(errno)};
            if (got == 0) eof_ = true;
            end_ += static_cast<std::size_t>(got);
            return;
        }
    }

    int fd_;
    std::vector<char> buf_;
    std::size_t begin_ = 0, end_ = 0;
    std::uint64_t base_ = 0;
    bool eof_ = false;
};

// Field `column` (1-based) of a tab-delimited line; false when it has fewer.
bool Field(std::string_view line, int column, std::string_view& field) {
    // For "a<TAB>b<TAB>c" and column 2, start moves from 0 to 2 and the field is "b". An empty
    // field between two tabs still counts as present.
    std::size_t start = 0;
    for (int c = 1; c < column; ++c) {
        const auto tab = line.find('\t', start);
        if (tab == std::string_view::npos) return false;
        start = tab + 1;
    }
    const auto tab = line.find('\t', start);
    field = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    return true;
}

// A row as a data set of two columns: "X<TAB>Y", or the one field there is.
void Project(std::string_view line, int x, int y, std::string& out) {
    std::string_view fx, fy;
    const bool hasX = Field(line, x, fx), hasY = Field(line, y, fy);
    if (hasX) out += fx;
    if (hasX && hasY) out += '\t';
    if (hasY) out += fy;
    // Written even when both fields are missing, so that each table row gives exactly one output
    // line and tableLines stays in step with the text.
    out += '\n';
}

// Applies to files found in a folder; a file given by its own path is taken whatever its
// extension. Case is ignored, so "A.TXT" passes.
bool HasDataExtension(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".txt" || ext == ".tsv";
}

std::string Stem(const std::string& path) { return EscapedName(fs::path(path).stem().string()); }

std::string Absolute(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

std::string ProblemText(InputFileProblem problem, const std::string& path) {
    std::string text = InputFileMessage(problem, path).text;
    std::string flat;
    // Each stretch of line breaks becomes one space, so "a<CR><LF>b" turns into "a b" and the
    // message fits on a single line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (!flat.empty() && flat.back() != ' ') flat += ' ';
        } else {
            flat += text[i];
        }
    }
    return flat;
}

// Splits one table into its groups (or keeps it as one data set of rows).
void ScanTable(const std::string& path, const StudyColumns& columns, bool prefixNames,
               std::vector<DataSetSource>& sets) {
    const auto [x, y] = TableColumns(columns);
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw StudyInputError{std::strerror(errno)};
    LineScanner scanner(fd.get());
    // Skipped before the first line is read, or the mark would become part of its first field.
    // Offsets still count its bytes, as Skip moves begin_.
    if (scanner.Peek(kUtf8Mark.size()) == kUtf8Mark) scanner.Skip(kUtf8Mark.size());

    auto table = std::make_shared<Table>();
    table->path = path;
    std::string_view line;
    std::uint64_t offset = 0;
    std::int64_t number = 0;
    std::unordered_map<std::string, std::size_t> index;
    const std::string stem = Stem(path);
    bool first = true;
    while (scanner.Next(line, offset)) {
        ++number;
        if (first) {
            first = false;
            std::string_view fx, fy;
            float limit = 0;
            const bool looksLikeHeader =
                !Field(line, x, fx) || !Field(line, y, fy) || ClassifyField(fx) != kFieldNumeric ||
                (ClassifyField(fy) != kFieldNumeric && !(columns.nondetects && ParseNondetect(fy, limit)));
            // An explicit header setting wins over the guess. The guess takes the first line for a
            // header when it lacks the X or Y field or when one of them is not numeric; a
            // nondetect in Y passes as data if nondetects are on.
            table->header = columns.header.value_or(looksLikeHeader);
            if (table->header) {
                // Copied, because the view is lost when the scanner reads on.
                table->headerLine = std::string(line);
                continue;
            }
        }
        std::vector<std::string> values;
        // Each value's length before it: no two lists of values make one key.
        std::string key;
        for (int g : columns.groupBy) {
            std::string_view v;
            // A row too short to have the group column is put with the rows whose value there is
            // empty.
            if (!Field(line, g, v)) v = {};
            // The values "ab", "c" give "2:ab1:c", while "a", "bc" give "1:a2:bc".
            key += std::to_string(v.size());
            key += ':';
            key += v;
            values.push_back(EscapedName(v));
        }
        // The index stored for a new key is the place the push_back below fills, so nothing else
        // may be added to sets in between. The map belongs to this one table, which keeps equal
        // groups of two tables apart. Without group columns the key is empty for every row, and
        // all rows share one data set.
        auto [it, fresh] = index.emplace(key, sets.size());
        if (fresh) {
            DataSetSource source;
            std::string name;
            // Groups with different keys can still get the same joined name: "a/b", "c" and "a",
            // "b/c" both give "a/b/c". FindDataSets numbers such repeats.
            for (std::size_t i = 0; i < values.size(); ++i) name += (i ? "/" : "") + values[i];
            if (columns.groupBy.empty())
                name = stem;
            else if (prefixNames)
                name = stem + "/" + name;
            source.name = name;
            source.group = std::move(values);
            source.table = table;
            source.inputName = columns.groupBy.empty() ? path : path + " [" + name + "]";
            sets.push_back(std::move(source));
        }
        auto& runs = sets[it->second].runs;
        const std::uint64_t next = scanner.Position();
        if (!runs.empty() && runs.back().offset + runs.back().bytes == offset &&
            runs.back().firstLine + runs.back().lines == number) {
            runs.back().bytes = next - runs.back().offset;
            ++runs.back().lines;
        } else {
            runs.push_back(LineRun{offset, next - offset, number, 1});
        }
    }
    // Without groups a table is one data set, also when it holds a header alone.
    if (columns.groupBy.empty() && (sets.empty() || sets.back().table != table)) {
        DataSetSource source;
        source.name = stem;
        source.table = table;
        source.inputName = path;
        sets.push_back(std::move(source));
    }
}

}  // namespace

// True when a table has to be rewritten as two columns: with any grouping, or with X or Y beyond
// column 3. An unset column counts as 1 and so does not force it. When false, the file is passed
// on whole.
bool RebuildsColumns(const StudyColumns& c) {
    return !c.groupBy.empty() || c.xColumn.value_or(1) > 3 || c.yColumn.value_or(1) > 3;
}

std::pair<int, int> TableColumns(const StudyColumns& c) {
    if (c.groupBy.empty()) {
        // The single run's defaults.
        const int x = c.xColumn.value_or(c.yColumn == 1 ? 2 : 1);
        // With neither column set this gives 1 and 2. Y set to 1 moves X to 2, and X set to 2
        // moves Y to 1, so that a default does not land on the column already chosen.
        return {x, c.yColumn.value_or(x == 2 ? 1 : 2)};
    }
    // With groups: the first columns that are not group columns.
    auto free = [&](int other) {
        for (int k = 1;; ++k)
            if (k != other && std::find(c.groupBy.begin(), c.groupBy.end(), k) == c.groupBy.end()) return k;
    };
    if (c.xColumn) return {*c.xColumn, c.yColumn.value_or(free(*c.xColumn))};
    if (c.yColumn) return {free(*c.yColumn), *c.yColumn};
    // Columns count from 1, so 0 excludes none. With group columns 1 and 3 and neither X nor Y
    // set, X becomes 2 and Y becomes 4.
    const int x = free(0);
    return {x, free(x)};
}

// Keeps the inputs in the order given. A file that cannot be read stays in the list as a data set
// with its problem text, so the others can still run; a folder that cannot be listed, or that is
// the output folder, throws instead.
std::vector<DataSetSource> FindDataSets(const std::vector<std::string>& inputs, const StudyColumns& columns,
                                      const std::string& outDir) {
    std::vector<std::string> files;
    for (const auto& input : inputs) {
        std::error_code ec;
        const std::string path = Absolute(input);
        if (fs::is_directory(path, ec)) {
            std::error_code same;
            // Compares the folders themselves rather than their spelling, so a symbolic link to
            // the output folder is caught too. An error, such as an output folder that does not
            // exist yet, counts as different.
            if (fs::equivalent(path, outDir, same))
                throw StudyInputError{"the output folder " + outDir + " is also an input folder"};
            std::vector<std::string> found;
            for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code typeError;
                if (it->is_regular_file(typeError) && HasDataExtension(it->path()))
                    found.push_back(it->path().lexically_normal().string());
            }
            // An error in the listing also ends the loop above, so this check tells a broken
            // listing from a finished one.
            if (ec) throw StudyInputError{"cannot list " + path + ": " + ec.message()};
            // Directory order is unspecified; sorting keeps the order, and with it the numbers
            // given to repeated names, the same from run to run.
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(path);
        }
    }
    std::vector<DataSetSource> sets;
    const bool rebuild = RebuildsColumns(columns);
    for (const auto& path : files) {
        const InputFileProblem problem = CheckInputFile(path);
        if (problem != InputFileProblem::None || !rebuild) {
            // A source without a table stands for a whole file, and ReadDataSet picks its way of
            // reading by that.
            DataSetSource source;
            source.name = Stem(path);
            source.file = path;
            source.inputName = path;
            if (problem != InputFileProblem::None) source.problem = ProblemText(problem, path);
            sets.push_back(std::move(source));
            continue;
        }
        try {
            ScanTable(path, columns, files.size() > 1 && !columns.groupBy.empty(), sets);
        } catch (const StudyInputError& e) {
            DataSetSource source;
            source.name = Stem(path);
            source.file = path;
            source.inputName = path;
            source.problem = "cannot read " + path + ": " + e.text;
            sets.push_back(std::move(source));
        }
    }
    // Names and file names unique, the same whatever shard is run.
    std::set<std::string> names;
    std::set<std::string> bases;
    for (auto& s : sets) {
        const std::string name = s.name;
        // The first holder keeps its name and later ones become "A (2)", "A (3)" and so on,
        // passing over a number that is already taken.
        for (int k = 2; !names.insert(s.name).second; ++k) s.name = name + " (" + std::to_string(k) + ")";
        const std::string base = SafeFileName(s.name);
        s.fileBase = base;
        auto folded = [](std::string t) {
            std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
            return t;
        };
        // Compared in lower case, because "North" and "north" would be one file on a file system
        // that ignores case; the second becomes "north~2".
        for (int k = 2; !bases.insert(folded(s.fileBase)).second; ++k) s.fileBase = base + "~" + std::to_string(k);
    }
    return sets;
}

DataSetText ReadDataSet(const DataSetSource& source, const StudyColumns& columns) {
    DataSetText out;
    // Replaces whatever was gathered so far, so a result with a readError carries no partial text.
    auto fail = [&](const std::string& path, int err) {
        out = DataSetText{};
        out.readError = "cannot read " + path + ": " + std::strerror(err);
        return out;
    };
    if (!source.table) {
        Fd fd(::open(source.file.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return fail(source.file, errno);
        auto text = std::make_shared<std::string>();
        text->resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        for (;;) {
            // The size from fstat is a first guess. A full buffer grows before the next read,
            // since a zero-byte read would look like the end; a file that has grown since is
            // therefore read whole.
            if (done == text->size()) text->resize(text->size() * 2 + 4096);
            const ssize_t got = ::read(fd.get(), text->data() + done, text->size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return fail(source.file, errno);
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        text->resize(done);
        // The pointer to the characters shares ownership of the string, which lives as long as
        // out.data does. The string must not be modified after this.
        out.data = std::shared_ptr<const char[]>(text, text->data());
        out.size = done;
        return out;
    }
    const auto [x, y] = TableColumns(columns);
    std::string text;
    std::size_t reserve = source.table->headerLine.size() + 1;
    for (const auto& run : source.runs) reserve += run.bytes;
    text.reserve(reserve);
    if (source.table->header) {
        Project(source.table->headerLine, x, y, text);
        out.tableLines.push_back(1);
    }
    Fd fd(::open(source.table->path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return fail(source.table->path, errno);
    std::string rows;
    for (const auto& run : source.runs) {
        rows.resize(run.bytes);
        std::size_t done = 0;
        while (done < run.bytes) {
            // Reads at an explicit offset and may return fewer bytes than asked, so each turn goes
            // on from done.
            const ssize_t got = ::pread(fd.get(), rows.data() + done, run.bytes - done,
                                        static_cast<off_t>(run.offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return fail(source.table->path, errno);
            // The file ends before the run does, so it is shorter now than when it was scanned.
            if (got == 0) {
                out = DataSetText{};
                out.readError = source.table->path + " changed while it was read";
                return out;
            }
            done += static_cast<std::size_t>(got);
        }
        std::string_view rest(rows);
        // Counting by run.lines keeps the terminator of the last row from adding an empty row. The
        // line ends must be recognised exactly as in LineScanner, or the rows and their table line
        // numbers would drift apart.
        for (std::int64_t k = 0; k < run.lines; ++k) {
            auto end = rest.find_first_of("\r\n");
            std::string_view line = rest.substr(0, end);
            Project(line, x, y, text);
            out.tableLines.push_back(run.firstLine + k);
            if (end == std::string_view::npos) break;
            if (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ++end;
            rest.remove_prefix(end + 1);
        }
    }
    auto owner = std::make_shared<std::string>(std::move(text));
    out.data = std::shared_ptr<const char[]>(owner, owner->data());
    out.size = owner->size();
    return out;
}

// Gives valid UTF-8 for any bytes: well-formed characters stay, and each other byte becomes \x and
// two hex digits, so byte 0xFF is written as \xff. Doubling the backslash keeps a literal "\xff"
// in the input distinct from that escape.
std::string EscapedName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char c) {
        static const char* digits = "0123456789abcdef";
        out += "\\x";
        out += digits[c >> 4];
        out += digits[c & 15];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        // The length of a well-formed UTF-8 sequence starting here, 0 when it is not one.
        std::size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (len > 1) {
            // A sequence cut off by the end of the text is not a character; checking the length
            // first also keeps the reads below in range.
            if (i + len > text.size()) len = 0;
            for (std::size_t k = 1; len && k < len; ++k)
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) len = 0;
            if (len) {
                const auto c1 = static_cast<unsigned char>(text[i + 1]);
                // No overlong forms, no surrogates, nothing beyond U+10FFFF.
                if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
                    (c == 0xF4 && c1 > 0x8F))
                    len = 0;
            }
        }
        // Escapes a single byte and tries again at the next one, so a valid character right after
        // a bad byte is kept.
        if (len == 0) {
            escape(c);
            ++i;
            continue;
        }
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

// Replaces control characters and those that are special in paths on common systems, so "North/TP"
// becomes "North_TP". Different names can end up equal here; FindDataSets tells them apart
// afterwards.
std::string SafeFileName(const std::string& name) {
    std::string safe;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || std::strchr("/\\:*?\"<>|", static_cast<char>(c)))
            safe += '_';
        else
            safe += static_cast<char>(c);
    }
    // The limit counts bytes, not characters. safe[cut] is the first byte dropped: with a
    // three-byte character at positions 118 to 120, cut goes from 120 back to 118 and the whole
    // character is left out.
    if (safe.size() > 120) {
        std::size_t cut = 120;
        // Back to the start of a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
        safe.resize(cut);
    }
    // Nothing left to show: a visible name rather than an empty or hidden file.
    if (safe.empty()) return "unnamed";
    // A leading dot hides a file on Unix, and a leading "-" can be read as an option by
    // command-line tools. With the line below, the result can reach 122 bytes.
    if (safe[0] == '.' || safe[0] == ' ' || safe[0] == '-' || safe[0] == '~') safe.insert(safe.begin(), '_');
    // Windows drops a dot or space at the end of a file name.
    if (safe.back() == '.' || safe.back() == ' ') safe += '_';
    return safe;
}

// Depends on the bytes and the seed alone, whereas std::hash may differ between library
// implementations. The multiplication wraps modulo 2^64. No bytes give back the seed, and passing
// one result as the next seed hashes two pieces as if they were joined.
std::uint64_t StableHash(const void* data, std::size_t size, std::uint64_t seed) {
    std::uint64_t h = seed;
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Gives a shard from 1 to shards, which must be at least 1. A hash of 10 with 4 shards leaves 2
// and so gives shard 3. A name keeps its shard whatever other data sets there are.
int ShardOf(const std::string& name, int shards) {
    return static_cast<int>(StableHash(name.data(), name.size()) % static_cast<std::uint64_t>(shards)) + 1;
}

}  // namespace vorlant
