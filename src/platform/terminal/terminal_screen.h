#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "io/screen.h"
#include "io/screen_grid.h"

namespace testamero {

struct TerminalSize {
    int rows = 24;
    int columns = 80;
};

// The window's size, or nothing when the terminal does not say (as on some serial lines).
std::optional<TerminalSize> queryTerminalSize(int descriptor);

// The width of the program's screen on a window of this size: 80 on one of 80 columns or
// more, 40 on one of 40 to 79, nothing on one too small for the program (fewer than 40 columns
// or fewer than 24 rows).
std::optional<int> screenColumnsFor(TerminalSize size);

// The screen on a real terminal. The 25 lines sit in the window's top rows, lines 1 to 24 as
// the scrolling region. The grid is the truth: every cell is sent by its own position, so the
// terminal's wrapping never moves anything, and what changed costs a few bytes: a character
// typed at the cursor is one byte, a cursor move the shortest of CR, BS, rewriting the cells
// passed over or a positioning sequence, and nothing at all when the terminal's cursor is
// already there. Output gathers until flush and goes out in one write. After a change of the
// window's size the whole screen is drawn again from the grid, clipped while the window is
// smaller than the screen.
class TerminalScreen final : public Screen {
  public:
    TerminalScreen(int descriptor, int columns, TerminalSize size);
    // Leaves the screen as it is, with the cursor where the Console left it, visible, and the
    // terminal scrolling and wrapping as a shell expects.
    ~TerminalScreen() override;
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    int columns() const override;
    void clear() override;
    void put(int line, int column, char character) override;
    void putCharacters(int line, int column, std::string_view shown) override;
    void scrollUp() override;
    void placeCursor(int line, int column) override;
    void warn() override;
    void flush() override;

    // The window now has this size: draws everything again within it.
    void resize(TerminalSize size);

  private:
    bool fitsWindow() const;
    int visibleLine(int line) const;
    int visibleColumn(int column) const;
    void moveTerminalCursor(int line, int column);
    bool asciiCells(int line, int column) const;
    void putLetter(int line, int column, std::string_view letter, int width);
    void writeCell(int line, int column);
    void redrawWindow();
    void send();

    int descriptor_;
    ScreenGrid grid_;
    TerminalSize size_;
    std::string out_;
    int cursorLine_ = 1;
    int cursorColumn_ = 1;
    // Where the terminal's own cursor stands, when that is certain.
    bool terminalCursorKnown_ = false;
    int terminalLine_ = 1;
    int terminalColumn_ = 1;
    // In a window smaller than the screen, changes are shown by drawing it all again.
    bool redrawPending_ = false;
    bool writable_ = true;
};

}  // namespace testamero
