#pragma once

#include <cstddef>
#include <string>

#include "io/keyboard.h"
#include "io/screen.h"
#include "io/screen_grid.h"

namespace testamero {

// The screen when standard output is not a terminal: each row is written as a plain text line,
// trailing blanks dropped, once the cursor has left it or the screen is cleared or scrolled
// past it. No escape sequences, so `testamero < answers.txt > screen.txt` gives a transcript.
class PlainScreen final : public Screen {
  public:
    explicit PlainScreen(int descriptor);

    int columns() const override;
    void clear() override;
    void put(int line, int column, char character) override;
    void scrollUp() override;
    void placeCursor(int line, int column) override;
    void warn() override;
    void flush() override;

  private:
    void emitRowsBefore(int line);

    int descriptor_;
    ScreenGrid grid_;
    int cursorLine_ = 1;
    // Rows above this one have been written out.
    int nextRowToEmit_ = 1;
    std::string pending_;
};

// The keyboard when standard input is not a terminal: every byte is a key. A line feed, a
// carriage return, or both together are one Enter; the end of the stream is the end of input.
class PlainKeyboard final : public Keyboard {
  public:
    explicit PlainKeyboard(int descriptor);

    Key nextKey() override;
    bool breakPending() override;

  private:
    int descriptor_;
    char buffer_[4096];
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool skipLineFeed_ = false;
    bool ended_ = false;
};

}  // namespace testamero
