#include "platform/terminal/plain_stream.h"

#include <algorithm>
#include <functional>

#include "io/letters.h"
#include "platform/system/break_signal.h"
#include "platform/system/descriptor_io.h"
#include "platform/terminal/key_table.h"
#include "platform/terminal/vt100.h"

namespace testamero {

namespace {

constexpr int kPlainColumns = 80;

}  // namespace

PlainScreen::PlainScreen(int descriptor, TypedKeysEcho echo)
    : descriptor_(descriptor), echo_(echo), grid_(kPlainColumns) {}

int PlainScreen::columns() const {
    return kPlainColumns;
}

std::string& PlainScreen::rowWritten(int line) {
    return rowsWritten_[static_cast<std::size_t>(line - 1)];
}

// Writes what makes the stream's last line read as wanted, given what was written of it
// already: the rest when wanted goes on from it, nothing when only blanks were dropped since.
// A line changed in the part already written (an answer edited after a wait) is written again
// whole, on a line of its own.
void PlainScreen::continueLineAs(std::string& written, std::string_view wanted) {
    if (wanted.starts_with(written)) {
        pending_ += wanted.substr(written.size());
    } else if (written.starts_with(wanted) &&
               written.find_first_not_of(' ', wanted.size()) == std::string::npos) {
        return;
    } else {
        pending_ += '\n';
        pending_ += wanted;
    }
    written = wanted;
}

// From the first written row that the screen no longer holds as it was written, the rows are
// written again as the cursor leaves them; the stream's unfinished line is ended as it stands.
void PlainScreen::rewriteChangedRows() {
    if (!firstChangedRow_) {
        return;
    }
    for (int line = *firstChangedRow_; line < nextRowToEmit_; ++line) {
        if (grid_.trimmedRow(line) != rowWritten(line)) {
            if (partial_) {
                pending_ += '\n';
                partial_.reset();
            }
            nextRowToEmit_ = line;
            break;
        }
    }
    firstChangedRow_.reset();
}

// The row's record is written over in place, so that its storage serves every row written there.
void PlainScreen::emitRow(int line) {
    std::string& written = rowWritten(line);
    if (partial_ && partial_->line == line) {
        written.swap(partial_->written);
        partial_.reset();
    } else {
        written.clear();
    }
    continueLineAs(written, grid_.trimmedRow(line));
    pending_ += '\n';
}

void PlainScreen::emitRowsBefore(int line) {
    rewriteChangedRows();
    // The rows of a line that the terminal is echoing wait until the line has ended.
    if (echoed_) {
        line = std::min(line, echoed_->fromLine);
    }
    for (; nextRowToEmit_ < line; ++nextRowToEmit_) {
        emitRow(nextRowToEmit_);
    }
}

void PlainScreen::clear() {
    const bool cursorRowShown =
        !grid_.trimmedRow(cursorLine_).empty() || (partial_ && partial_->line == cursorLine_);
    emitRowsBefore(cursorRowShown ? cursorLine_ + 1 : cursorLine_);
    grid_.clear();
    nextRowToEmit_ = 1;
    firstChangedRow_.reset();
    partial_.reset();
    echoed_.reset();
}

void PlainScreen::put(int line, int column, char character) {
    putCharacters(line, column, std::string_view(&character, 1));
}

// A row of letters beyond ASCII is not compared cell by cell here: it counts as changed, and
// is compared whole once the cursor leaves it.
void PlainScreen::putCharacters(int line, int column, std::string_view shown) {
    if (line < nextRowToEmit_ &&
        (!isAscii(shown) || !isAscii(grid_.row(line)) ||
         grid_.row(line).substr(static_cast<std::size_t>(column - 1), shown.size()) != shown)) {
        firstChangedRow_ = std::min(firstChangedRow_.value_or(line), line);
    }
    grid_.put(line, column, shown);
}

// Line 1 is about to be lost: write it out first if it has not been written yet, unless it is
// the terminal's to show.
void PlainScreen::scrollUp() {
    if (!echoed_ || echoed_->fromLine != 1) {
        emitRowsBefore(2);
    }
    grid_.scrollUp();
    std::shift_left(rowsWritten_.begin(), rowsWritten_.begin() + kScrollingLines, 1);
    nextRowToEmit_ = std::max(1, nextRowToEmit_ - 1);
    if (firstChangedRow_ && --*firstChangedRow_ == 0) {
        firstChangedRow_.reset();
    }
    if (partial_ && --partial_->line == 0) {
        partial_.reset();
    }
    if (echoed_) {
        echoed_->fromLine = std::max(1, echoed_->fromLine - 1);
    }
}

void PlainScreen::placeCursor(int line, int column) {
    cursorLine_ = line;
    cursorColumn_ = column;
    // The first move after a typed line has ended is the line end that follows it: the rows
    // above the cursor are on the terminal as it echoed them, and so is the line end when it
    // echoed one. A move within the row leaves that row as the terminal shows it, to be
    // completed later.
    if (!echoed_ || !echoed_->endShown) {
        return;
    }
    if (line > echoed_->fromLine) {
        for (; nextRowToEmit_ < line; ++nextRowToEmit_) {
            rowWritten(nextRowToEmit_) = grid_.trimmedRow(nextRowToEmit_);
        }
        partial_.reset();
        if (!*echoed_->endShown) {
            pending_ += '\n';
        }
    }
    echoed_.reset();
}

void PlainScreen::warn() {
    if (echo_ == TypedKeysEcho::ByTerminal) {
        pending_ += vt100::kBell;
    }
}

void PlainScreen::write() {
    if (!pending_.empty()) {
        writeAll(descriptor_, pending_);
        pending_.clear();
    }
}

void PlainScreen::flush() {
    emitRowsBefore(cursorLine_);
    write();
}

void PlainScreen::flushBeforeKey() {
    emitRowsBefore(cursorLine_);
    if (!keyboardShowsWaits_) {
        write();
    }
}

void PlainScreen::showUpToCursor() {
    emitRowsBefore(cursorLine_);
    // Back on a row that the stream has as the screen holds it: the question is in view.
    if (cursorLine_ < nextRowToEmit_) {
        write();
        return;
    }
    const std::string_view shown = grid_.rowBefore(cursorLine_, cursorColumn_);
    if (echoed_) {
        // Waiting again within the same typed line: the terminal shows what came meanwhile.
        partial_ = PartialRow{cursorLine_, std::string(shown)};
    } else {
        if (!partial_ || partial_->line != cursorLine_) {
            partial_ = PartialRow{cursorLine_, {}};
        }
        continueLineAs(partial_->written, shown);
        if (echo_ == TypedKeysEcho::ByTerminal) {
            echoed_ = EchoedLine{cursorLine_, std::nullopt};
        }
    }
    write();
}

void PlainScreen::typedLineEnded(bool lineEndShown) {
    if (echoed_) {
        echoed_->endShown = lineEndShown;
    }
}

PlainKeyboard::PlainKeyboard(int descriptor, PlainScreen* screen)
    : screen_(screen),
      reader_(
          descriptor, {},
          screen == nullptr ? std::function<void()>() : [screen] { screen->showUpToCursor(); }) {
    if (screen != nullptr) {
        screen->keyboardShowsWaits();
    }
}

bool PlainKeyboard::breakPending() {
    return breakSignalled();
}

std::size_t PlainKeyboard::charactersWaiting() {
    return reader_.charactersWaiting();
}

std::size_t PlainKeyboard::takeCharacters(std::span<char> room) {
    const std::size_t count = reader_.takeCharacters(room);
    if (count > 0) {
        afterReturn_ = false;
    }
    return count;
}

Key PlainKeyboard::nextKey() {
    Key key = reader_.next();
    if (afterReturn_ && reader_.lastKeyBytes() == kReturnAndLineFeed.substr(1)) {
        key = reader_.next();
    }
    afterReturn_ = reader_.lastKeyBytes() == kReturnAndLineFeed.substr(0, 1);
    const std::string_view bytes = reader_.lastKeyBytes();
    const bool escapeSequence = bytes.size() > 1 && bytes.starts_with(keyBytes(KeyName::Escape));
    if (escapeSequence && screen_ != nullptr && screen_->echo() == TypedKeysEcho::ByTerminal) {
        key = Key::named(KeyName::Unknown);
    }
    const bool endsTheLine =
        key.name == KeyName::Enter || key.name == KeyName::EndOfInput || key.name == KeyName::Break;
    if (screen_ != nullptr && endsTheLine) {
        screen_->typedLineEnded(key.name == KeyName::Enter);
    }
    return key;
}

}  // namespace testamero
