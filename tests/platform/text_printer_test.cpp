#include "platform/text_printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vorlant {
namespace {

TEST(LayoutColumns, TabStopsAndLongLines) {
    static_assert(kTabColumns == 12);
    struct Case {
        std::vector<std::string> in;
        int columns;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {{"  Y\tX\t2"}, 80, {"  Y         X           2"}},
        {{"abcdefghijkl\tm"}, 80, {"abcdefghijkl            m"}},  // a full field moves a whole stop on
        {{"", "plain"}, 80, {"", "plain"}},
        {{"abcdefghij"}, 4, {"abcd", "efgh", "ij"}},
        {{"abcd"}, 4, {"abcd"}},
        {{"\xc3\xa9t\xc3\xa9\xc3\xa9"}, 2, {"\xc3\xa9t", "\xc3\xa9\xc3\xa9"}},  // "été" cut by characters
    };
    for (const Case& c : cases) EXPECT_EQ(LayoutColumns(c.in, c.columns), c.out) << c.in[0];
}

int Pages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

TEST(PrintTextLines, PagesInAFixedPitchFont) {
    EXPECT_TRUE(QFontInfo(ReportFont()).fixedPitch());
    QTemporaryDir dir;
    auto print = [&](const QString& name, int count) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(name));
        printer.setPageOrientation(QPageLayout::Portrait);
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
        const int pages = PrintTextLines(printer, lines);
        EXPECT_EQ(Pages(dir.filePath(name)), pages) << count;
        return pages;
    };
    EXPECT_EQ(print("one.pdf", 10), 1);
    // The lines a page holds: the last count that fits on one page.
    int perPage = 10;
    while (print("probe.pdf", perPage + 10) == 1) perPage += 10;
    while (print("probe.pdf", perPage + 1) == 1) ++perPage;
    EXPECT_GT(perPage, 40);
    EXPECT_EQ(print("full.pdf", 3 * perPage), 3);
    EXPECT_EQ(print("over.pdf", 3 * perPage + 1), 4);
}

}  // namespace
}  // namespace vorlant
