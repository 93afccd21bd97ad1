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

    bool operator==(const Message&) const = default;
};

inline constexpr const char* kCrLf = "\r\n";
// Message boxes and input prompts join their lines LF CR.
inline constexpr const char* kLfCr = "\n\r";

}  // namespace vorlant
