// FrmTbModel, the "Specify" tab: the multi-segment model.
#pragma once

#include "forms/tab_frame.h"

namespace vorlant {

class SegmentPanel : public TabFrame {
    Q_OBJECT
public:
    explicit SegmentPanel(QWidget* parent = nullptr);
};

}  // namespace vorlant
