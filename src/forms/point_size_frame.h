// Frame3 beside the chart: "Adjust" "Data- Point Size" over the vertical
// slider GraphSlider1 (20..200).
#pragma once

#include <QGroupBox>

class QSlider;

namespace vorlant {

class PointSizeFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit PointSizeFrame(QWidget* parent = nullptr);
    QSlider* GraphSlider1() const { return GraphSlider1_; }

private:
    QSlider* GraphSlider1_;
};

}  // namespace vorlant
