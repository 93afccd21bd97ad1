#include "app/batch_nondetects.h"

#include "io/ats_report.h"
#include "io/results_file.h"
#include "model/censored_line.h"
#include "workflow/graph_startup.h"

namespace vorlant {

int RunAtsLine(AnalysisState& s, const ShowMessage& show, JsonReport* json) {
    const AtsLineResult r = FitStateAtsLine(s);
    // Kept for the figure, which draws the line beside the K-T line.
    s.AtsFitted = r.ok;
    s.AtsSlope = r.slope;
    s.AtsIntercept = r.intercept;
    if (json) json->SetAts(r);
    if (!r.ok) {
        show(AtsTooFewDetectsMessage());
        return 1;
    }
    if (!AppendSection(s.OutputFileName, AtsSection(s, r))) {
        show(ResultsWriteFailedMessage(s.OutputFileName));
        return 1;
    }
    return 0;
}

}  // namespace vorlant
