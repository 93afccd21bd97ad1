#include "platform/scripted_dialogs.h"

#include <utility>

namespace vorlant {

void ScriptedDialogs::AnswerMessage(MessageAnswer answer) { answers_.emplace_back(answer); }

void ScriptedDialogs::AnswerInput(std::string text) {
    answers_.emplace_back(InputAnswer{std::move(text)});
}

void ScriptedDialogs::AnswerFile(const std::string& path) {
    FileDialogResult r;
    r.path = path;
    r.fileTitle = FileTitleOf(path);
    answers_.emplace_back(std::move(r));
}

void ScriptedDialogs::CancelFile() {
    FileDialogResult r;
    r.cancelled = true;
    answers_.emplace_back(std::move(r));
}

void ScriptedDialogs::FailFile(std::string error) {
    FileDialogResult r;
    r.failed = true;
    r.error = std::move(error);
    answers_.emplace_back(std::move(r));
}

void ScriptedDialogs::AnswerPrint(PrintResult result) { answers_.emplace_back(result); }

void ScriptedDialogs::CancelPrint() {
    PrintResult r;
    r.cancelled = true;
    answers_.emplace_back(r);
}

void ScriptedDialogs::FailPrint(PrintFailure failure, std::string error) {
    PrintResult r;
    r.failure = failure;
    r.error = std::move(error);
    answers_.emplace_back(std::move(r));
}

template <class T>
T ScriptedDialogs::Take(const char* what) {
    if (answers_.empty())
        throw UnscriptedDialog(std::string("no scripted answer for ") + what);
    if (!std::holds_alternative<T>(answers_.front()))
        throw UnscriptedDialog(std::string("next scripted answer does not fit ") + what);
    T answer = std::get<T>(std::move(answers_.front()));
    answers_.pop_front();
    return answer;
}

MessageAnswer ScriptedDialogs::MessageBox(const Message& message) {
    DialogCall call;
    call.kind = DialogCall::Kind::Message;
    call.message = message;
    calls.push_back(call);
    const std::string what = "message box \"" + message.text + "\"";
    if (message.buttons == MessageButtons::Ok) {
        // An Ok box needs no script: a queued Ok is used up, but a Yes/No
        // meant for a later question stays queued.
        if (!answers_.empty() && std::holds_alternative<MessageAnswer>(answers_.front()) &&
            std::get<MessageAnswer>(answers_.front()) == MessageAnswer::Ok)
            answers_.pop_front();
        return MessageAnswer::Ok;
    }
    const MessageAnswer answer = Take<MessageAnswer>(what.c_str());
    bool offered = false;
    switch (message.buttons) {
        case MessageButtons::Ok: break;
        case MessageButtons::YesNo:
            offered = answer == MessageAnswer::Yes || answer == MessageAnswer::No;
            break;
        case MessageButtons::OkCancel:
            offered = answer == MessageAnswer::Ok || answer == MessageAnswer::Cancel;
            break;
        case MessageButtons::YesNoCancel: offered = answer != MessageAnswer::Ok; break;
    }
    if (!offered) throw UnscriptedDialog("the scripted answer is not a button of " + what);
    return answer;
}

std::string ScriptedDialogs::InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) {
    DialogCall call;
    call.kind = DialogCall::Kind::Input;
    call.prompt = prompt;
    call.title = title;
    call.defaultText = defaultText;
    calls.push_back(call);
    return Take<InputAnswer>(("input box \"" + prompt + "\"").c_str()).text;
}

FileDialogResult ScriptedDialogs::File(DialogCall::Kind kind, const FileDialogRequest& request) {
    DialogCall call;
    call.kind = kind;
    call.file = request;
    calls.push_back(call);
    const char* name = kind == DialogCall::Kind::OpenFile ? "open" : "save";
    return Take<FileDialogResult>((std::string(name) + " dialog \"" + request.title + "\"").c_str());
}

FileDialogResult ScriptedDialogs::OpenFile(const FileDialogRequest& request) {
    return File(DialogCall::Kind::OpenFile, request);
}

FileDialogResult ScriptedDialogs::SaveFile(const FileDialogRequest& request) {
    return File(DialogCall::Kind::SaveFile, request);
}

PrintResult ScriptedDialogs::Print(const PrintRequest& request) {
    DialogCall call;
    call.kind = DialogCall::Kind::Print;
    call.print = request;
    calls.push_back(call);
    return Take<PrintResult>(("print dialog \"" + request.title + "\"").c_str());
}

}  // namespace vorlant
