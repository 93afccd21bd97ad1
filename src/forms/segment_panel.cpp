#include "forms/segment_panel.h"

#include <QVBoxLayout>

namespace vorlant {

SegmentPanel::SegmentPanel(QWidget* parent)
    : TabFrame("FrmTbModel", "3. Specify Regression        Model Segments", parent) {
    setToolTip("The multi-segment model divides the data into even groups and calculates a line for each group ");
    body()->addStretch(1);
}

}  // namespace vorlant
