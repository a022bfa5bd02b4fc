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
    // Asked only for its bounds check: the last character must be on the line too.
    static_cast<void>(offsetOf(line, column + static_cast<int>(characters.size()) - 1));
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

// Most rows end in a long run of blanks, which is passed over eight at a time.
std::string_view ScreenGrid::trimmedRow(int line) const {
    constexpr std::string_view kBlanks = "        ";
    const std::string_view text = row(line);
    std::size_t length = text.size();
    while (length >= kBlanks.size() &&
           text.substr(length - kBlanks.size(), kBlanks.size()) == kBlanks) {
        length -= kBlanks.size();
    }
    while (length > 0 && text[length - 1] == ' ') {
        --length;
    }
    return text.substr(0, length);
}

}  // namespace testamero
