#include "forms/print_canvas.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace vorlant {
namespace {

constexpr double kMargin = 0.5;      // inches
constexpr double kScreenDpi = 96.0;  // what one picture pixel stands for

}  // namespace

QRectF VorlantForm4::PictureRect(const QSizeF& page) const {
    const QSizeF size = PrintPicture1_.deviceIndependentSize() / kScreenDpi;
    const QSizeF room(std::max(0.0, page.width() - 2 * kMargin), std::max(0.0, page.height() - 2 * kMargin));
    if (size.isEmpty() || room.isEmpty()) return {};
    const double scale = std::min({1.0, room.width() / size.width(), room.height() / size.height()});
    return {kMargin, kMargin, size.width() * scale, size.height() * scale};
}

bool VorlantForm4::PrintForm(QPagedPaintDevice& printer) const {
    if (PrintPicture1_.isNull()) return false;
    QPainter p;
    if (!p.begin(&printer)) return false;
    // Paint from the paper's corner, whatever the printer's own margins.
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRectPixels(printer.logicalDpiX());
    const QRectF printable = layout.paintRectPixels(printer.logicalDpiX());
    p.translate(-printable.topLeft());
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    p.fillRect(paper, Qt::white);
    const QRectF inches = PictureRect(QSizeF(paper.width() / dpiX, paper.height() / dpiY));
    if (!inches.isEmpty()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(inches.left() * dpiX, inches.top() * dpiY, inches.width() * dpiX, inches.height() * dpiY);
        p.drawImage(target, PrintPicture1_);
    }
    return p.end();
}

}  // namespace vorlant
