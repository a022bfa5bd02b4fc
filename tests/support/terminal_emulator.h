/*
 * Turns the bytes a program sends to its terminal into a character grid with cursor, modes and a
 * bell count that a test can compare. Each byte goes through a three-state parser: plain bytes
 * print or move the cursor, while a sequence is gathered up to its final byte and then carried
 * out. The parser state outlives a call to feed, so a sequence may arrive split over several
 * calls. Lines and columns count from 1, whereas the grid is indexed from 0, hence the
 * subtractions.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace testamero::testing {

// How a terminal moves on after a character written into its last column while autowrap is
// on: at the next character (xterm, tmux, the Linux console), or at once (older terminals).
enum class WrapStyle { Pending, Immediate };

struct TerminalBehaviour {
    WrapStyle wrap = WrapStyle::Pending;
    // Some terminals take no notice of autowrap off.
    bool honoursAutowrapOff = true;
};

// A small VT100 that understands what a careful full-screen program needs and records
// everything else, so a test can show what the terminal would display after the bytes the
// program sent, and that nothing was sent that it did not mean.
class TerminalEmulator {
  public:
    TerminalEmulator(int rows, int columns, TerminalBehaviour behaviour = {})
        : rows_(rows), columns_(columns), behaviour_(behaviour) {
        reset();
    }

    // What a reset or a change of size leaves: a blank window, the whole screen scrolling,
    // autowrap on.
    void reset() {
        // Cursor visibility, bells, unknown and a half-read sequence are not touched here, so they
        // carry over a resize.
        cells_.assign(static_cast<std::size_t>(rows_),
                      std::string(static_cast<std::size_t>(columns_), ' '));
        top_ = 1;
        bottom_ = rows_;
        autowrap = true;
        pendingWrap_ = false;
        line = column = 1;
    }
    void resize(int rows, int columns) {
        // The new size must be stored first, because reset builds the grid and the scrolling
        // region from it.
        rows_ = rows;
        columns_ = columns;
        reset();
    }

    void feed(std::string_view bytes) {
        for (const char c : bytes) {
            feed(c);
        }
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // A row without its trailing blanks.
    std::string row(int at) const {
        // Rows count from 1; at() throws for a row outside the window.
        const std::string& text = cells_.at(static_cast<std::size_t>(at - 1));
        // On a blank row the search gives npos, and adding 1 wraps it to 0, so the result is an
        // empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    int scrollTop() const { return top_; }
    int scrollBottom() const { return bottom_; }

    int line = 1;
    // Stays at the last column while a wrap is pending.
    int column = 1;
    bool autowrap = true;
    bool cursorVisible = true;
    int bells = 0;
    // Bytes and sequences it did not understand.
    std::vector<std::string> unknown;

  private:
    enum class State { Ground, Escape, Sequence };

    void feed(char c) {
        const auto byte = static_cast<unsigned char>(c);
        switch (state_) {
            case State::Ground:
                ground(byte);
                return;
            case State::Escape:
                // Set before the byte is examined, so that only '[' keeps the parser away from
                // plain text.
                state_ = State::Ground;
                if (c == '[') {
                    state_ = State::Sequence;
                    sequence_.clear();
                } else if (c == 'D') {
                    index();
                } else {
                    unknown.push_back(std::string("\x1b") + c);
                }
                return;
            case State::Sequence:
                // Digits, ';' and '?' fall in this range; the first byte outside it is taken as
                // the final one. "\x1b[2;5H" gathers "2;5" and then performs 'H'.
                if (byte >= 0x30 && byte <= 0x3f) {
                    sequence_ += c;
                } else {
                    state_ = State::Ground;
                    perform(c);
                }
                return;
        }
    }

    void ground(unsigned char byte) {
        // Only printable ASCII reaches the grid; the bytes of a UTF-8 character land in unknown
        // one by one.
        if (byte >= 0x20 && byte < 0x7f) {
            print(static_cast<char>(byte));
        } else if (byte == 0x1b) {
            state_ = State::Escape;
        } else if (byte == '\a') {
            ++bells;
        } else if (byte == '\b') {
            pendingWrap_ = false;
            column = std::max(1, column - 1);
        } else if (byte == '\r') {
            pendingWrap_ = false;
            column = 1;
        } else if (byte == '\n') {
            // The line feed itself moves down, so a wrap still pending would cost a second line.
            // The column is kept.
            pendingWrap_ = false;
            index();
        } else {
            unknown.push_back(std::string(1, static_cast<char>(byte)));
        }
    }

    void print(char c) {
        // The delayed wrap happens only now, so filling the bottom right cell does not scroll by
        // itself. With 80 columns, the 80th character leaves the cursor at column 80 and the 81st
        // goes to column 1 of the next line.
        if (pendingWrap_) {
            pendingWrap_ = false;
            column = 1;
            index();
        }
        cells_[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(column - 1)] = c;
        if (column < columns_) {
            // With autowrap off the column stops at the last one, and further characters overwrite
            // that cell.
            ++column;
        } else if (autowrap) {
            if (behaviour_.wrap == WrapStyle::Pending) {
                pendingWrap_ = true;
            } else {
                column = 1;
                index();
            }
        }
    }

    // Down one line; at the bottom of the scrolling region the region moves up.
    void index() {
        if (line == bottom_) {
            for (int at = top_; at < bottom_; ++at) {
                cells_[static_cast<std::size_t>(at - 1)] = cells_[static_cast<std::size_t>(at)];
            }
            cells_[static_cast<std::size_t>(bottom_ - 1)].assign(static_cast<std::size_t>(columns_),
                                                                 ' ');
        } else if (line < rows_) {
            ++line;
        }
    }

    // Gives at least one value, so callers may read values[0]: "" gives {0} and ";5" gives {0, 5}.
    std::vector<int> numbers(std::string_view text) const {
        std::vector<int> values;
        int value = 0;
        bool any = false;
        for (const char c : text) {
            if (c == ';') {
                values.push_back(any ? value : 0);
                value = 0;
                any = false;
            } else {
                value = value * 10 + (c - '0');
                any = true;
            }
        }
        values.push_back(any ? value : 0);
        return values;
    }

    // A missing parameter and an explicit zero both take the fallback.
    static int orDefault(const std::vector<int>& values, std::size_t index, int fallback) {
        return index < values.size() && values[index] != 0 ? values[index] : fallback;
    }

    void perform(char final) {
        const std::string whole = "\x1b[" + sequence_ + final;
        const bool isPrivate = !sequence_.empty() && sequence_[0] == '?';
        const std::vector<int> values = numbers(isPrivate ? sequence_.substr(1) : sequence_);
        // Left set, the flag would send the first character after a cursor move to column 1 of a
        // following line.
        pendingWrap_ = false;
        if (isPrivate && (final == 'h' || final == 'l')) {
            const bool on = final == 'h';
            if (values[0] == 25) {
                cursorVisible = on;
            } else if (values[0] == 7) {
                // Turning autowrap on works on every terminal; only turning it off can be ignored.
                if (on || behaviour_.honoursAutowrapOff) {
                    autowrap = on;
                }
            } else {
                unknown.push_back(whole);
            }
            return;
        }
        if (isPrivate) {
            unknown.push_back(whole);
            return;
        }
        switch (final) {
            case 'H':
                // "\x1b[H" goes to the top left corner, and a position beyond the window stops at
                // its edge.
                line = std::clamp(orDefault(values, 0, 1), 1, rows_);
                column = std::clamp(orDefault(values, 1, 1), 1, columns_);
                return;
            case 'C':
                column = std::min(columns_, column + orDefault(values, 0, 1));
                return;
            case 'D':
                column = std::max(1, column - orDefault(values, 0, 1));
                return;
            case 'J':
                // The cursor stays where it is; other kinds of erasing are recorded as unknown.
                if (values[0] == 2) {
                    for (auto& text : cells_) {
                        text.assign(static_cast<std::size_t>(columns_), ' ');
                    }
                    return;
                }
                break;
            case 'm':
                if (values[0] == 0) {
                    return;
                }
                break;
            case 'r':
                top_ = orDefault(values, 0, 1);
                bottom_ = std::min(rows_, orDefault(values, 1, rows_));
                line = column = 1;
                return;
            default:
                break;
        }
        unknown.push_back(whole);
    }

    int rows_;
    int columns_;
    TerminalBehaviour behaviour_;
    std::vector<std::string> cells_;
    int top_ = 1;
    int bottom_ = 1;
    bool pendingWrap_ = false;
    State state_ = State::Ground;
    // What came between '[' and the final byte, including a leading '?'.
    std::string sequence_;
};

}  // namespace testamero::testing
