// A message that a front end shows to the user: the window puts it in a
// message box, the batch tool on standard error.
#pragma once

#include <string>

namespace vorlant {

enum class MessageIcon { None, Exclamation, Critical, Information, Question };
enum class MessageButtons { Ok, YesNo, OkCancel, YesNoCancel };

struct Message {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // A note that something was saved: a front end that holds the results
    // file's sections drops it when they are not written. Not part of what
    // the message shows, so not compared.
    bool savedNote = false;

    bool operator==(const Message& o) const {
        return text == o.text && title == o.title && icon == o.icon && buttons == o.buttons;
    }
};

inline constexpr const char* kCrLf = "\r\n";
// Message boxes and input prompts join their lines LF CR.
inline constexpr const char* kLfCr = "\n\r";

}  // namespace vorlant
