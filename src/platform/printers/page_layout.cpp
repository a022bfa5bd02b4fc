#include "platform/printers/page_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "io/printer_port.h"

namespace testamero {

namespace {

constexpr double kLeastMargin = 0.75 * kPointsPerInch;
// The text filter rounds its count of columns and of lines down. Half a column and half a line
// more than the page needs keeps that count right even when the paper size the filter reads
// (whole points in the driver) is a little smaller than the one libcups reports.
constexpr double kSpare = 0.5;
// Pica, then elite: the sizes a typewriter has. Smaller paper gets whatever pitch fits.
constexpr std::array<double, 2> kPitches{10, 12};
constexpr double kLinesPerInch = 6;

// Rounded down to a hundredth of a point, as the option is written, so the text area only grows.
double hundredthsBelow(double value) {
    return std::floor(value * 100) / 100;
}

}  // namespace

std::optional<PageLayout> pageLayoutFor(PaperSize paper) {
    constexpr double columns = kPrinterLineWidth + kSpare;
    const double usableWidth = paper.width - 2 * kLeastMargin;
    const double usableLength = paper.length - 2 * kLeastMargin;
    if (usableWidth <= 0 || usableLength <= 0) {
        return std::nullopt;
    }
    PageLayout page;
    page.charactersPerInch = std::ceil(columns * kPointsPerInch / usableWidth * 100) / 100;
    for (const double pitch : kPitches) {
        if (columns * kPointsPerInch / pitch <= usableWidth) {
            page.charactersPerInch = pitch;
            break;
        }
    }
    // Six lines an inch, as typewriters and line printers print; only a pitch finer than elite,
    // on paper too small for it, brings the lines closer with it.
    page.linesPerInch = std::max(kLinesPerInch, page.charactersPerInch / 2);
    const double areaWidth = columns * kPointsPerInch / page.charactersPerInch;
    page.leftMargin = hundredthsBelow((paper.width - areaWidth) / 2);
    page.rightMargin = page.leftMargin;

    const double lineHeight = page.lineHeight();
    page.linesPerPage =
        std::max(1, static_cast<int>(std::floor(usableLength / lineHeight - kSpare)));
    const double areaLength = (page.linesPerPage + kSpare) * lineHeight;
    page.topMargin = hundredthsBelow((paper.length - areaLength) / 2);
    page.bottomMargin = page.topMargin;
    return page;
}

}  // namespace testamero
