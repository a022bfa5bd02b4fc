#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "io/screen.h"

namespace testamero {

// The characters of a 25-line screen, kept by the screens that must show or compare them
// again: the terminal redraws from it, the plain stream writes its rows from it. The rows lie
// one after another in one block, so that a character put is a store and a scroll one move.
class ScreenGrid {
  public:
    explicit ScreenGrid(int columns);

    int columns() const { return columns_; }
    void clear();
    void put(int line, int column, char character) { cells_[offsetOf(line, column)] = character; }
    // The characters from the column on, which must all fit in the line.
    void put(int line, int column, std::string_view characters);
    void scrollUp();
    char at(int line, int column) const { return cells_[offsetOf(line, column)]; }
    // The whole line, blanks included.
    std::string_view row(int line) const;
    // The line without its trailing blanks.
    std::string_view trimmedRow(int line) const;

  private:
    std::size_t offsetOf(int line, int column) const {
        if (line < 1 || line > Screen::kLines || column < 1 || column > columns_) {
            throw std::out_of_range("no such place on the screen");
        }
        return static_cast<std::size_t>((line - 1) * columns_ + column - 1);
    }
    std::size_t rowLength() const { return static_cast<std::size_t>(columns_); }

    int columns_;
    std::string cells_;
};

}  // namespace testamero
