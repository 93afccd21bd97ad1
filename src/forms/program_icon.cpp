#include "forms/program_icon.h"

#include <QPainter>
#include <QPixmap>

namespace vorlant {

QIcon ProgramIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 64.0, side / 64.0);
        p.setPen(QPen(QColor(31, 100, 180), 3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(31, 100, 180));
        const QPointF points[] = {{14, 46}, {20, 36}, {27, 41}, {33, 29}, {39, 34}, {45, 20}, {51, 25}, {30, 17}};
        for (const QPointF& pt : points) p.drawEllipse(pt, 3.6, 3.6);
        p.setPen(QPen(QColor(214, 39, 40), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 50), QPointF(54, 16));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace vorlant
