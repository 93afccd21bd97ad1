#include "forms/point_size_frame.h"

#include <QSlider>
#include <QVBoxLayout>

#include "forms/form_util.h"

namespace vorlant {

PointSizeFrame::PointSizeFrame(QWidget* parent) : QGroupBox("Adjust ", parent) {
    setObjectName("Frame3");
    auto* body = new QVBoxLayout(this);
    auto* Label1 = MakeLabel(this, "Label1", "Data- Point Size");
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignHCenter);
    body->addWidget(Label1);
    GraphSlider1_ = new QSlider(Qt::Vertical, this);
    GraphSlider1_->setObjectName("GraphSlider1");
    GraphSlider1_->setToolTip("Adjust size of data points");
    GraphSlider1_->setRange(20, 200);
    GraphSlider1_->setSingleStep(5);
    GraphSlider1_->setPageStep(20);
    GraphSlider1_->setTickPosition(QSlider::TicksBothSides);
    GraphSlider1_->setTickInterval(20);
    // Upside up: the top of the slider is the largest marker.
    GraphSlider1_->setValue(100);
    body->addWidget(GraphSlider1_, 1, Qt::AlignHCenter);
    setFixedWidth(74);
}

}  // namespace vorlant
