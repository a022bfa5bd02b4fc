#pragma once

#include <optional>

namespace testamero {

inline constexpr double kPointsPerInch = 72;

// A sheet of paper in points.
struct PaperSize {
    double width = 0;
    double length = 0;
};

// How a page printer lays out the will: the job's options (characters and lines per inch, the
// margins in points) and the number of lines on each page.
struct PageLayout {
    double charactersPerInch = 0;
    double linesPerInch = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    int linesPerPage = 0;

    // The height of a line, in points.
    double lineHeight() const { return kPointsPerInch / linesPerInch; }
};

// The layout for paper of this size: a printer line's 80 characters fit between margins of at
// least three quarters of an inch, with room to spare for the print service's rounding. Paper
// that leaves no room inside those margins (a label, say) has no layout.
std::optional<PageLayout> pageLayoutFor(PaperSize paper);

}  // namespace testamero
