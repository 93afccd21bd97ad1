#include "platform/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorlant {
namespace {

using Kind = DialogCall::Kind;

TEST(ScriptedDialogs, RecordsEveryCallWithAllItsFields) {
    ScriptedDialogs d;
    d.AnswerMessage(MessageAnswer::No);
    d.AnswerInput("42");
    d.AnswerFile("/data/in.txt");
    d.AnswerFile("/data/out.txt");
    d.AnswerPrint(PrintResult{});

    const Message ok{"Done.\r\nAll fine.", "Vorlant", MessageIcon::Information, MessageButtons::Ok};
    const Message ask{"Overwrite?", "Save", MessageIcon::Question, MessageButtons::YesNo};
    const FileDialogRequest open{"Open data", "All Files (*.*)|*.*|Text Files(*.txt)|*.txt", 2,
                                 "in.txt", "/data"};
    const FileDialogRequest save{"Save results", "Text Files(*.txt)|*.txt", 1, "out.txt", "/out"};
    const PrintRequest print{"Print graph", true, 2, ""};

    d.MessageBox(ok);
    d.MessageBox(ask);
    d.InputBox("Number of segments?", "Segments", "3");
    d.OpenFile(open);
    d.SaveFile(save);
    d.Print(print);

    std::vector<DialogCall> expected(6);
    expected[0].kind = Kind::Message;
    expected[0].message = ok;
    expected[1].kind = Kind::Message;
    expected[1].message = ask;
    expected[2].kind = Kind::Input;
    expected[2].prompt = "Number of segments?";
    expected[2].title = "Segments";
    expected[2].defaultText = "3";
    expected[3].kind = Kind::OpenFile;
    expected[3].file = open;
    expected[4].kind = Kind::SaveFile;
    expected[4].file = save;
    expected[5].kind = Kind::Print;
    expected[5].print = print;
    EXPECT_EQ(d.calls, expected);
    EXPECT_EQ(d.PendingAnswers(), 0u);
}

TEST(ScriptedDialogs, AnswersInTheOrderQueued) {
    ScriptedDialogs d;
    d.AnswerMessage(MessageAnswer::Yes);
    d.AnswerMessage(MessageAnswer::No);
    d.AnswerInput("");
    d.AnswerFile("C:\\data\\wells.txt");
    d.CancelFile();
    d.FailFile("disk gone");
    PrintResult portrait;
    portrait.orientation = 1;
    d.AnswerPrint(portrait);

    const Message yesNo{"Go on?", "", MessageIcon::Question, MessageButtons::YesNo};
    EXPECT_EQ(d.MessageBox(yesNo), MessageAnswer::Yes);
    EXPECT_EQ(d.MessageBox(yesNo), MessageAnswer::No);
    EXPECT_EQ(d.InputBox("p", "t", "default"), "");

    const auto chosen = d.OpenFile({});
    EXPECT_TRUE(chosen.chosen());
    EXPECT_EQ(chosen.path, "C:\\data\\wells.txt");
    EXPECT_EQ(chosen.fileTitle, "wells.txt");

    const auto cancelled = d.SaveFile({});
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.failed);
    EXPECT_FALSE(cancelled.chosen());

    const auto failed = d.OpenFile({});
    EXPECT_TRUE(failed.failed);
    EXPECT_FALSE(failed.cancelled);
    EXPECT_EQ(failed.error, "disk gone");

    const auto printed = d.Print({});
    EXPECT_FALSE(printed.cancelled);
    EXPECT_EQ(printed.orientation, 1);
}

TEST(ScriptedDialogs, OkBoxNeedsNoScriptAndLeavesOtherAnswersQueued) {
    ScriptedDialogs d;
    d.AnswerFile("/a/b.txt");
    d.AnswerMessage(MessageAnswer::No);
    const Message note{"Note", "", MessageIcon::Exclamation, MessageButtons::Ok};
    const Message ask{"Again?", "", MessageIcon::Question, MessageButtons::YesNo};
    EXPECT_EQ(d.MessageBox(note), MessageAnswer::Ok);
    EXPECT_EQ(d.PendingAnswers(), 2u);
    EXPECT_EQ(d.OpenFile({}).path, "/a/b.txt");
    EXPECT_EQ(d.MessageBox(note), MessageAnswer::Ok);
    EXPECT_EQ(d.MessageBox(ask), MessageAnswer::No);

    d.AnswerMessage(MessageAnswer::Ok);
    EXPECT_EQ(d.MessageBox(note), MessageAnswer::Ok);
    EXPECT_EQ(d.PendingAnswers(), 0u);
}

