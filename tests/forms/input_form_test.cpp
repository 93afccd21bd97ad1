/*
 * Drives the input form through its steps, from choosing files through filtering and calculation
 * to opening the graph window, and checks widget states, message texts and the files left on disk.
 * Dialogs are scripted: a test queues file and message answers first, then triggers a command, and
 * the form consumes the answers while that command runs. What the form asked is read back
 * afterwards from the recorded calls. Some tests also run the batch tool on the same input and
 * compare its output with the window's. The later groups use dialog classes of their own that
 * sample the window or the cursor at the moment a message appears.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPoint>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "form_driver.h"
#include "model/residual_stats.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Compared character for character with what the form shows, so a change of wording in the form
// has to be repeated here.
const char* kHeaderNote = "Program will read the first line of input file as a text header line.";
// The line breaks are part of the comparison: each is a carriage return plus a line feed, with a
// space before the first and second.
const char* kHeadingsNote =
    "If the column headings are not correct or contain data please enter \r\nthe column names in the text boxes "
    "for the designated X and Y data columns. \r\nInformation added to the text boxes will not be inserted into "
    "the input file \r\nbut will be used in the output file and in subsequent forms.";

TEST(InputForm, StartsWithOnlyTheFirstStep) {
    FormDriver d;
    d.form.show();
    EXPECT_EQ(d.form.windowTitle().toStdString(), "Rivovev-Ivoda Vadizo Dodi v 1.0.1: Input-Data Specification Form");
    // A child widget counts as visible only once its window is shown. Without the show() above,
    // these checks would fail and the hidden-widget checks below would pass without proving
    // anything.
    for (const char* name : {"CmdInputFile", "CmdClose", "cmdAbout"})
        EXPECT_TRUE(d.find<QWidget>(name)->isVisible()) << name;
    for (const char* name : {"CmdFilter", "CmdReadData", "cmdGraph", "Text4", "Text1", "Text2", "HDFrame", "Frame1x",
                             "Text3_0", "optXCol3"})
        EXPECT_FALSE(d.find<QWidget>(name)->isVisible()) << name;
    EXPECT_EQ(d.find<QPushButton>("CmdInputFile")->text().toStdString(), "Open and Test Input File");
    EXPECT_EQ(d.find<QPushButton>("cmdAbout")->toolTip().toStdString(), "Information about this program");
    // Neither choice is preset. The happy path and the headerless-file test show that opening a
    // file ticks one of the two.
    EXPECT_FALSE(d.find<QRadioButton>("optHeader")->isChecked());
    EXPECT_FALSE(d.find<QRadioButton>("OptData")->isChecked());
    EXPECT_EQ(d.state.XSign, 1);
    EXPECT_EQ(d.state.YSign, 1);
}

// A keyboard user's first Return opens the input file.
TEST(InputForm, StartsWithTheFocusOnTheFirstCommand) {
    FormDriver d;
    d.form.show();
    // The application-wide focus widget is null until one of its windows is active, so the test
    // activates the form and waits before asking for it.
    d.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.form));
    EXPECT_EQ(QApplication::focusWidget(), d.find<QWidget>("CmdInputFile"));
    // Both answers must be queued before the key press, because the dialogs run inside it: the
    // file dialog is cancelled, and the question whether to exit that follows is answered with No.
    d.dialogs.CancelFile();
    d.dialogs.AnswerMessage(MessageAnswer::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Stops the test before calls[0] is read from an empty list, which is the case when Return
    // pressed nothing.
    ASSERT_FALSE(d.dialogs.calls.empty());
    EXPECT_EQ(d.dialogs.calls[0].kind, DialogCall::Kind::OpenFile);
}

TEST(InputForm, AboutBoxNamesTheLicenceAndTheThirdPartyNotices) {
    FormDriver d;
    d.form.show();
    d.find<QPushButton>("cmdAbout")->click();
    ASSERT_EQ(d.dialogs.calls.size(), 1u);
    const Message& m = d.dialogs.calls[0].message;
    EXPECT_EQ(m.title, "About Vorlant:");
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    // Looks for fragments only, so the wording and layout around them may change without breaking
    // the test.
    for (const char* part : {"Vorlant 1.0.1", "BSD 3-Clause licence", "The Vorlant authors", "LICENSE",
                             "THIRD_PARTY.md"})
        EXPECT_NE(m.text.find(part), std::string::npos) << part;
}

TEST(InputForm, HappyPathToTheGraphWindow) {
    FormDriver d;
    d.form.show();
    const std::string input = d.dir.file("flow.txt");
    // Three rows and three columns. The third column holds text but is neither X nor Y by default,
    // so it does not count as a problem when the rows are filtered.
    WriteFile(input, "Discharge\tLoad\tDate\r\n1\t1\ta\r\n2\t2\tb\r\n3\t4\tc\r\n");
    d.openFiles(input, d.dir.file("QobrDatFile0.txt"));

    // The log keeps file dialogs and messages together in the order they came: 0 is the open
    // dialog, 1 the save dialog, 2 and 3 the two notes. messages() leaves the file dialogs out,
    // which is why it holds two entries further down.
    ASSERT_EQ(d.dialogs.calls.size(), 4u);
    const FileDialogRequest& open = d.dialogs.calls[0].file;
    EXPECT_EQ(open.title, "Specify Input Data File Name");
    EXPECT_EQ(open.filter, "All Files (*.*)|*.*|Text Files(*.txt)|*.txt");
    EXPECT_EQ(open.filterIndex, 2);
    EXPECT_EQ(open.initialFileName, "QobrInputData.txt");
    const FileDialogRequest& save = d.dialogs.calls[1].file;
    EXPECT_EQ(save.title, "Specify Output Result File Name");
    EXPECT_EQ(save.initialFileName, "QobrDatFile0.txt");
    EXPECT_EQ(save.filterIndex, 2);
    EXPECT_EQ(d.messages(), (std::vector<std::string>{kHeaderNote, kHeadingsNote}));
    EXPECT_EQ(d.dialogs.calls[2].message.title, "Please Note!");

    EXPECT_EQ(d.find<QLineEdit>("Text1")->text().toStdString(), input);
    EXPECT_EQ(d.find<QLineEdit>("Text3_0")->text().toStdString(), "Discharge");
    EXPECT_EQ(d.find<QLineEdit>("Text3_2")->text().toStdString(), "Date");
    EXPECT_TRUE(d.find<QWidget>("optXCol3")->isVisible());
    EXPECT_TRUE(d.find<QRadioButton>("optHeader")->isChecked());
    EXPECT_TRUE(d.find<QWidget>("CmdFilter")->isVisible());
    EXPECT_FALSE(d.find<QWidget>("CmdInputFile")->isEnabled());
    // Only the name is settled at this point. It lies in the temporary directory next to the
    // results file, and the number 0 is free because the directory is new.
    EXPECT_EQ(d.state.ErrFileName, d.dir.file("QobrErrFile0.txt"));

    // Calls the handler directly, which works whatever the state of the button. That is why the
    // visible and enabled states are checked separately after each step.
    d.form.CmdFilter_Click();
    EXPECT_EQ(d.state.NumPoints, 3);
    EXPECT_TRUE(d.find<QWidget>("CmdReadData")->isVisible());
    EXPECT_FALSE(d.find<QWidget>("CmdFilter")->isEnabled());
    EXPECT_FALSE(d.find<QWidget>("Text3_0")->isEnabled());
    EXPECT_FALSE(d.find<QWidget>("optXCol2")->isEnabled());

    d.form.CmdReadData_Click();
    // The points (1,1), (2,2) and (3,4) give the pairwise slopes 1, 1.5 and 2, whose median is
    // 1.5. That value is exact in single precision, so a plain equality check is enough.
    EXPECT_EQ(d.state.MedianSlope, 1.5f);
    EXPECT_TRUE(d.find<QWidget>("cmdGraph")->isVisible());
    EXPECT_FALSE(d.find<QWidget>("Text4")->isVisible());
    EXPECT_FALSE(d.find<QWidget>("CmdReadData")->isEnabled());
    EXPECT_EQ(d.messages().size(), 2u);  // all positive: no warnings

    d.form.cmdGraph_Click();
    // The count shows that the form asked for the graph window exactly once; the form then hides
    // itself.
    EXPECT_EQ(d.graphOpened, 1);
    EXPECT_FALSE(d.form.isVisible());
    const std::string results = ReadFile(d.dir.file("QobrDatFile0.txt"));
    // Uses the headings from the first line of the input. The two lines must follow each other
    // directly, with carriage return and line feed between them.
    EXPECT_NE(results.find("Independent Variable (X): Discharge\r\nDependent Variable (Y): Load\r\n******************** "),
              std::string::npos);
    EXPECT_NE(results.find(" NonParametric PRediction Error Sum of Squares (NPPRESS):  18 \r\n"), std::string::npos);
}

// The results file of the windows equals the batch tool's for the same choices.
TEST(InputForm, WritesTheSameResultsFileAsTheBatchTool) {
    FormDriver d;
    const std::string input = d.dir.file("QobrInputData.txt");
    std::filesystem::copy_file(std::string(VORLANT_TEST_DATA) + "/batch/sample/input.txt", input);
    d.runPipeline(input, d.dir.file("gui.txt"));
    // Queued before the print command, which asks its question while it runs.
    d.graphDialogs.AnswerMessage(MessageAnswer::Ok);
    d.graph->cmdPrintModel_Click();
    // The shell changes into the temporary directory first, so the plain file names of the tool
    // resolve there. The quotes keep a path with spaces in one piece, and LC_ALL=C pins the tool's
    // locale.
    const std::string cmd = std::string("cd '") + d.dir.path().string() + "' && LC_ALL=C '" + VORLANT_BATCH +
                            "' QobrInputData.txt batch.txt 2>/dev/null";
    // Zero needs both halves of the command to succeed, because && passes on a failure of cd as
    // well.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Cuts from the date label up to, but not including, the end of its line, since the two runs
    // happen at different times. The label has to be present here: erasing at npos throws
    // std::out_of_range.
    auto withoutDate = [](std::string text) {
        const auto p = text.find("Analysis done on: ");
        text.erase(p, text.find('\n', p) - p);
        return text;
    };
    const std::string gui = ReadFile(d.dir.file("gui.txt"));
    // Rules out a match between two empty or nearly empty files in the next check.
    EXPECT_GT(gui.size(), 1000u);
    EXPECT_EQ(withoutDate(gui), withoutDate(ReadFile(d.dir.file("batch.txt"))));
}

// The window pipeline and the batch tool write the same results file for
// the same choices, section for section (the date line aside).
TEST(InputForm, WindowAndBatchToolWriteTheSameSections) {
    // One input together with the tool options whose counterpart in the window has to be set by
    // hand.
    struct Case {
        const char* name;
        std::string data;
        const char* options;  // of the batch tool; the window ticks what they ask for
    };
    // Builds 40 yearly rows in which every fourth one, starting at i = 1, carries a "<". For i = 5
    // the value is 3 + 35 % 11 + 5 / 5 = 3 + 2 + 1, so the row reads 2005 and <6. Ten of the 40
    // rows are marked this way.
    std::string censored = "Year\tP\r\n";
    for (int i = 0; i < 40; ++i)
        censored += std::to_string(2000 + i) + "\t" + (i % 4 == 1 ? "<" : "") + std::to_string(3 + (i * 7) % 11 + i / 5) +
                    "\r\n";
    // In the second case three of the four Y values carry a "<", which leaves a single plain value
    // at X = 3.
    const Case cases[] = {
        {"nondetects", censored, "--nondetects"},
        {"too few detects", "X\tY\r\n1\t<5\r\n2\t<5\r\n3\t4\r\n4\t<5\r\n", "--nondetects"},
    };
    // Text without the date label comes back unchanged.
    auto withoutDate = [](std::string text) {
        const auto p = text.find("Analysis done on: ");
        if (p != std::string::npos) text.erase(p, text.find('\n', p) - p);
        return text;
    };
    // A new driver for each case means a new temporary directory, so the fixed names gui.txt and
    // batch.txt never meet files of the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormDriver d;
        const std::string input = d.dir.file("in.txt");
        WriteFile(input, c.data);
        d.openFiles(input, d.dir.file("gui.txt"));
        // Turns the tool's option into the matching tick in the window. It is set after the file
        // is opened and before the filter runs, so that both later steps see it.
        if (std::string(c.options).find("--nondetects") != std::string::npos)
            d.find<QCheckBox>("chkNondetects")->setChecked(true);
        d.form.CmdFilter_Click();
        d.form.CmdReadData_Click();
        d.form.cmdGraph_Click();
        // The graph window is created only while cmdGraph_Click runs. The assertion ends the test
        // here instead of letting the lines below follow a null pointer.
        ASSERT_TRUE(d.graph);
        d.graphDialogs.AnswerMessage(MessageAnswer::Ok);
        d.graph->cmdPrintModel_Click();
        const std::string cmd = std::string("cd '") + d.dir.path().string() + "' && LC_ALL=C '" + VORLANT_BATCH +
                                "' in.txt batch.txt " + c.options + " 2>/dev/null";
        // The exit status is not part of this comparison; the contents of the two files decide.
        std::system(cmd.c_str());
        const std::string gui = ReadFile(d.dir.file("gui.txt"));
        // Makes sure the model section is really there, so that the equality below cannot be met
        // by two files that both lack it.
        EXPECT_NE(gui.find("Model all data with: X & Y with one line"), std::string::npos);
        EXPECT_EQ(withoutDate(gui), withoutDate(ReadFile(d.dir.file("batch.txt"))));
    }
}

// A failing run reads the same in the window and in the batch tool: the same
// messages in the same order (the tool's own cause lines aside), the same
// results file and the same error report.
TEST(InputForm, FailsAsTheBatchToolDoes) {
    // The cases fail at different steps. The first two stop while the file is opened, the third in
    // the filter, and the last two only in the calculation, after a filter run without problems.
    const struct {
        const char* name;
        const char* content;
    } cases[] = {
        {"first column null", "\tLoad\r\n1\t2\r\n"},
        {"one column", "Load\r\n1\r\n"},
        {"problems in the lines", "Q\tL\r\n1\t2\r\nx\t3\r\n3\t\r\n"},
        {"fewer than two distinct X", "Q\tL\r\n1\t2\r\n1\t3\r\n"},
        {"beyond single precision", "Q\tL\r\n1E-30\t1\r\n2E-30\t2\r\n3E-30\t4\r\n"},
    };
    // Message boxes as the tool prints them: one line for each line of text.
    auto lines = [](const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        // Takes each text by value because the line ends are rewritten in place.
        for (std::string t : texts) {
            // Every replacement shortens the text by one character, so starting the search from
            // the front again still comes to an end. A message "a\r\nb" becomes "a\nb" and then
            // counts as two lines, just as it looks in the tool's output.
            for (const char* pair : {"\r\n", "\n\r"})
                for (auto p = t.find(pair); p != std::string::npos; p = t.find(pair)) t.replace(p, 2, "\n");
            std::istringstream in(t);
            for (std::string line; std::getline(in, line);) out.push_back(line);
        }
        return out;
    };
    auto withoutDate = [](std::string text) {
        const auto p = text.find("Analysis done on: ");
        if (p != std::string::npos) text.erase(p, text.find('\n', p) - p);
        return text;
    };
    for (const auto& c : cases) {
        FormDriver d;
        d.form.show();
        const std::string input = d.dir.file("QobrInputData.txt");
        WriteFile(input, c.content);
        d.openFiles(input, d.dir.file("gui.txt"));
        // The handlers would run even for a hidden or disabled button, so the test asks for the
        // button state first. Each case thus goes only as far as a user could get, and no later
        // step adds messages the tool would not print.
        if (d.find<QWidget>("CmdFilter")->isVisible() && d.find<QWidget>("CmdFilter")->isEnabled())
            d.form.CmdFilter_Click();
        if (d.find<QWidget>("CmdReadData")->isVisible() && d.find<QWidget>("CmdReadData")->isEnabled())
            d.form.CmdReadData_Click();
        // If a case did get through to the graph step, it would not be a failing run and the
        // comparison below would mean nothing.
        ASSERT_FALSE(d.find<QWidget>("cmdGraph")->isVisible()) << c.name;
        // The tool takes the first free error-report name: the window's goes aside.
        const std::string report = d.dir.file("QobrErrFile0.txt");
        // Remembers whether the window left a report, because the rename that follows removes that
        // evidence.
        const bool reported = std::filesystem::exists(report);
        if (reported) std::filesystem::rename(report, d.dir.file("gui-errors.txt"));

        // Standard error is kept this time, since the tool prints there what the window shows in
        // message boxes. The file lands in the temporary directory because the redirection applies
        // after cd.
        const std::string cmd = std::string("cd '") + d.dir.path().string() + "' && LC_ALL=C '" + VORLANT_BATCH +
                                "' QobrInputData.txt batch.txt 2>stderr.txt";
        const int status = std::system(cmd.c_str());
        // The exit code can be read from the status only if the process ended normally and was not
        // killed by a signal.
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.name;
        std::vector<std::string> tool;
        std::istringstream err(ReadFile(d.dir.file("stderr.txt")));
        // Drops the lines that start with the tool's own prefix. rfind with start position 0 can
        // match only at the front, so the prefix in the middle of a line does not count.
        for (std::string line; std::getline(err, line);)
            if (line.rfind("vorlant-batch: ", 0) != 0) tool.push_back(line);
        EXPECT_EQ(lines(d.messages()), tool) << c.name;
        EXPECT_EQ(withoutDate(ReadFile(d.dir.file("gui.txt"))), withoutDate(ReadFile(d.dir.file("batch.txt"))))
            << c.name;
        // The tool must leave a report exactly when the window did. Since the window's file was
        // moved away, whatever stands under this name now comes from the tool.
        EXPECT_EQ(std::filesystem::exists(report), reported) << c.name;
        if (reported) {
            EXPECT_EQ(ReadFile(d.dir.file("gui-errors.txt")), ReadFile(report)) << c.name;
        }
    }
}

// Each step hands the focus to the next command; Return (or Enter) presses it.
TEST(InputForm, ReturnPressesTheFocusedCommand) {
    FormDriver d;
    d.form.show();
    const std::string input = d.dir.file("flow.txt");
    WriteFile(input, "Discharge\tLoad\r\n1\t1\r\n2\t2\r\n3\t4\r\n");
    d.openFiles(input, d.dir.file("QobrDatFile0.txt"));
    // Asks the form, not the application, for its focus widget. The form remembers which child has
    // the focus even while its window is not active, so no wait for activation is needed here.
    ASSERT_EQ(d.form.focusWidget(), d.find<QWidget>("CmdFilter"));
    QTest::keyClick(d.form.focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(d.find<QWidget>("CmdFilter")->isEnabled());
    ASSERT_EQ(d.form.focusWidget(), d.find<QWidget>("CmdReadData"));
    // Key_Enter is the key on the numeric keypad, a different key code from Key_Return, so both
    // are covered.
    QTest::keyClick(d.form.focusWidget(), Qt::Key_Enter);
    EXPECT_TRUE(d.find<QWidget>("cmdGraph")->isVisible());
}

TEST(InputForm, FailurePathsOfTheFirstStep) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: the file is not created
        // The complete list in order; one extra or missing message fails the case.
        std::vector<std::string> messages;
        // True means the step failed and the user can choose files again; false means the form
        // accepted the file and moved on.
        bool inputEnabled;
    };
    const std::string first = "The first column is null. Please check your input file.";
    // The third case is a warning path, not a failure. Of the four columns three are used, the
    // second heading is empty, and all four messages appear before the form goes on with the first
    // step done.
    const Case cases[] = {
        {"first column null", "\tLoad\r\n1\t2\r\n", {first}, true},
        {"one column",
         "Load\r\n1\r\n",
         {"The number of columns detected is: 1 You need at least two (tab delimited) columns for analysis."},
         true},
        {"four columns, null header field",
         "Q\t\tD\tE\r\n1\t2\tx\ty\r\n",
         {"The number of columns detected is: 4 Only the first three tab delimited columns will be read.", kHeaderNote,
          "Warning one or more header line fields are null please assign value.", kHeadingsNote},
         false},
    };
    for (const auto& c : cases) {
        FormDriver d;
        d.form.show();
        WriteFile(d.dir.file("in.txt"), c.content);
        d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
        EXPECT_EQ(d.messages(), c.messages) << c.name;
        EXPECT_EQ(d.find<QWidget>("CmdInputFile")->isEnabled(), c.inputEnabled) << c.name;
        // The header block is written also when the first line fails.
        EXPECT_EQ(ReadFile(d.dir.file("out.txt")).rfind("Rivovev-Ivoda Vadizo Dodi (Vorlant--version 1.0) Output\r\n", 0),
                  0u)
            << c.name;
    }
}

// The answers form one queue. The open dialog takes missing, empty and good; the save dialog then
// takes good, link and out. A refused name brings the same dialog up again, so one click uses all
// six.
TEST(InputForm, MissingEmptyAndSameFilesAreAskedAgain) {
    FormDriver d;
    const std::string good = d.dir.file("good.txt");
    const std::string empty = d.dir.file("empty.txt");
    WriteFile(good, "1.5\t2.3\r\n3\t4\r\n");
    WriteFile(empty, "");
    d.dialogs.AnswerFile(d.dir.file("missing.txt"));
    d.dialogs.AnswerFile(empty);
    d.dialogs.AnswerFile(good);
    d.dialogs.AnswerFile(good);  // results file = input file
    d.dialogs.AnswerFile(d.dir.file("link.txt"));  // a link to it
    d.dialogs.AnswerFile(d.dir.file("out.txt"));
    // The link has to exist before the click, because the form looks at the path only when the
    // answer is used. A comparison of names alone would not see that link.txt and good.txt are the
    // same file.
    std::filesystem::create_symlink(good, d.dir.file("link.txt"));
    d.form.CmdInputFile_Click();
    const auto m = d.messages();
    // Guards the five index reads below; more messages may follow them.
    ASSERT_GE(m.size(), 5u);
    EXPECT_EQ(m[0], "Error: Data File: \r\n" + d.dir.file("missing.txt") + "\r\nDoes Not Exist.");
    EXPECT_EQ(m[1], "Error: Data File: \r\n" + empty + "\r\nHas no data.");
    EXPECT_EQ(m[2], "Error, Output file name is the same as the data file name!");
    EXPECT_EQ(m[3], "Error, Output file name is the same as the data file name!");
    EXPECT_EQ(m[4], "Program will try to read first line of input file as data.");
    // The input must come through unchanged: a refused results name may not be written to, neither
    // directly nor through the link.
    EXPECT_EQ(ReadFile(good), "1.5\t2.3\r\n3\t4\r\n");
    // The first line holds the numbers 1.5 and 2.3, so it is taken as data and not as headings.
    EXPECT_TRUE(d.find<QRadioButton>("OptData")->isChecked());
    // An empty queue proves that all six answers were asked for and that no dialog was skipped.
    EXPECT_EQ(d.dialogs.PendingAnswers(), 0u);
    EXPECT_EQ(d.state.OutputFileName, d.dir.file("out.txt"));
}

TEST(InputForm, CancelAsksWhetherToExit) {
    for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
        FormDriver d;
        d.form.show();
        d.dialogs.CancelFile();
        d.dialogs.AnswerMessage(answer);
        d.form.CmdInputFile_Click();
        ASSERT_EQ(d.dialogs.calls.size(), 2u);
        EXPECT_EQ(d.dialogs.calls[1].message.text, "You chose to cancel. Exit program?");
        EXPECT_EQ(d.dialogs.calls[1].message.title, "File Problem");
        EXPECT_EQ(d.dialogs.calls[1].message.buttons, MessageButtons::YesNo);
        // After No the command stays available for another try; after Yes it is disabled.
        EXPECT_EQ(d.find<QWidget>("CmdInputFile")->isEnabled(), answer == MessageAnswer::No);
        EXPECT_EQ(d.ended, 0);  // the program does not end by itself
    }
}

TEST(InputForm, FilterProblemsSendTheUserBack) {
    FormDriver d;
    d.form.show();
    WriteFile(d.dir.file("in.txt"), "Q\tL\r\n1\t2\r\nx\t3\r\n");
    d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
    d.form.CmdFilter_Click();
    // The row with x is the only problem, hence the count of 1. The path comes from the state, so
    // the check also ties the message to the name chosen when the file was opened.
    EXPECT_EQ(d.messages().back(), "There were: 1 problems in the input file.\r\n See: " + d.state.ErrFileName +
                                       "\r\n which includes the line number and type of error.  Please fix the "
                                       "errors and reload the data");
    EXPECT_TRUE(d.find<QWidget>("CmdInputFile")->isEnabled());
    EXPECT_FALSE(d.find<QWidget>("CmdFilter")->isVisible());
    EXPECT_TRUE(d.find<QWidget>("optHeader")->isEnabled());
    // A second try takes a fresh error-file name and appends a fresh header.
    WriteFile(d.dir.file("in2.txt"), "Q\tL\r\n1\t2\r\n3\t4\r\n");
    d.openFiles(d.dir.file("in2.txt"), d.dir.file("out.txt"));
    // The failed run has made QobrErrFile0.txt, so the next free number is 1.
    EXPECT_EQ(d.state.ErrFileName, d.dir.file("QobrErrFile1.txt"));
    d.form.CmdFilter_Click();
    d.form.CmdReadData_Click();
    const std::string out = ReadFile(d.dir.file("out.txt"));
    // The file begins with the first header at position 0. Searching from position 1 therefore
    // finds only a later one, which shows that the second run appended and did not overwrite.
    EXPECT_EQ(out.find("Rivovev-Ivoda Vadizo Dodi", 1) != std::string::npos, true);
    EXPECT_NE(out.find("Linear model all data: "), std::string::npos);
}

TEST(InputForm, FewerThanTwoDistinctX) {
    FormDriver d;
    d.form.show();
    WriteFile(d.dir.file("in.txt"), "Q\tL\r\n1\t2\r\n1\t3\r\n");
    d.processFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
    EXPECT_EQ(d.messages().back(), "There are less than 2 unique points");
    EXPECT_EQ(d.dialogs.calls.back().message.icon, MessageIcon::Critical);
    // The status text stays at the stage where the run stopped.
    EXPECT_EQ(d.find<QLineEdit>("Text4")->text().toStdString(), "Sorting Data");
    EXPECT_TRUE(d.find<QWidget>("Text4")->isVisible());
    // Read-only, not greyed out.
    EXPECT_TRUE(d.find<QWidget>("Text4")->isEnabled());
    EXPECT_TRUE(d.find<QLineEdit>("Text4")->isReadOnly());
    // The command is not used up by the failure, unlike in the happy path, where it is disabled
    // after a successful run.
    EXPECT_TRUE(d.find<QWidget>("CmdReadData")->isEnabled());
    EXPECT_FALSE(d.find<QWidget>("cmdGraph")->isVisible());
}

// Values whose statistics single precision cannot hold: the rescale message,
// no all-data section, no way on to the graph window.
TEST(InputForm, ValuesBeyondSinglePrecisionAreAProcessingFailure) {
    FormDriver d;
    d.form.show();
    // The X values fit into single precision, but their squares do not: 1E-30 squared is 1E-60,
    // while the smallest positive float is about 1.4E-45.
    WriteFile(d.dir.file("in.txt"), "Q\tL\r\n1E-30\t1\r\n2E-30\t2\r\n3E-30\t4\r\n");
    d.processFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
    EXPECT_EQ(d.messages().back(), RescaleMessage().text);
    EXPECT_FALSE(d.find<QWidget>("cmdGraph")->isVisible());
    EXPECT_EQ(ReadFile(d.dir.file("out.txt")).find("Linear model all data"), std::string::npos);
}

// The error file is made by the first problem line only: a run without
// problems has none at any step, also when its graph window is closed by the
// window frame instead of "Exit Program".
TEST(InputForm, NoErrorFileWithoutAProblem) {
    FormDriver d;
    d.form.show();
    WriteFile(d.dir.file("in.txt"), "Q\tL\r\n1\t2\r\n3\t4\r\n");
    const std::string err = d.dir.file("QobrErrFile0.txt");
    d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
    // The state already holds the name while nothing exists on disk, so having a name is no sign
    // that there was a problem.
    EXPECT_EQ(d.state.ErrFileName, err);
    EXPECT_FALSE(std::filesystem::exists(err));
    d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));  // a second try takes the same name
    EXPECT_EQ(d.state.ErrFileName, err);
    d.form.CmdFilter_Click();
    EXPECT_FALSE(std::filesystem::exists(err));
    d.form.CmdReadData_Click();
    d.form.cmdGraph_Click();
    ASSERT_TRUE(d.graph);
    d.graph->show();
    EXPECT_FALSE(std::filesystem::exists(err));
    // close() returns true only if the window accepted the close event, so a window that refuses
    // to close fails here.
    EXPECT_TRUE(d.graph->close());
    // Scans the whole directory, so an error file with any other number would be noticed as well.
    for (const auto& entry : std::filesystem::directory_iterator(d.dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind("QobrErrFile", 0), 0u) << entry.path();
}

// X has priority over Y. If X takes the column of Y, Y gives way: from X 1, Y 2, choosing X 2
// moves Y to 1. This is not always a swap: from X 1, Y 3, choosing X 3 puts Y on 2. If Y asks for
// the column of X, the choice is refused with a message and both stay as they were.
TEST(InputForm, ColumnOptionRules) {
    struct Case {
        bool isX;
        int column;
        // The columns expected after this click, counted from 1. Later entries of a sequence start
        // from the result of the one before.
        int wantX, wantY;
        bool warned;
    };
    // Start: X 1, Y 2, three columns.
    const std::vector<std::vector<Case>> sequences = {
        {{true, 2, 2, 1, false}},
        {{true, 3, 3, 2, false}, {false, 3, 3, 2, true}},
        {{false, 3, 1, 3, false}, {true, 3, 3, 2, false}},
        {{false, 1, 1, 2, true}},
        {{true, 2, 2, 1, false}, {false, 2, 2, 1, true}},
    };
    for (const auto& seq : sequences) {
        FormDriver d;
        d.form.show();
        WriteFile(d.dir.file("in.txt"), "A\tB\tC\r\n1\t2\t3\r\n4\t5\t6\r\n");
        d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
        for (const auto& c : seq) {
            // Opening the file has already produced messages, so only the growth of the list tells
            // whether this click warned.
            const std::size_t before = d.messages().size();
            if (c.isX)
                d.form.optXCol_Click(c.column);
            else
                d.form.optYCol_Click(c.column);
            EXPECT_EQ(d.form.XColumn(), c.wantX);
            EXPECT_EQ(d.form.YColumn(), c.wantY);
            // The names are looked up exactly as the widgets carry them, including their uneven
            // capitals.
            const char* xNames[] = {"optXCol1", "optXCol2", "optXCol3"};
            const char* yNames[] = {"optYCol1", "OptYCol2", "optYcol3"};
            // The handlers were called without touching the buttons, so this shows that the form
            // itself brings the ticks in line with its columns, also after a refused choice.
            EXPECT_TRUE(d.find<QRadioButton>(xNames[c.wantX - 1])->isChecked());
            EXPECT_TRUE(d.find<QRadioButton>(yNames[c.wantY - 1])->isChecked());
            const auto m = d.messages();
            EXPECT_EQ(m.size(), before + (c.warned ? 1 : 0));
            if (c.warned) {
                EXPECT_EQ(m.back(), "Cannot have two independent (X) variables please reselect.");
            }
        }
    }
}

TEST(InputForm, HeadingBoxesLockTheFirstLineChoice) {
    FormDriver d;
    d.form.show();
    WriteFile(d.dir.file("in.txt"), "A\tB\r\n1\t2\r\n4\t5\r\n");
    d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
    d.find<QLineEdit>("Text3_1")->setText("");
    // The argument counts from 0 and belongs to Text3_1. Setting the text alone does not run the
    // check; leaving the box does.
    d.form.Text3_LostFocus(1);
    EXPECT_EQ(d.messages().back(), "Please enter a column name, it will be used in the output file.");
    EXPECT_FALSE(d.find<QWidget>("optHeader")->isEnabled());
    EXPECT_FALSE(d.find<QWidget>("OptData")->isEnabled());
    EXPECT_FALSE(d.find<QWidget>("HDFrame")->isEnabled());
}

TEST(InputForm, TwoColumnFileAfterAThreeColumnFile) {
    FormDriver d;
    d.form.show();
    // The x stands in the third column. With the default columns 1 and 2 both rows would be
    // numeric; the filter fails only because column 3 is chosen as X below.
    WriteFile(d.dir.file("three.txt"), "A\tB\tC\r\n1\t2\t3\r\n1\t5\tx\r\n");
    WriteFile(d.dir.file("two.txt"), "A\tB\r\n1\t2\r\n4\t5\r\n");
    d.openFiles(d.dir.file("three.txt"), d.dir.file("out.txt"));
    d.form.optXCol_Click(3);
    d.form.CmdFilter_Click();  // fails: the user goes back to the first step
    ASSERT_TRUE(d.find<QWidget>("CmdInputFile")->isEnabled());
    d.openFiles(d.dir.file("two.txt"), d.dir.file("out.txt"));
    EXPECT_FALSE(d.find<QWidget>("optXCol3")->isVisible());
    // The earlier choice of column 3 must not survive, since the new file has no such column. The
    // form returns to X 1 and Y 2.
    EXPECT_EQ(d.form.XColumn(), 1);
    EXPECT_EQ(d.form.YColumn(), 2);
}

// An empty error file is deleted silently, one with content is reported and kept, and a missing
// one is no trouble.
TEST(InputForm, ExitTidiesTheErrorFile) {
    struct Case {
        const char* content;  // nullptr: no error file
        bool reported;
        bool remains;
    };
    const Case cases[] = {{nullptr, false, false}, {"", false, false}, {"Line: 2 x\r\n", true, true}};
    for (const auto& c : cases) {
        FormDriver d;
        // Sets the name directly, so the exit can be tested without running the earlier steps.
        d.state.ErrFileName = d.dir.file("QobrErrFile0.txt");
        if (c.content) WriteFile(d.state.ErrFileName, c.content);
        // The first click is declined and must not end the program. The second is confirmed, so
        // each case asks the question twice.
        d.dialogs.AnswerMessage(MessageAnswer::No);
        d.form.CmdClose_Click();
        EXPECT_EQ(d.ended, 0);
        d.dialogs.AnswerMessage(MessageAnswer::Yes);
        d.form.CmdClose_Click();
        EXPECT_EQ(d.ended, 1);
        EXPECT_EQ(d.dialogs.calls[0].message.text, "Do you wish to exit program now?");
        EXPECT_EQ(d.dialogs.calls[0].message.title, "Exit?: ");
        const auto m = d.messages();
        // Two exit questions, plus one report when the error file has content.
        EXPECT_EQ(m.size(), c.reported ? 3u : 2u);
        if (c.reported) {
            EXPECT_EQ(m.back(), "Errors occured check error file: " + d.state.ErrFileName);
        }
        EXPECT_EQ(std::filesystem::exists(d.state.ErrFileName), c.remains);
    }
}

}  // namespace
}  // namespace vorlant

namespace vorlant {
namespace {

TEST(InputFormFixes, HeadingCheckWaitsUntilTheFocusMovesOn) {
    FormDriver d;
    d.form.show();
    WriteFile(d.dir.file("in.txt"), "A\tB\r\n1\t2\r\n4\t5\r\n");
    d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
    auto* box = d.find<QLineEdit>("Text3_1");
    box->setText("");
    // Forgets the messages from opening the files, so the checks below see only what the focus
    // events cause.
    d.dialogs.calls.clear();
    // Its own context menu, another window: the focus comes back, no check.
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        // The event is built by hand because its reason is what decides here. sendEvent delivers
        // it before returning and does not take ownership, so an object on the stack is enough.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(box, &out);
        EXPECT_TRUE(d.messages().empty()) << reason;
        EXPECT_TRUE(d.find<QWidget>("optHeader")->isEnabled()) << reason;
    }
    // Tab or a click elsewhere: the check runs.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    // Exactly one message: the two earlier focus losses have not left a check waiting to run now.
    EXPECT_EQ(d.messages(), std::vector<std::string>{"Please enter a column name, it will be used in the output file."});
    EXPECT_FALSE(d.find<QWidget>("optHeader")->isEnabled());
}

TEST(InputFormFixes, NoResultsNameOrAFailedSaveDialogIsAFatalError) {
    // The buttons are left at their default. Whole messages are compared below, so title, icon and
    // buttons count as well as the text.
    const Message fatal{"Fatal Error on form, try again.", "Error!", MessageIcon::Exclamation};
    {
        FormDriver d;
        d.form.show();
        WriteFile(d.dir.file("in.txt"), "A\tB\r\n1\t2\r\n4\t5\r\n");
        d.dialogs.AnswerFile(d.dir.file("in.txt"));
        d.dialogs.FailFile("the dialog broke");
        d.form.CmdInputFile_Click();
        // The open dialog, the failed save dialog and the error message. The text given to
        // FailFile does not reach the user.
        ASSERT_EQ(d.dialogs.calls.size(), 3u);
        EXPECT_EQ(d.dialogs.calls[2].message, fatal);
        EXPECT_TRUE(d.find<QWidget>("CmdInputFile")->isEnabled());
        EXPECT_EQ(d.form.focusWidget(), d.find<QWidget>("CmdClose"));
    }
    {
        // Every numbered results-file name is taken: no save dialog at all.
        FormDriver d;
        d.form.show();
        WriteFile(d.dir.file("in.txt"), "A\tB\r\n1\t2\r\n4\t5\r\n");
        // The bound is included, so this makes 32768 files. A single free number would be enough
        // for the form to offer it in a save dialog.
        for (int n = 0; n <= 32767; ++n) WriteFile(d.dir.file("QobrDatFile" + std::to_string(n) + ".txt"), "");
        d.dialogs.AnswerFile(d.dir.file("in.txt"));
        d.form.CmdInputFile_Click();
        // Only the open dialog and the error message; a save dialog would have been recorded
        // between them.
        ASSERT_EQ(d.dialogs.calls.size(), 2u);
        EXPECT_EQ(d.dialogs.calls[0].kind, DialogCall::Kind::OpenFile);
        EXPECT_EQ(d.dialogs.calls[1].message, fatal);
        EXPECT_TRUE(d.find<QWidget>("CmdInputFile")->isEnabled());
    }
}

// Records whether the graph window was on the screen at each message, and
// where it stood.
struct WatchingDialogs : ScriptedDialogs {
    // Stays null until the graph window is made. A message before that is recorded as not visible
    // and at the default point.
    QWidget* window = nullptr;
    std::vector<bool> visibleAtMessage;
    std::vector<QPoint> placeAtMessage;
    MessageAnswer MessageBox(const Message& m) override {
        // Samples the window before handing over to the scripted answer, so the values belong to
        // the moment the message comes up.
        visibleAtMessage.push_back(window && window->isVisible());
        placeAtMessage.push_back(window ? window->pos() : QPoint());
        return ScriptedDialogs::MessageBox(m);
    }
};

TEST(InputFormFixes, TheGraphWindowIsShownOnlyOnceItIsFilled) {
    test::TempDir dir;
    AnalysisState state;
    // Declared before the graph window and the form, which use it and the state by reference.
    // Locals are destroyed in reverse order, so both outlive their users.
    WatchingDialogs dialogs;
    ScriptedDialogs inputDialogs;
    std::unique_ptr<VorlantForm2> graph;
    VorlantForm1 form(state, inputDialogs, [&] {
        graph = std::make_unique<VorlantForm2>(state, dialogs, [] {});
        // Must be set before Open(), because the message under test comes up while Open() is still
        // running.
        dialogs.window = graph.get();
        graph->Open();
    }, [] {});
    WriteFile(dir.file("in.txt"), "A\tB\r\n1\t2\r\n4\t5\r\n");
    inputDialogs.AnswerFile(dir.file("in.txt"));
    inputDialogs.AnswerFile(dir.file("out.txt"));
    form.CmdInputFile_Click();
    form.CmdFilter_Click();
    form.CmdReadData_Click();
    // The results file turns into a folder: the start-up reports it.
    std::filesystem::remove(dir.file("out.txt"));
    std::filesystem::create_directory(dir.file("out.txt"));
    form.cmdGraph_Click();
    ASSERT_TRUE(graph);
    // Compares the whole list, so it demands exactly one message as well as a hidden window at
    // that moment.
    EXPECT_EQ(dialogs.visibleAtMessage, std::vector<bool>{false});
    EXPECT_TRUE(graph->isVisible());
    // Placed before the message: a window placed once a message has made its
    // native handle can open with its title bar above the screen.
    EXPECT_EQ(dialogs.placeAtMessage, std::vector<QPoint>{graph->pos()});
}

}  // namespace
}  // namespace vorlant

namespace vorlant {
namespace {

TEST(InputFormLayout, RowsLineUpAndTheStatusBoxStandsWhereGraphDataComes) {
    // Covers a file with two columns and one with three, since the third column brings more
    // widgets into the layout.
    for (const char* content : {"A\tB\r\n1\t2\r\n4\t5\r\n", "A\tB\tC\r\n1\t2\tx\r\n4\t5\ty\r\n"}) {
        FormDriver d;
        // A fixed size keeps the measured positions independent of the default size of the window.
        d.form.resize(980, 540);
        d.form.show();
        WriteFile(d.dir.file("in.txt"), content);
        d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
        // Lets pending layout work finish; positions read earlier could be those from before the
        // new widgets appeared.
        QApplication::processEvents();
        // The widgets may sit in different parents, so positions are converted to form coordinates
        // before they are compared.
        auto centreY = [&](const char* name) {
            QWidget* w = d.find<QWidget>(name);
            return w->mapTo(&d.form, w->rect().center()).y();
        };
        auto left = [&](const char* name) { return d.find<QWidget>(name)->mapTo(&d.form, QPoint(0, 0)).x(); };
        auto right = [&](const char* name) {
            QWidget* w = d.find<QWidget>(name);
            return w->mapTo(&d.form, QPoint(w->width(), 0)).x();
        };
        const std::array<const char*, 2> rows[] = {{"optXCol1", "Text3_0"}, {"OptYCol2", "Text3_1"}};
        // One pixel of difference is allowed, because centres of widgets with odd and even heights
        // are rounded.
        for (const auto& [option, box] : rows) EXPECT_NEAR(centreY(option), centreY(box), 1) << option << content;
        // The row label keeps a gap to its box.
        EXPECT_GE(left("Text3_1") - right("Label6_1"), 6);
        // The label gets at least the width its text asks for, so the text is not cut off.
        EXPECT_LE(d.find<QLabel>("Label6_1")->sizeHint().width(), d.find<QLabel>("Label6_1")->width());

        // Text4 takes the place of "Graph Data" and holds its longest text.
        auto* status = d.find<QLineEdit>("Text4");
        EXPECT_EQ(left("Text4"), left("cmdGraph"));
        // Measures the text in the font of the box itself and adds 8 pixels for the space around
        // it.
        EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance("Calculating X-Y Pair Statistics") + 8);
    }
}

// Records whether the hourglass is up whenever a message is shown.
struct CursorDialogs : ScriptedDialogs {
    // One entry for each message, true if an override cursor was set at that moment.
    std::vector<bool> waitAtMessage;
    MessageAnswer MessageBox(const Message& m) override {
        waitAtMessage.push_back(QApplication::overrideCursor() != nullptr);
        return ScriptedDialogs::MessageBox(m);
    }
};

struct CursorForm {
    TempDir dir;
    AnalysisState state;
    CursorDialogs dialogs;
    // Members are initialised in the order of declaration, so state and dialogs must stand before
    // the form that receives them.
    VorlantForm1 form{state, dialogs, [] {}, [] {}};
    void open(const std::string& content) {
        WriteFile(dir.file("in.txt"), content);
        dialogs.AnswerFile(dir.file("in.txt"));
        dialogs.AnswerFile(dir.file("out.txt"));
        form.CmdInputFile_Click();
        // Drops what the first step recorded, so a test sees only the messages and cursor samples
        // of the steps it runs afterwards.
        dialogs.calls.clear();
        dialogs.waitAtMessage.clear();
    }
};

// The filter's work runs under the hourglass, its messages do not: the input
// is served through a pipe whose writer looks at the cursor while the filter
// waits for the text.
TEST(InputFormCursor, FilterShowsTheWaitCursorButNotOverItsMessages) {
    const struct {
        const char* name;
        std::string content;
        // The number of messages expected from the filter alone.
        std::size_t messages;
    } cases[] = {
        {"clean file", "X\tY\r\n1\t1\r\n2\t2\r\n3\t4\r\n", 0},
        {"problem lines", "X\tY\r\n1\t1\r\nx\t2\r\n3\t3\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CursorForm f;
        // The first step must read an ordinary file; the pipe takes its place only afterwards.
        f.open(c.content);
        const std::string path = f.dir.file("in.txt");
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        // Written by the writer thread and read by the test thread, hence atomic.
        std::atomic<bool> waitWhileReading{false};
        std::atomic<bool> served{false};
        std::thread writer([&] {
            const int fd = ::open(path.c_str(), O_WRONLY);  // until the filter opens the file
            if (fd < 0) return;
            // Sampled before anything is written. The filter has opened the pipe by now but cannot
            // get any text yet, so the cursor seen is the one shown while it reads.
            waitWhileReading = QApplication::overrideCursor() != nullptr;
            served = true;
            const ssize_t n = ::write(fd, c.content.data(), c.content.size());
            (void)n;
            ::close(fd);
        });
        f.form.CmdFilter_Click();
        // Without this the join below would wait forever, because the writer would still hang in
        // its open. O_NONBLOCK lets the reading end open at once even when there is no writer.
        if (!served) {
            // The filter never opened the file: release the writer.
            const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        writer.join();
        EXPECT_TRUE(served);
        EXPECT_TRUE(waitWhileReading);
        // Checks count and cursor in one go: for one message the list must be a single false, for
        // none it must be empty.
        EXPECT_EQ(f.dialogs.waitAtMessage, std::vector<bool>(c.messages, false));
        // Every override must be taken back by the end, also on the path with problem lines; one
        // left over would keep the hourglass up.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(InputFormCursor, ReadDataShowsItsMessagesWithoutTheWaitCursor) {
    CursorForm f;
    // All three rows are numeric, so the filter has nothing to report. Only the calculation
    // notices that X never changes, which puts the single message into the step under test.
    f.open("X\tY\r\n1\t1\r\n1\t2\r\n1\t3\r\n");  // one distinct X
    f.form.CmdFilter_Click();
    ASSERT_TRUE(f.dialogs.calls.empty());
    f.form.CmdReadData_Click();
    // Stops before the index read below if no message was recorded.
    ASSERT_EQ(f.dialogs.waitAtMessage.size(), 1u);
    EXPECT_FALSE(f.dialogs.waitAtMessage[0]);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace vorlant
