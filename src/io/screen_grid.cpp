#include "io/screen_grid.h"

#include <algorithm>

namespace testamero {

ScreenGrid::ScreenGrid(int columns)
    : columns_(columns), cells_(Screen::kLines * rowLength(), ' ') {}

void ScreenGrid::clear() {
    std::fill(cells_.begin(), cells_.end(), ' ');
}

void ScreenGrid::put(int line, int column, std::string_view characters) {
    if (characters.empty()) {
        return;
    }
    const std::size_t first = offsetOf(line, column);
    offsetOf(line, column + static_cast<int>(characters.size()) - 1);
    characters.copy(cells_.data() + first, characters.size());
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
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace testamero
