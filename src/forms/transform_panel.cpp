#include "forms/transform_panel.h"

#include <QVBoxLayout>

namespace vorlant {

TransformPanel::TransformPanel(QWidget* parent) : TabFrame("FrmTbTrans", "2. Transform Data", parent) {
    body()->addStretch(1);
}

}  // namespace vorlant
