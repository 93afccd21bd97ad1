#include "workflow/graph_startup.h"

#include "io/residual_report.h"
#include "io/results_file.h"
#include "model/residual_stats.h"

namespace vorlant {

StartupOutcome GraphStartup(AnalysisState& s, GraphFormState& g) {
    g = GraphFormState{};
    s.WorkMedianX = s.MedianX;
    s.WorkMedianY = s.MedianY;
    StartupOutcome out;
    out.smearingError = OneLineStatistics(s, s.MedianSlope, s.Intercept, kLadderNone);
    out.writeFailed = !AppendSection(s.OutputFileName, ErrorInformationSection(s));
    return out;
}

Message ResultsWriteFailedMessage(const std::string& path) {
    return {"The results could not be written to: " + path +
                "\r\nPlease check that the file exists and is not locked.",
            "Error!", MessageIcon::Exclamation};
}

}  // namespace vorlant
