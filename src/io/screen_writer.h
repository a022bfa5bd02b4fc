#pragma once

#include <string_view>

#include "io/screen.h"

namespace testamero {

// The cursor of the Console and the rule by which every letter reaches the screen: a letter
// written into the last column moves the cursor to the next line at once, and moving on from
// line 24 scrolls lines 1 to 24 up. Letters are shown as themselves, or as a question mark for
// a control character or a byte that is no character (letters.h), so nothing the program
// writes is a command to the terminal.
class ScreenWriter {
  public:
    explicit ScreenWriter(Screen& screen);

    int width() const { return width_; }
    int line() const { return line_; }
    int column() const { return column_; }
    // The characters already on the cursor's line to its left.
    int usedColumns() const { return column_ - 1; }

    void clear();
    void write(std::string_view text);
    void endLine();

    // For the line editor, which draws its typed text at places of its own: an ASCII
    // character from 32 up, or letters as they are shown (letters.h's shownForm).
    void put(int line, int column, char character) { screen_.put(line, column, character); }
    void put(int line, int column, std::string_view shown) {
        screen_.putCharacters(line, column, shown);
    }
    void moveTo(int line, int column) {
        line_ = line;
        column_ = column;
        screen_.placeCursor(line, column);
    }
    void scrollUp() { screen_.scrollUp(); }
    void warn() { screen_.warn(); }

    // Shows the cursor where it stands and everything drawn so far; before every wait.
    void flush() { screen_.flush(); }
    void flushBeforeKey() { screen_.flushBeforeKey(); }

  private:
    void writeLetters(std::string_view text);

    Screen& screen_;
    int width_;
    int line_ = 1;
    int column_ = 1;
};

}  // namespace testamero
