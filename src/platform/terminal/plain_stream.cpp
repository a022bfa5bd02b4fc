#include "platform/terminal/plain_stream.h"

#include <algorithm>
#include <utility>

#include "platform/system/break_signal.h"
#include "platform/system/descriptor_io.h"
#include "platform/system/input_wait.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_table.h"

namespace testamero {

namespace {

constexpr int kPlainColumns = 80;

}  // namespace

PlainScreen::PlainScreen(int descriptor, TypedKeysEcho echo)
    : descriptor_(descriptor), echo_(echo), grid_(kPlainColumns) {}

int PlainScreen::columns() const {
    return kPlainColumns;
}

// Writes what makes the stream's last line read as wanted, given what was written of it
// already: the rest when wanted goes on from it, nothing when only blanks were dropped since.
// A line changed in the part already written (an answer edited after a wait) is written again
// whole, on a line of its own: a stream cannot take back what it has sent.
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

void PlainScreen::emitRow(int line) {
    std::string written;
    if (partial_ && partial_->line == line) {
        written = std::move(partial_->written);
        partial_.reset();
    }
    continueLineAs(written, grid_.trimmedRow(line));
    pending_ += '\n';
}

void PlainScreen::emitRowsBefore(int line) {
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
    partial_.reset();
    echoed_.reset();
}

void PlainScreen::put(int line, int column, char character) {
    grid_.put(line, column, character);
}

// Line 1 is about to be lost: write it out first if it has not been written yet, unless it is
// the terminal's to show.
void PlainScreen::scrollUp() {
    if (!echoed_ || echoed_->fromLine != 1) {
        emitRowsBefore(2);
    }
    grid_.scrollUp();
    nextRowToEmit_ = std::max(1, nextRowToEmit_ - 1);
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
    // above the cursor are on the terminal, and so is the line end when it echoed one. A move
    // within the row leaves that row as the terminal shows it, to be completed later.
    if (!echoed_ || !echoed_->endShown) {
        return;
    }
    if (line > echoed_->fromLine) {
        nextRowToEmit_ = std::max(nextRowToEmit_, line);
        partial_.reset();
        if (!*echoed_->endShown) {
            pending_ += '\n';
        }
    }
    echoed_.reset();
}

// A transcript has nowhere to sound the warning.
void PlainScreen::warn() {}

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

void PlainScreen::showUpToCursor() {
    emitRowsBefore(cursorLine_);
    const std::string_view shown =
        grid_.row(cursorLine_).substr(0, static_cast<std::size_t>(cursorColumn_ - 1));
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
    : descriptor_(descriptor), screen_(screen) {}

bool PlainKeyboard::breakPending() {
    return breakSignalled();
}

Key PlainKeyboard::nextKey() {
    const Key key = decodeNext();
    const bool endsTheLine =
        key.name == KeyName::Enter || key.name == KeyName::EndOfInput || key.name == KeyName::Break;
    if (screen_ != nullptr && endsTheLine) {
        screen_->typedLineEnded(key.name == KeyName::Enter);
    }
    return key;
}

Key PlainKeyboard::decodeNext() {
    for (;;) {
        if (breakSignalled()) {
            return Key::named(KeyName::Break);
        }
        if (begin_ == end_) {
            if (ended_) {
                return Key::named(KeyName::EndOfInput);
            }
            if (screen_ != nullptr &&
                waitForInputOrBreak(descriptor_, WaitClock::now()) != InputWait::Input) {
                screen_->showUpToCursor();
            }
            switch (waitForInputOrBreak(descriptor_)) {
                case InputWait::Input:
                    break;
                case InputWait::Break:
                    continue;
                // With no deadline, only a wait the system cannot make ends here.
                case InputWait::TimeUp:
                case InputWait::Failed:
                    ended_ = true;
                    continue;
            }
            const std::optional<std::size_t> got = readSome(descriptor_, buffer_, sizeof buffer_);
            if (!got) {
                continue;
            }
            ended_ = *got == 0;
            begin_ = 0;
            end_ = *got;
            continue;
        }
        const std::string_view byte(buffer_ + begin_++, 1);
        const bool lineFeedEndsEnter =
            std::exchange(afterReturn_, false) && byte == kReturnAndLineFeed.substr(1);
        if (lineFeedEndsEnter) {
            continue;
        }
        afterReturn_ = byte == kReturnAndLineFeed.substr(0, 1);
        return decodeKey(byte, false)->key;
    }
}

}  // namespace testamero
