/*
 * Takes the finished report text of the state and either saves it or cuts it into lines for
 * printing, with the messages for both outcomes of a save.
 */
#include "io/model_report.h"

#include "io/results_file.h"

namespace vorlant {

bool SaveModelOutput(const AnalysisState& s) { return AppendSection(s.OutputFileName, {s.ModelOutputText}); }

std::vector<std::string> ModelOutputPrintLines(const AnalysisState& s, const std::string& dateTime) {
    std::vector<std::string> lines{"  ", "  Rivovev-Ivoda Vadizo Dodi (Vorlant--version 1.0) Output",
                                   "  Analysis done on: " + dateTime, "  Input File Name: " + s.InputFileName};
    // The report and the line end after it; a break is CR LF, or either alone.
    const std::string& t = s.ModelOutputText;
    std::string line;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line; the bound is
        // tested before t[i + 1] is read.
        if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    // Pushed even when empty, so a text ending in a break gives one blank line at the end.
    lines.push_back(line);
    return lines;
}

Message ModelOutputSavedMessage(const std::string& outputFileName) {
    return {" Information saved to: " + outputFileName, "Confirm Output", MessageIcon::None, MessageButtons::Ok, true};
}

Message ModelOutputSaveFailedMessage(const std::string& outputFileName) {
    return {"Error saving information to: " + outputFileName + "Please check your file system and try again",
            "Error:"};
}

}  // namespace vorlant
