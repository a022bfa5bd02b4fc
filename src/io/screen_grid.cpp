#include "io/screen_grid.h"

#include "io/screen.h"

namespace testamero {

ScreenGrid::ScreenGrid(int columns)
    : columns_(columns),
      rows_(Screen::kLines, std::string(static_cast<std::size_t>(columns), ' ')) {}

void ScreenGrid::clear() {
    for (auto& row : rows_) {
        row.assign(static_cast<std::size_t>(columns_), ' ');
    }
}

void ScreenGrid::put(int line, int column, char character) {
    rows_.at(static_cast<std::size_t>(line - 1)).at(static_cast<std::size_t>(column - 1)) =
        character;
}

void ScreenGrid::scrollUp() {
    for (int line = 1; line < Screen::kScrollingLines; ++line) {
        rows_[static_cast<std::size_t>(line - 1)] = rows_[static_cast<std::size_t>(line)];
    }
    rows_[Screen::kScrollingLines - 1].assign(static_cast<std::size_t>(columns_), ' ');
}

char ScreenGrid::at(int line, int column) const {
    return rows_.at(static_cast<std::size_t>(line - 1)).at(static_cast<std::size_t>(column - 1));
}

std::string_view ScreenGrid::row(int line) const {
    return rows_.at(static_cast<std::size_t>(line - 1));
}

std::string_view ScreenGrid::trimmedRow(int line) const {
    std::string_view text = row(line);
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace testamero