TEST(ScriptedDialogs, ChoiceBoxesAnswerWithTheirOwnButtons) {
    const Message okCancel{"Continue?", "Notice:", MessageIcon::None, MessageButtons::OkCancel};
    const Message three{"Save?", "", MessageIcon::None, MessageButtons::YesNoCancel};
    ScriptedDialogs d;
    d.AnswerMessage(MessageAnswer::Ok);
    d.AnswerMessage(MessageAnswer::Cancel);
    d.AnswerMessage(MessageAnswer::Yes);
    d.AnswerMessage(MessageAnswer::No);
    d.AnswerMessage(MessageAnswer::Cancel);
    // A queued Ok belongs to the Ok/Cancel box, not to a plain note before it.
    EXPECT_EQ(d.MessageBox(okCancel), MessageAnswer::Ok);
    EXPECT_EQ(d.MessageBox(okCancel), MessageAnswer::Cancel);
    EXPECT_EQ(d.MessageBox(three), MessageAnswer::Yes);
    EXPECT_EQ(d.MessageBox(three), MessageAnswer::No);
    EXPECT_EQ(d.MessageBox(three), MessageAnswer::Cancel);
    EXPECT_EQ(d.PendingAnswers(), 0u);
}

TEST(ScriptedDialogs, PrintCancelAndFailuresAreApart) {
    ScriptedDialogs d;
    d.CancelPrint();
    d.FailPrint(PrintFailure::Setting, "no landscape");
    d.FailPrint(PrintFailure::Other, "offline");
    const PrintResult cancelled = d.Print({});
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.failed());
    EXPECT_FALSE(cancelled.chosen());
    const PrintResult setting = d.Print({});
    EXPECT_FALSE(setting.cancelled);
    EXPECT_EQ(setting.failure, PrintFailure::Setting);
    EXPECT_EQ(setting.error, "no landscape");
    const PrintResult other = d.Print({});
    EXPECT_EQ(other.failure, PrintFailure::Other);
    EXPECT_FALSE(other.chosen());
}

TEST(ScriptedDialogs, UnforeseenQuestionsThrow) {
    const Message yesNo{"Sure?", "", MessageIcon::Question, MessageButtons::YesNo};
    const Message okCancel{"Go?", "", MessageIcon::None, MessageButtons::OkCancel};
    const Message three{"Save?", "", MessageIcon::None, MessageButtons::YesNoCancel};
    struct Case {
        const char* name;
        std::function<void(ScriptedDialogs&)> script;
        std::function<void(ScriptedDialogs&)> call;
    };
    const Case cases[] = {
        {"yes/no, nothing queued", [](auto&) {}, [&](auto& d) { d.MessageBox(yesNo); }},
        {"yes/no, Ok queued", [](auto& d) { d.AnswerMessage(MessageAnswer::Ok); },
         [&](auto& d) { d.MessageBox(yesNo); }},
        {"yes/no, file queued", [](auto& d) { d.AnswerFile("/x"); },
         [&](auto& d) { d.MessageBox(yesNo); }},
        {"yes/no, Cancel queued", [](auto& d) { d.AnswerMessage(MessageAnswer::Cancel); },
         [&](auto& d) { d.MessageBox(yesNo); }},
        {"ok/cancel, nothing queued", [](auto&) {}, [&](auto& d) { d.MessageBox(okCancel); }},
        {"ok/cancel, Yes queued", [](auto& d) { d.AnswerMessage(MessageAnswer::Yes); },
         [&](auto& d) { d.MessageBox(okCancel); }},
        {"yes/no/cancel, Ok queued", [](auto& d) { d.AnswerMessage(MessageAnswer::Ok); },
         [&](auto& d) { d.MessageBox(three); }},
        {"input, nothing queued", [](auto&) {}, [](auto& d) { d.InputBox("p", "t", "x"); }},
        {"open, nothing queued", [](auto&) {}, [](auto& d) { d.OpenFile({}); }},
        {"save, nothing queued", [](auto&) {}, [](auto& d) { d.SaveFile({}); }},
        {"save, message queued", [](auto& d) { d.AnswerMessage(MessageAnswer::Yes); },
         [](auto& d) { d.SaveFile({}); }},
        {"print, nothing queued", [](auto&) {}, [](auto& d) { d.Print({}); }},
        {"print, input queued", [](auto& d) { d.AnswerInput("1"); }, [](auto& d) { d.Print({}); }},
    };
    for (const auto& c : cases) {
        ScriptedDialogs d;
        c.script(d);
        EXPECT_THROW(c.call(d), UnscriptedDialog) << c.name;
        EXPECT_EQ(d.calls.size(), 1u) << c.name << ": the call is recorded before it fails";
    }
}

TEST(FileTitleOf, TakesTheNameAfterTheLastSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\data\\wells.txt", "wells.txt"},
        {"/home/u/run 1/out.csv", "out.csv"},
        {"mixed\\dir/name.dat", "name.dat"},
        {"plain.txt", "plain.txt"},
        {"/folder/", ""},
        {"", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(FileTitleOf(path), title) << path;
}

}  // namespace
}  // namespace vorlant
