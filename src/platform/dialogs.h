// The dialogs the program asks the user through. The window holds one of
// these: QtDialogs on screen, ScriptedDialogs in tests. No Qt types here, so
// the window logic can be driven without a display.
#pragma once

#include <memory>
#include <string>

#include "text/message.h"

class QPrinter;  // only the Qt implementation fills it in
class QWidget;   // a window only the Qt implementation looks into

namespace vorlant {

enum class MessageAnswer { Ok, Yes, No, Cancel };

struct FileDialogRequest {
    std::string title;
    // Alternating description|pattern, e.g. "All Files (*.*)|*.*|Text Files(*.txt)|*.txt".
    std::string filter;
    int filterIndex = 1;  // 1-based entry of `filter` shown first
    std::string initialFileName;
    std::string initialFolder;

    bool operator==(const FileDialogRequest&) const = default;
};

struct FileDialogResult {
    bool cancelled = false;
    bool failed = false;      // the dialog could not give a usable answer
    std::string error;        // why, when failed
    std::string path;         // full path of the chosen file
    std::string fileTitle;    // the name alone, without the folder

    bool chosen() const { return !cancelled && !failed; }
};

struct PrintRequest {
    std::string title;
    // Keep the chosen printer for the later prints of this run; the system's
    // own settings are never changed.
    bool makeDefaultPrinter = false;
    int orientation = 2;  // 1 portrait, 2 landscape
    // Offered when the user prints to a file (a full path); empty: the
    // dialog's own choice. A file that exists is replaced only when the user
    // says so.
    std::string fileName;

    bool operator==(const PrintRequest&) const = default;
};

enum class PrintFailure {
    None,
    Setting,  // the printer refused a setting (orientation, page)
    Other,
};

struct PrintResult {
    bool cancelled = false;
    int orientation = 2;  // as chosen in the dialog: 1 portrait, 2 landscape
    // The configured printer to paint on; owned by the dialog service and
    // valid until its next Print call. May be null with a scripted service.
    QPrinter* printer = nullptr;
    PrintFailure failure = PrintFailure::None;  // not a cancel: the printer is not usable
    std::string error;                          // why, when failed

    bool failed() const { return failure != PrintFailure::None; }
    bool chosen() const { return !cancelled && !failed(); }
};

// The small dialog of a figure's size: inches and dots per inch.
struct FigureSizeRequest {
    std::string title;
    double widthInches = 6.4;
    double heightInches = 4.8;
    int dpi = 96;

    bool operator==(const FigureSizeRequest&) const = default;
};

struct FigureSizeResult {
    bool cancelled = false;
    double widthInches = 6.4;
    double heightInches = 4.8;
    int dpi = 96;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Ok for an Ok box; Yes or No for YesNo; Ok or Cancel for OkCancel; Yes,
    // No or Cancel for YesNoCancel.
    virtual MessageAnswer MessageBox(const Message& message) = 0;
    // Empty text when the user cancels.
    virtual std::string InputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) = 0;
    // Neither dialog insists that the file exists nor asks before
    // overwriting: the program checks that itself.
    virtual FileDialogResult OpenFile(const FileDialogRequest& request) = 0;
    virtual FileDialogResult SaveFile(const FileDialogRequest& request) = 0;
    virtual PrintResult Print(const PrintRequest& request) = 0;
    // The request's size, changed or not by the user. This default takes
    // it as given, for services that show no such dialog.
    virtual FigureSizeResult FigureSize(const FigureSizeRequest& request);

    // The same service for another window: its dialogs belong to, and are
    // modal over, `window`, so that window stays in front. A printer kept by
    // one of them is the start of the other's print dialogs too.
    virtual std::unique_ptr<Dialogs> ForWindow(QWidget* window) = 0;
};

// The part of a path after the last '/' or '\'.
std::string FileTitleOf(const std::string& path);

}  // namespace vorlant
