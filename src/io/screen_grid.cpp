/*
 * Keeps the screen's contents in memory as one string of cells, one byte a cell, row after row. An
 * ASCII character is its own cell; any other letter leaves a mark there and its bytes in the row's
 * side table, and a double-width letter marks its second cell as a right half. Drawing and
 * scrolling keep cells, side table and a flag for each row in step. The reading methods trust that
 * flag: a row without it is handed out straight from the cells, a flagged one is put together from
 * both stores.
 */
#include "io/screen_grid.h"

#include <algorithm>

#include "io/letters.h"

namespace testamero {

ScreenGrid::ScreenGrid(int columns)
    : columns_(columns), cells_(Screen::kLines * rowLength(), ' ') {}

// The side tables keep their old strings: a string is read only through a letter mark, and no mark
// is left.
void ScreenGrid::clear() {
    std::fill(cells_.begin(), cells_.end(), ' ');
    mayHoldLetters_.fill(false);
}

// Prepares a cell for overwriting by blanking the other half of a double-width letter that covers
// it. The cell itself is left as it is, so the caller must write it next. With a wide letter in
// columns 5 and 6, freeing 6 blanks 5, and freeing 5 blanks 6.
void ScreenGrid::freeCell(std::size_t offset, int column) {
    if (cells_[offset] == kRightHalf) {
        cells_[offset - 1] = ' ';
    } else if (column < columns_ && cells_[offset + 1] == kRightHalf) {
        cells_[offset + 1] = ' ';
    }
}

void ScreenGrid::put(int line, int column, char character) {
    const std::size_t offset = offsetOf(line, column);
    if (mayHoldLetters_[static_cast<std::size_t>(line - 1)]) {
        freeCell(offset, column);
    }
    cells_[offset] = character;
}

void ScreenGrid::put(int line, int column, std::string_view shown) {
    if (shown.empty()) {
        return;
    }
    if (isAscii(shown)) {
        if (!mayHoldLetters_[static_cast<std::size_t>(line - 1)]) {
            const std::size_t first = offsetOf(line, column);
            // Asked only for its bounds check: the last character must be on the line too.
            static_cast<void>(offsetOf(line, column + static_cast<int>(shown.size()) - 1));
            shown.copy(cells_.data() + first, shown.size());
            return;
        }
        // Marked cells may lie under the run, so each character goes through the single put, which
        // frees its cell first.
        for (const char character : shown) {
            put(line, column++, character);
        }
        return;
    }
    // Each letter's cell holds its byte when it is ASCII, the mark of a letter cell otherwise.
    const std::size_t rowStart = offsetOf(line, column) - static_cast<std::size_t>(column - 1);
    const auto row = static_cast<std::size_t>(line - 1);
    std::vector<std::string>& letters = letters_[row];
    if (letters.empty()) {
        letters.resize(rowLength());
        holdsLetters_ = true;
    }
    // Overwriting the letters with ASCII does not lower the flag; only clearing or scrolling does,
    // hence "may".
    mayHoldLetters_[row] = true;
    for (LetterWalk walk(shown, widths_); !walk.done(); walk.next()) {
        const std::size_t length = walk.letter().length;
        const int width = walk.letter().width;
        // A double-width letter at column 80 of 80 would need column 81 and is refused. The
        // letters before it in the run are already drawn by then.
        if (column + width - 1 > columns_) {
            throw std::out_of_range("no such place on the screen");
        }
        const std::size_t offset = rowStart + static_cast<std::size_t>(column - 1);
        freeCell(offset, column);
        const char first = shown[walk.at()];
        if (length == 1 && isAsciiByte(first)) {
            cells_[offset] = first;
        } else {
            if (width > 1) {
                // The second cell may be the left half of another wide letter: drawing over
                // columns 4 and 5 where one stood in 5 and 6 must blank 6.
                freeCell(offset + 1, column + 1);
                cells_[offset + 1] = kRightHalf;
            }
            cells_[offset] = kLetterCell;
            letters[static_cast<std::size_t>(column - 1)].assign(shown.data() + walk.at(), length);
        }
        column += width;
    }
}

void ScreenGrid::scrollUp() {
    const auto length = static_cast<long>(rowLength());
    const auto lastRow = cells_.begin() + (Screen::kScrollingLines - 1) * length;
    // Rows 2 to 24 move onto rows 1 to 23. The ranges overlap, but a forward copy is sound because
    // the target starts before the source.
    std::copy(cells_.begin() + length, lastRow + length, cells_.begin());
    std::fill(lastRow, lastRow + length, ' ');
    // The top row's letters go to the last row, whose blank cells leave them unread.
    if (holdsLetters_) {
        std::rotate(letters_.begin(), letters_.begin() + 1,
                    letters_.begin() + Screen::kScrollingLines);
    }
    std::shift_left(mayHoldLetters_.begin(), mayHoldLetters_.begin() + Screen::kScrollingLines, 1);
    mayHoldLetters_[Screen::kScrollingLines - 1] = false;
}

std::string_view ScreenGrid::cellText(int line, int column) const {
    const std::size_t offset = offsetOf(line, column);
    switch (cells_[offset]) {
        case kLetterCell:
            return letters_[static_cast<std::size_t>(line - 1)]
                           [static_cast<std::size_t>(column - 1)];
        case kRightHalf:
            return {};
        default:
            return std::string_view(cells_).substr(offset, 1);
    }
}

bool ScreenGrid::continuesLetter(int line, int column) const {
    return cells_[offsetOf(line, column)] == kRightHalf;
}

std::string_view ScreenGrid::row(int line) const {
    return rowBefore(line, columns_ + 1);
}

// Gives the text of the cells left of the column. A wide letter cut by that column is still given
// whole, since its bytes hang on its left cell. For a flagged row the view points into a buffer
// kept for that line, which the next call for the same line rewrites.
std::string_view ScreenGrid::rowBefore(int line, int column) const {
    const std::string_view cells =
        std::string_view(cells_).substr(offsetOf(line, 1), static_cast<std::size_t>(column - 1));
    if (!mayHoldLetters_[static_cast<std::size_t>(line - 1)]) {
        return cells;
    }
    // The plain cells between letters go a run at a time, as cellText would give them.
    const std::vector<std::string>& letters = letters_[static_cast<std::size_t>(line - 1)];
    std::string& shown = shownRows_[static_cast<std::size_t>(line - 1)];
    shown.clear();
    std::size_t plain = 0;
    for (std::size_t at = 0; at < cells.size(); ++at) {
        const char cell = cells[at];
        if (cell != kLetterCell && cell != kRightHalf) {
            continue;
        }
        if (at > plain) {
            shown.append(cells.data() + plain, at - plain);
        }
        if (cell == kLetterCell) {
            shown.append(letters[at].data(), letters[at].size());
        }
        plain = at + 1;
    }
    shown.append(cells.data() + plain, cells.size() - plain);
    return shown;
}

int ScreenGrid::usedColumns(int line) const {
    const std::string_view cells = std::string_view(cells_).substr(offsetOf(line, 1), rowLength());
    // On a blank row the search gives npos, and adding 1 wraps it to 0. A right half is not a
    // blank, so a wide letter at the end counts both its columns.
    return static_cast<int>(cells.find_last_not_of(' ') + 1);
}

// Most rows end in a long run of blanks, which is passed over eight at a time.
std::string_view ScreenGrid::trimmedRow(int line) const {
    constexpr std::string_view kBlanks = "        ";
    const std::string_view text = row(line);
    std::size_t length = text.size();
    while (length >= kBlanks.size() &&
           text.substr(length - kBlanks.size(), kBlanks.size()) == kBlanks) {
        length -= kBlanks.size();
    }
    // At most seven blanks are left here. "ABC" in 80 columns drops from 80 to 8 in nine steps,
    // then to 3 one by one.
    while (length > 0 && text[length - 1] == ' ') {
        --length;
    }
    return text.substr(0, length);
}

}  // namespace testamero
