// Prints lines of plain text in a fixed-pitch font, page after page.
#pragma once

#include <string>
#include <vector>

class QFont;
class QPagedPaintDevice;

namespace vorlant {

// Columns between the tab stops of the report's export table, on the screen
// and on paper alike.
inline constexpr int kTabColumns = 12;

// The fixed-pitch font of the report, on the screen and on paper.
QFont ReportFont();

// Tabs expanded to the next stop, then cut into pieces of at most `columns`
// characters, so that nothing runs off the page.
std::vector<std::string> LayoutColumns(const std::vector<std::string>& lines, int columns);

// Paints the lines on the device, starting a new page when one is full.
// Returns the number of pages, 0 when the device cannot be painted on.
int PrintTextLines(QPagedPaintDevice& device, const std::vector<std::string>& lines);

}  // namespace vorlant
