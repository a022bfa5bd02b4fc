#pragma once

#include <string>
#include <string_view>

// The control sequences the terminal screen writes: VT100 ones, which xterm, tmux, screen,
// rxvt and the Linux console all understand. Each is described where it is defined.
namespace testamero::vt100 {

// ESC [ 0 m: plain characters, with no colour or emphasis left over from an earlier program.
inline constexpr std::string_view kPlainCharacters = "\x1b[0m";
// ESC [ 2 J: erases the whole display, rows below the program's screen included; the cursor
// does not move.
inline constexpr std::string_view kEraseDisplay = "\x1b[2J";
// ESC [ ? 7 l: autowrap off. A character written into the last column then leaves the cursor
// there, so no terminal's way of wrapping (at once, or at the next character) can move or
// scroll what the program placed.
inline constexpr std::string_view kAutowrapOff = "\x1b[?7l";
// ESC [ ? 7 h: autowrap on again, as shells and every terminal's default expect it.
inline constexpr std::string_view kAutowrapOn = "\x1b[?7h";
// ESC [ ? 25 h: the cursor visible.
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
// ESC [ r: the whole screen scrolls again (the scrolling region reset). Moves the cursor to
// the top left corner.
inline constexpr std::string_view kWholeScreenScrolls = "\x1b[r";
// ESC [: the start of every sequence that carries numbers.
inline constexpr std::string_view kSequenceStart = "\x1b[";
// ESC D (index): with the cursor on the bottom line of the scrolling region, moves the lines of
// the region up by one and leaves the lines below it alone.
inline constexpr std::string_view kIndex =
    "\x1b"
    "D";
// BEL: the terminal's bell, the program's warning.
inline constexpr char kBell = '\a';
// CR: the cursor to column 1 of its row.
inline constexpr char kCarriageReturn = '\r';
// BS: the cursor one column to the left (never past column 1).
inline constexpr char kBackspace = '\b';
// LF: the cursor one row down, scrolling at the bottom of the screen (with output translation
// off, it stays in its column).
inline constexpr char kLineFeed = '\n';

// ESC [ line ; column H: the cursor to a place, counted from 1. A column of 1 and a line of 1
// are the defaults and are left out.
inline void appendCursorPosition(std::string& out, int line, int column) {
    out += kSequenceStart;
    if (line != 1 || column != 1) {
        out += std::to_string(line);
    }
    if (column != 1) {
        out += ';';
        out += std::to_string(column);
    }
    out += 'H';
}

// ESC [ count D and ESC [ count C: the cursor count columns left or right on its row.
inline void appendCursorLeft(std::string& out, int count) {
    out += std::string(kSequenceStart) + std::to_string(count) + 'D';
}
inline void appendCursorRight(std::string& out, int count) {
    out += std::string(kSequenceStart) + std::to_string(count) + 'C';
}

// ESC [ top ; bottom r: only lines top to bottom scroll. Moves the cursor to the top left
// corner.
inline void appendScrollingRegion(std::string& out, int top, int bottom) {
    out += std::string(kSequenceStart) + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
}

}  // namespace testamero::vt100
