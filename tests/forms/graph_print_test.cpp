// Printing the graph window: the print dialog, the page, cancel and failures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <filesystem>

#include "form_driver.h"
#include "forms/print_canvas.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::ReadFile;
using test::WriteFile;

int PdfCount(const std::string& path, const char* pattern) {
    const QString pdf = QString::fromLatin1(QByteArray::fromStdString(ReadFile(path)));
    return static_cast<int>(pdf.count(QRegularExpression(pattern)));
}

struct PrintFixture : testing::Test {
    FormDriver d;
    std::unique_ptr<QPrinter> printer;
    void SetUp() override {
        WriteFile(d.dir.file("in.txt"), "Flow\tLoad\r\n3\t4\r\n1\t1\r\n2\t2\r\n");
        d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
        ASSERT_TRUE(d.graph);
        d.graph->resize(1240, 760);
        d.graph->show();
    }
    // The next print dialog answers with a PDF printer writing to `path`.
    QPrinter* pdf(const std::string& path, int orientation = 2) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(path));
        PrintResult chosen;
        chosen.orientation = orientation;
        chosen.printer = printer.get();
        d.graphDialogs.AnswerPrint(chosen);
        return printer.get();
    }
    void print() { d.find<QPushButton>("CmdPrintForm")->click(); }
    std::vector<Message> messages() const {
        std::vector<Message> m;
        for (const auto& c : d.graphDialogs.calls)
            if (c.kind == DialogCall::Kind::Message) m.push_back(c.message);
        return m;
    }
};

TEST_F(PrintFixture, OnePageWithThePictureInTheChosenOrientation) {
    QApplication::clipboard()->setText("the user's own clipboard");
    for (int orientation : {2, 1}) {
        const std::string path = d.dir.file("form" + std::to_string(orientation) + ".pdf");
        QPrinter* p = pdf(path, orientation);
        print();
        ASSERT_EQ(d.graphDialogs.calls.size(), 1u);
        EXPECT_EQ(d.graphDialogs.calls[0].kind, DialogCall::Kind::Print);
        EXPECT_EQ(d.graphDialogs.calls[0].print, (PrintRequest{"Print Form", false, 2}));
        EXPECT_EQ(p->pageLayout().orientation(), orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        EXPECT_EQ(PdfCount(path, "/Type\\s*/Page[^s]"), 1) << orientation;
        EXPECT_EQ(PdfCount(path, "/Subtype\\s*/Image"), 1) << orientation;
        d.graphDialogs.calls.clear();
    }
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "the user's own clipboard");
}

TEST_F(PrintFixture, CancelPrintsAndShowsNothing) {
    d.graphDialogs.CancelPrint();
    print();
    ASSERT_EQ(d.graphDialogs.calls.size(), 1u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(PrintFixture, FailuresShowTheirMessages) {
    const Message setting{
        "Printer initialization problem. Initialize the printer by\r\n"
        "1. Choosing the desired printer as the default printer.\r\n"
        "2. Printing from another windows application in landscape mode.\r\n"
        "3. Reprinting this form with the new settings.",
        "Vorlant"};
    const Message cannot{"The form can't be printed.", "Vorlant"};
    d.graphDialogs.FailPrint(PrintFailure::Setting, "orientation refused");
    print();
    d.graphDialogs.FailPrint(PrintFailure::Other, "no printer");
    print();
    // A printer that cannot be painted on: a PDF into a folder.
    std::filesystem::create_directory(d.dir.file("folder.pdf"));
    pdf(d.dir.file("folder.pdf"));
    print();
    EXPECT_EQ(messages(), (std::vector<Message>{setting, cannot, cannot}));
}

TEST_F(PrintFixture, SavingTheOneLineModelLeavesTheFocusOnPrintForm) {
    d.find<QWidget>("CmdCloseMe")->setFocus();
    d.find<QPushButton>("cmdPrintModel")->click();
    EXPECT_EQ(d.graph->focusWidget(), d.find<QWidget>("CmdPrintForm"));
}

TEST(PrintCanvas, PictureInsideHalfInchMarginsScaledDownOnly) {
    struct Case {
        QSize pixels;
        QSizeF page;
        QRectF want;
    };
    const Case cases[] = {
        // 960 x 480 px is 10 x 5 in: fits on landscape letter as it is.
        {{960, 480}, {11, 8.5}, {0.5, 0.5, 10, 5}},
        // 1248 x 768 px is 13 x 8 in: the width limits, 10 / 13.
        {{1248, 768}, {11, 8.5}, {0.5, 0.5, 10, 8 * 10.0 / 13}},
        // On portrait letter the width limits more.
        {{1248, 768}, {8.5, 11}, {0.5, 0.5, 7.5, 8 * 7.5 / 13}},
        // A tall picture: the height limits.
        {{480, 1920}, {11, 8.5}, {0.5, 0.5, 5 * 7.5 / 20, 7.5}},
    };
    for (const auto& c : cases) {
        QImage image(c.pixels, QImage::Format_RGB32);
        const QRectF r = VorlantForm4(image).PictureRect(c.page);
        EXPECT_NEAR(r.left(), c.want.left(), 1e-9);
        EXPECT_NEAR(r.top(), c.want.top(), 1e-9);
        EXPECT_NEAR(r.width(), c.want.width(), 1e-9) << c.pixels.width();
        EXPECT_NEAR(r.height(), c.want.height(), 1e-9) << c.pixels.width();
    }
}

}  // namespace
}  // namespace vorlant
