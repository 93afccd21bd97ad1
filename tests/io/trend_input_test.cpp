/*
 * Writes small tab-separated files to a temporary folder, reads them through ReadTrendInput and
 * compares the result with hand-written columns or with a problem kind and a line number. The
 * cases share one loop, so a new layout needs a table row and no new code. A row that expects a
 * problem is checked for its kind and line alone; the columns are compared where the read should
 * succeed.
 */
#include "io/trend_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_files.h"

namespace vorlant {
namespace {

using test::TempDir;
using test::WriteFile;

// The columns read again line by line as the reader splits the file: every
// line end, a byte-order mark, the header, fields past the last one needed,
// and the line number of a problem.
TEST(TrendInput, ReadsTheColumnsOfEveryLineAsTheReaderEndsThem) {
    struct Case {
        std::string bytes;
        bool header;
        std::vector<float> x, y, w;
        TrendInputProblem problem = TrendInputProblem::None;
        std::int64_t line = 0;
    } cases[] = {
        {"X\tY\tW\n1\t2\t3\n4\t5\t6\n", true, {1, 4}, {2, 5}, {3, 6}},
        {"1\t2\t3\r\n4\t5\t6\r\n", false, {1, 4}, {2, 5}, {3, 6}},
        {"\xEF\xBB\xBFX\tY\tW\r1\t2\t3\r4\t5\t6", true, {1, 4}, {2, 5}, {3, 6}},
        {"\xEF\xBB\xBF-1\t2\t3\n", false, {-1}, {2}, {3}},
        {"1\t2\t3\t9\tz\n4\t5\t6\t\t\r\n7\t8\t9", false, {1, 4, 7}, {2, 5, 8}, {3, 6, 9}},
        {"X\tY\tW\n", true, {}, {}, {}},
        {"", false, {}, {}, {}},
        {"X\tY\tW\n1\t2\t3\n4\t5\n", true, {}, {}, {}, TrendInputProblem::MissingField, 3},
        {"1\t2\t3\r\n\r\n4\t5\t6\n", false, {}, {}, {}, TrendInputProblem::MissingField, 2},
        {"X\tY\tW\r\n1\t2\t3\r\n4\t5\tabc\r\n", true, {}, {}, {}, TrendInputProblem::CovariableNotNumeric, 3},
        {"1\t2\t3\n1\tq\t3\n", false, {}, {}, {}, TrendInputProblem::Changed, 2},
    };
    TempDir dir;
    int k = 0;
    for (const Case& c : cases) {
        const std::string path = dir.file("in" + std::to_string(k++) + ".txt");
        WriteFile(path, c.bytes);
        TrendColumns columns;
        columns.firstLineIsHeader = c.header;
        // Columns count from 1, so 3 is W. X and Y are left at their defaults, which the expected
        // values show to be the first two fields.
        columns.covariableColumn = 3;
        const TrendInput in = ReadTrendInput(path, columns);
        const std::string what = testing::PrintToString(c.bytes);
        EXPECT_EQ(in.problem, c.problem) << what;
        if (c.problem != TrendInputProblem::None) {
            EXPECT_EQ(in.line, c.line) << what;
            continue;
        }
        EXPECT_EQ(in.x, c.x) << what;
        EXPECT_EQ(in.y, c.y) << what;
        EXPECT_EQ(in.covariable, c.w) << what;
        EXPECT_TRUE(in.season.empty()) << what;
    }
}

}  // namespace
}  // namespace vorlant
