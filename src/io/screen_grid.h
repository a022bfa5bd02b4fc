#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "io/letters.h"
#include "io/screen.h"

namespace testamero {

// The letters of a 25-line screen, kept by the screens that must show or compare them again:
// the terminal redraws from it, the plain stream writes its rows from it. Each cell holds one
// letter as it is shown; a double-width letter takes its cell and the one to its right. The
// rows lie one after another in one block of a byte a cell, so that an ASCII character put is
// a store and a scroll one move; a cell of any other letter holds a mark there and the letter's
// bytes beside the block.
class ScreenGrid {
  public:
    explicit ScreenGrid(int columns);

    int columns() const { return columns_; }
    void clear();
    // One ASCII character, from 32 up to 126.
    void put(int line, int column, char character);
    // Letters as they are shown (letters.h's shownText), which must all fit in the line, each
    // in as many cells as it is wide. A double-width letter cut in half by them leaves its other
    // half blank.
    void put(int line, int column, std::string_view shown);
    void scrollUp();
    // The byte of an ASCII cell; any other letter's cells hold a byte below 32.
    char at(int line, int column) const { return cells_[offsetOf(line, column)]; }
    // The letter in the cell, as shown; nothing for the right half of a double-width letter.
    std::string_view cellText(int line, int column) const;
    // True for the right half of a double-width letter.
    bool continuesLetter(int line, int column) const;
    // The whole line, blanks included, as the bytes that show it. Stays valid until the line
    // changes.
    std::string_view row(int line) const;
    // The line without its trailing blanks.
    std::string_view trimmedRow(int line) const;
    // The columns up to the last one that is not blank.
    int usedColumns(int line) const;
    // The line's letters to the left of the column.
    std::string_view rowBefore(int line, int column) const;

  private:
    static constexpr char kLetterCell = '\x01';
    static constexpr char kRightHalf = '\x02';

    std::size_t offsetOf(int line, int column) const {
        if (line < 1 || line > Screen::kLines || column < 1 || column > columns_) {
            throw std::out_of_range("no such place on the screen");
        }
        return static_cast<std::size_t>((line - 1) * columns_ + column - 1);
    }
    std::size_t rowLength() const { return static_cast<std::size_t>(columns_); }
    // Blanks the other half of a double-width letter that the cell's new letter cuts.
    void freeCell(std::size_t offset, int column);

    int columns_;
    std::string cells_;
    // The bytes of the letters of marked cells, by row and cell; a row is empty until its first
    // such letter. Kept a row to a vector so that a scroll moves rows, not every cell's letter.
    std::array<std::vector<std::string>, Screen::kLines> letters_;
    bool holdsLetters_ = false;
    // Whether a row may hold marked cells, and the row as shown when it does.
    std::array<bool, Screen::kLines> mayHoldLetters_{};
    mutable std::array<std::string, Screen::kLines> shownRows_;
    LetterWidths widths_;
};

}  // namespace testamero
