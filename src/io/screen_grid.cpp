#include "io/screen_grid.h"

#include <algorithm>

namespace testamero {

ScreenGrid::ScreenGrid(int columns)
    : columns_(columns), cells_(Screen::kLines * rowLength(), ' ') {}

void ScreenGrid::clear() {
    std::fill(cells_.begin(), cells_.end(), ' ');
}

void ScreenGrid::scrollUp() {
    const auto length = static_cast<long>(rowLength());
    const auto lastRow = cells_.begin() + (Screen::kScrollingLines - 1) * length;
    std::copy(cells_.begin() + length, lastRow + length, cells_.begin());
    std::fill(lastRow, lastRow + length, ' ');
}

std::string_view ScreenGrid::row(int line) const {
    return std::string_view(cells_).substr(offsetOf(line, 1), rowLength());
}

std::string_view ScreenGrid::trimmedRow(int line) const {
    std::string_view text = row(line);
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace testamero
