// VorlantForm2: a click on a plotted point.
#include <QPushButton>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "forms/graph_form.h"
#include "io/results_file.h"
#include "model/point_info.h"
#include "platform/dialogs.h"

namespace vorlant {

void VorlantForm2::MSChart1_PointSelected(int series, int row) {
    // The smooth's rows are in X order, not the points'.
    if (smoothSeries_ && series == smoothSeries_) return;
    // Either series of the data view: the row alone says which point it is.
    try {
        if (graph_.PickingBreaks == 1) PickBreakPoint(row);
        else InspectPoint(row);
    } catch (const std::exception& e) {
        dialogs_.MessageBox(TrappedFailure(e.what()));
    }
}

void VorlantForm2::InspectPoint(int row) {
    const PointInfo info = vorlant::InspectPoint(state_, graph_, row);
    const Message question{info.message, "Print outlier to file?", MessageIcon::None, MessageButtons::YesNo};
    if (dialogs_.MessageBox(question) == MessageAnswer::Yes) {
        int error = 0;
        if (!AppendSection(state_.OutputFileName, OutlierLines(graph_, info), &error))
            throw std::runtime_error("Cannot write to " + state_.OutputFileName +
                                     (error ? std::string(": ") + std::strerror(error) : std::string()));
        // Only a heading that reached the file counts as written.
        graph_.OutlierHeaderDone = 1;
    }
    CmdPrintForm_->setFocus();
}

}  // namespace vorlant
