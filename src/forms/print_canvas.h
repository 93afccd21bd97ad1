// VorlantForm4, the print canvas: the picture of the graph window on a white
// page inside half-inch margins. Never shown; it only paints on a printer.
#pragma once

#include <QImage>

class QPagedPaintDevice;

namespace vorlant {

class VorlantForm4 {
public:
    explicit VorlantForm4(QImage picture) : PrintPicture1_(std::move(picture)) {}

    // One page. The picture keeps its screen size when it fits and is scaled
    // down, aspect kept, when it does not. False when nothing could be painted.
    bool PrintForm(QPagedPaintDevice& printer) const;

    // Where the picture goes on a page of `pageInches`, in inches from the
    // paper's corner.
    QRectF PictureRect(const QSizeF& pageInches) const;

private:
    QImage PrintPicture1_;
};

}  // namespace vorlant
