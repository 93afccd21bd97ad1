#include "platform/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QTest>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace vorlant {
namespace {

TEST(QtNameFilters, TurnsBarPairsIntoQtFilters) {
    struct Case { const char* in; std::vector<std::string> out; };
    const Case cases[] = {
        {"All Files (*.*)|*.*|Text Files(*.txt)|*.txt", {"All Files (*.*)", "Text Files (*.txt)"}},
        {"Data|*.txt;*.csv", {"Data (*.txt *.csv)"}},
        {"Results (*.out)|*.res", {"Results (*.res)"}},  // the pattern, not the label, decides
        {"  Padded  | *.dat ", {"Padded (*.dat)"}},
        {"Odd entry", {"Odd entry (*)"}},
        {"|*.txt", {"(*.txt)"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(QtNameFilters(c.in), c.out) << c.in;
    EXPECT_EQ(QtFilterString("All Files (*.*)|*.*|Text Files(*.txt)|*.txt"),
              "All Files (*.*);;Text Files (*.txt)");
}

TEST(DisplayLineBreaks, FoldsEveryBreakToNewline) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\r\nb", "a\nb"},   {"a\n\rb", "a\nb"},   {"a\nb", "a\nb"},     {"a\rb", "a\nb"},
        {"a\r\n\r\nb", "a\n\nb"}, {"a\n\r\n\rb", "a\n\nb"}, {"\r\n", "\n"}, {"plain", "plain"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DisplayLineBreaks(in), out) << in;
}

// Runs `act` on the modal dialog once it is up; rejects whatever is up if it
// is not the expected kind, so a wrong dialog fails the test instead of
// hanging it.
template <class D>
void WhenModal(std::function<void(D*)> act) {
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<D*>(modal)) {
            act(d);
            return;
        }
        ADD_FAILURE() << "expected dialog is not up";
        if (auto* any = qobject_cast<QDialog*>(modal)) any->reject();
    });
}

class QtDialogsTest : public ::testing::Test {
protected:
    QWidget parent;
    QtDialogs dialogs{&parent};
};

