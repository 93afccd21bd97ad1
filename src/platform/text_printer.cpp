#include "platform/text_printer.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace vorlant {

QFont ReportFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSize(9);
    // The system's "monospace" may resolve to a font that is not fixed pitch
    // after all (some font packages do not declare their spacing); then any
    // installed fixed-pitch family, so the export table's columns line up.
    if (!QFontInfo(f).fixedPitch()) {
        for (const QString& family : QFontDatabase::families()) {
            if (!QFontDatabase::isFixedPitch(family)) continue;
            QFont candidate(family, 9);
            candidate.setFixedPitch(true);
            if (QFontInfo(candidate).fixedPitch()) return candidate;
        }
    }
    return f;
}

std::vector<std::string> LayoutColumns(const std::vector<std::string>& lines, int columns) {
    columns = std::max(columns, 1);
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string expanded;
        for (const char c : line) {
            if (c == '\t') {
                expanded.append(static_cast<std::size_t>(kTabColumns - static_cast<int>(expanded.size()) % kTabColumns), ' ');
            } else {
                expanded += c;
            }
        }
        // Cut by characters, not bytes, so a UTF-8 name is never split.
        std::string piece;
        int width = 0;
        for (std::size_t i = 0; i < expanded.size(); ++i) {
            const auto byte = static_cast<unsigned char>(expanded[i]);
            const bool startsCharacter = (byte & 0xC0) != 0x80;
            if (startsCharacter && width == columns) {
                out.push_back(piece);
                piece.clear();
                width = 0;
            }
            piece += expanded[i];
            if (startsCharacter) ++width;
        }
        out.push_back(piece);
    }
    return out;
}

int PrintTextLines(QPagedPaintDevice& device, const std::vector<std::string>& lines) {
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    // The font in points, whatever the resolution of the device.
    const QFont font(ReportFont(), &device);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QRectF area(0, 0, page.width(), page.height());
    const double lineHeight = metrics.lineSpacing();
    const int columns = static_cast<int>(area.width() / metrics.horizontalAdvance(QLatin1Char('M')));
    const int perPage = std::max(1, static_cast<int>(area.height() / lineHeight));
    int pages = 1;
    int row = 0;
    for (const std::string& line : LayoutColumns(lines, columns)) {
        if (row == perPage) {
            if (!device.newPage()) {
                painter.end();
                return 0;
            }
            ++pages;
            row = 0;
        }
        painter.drawText(QPointF(area.left(), area.top() + row * lineHeight + metrics.ascent()),
                         QString::fromStdString(line));
        ++row;
    }
    return painter.end() ? pages : 0;
}

}  // namespace vorlant
