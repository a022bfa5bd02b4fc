#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/keyboard.h"
#include "io/letters.h"
#include "io/screen_writer.h"

namespace testamero {

// Reads one typed line, echoed where the cursor stands, with the editing keys of the dialogue.
// Keeps the text as the bytes typed, the cursor within it and the insert flag; every key acts on
// whole letters (letters.h). The screen shows the text from the place where typing began,
// running on over as many rows as it needs; a double-width letter that would straddle the end
// of a row starts the next row instead, and the cell it leaves is blank.
class LineEditor {
  public:
    // The longest answer, in letters.
    static constexpr std::size_t kMaxLength = 255;
    static constexpr int kTabStop = 8;

    LineEditor(ScreenWriter& writer, Keyboard& keyboard);

    // The typed line once Enter ends it, or nothing when no key can come any more. The break
    // key, pressed now or while the program was busy, throws the break failure.
    std::optional<std::string> read();

  private:
    struct Place {
        int line;
        int column;
    };

    // Cells count on from the cell where typing began, row after row.
    Place placeOfCell(int cell) const;
    int columnOfCell(int cell) const;
    // The cell where the letter that starts at the index is drawn, or where the cursor stands
    // after the text when the index is its end.
    int cellOf(std::size_t index) const;
    void bringIntoView(int cell);
    // Draws the letters of the text from one index up to another.
    void drawText(std::size_t from, std::size_t to);
    void blankCells(int from, int to);
    // Redraws the text from index to its end and blanks the cells that an edit freed after it.
    void redrawFrom(std::size_t index, int endCellBefore);
    void moveCursorTo(std::size_t index);
    // The text's letters and the cells they are drawn in, laid out again after each change.
    struct LaidLetter {
        std::size_t at;
        int cell;
        Letter letter;
    };
    void layOut() const;
    // The letter that starts at the index, or the first after it; the text's end has its own.
    std::size_t letterIndexOf(std::size_t index) const;
    std::size_t previousLetter(std::size_t index) const;
    std::size_t nextLetter(std::size_t index) const;

    // Puts the characters into the text at the cursor and moves the cursor past them, drawing
    // nothing; gives how many of them the text could not take.
    std::size_t enterCharacters(std::string_view characters);
    std::size_t enterCharacter(std::string_view character, bool mark);
    // Draws what was entered from the index up to the cursor, and the cursor after it.
    void showTypedFrom(std::size_t index, int endCellBefore);
    // Types the character and those that have arrived behind it, as one edit.
    void typeCharacters(std::string_view first);
    void typeTab();
    void deleteAt(std::size_t index);
    void eraseFrom(std::size_t index);

    ScreenWriter& writer_;
    Keyboard& keyboard_;
    int startLine_;
    int startColumn_;
    std::string text_;
    std::size_t cursor_ = 0;
    std::size_t letters_ = 0;
    // Whether the text may hold a byte from 128 up; until it does, a byte is a letter and a
    // cell.
    bool beyondAscii_ = false;
    mutable std::vector<LaidLetter> layout_;
    mutable bool layoutStale_ = true;
    mutable LetterWidths widths_;
    bool insert_ = false;
};

}  // namespace testamero