TEST_F(QtDialogsTest, MessageBoxShowsIconTitleAndTidiedText) {
    const std::pair<MessageIcon, QMessageBox::Icon> icons[] = {
        {MessageIcon::None, QMessageBox::NoIcon},
        {MessageIcon::Exclamation, QMessageBox::Warning},
        {MessageIcon::Critical, QMessageBox::Critical},
        {MessageIcon::Information, QMessageBox::Information},
        {MessageIcon::Question, QMessageBox::Question},
    };
    for (const auto& [icon, qtIcon] : icons) {
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QString seenText, seenTitle;
        QMessageBox::StandardButtons seenButtons;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            seenIcon = box->icon();
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenButtons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        const auto answer = dialogs.MessageBox({"one\r\ntwo\n\rthree", "Title", icon, MessageButtons::Ok});
        EXPECT_EQ(answer, MessageAnswer::Ok);
        EXPECT_EQ(seenIcon, qtIcon) << static_cast<int>(icon);
        EXPECT_EQ(seenText, "one\ntwo\nthree");
        EXPECT_EQ(seenTitle, "Title");
        EXPECT_EQ(seenButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

TEST_F(QtDialogsTest, YesNoBoxReportsTheButtonPressed) {
    for (const auto button : {QMessageBox::Yes, QMessageBox::No}) {
        QMessageBox::StandardButtons seenButtons;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            seenButtons = box->standardButtons();
            box->button(button)->click();
        });
        const auto answer =
            dialogs.MessageBox({"Sure?", "Q", MessageIcon::Question, MessageButtons::YesNo});
        EXPECT_EQ(seenButtons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(answer, button == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No);
    }
}

TEST_F(QtDialogsTest, ChoiceBoxesReportTheButtonPressedAndEscapeCancels) {
    struct Case {
        MessageButtons buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton press;  // NoButton: the Escape key
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
         MessageAnswer::Cancel},
        {MessageButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton,
         MessageAnswer::Cancel},
        {MessageButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Yes, MessageAnswer::Yes},
        {MessageButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::No, MessageAnswer::No},
        {MessageButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::NoButton, MessageAnswer::Cancel},
    };
    for (const auto& c : cases) {
        QMessageBox::StandardButtons seen;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            seen = box->standardButtons();
            if (c.press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(dialogs.MessageBox({"Go on?", "Notice:", MessageIcon::None, c.buttons}), c.answer);
        EXPECT_EQ(seen, c.shown);
    }
}

TEST_F(QtDialogsTest, InputBoxGivesTextOrEmptyOnCancel) {
    QString seenDefault, seenLabel;
    WhenModal<QInputDialog>([&](QInputDialog* d) {
        seenDefault = d->textValue();
        seenLabel = d->labelText();
        d->setTextValue("17");
        d->accept();
    });
    EXPECT_EQ(dialogs.InputBox("How many?", "Count", "5"), "17");
    EXPECT_EQ(seenDefault, "5");
    EXPECT_EQ(seenLabel, "How many?");

    WhenModal<QInputDialog>([](QInputDialog* d) { d->reject(); });
    EXPECT_EQ(dialogs.InputBox("How many?", "Count", "5"), "");
}

TEST_F(QtDialogsTest, FileDialogsPreselectTheFilterAndAcceptNewFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FileDialogRequest request{"Pick", "All Files (*.*)|*.*|Text Files(*.txt)|*.txt", 2,
                                    "start.txt", dir.path().toStdString()};
    for (const bool save : {false, true}) {
        QStringList filters;
        QString selectedFilter, title;
        bool confirms = true;
        QFileDialog::AcceptMode mode{};
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            filters = d->nameFilters();
            selectedFilter = d->selectedNameFilter();
            title = d->windowTitle();
            confirms = !d->testOption(QFileDialog::DontConfirmOverwrite);
            mode = d->acceptMode();
            d->selectFile("new.txt");  // does not exist: both dialogs must take it
            QMetaObject::invokeMethod(d, "accept");
        });
        const auto result = save ? dialogs.SaveFile(request) : dialogs.OpenFile(request);
        EXPECT_EQ(filters, QStringList({"All Files (*.*)", "Text Files (*.txt)"}));
        EXPECT_EQ(selectedFilter, "Text Files (*.txt)");
        EXPECT_EQ(title, "Pick");
        EXPECT_FALSE(confirms);
        EXPECT_EQ(mode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        ASSERT_TRUE(result.chosen()) << result.error;
        EXPECT_EQ(result.path, QDir(dir.path()).filePath("new.txt").toStdString());
        EXPECT_EQ(result.fileTitle, "new.txt");
    }
}

TEST_F(QtDialogsTest, CancelledFileDialogIsNotAFailure) {
    WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    const auto result = dialogs.OpenFile({"Open", "Text Files(*.txt)|*.txt", 1, "", ""});
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(result.path.empty());
}

TEST_F(QtDialogsTest, PrintDialogStartsInTheRequestedOrientation) {
    for (const int orientation : {2, 1}) {
        QPageLayout::Orientation seen{};
        WhenModal<QPrintDialog>([&](QPrintDialog* d) {
            seen = d->printer()->pageLayout().orientation();
            d->reject();
        });
        const auto result = dialogs.Print({"Print graph", false, orientation});
        EXPECT_EQ(seen, orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(result.orientation, orientation);
        EXPECT_NE(result.printer, nullptr);
    }
}

TEST_F(QtDialogsTest, PrinterIsKeptOnlyWhenAskedAndCancelIsNoFailure) {
    // A PDF file stands for the printer the user picks; the dialog's own
    // file box is what it applies on accept.
    const QString pdf = QDir::temp().filePath("vorlant-kept-printer.pdf");
    auto fileBox = [](QPrintDialog* d) { return d->findChild<QLineEdit*>("filename"); };
    auto pick = [&](bool keep) {
        WhenModal<QPrintDialog>([&](QPrintDialog* d) {
            ASSERT_NE(fileBox(d), nullptr);
            fileBox(d)->setText(pdf);
            d->accept();
        });
        const auto r = dialogs.Print({"Print", keep, 2});
        EXPECT_TRUE(r.chosen());
        EXPECT_EQ(r.printer->outputFileName(), pdf);
    };
    auto startsWith = [&] {
        QString seen = "unset";
        bool cancelled = false, failed = true;
        WhenModal<QPrintDialog>([&](QPrintDialog* d) {
            if (auto* box = fileBox(d)) seen = box->text();
            d->reject();
        });
        const auto r = dialogs.Print({"Print", false, 2});
        cancelled = r.cancelled;
        failed = r.failed();
        EXPECT_TRUE(cancelled);
        EXPECT_FALSE(failed);
        return seen;
    };
    pick(false);
    EXPECT_NE(startsWith(), pdf);
    pick(true);
    EXPECT_EQ(startsWith(), pdf);
    EXPECT_EQ(startsWith(), pdf);  // a later print that does not keep its choice leaves the kept one
}

}  // namespace
}  // namespace vorlant
