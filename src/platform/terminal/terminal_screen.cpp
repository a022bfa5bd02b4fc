#include "platform/terminal/terminal_screen.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "io/letters.h"
#include "platform/system/descriptor_io.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/vt100.h"

namespace testamero {

namespace {

constexpr int kWideScreen = 80;
constexpr int kNarrowScreen = 40;
// Further than this, a positioning sequence is shorter than stepping.
constexpr int kLongestStep = 4;

}  // namespace

std::optional<TerminalSize> queryTerminalSize(int descriptor) {
    winsize window{};
    if (::ioctl(descriptor, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
        return std::nullopt;
    }
    return TerminalSize{window.ws_row, window.ws_col};
}

std::optional<int> screenColumnsFor(TerminalSize size) {
    if (size.rows < Screen::kScrollingLines || size.columns < kNarrowScreen) {
        return std::nullopt;
    }
    return size.columns >= kWideScreen ? kWideScreen : kNarrowScreen;
}

TerminalScreen::TerminalScreen(int descriptor, int columns, TerminalSize size)
    : descriptor_(descriptor), grid_(columns), size_(size) {
    out_ += vt100::kPlainCharacters;
    out_ += vt100::kShowCursor;
    // The grid starts blank, and so must the window, or unchanged cells would be skipped
    // over the old contents.
    redrawWindow();
}

TerminalScreen::~TerminalScreen() {
    flush();
    out_ += vt100::kWholeScreenScrolls;
    terminalCursorKnown_ = false;
    moveTerminalCursor(visibleLine(cursorLine_), visibleColumn(cursorColumn_));
    out_ += vt100::kAutowrapOn;
    out_ += vt100::kShowCursor;
    send();
}

int TerminalScreen::columns() const {
    return grid_.columns();
}

bool TerminalScreen::fitsWindow() const {
    return size_.rows >= kScrollingLines && size_.columns >= grid_.columns();
}

int TerminalScreen::visibleLine(int line) const {
    return std::min(line, size_.rows);
}

int TerminalScreen::visibleColumn(int column) const {
    return std::min(column, size_.columns);
}

void TerminalScreen::clear() {
    grid_.clear();
    if (!fitsWindow()) {
        redrawPending_ = true;
        return;
    }
    out_ += vt100::kEraseDisplay;
}

void TerminalScreen::put(int line, int column, char character) {
    if (grid_.at(line, column) == character) {
        return;
    }
    putLetter(line, column, std::string_view(&character, 1), 1);
}

void TerminalScreen::putCharacters(int line, int column, std::string_view shown) {
    if (isAscii(shown)) {
        for (const char character : shown) {
            put(line, column++, character);
        }
        return;
    }
    for (LetterWalk walk(shown); !walk.done(); walk.next()) {
        const Letter& letter = walk.letter();
        const std::string_view bytes = shown.substr(walk.at(), letter.length);
        const bool wideThere = column < grid_.columns() && grid_.continuesLetter(line, column + 1);
        if (grid_.cellText(line, column) != bytes || (letter.width > 1) != wideThere) {
            putLetter(line, column, bytes, letter.width);
        }
        column += letter.width;
    }
}

// A double-width letter cut in half leaves its other half blank, in the grid and in every
// terminal; the blank is written all the same, so that no terminal's way of doing it matters.
void TerminalScreen::putLetter(int line, int column, std::string_view letter, int width) {
    const int lastColumn = column + width - 1;
    const bool cutsLeft = grid_.continuesLetter(line, column);
    const bool cutsRight =
        lastColumn < grid_.columns() && grid_.continuesLetter(line, lastColumn + 1);
    grid_.put(line, column, letter);
    if (!fitsWindow()) {
        redrawPending_ = true;
        return;
    }
    // Line 25 of a window of 24 rows is not shown.
    if (line > size_.rows) {
        return;
    }
    if (cutsLeft) {
        moveTerminalCursor(line, column - 1);
        writeCell(line, column - 1);
    }
    moveTerminalCursor(line, column);
    writeCell(line, column);
    if (cutsRight) {
        moveTerminalCursor(line, lastColumn + 1);
        writeCell(line, lastColumn + 1);
    }
}

void TerminalScreen::scrollUp() {
    grid_.scrollUp();
    if (!fitsWindow()) {
        redrawPending_ = true;
        return;
    }
    const bool onBottomLine = terminalCursorKnown_ && terminalLine_ == kScrollingLines;
    moveTerminalCursor(kScrollingLines, onBottomLine ? terminalColumn_ : 1);
    out_ += vt100::kIndex;
}

void TerminalScreen::placeCursor(int line, int column) {
    cursorLine_ = line;
    cursorColumn_ = column;
}

void TerminalScreen::warn() {
    out_ += vt100::kBell;
}

void TerminalScreen::flush() {
    if (takeRedrawRequest()) {
        resize(queryTerminalSize(descriptor_).value_or(size_));
    }
    if (redrawPending_) {
        redrawWindow();
    }
    const int line = visibleLine(cursorLine_);
    const int column = visibleColumn(cursorColumn_);
    moveTerminalCursor(line, column);
    send();
    noteTerminalCursor(line, column);
}

void TerminalScreen::resize(TerminalSize size) {
    size_ = size;
    redrawWindow();
}

void TerminalScreen::moveTerminalCursor(int line, int column) {
    if (terminalCursorKnown_ && line == terminalLine_ && column == terminalColumn_) {
        return;
    }
    std::string best;
    vt100::appendCursorPosition(best, line, column);
    if (terminalCursorKnown_ && line == terminalLine_) {
        std::string step;
        if (column == 1) {
            step += vt100::kCarriageReturn;
        } else if (column < terminalColumn_) {
            const int back = terminalColumn_ - column;
            if (back <= kLongestStep) {
                step.append(static_cast<std::size_t>(back), vt100::kBackspace);
            } else {
                vt100::appendCursorLeft(step, back);
            }
        } else if (column - terminalColumn_ <= kLongestStep && asciiCells(line, column)) {
            // Writing the cells passed over again, as they are, moves the cursor as far.
            for (int at = terminalColumn_; at < column; ++at) {
                step += grid_.at(line, at);
            }
        } else {
            vt100::appendCursorRight(step, column - terminalColumn_);
        }
        if (step.size() < best.size()) {
            best = step;
        }
    }
    out_ += best;
    terminalCursorKnown_ = true;
    terminalLine_ = line;
    terminalColumn_ = column;
}

// Whether the cells from the terminal's cursor up to the column hold ASCII characters, which
// take a byte each.
bool TerminalScreen::asciiCells(int line, int column) const {
    for (int at = terminalColumn_; at < column; ++at) {
        if (static_cast<unsigned char>(grid_.at(line, at)) < ' ') {
            return false;
        }
    }
    return true;
}

// Writes the cell at the terminal's cursor, which must stand there: the right half of a
// double-width letter is written with its left half.
void TerminalScreen::writeCell(int line, int column) {
    const std::string_view letter = grid_.cellText(line, column);
    if (letter.empty()) {
        return;
    }
    out_ += letter;
    if (column < grid_.columns() && grid_.continuesLetter(line, column + 1)) {
        ++column;
    }
    if (column >= size_.columns) {
        // The last column: where the cursor is now depends on the terminal.
        terminalCursorKnown_ = false;
    } else {
        terminalColumn_ = column + 1;
    }
}

// Also puts back the modes that a change of size or a reset of the terminal may have undone.
void TerminalScreen::redrawWindow() {
    if (size_.rows >= kScrollingLines) {
        vt100::appendScrollingRegion(out_, 1, kScrollingLines);
    } else {
        out_ += vt100::kWholeScreenScrolls;
    }
    out_ += vt100::kAutowrapOff;
    out_ += vt100::kEraseDisplay;
    terminalCursorKnown_ = false;
    const int lastLine = std::min(kLines, size_.rows);
    for (int line = 1; line <= lastLine; ++line) {
        const int length = grid_.usedColumns(line);
        const int shown = std::min(length, size_.columns);
        if (shown > 0) {
            moveTerminalCursor(line, 1);
        }
        for (int column = 1; column <= shown; ++column) {
            writeCell(line, column);
        }
    }
    redrawPending_ = false;
}

// A terminal that can no longer be written to (it has hung up) gets nothing more; the keyboard
// then meets the end of input.
void TerminalScreen::send() {
    if (out_.empty()) {
        return;
    }
    if (writable_) {
        writable_ = writeAll(descriptor_, out_);
    }
    out_.clear();
}

}  // namespace testamero
