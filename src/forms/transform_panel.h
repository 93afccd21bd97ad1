// FrmTbTrans, the "Transform" tab: the ladder of powers for X and Y.
#pragma once

#include "forms/tab_frame.h"

namespace vorlant {

class TransformPanel : public TabFrame {
    Q_OBJECT
public:
    explicit TransformPanel(QWidget* parent = nullptr);
};

}  // namespace vorlant
