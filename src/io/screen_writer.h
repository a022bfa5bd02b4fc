#pragma once

#include <string_view>

#include "io/screen.h"

namespace testamero {

// The cursor of the Console and the rule by which every character reaches the screen: a
// character written into the last column moves the cursor to the next line at once, and
// moving on from line 24 scrolls lines 1 to 24 up.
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

    // For the line editor, which draws its typed text at places of its own.
    void put(int line, int column, char character) { screen_.put(line, column, character); }
    void put(int line, int column, std::string_view characters) {
        screen_.putCharacters(line, column, characters);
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
    Screen& screen_;
    int width_;
    int line_ = 1;
    int column_ = 1;
};

}  // namespace testamero
