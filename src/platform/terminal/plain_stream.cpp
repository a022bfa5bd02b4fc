#include "platform/terminal/plain_stream.h"

#include <algorithm>

#include "platform/system/break_signal.h"
#include "platform/system/descriptor_io.h"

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
    if (line == partialLine_) {
        written = std::move(partial_);
        partialLine_ = 0;
        partial_.clear();
    }
    continueLineAs(written, grid_.trimmedRow(line));
    pending_ += '\n';
}

void PlainScreen::emitRowsBefore(int line) {
    // The rows of a line that the terminal is echoing wait until the line has ended.
    if (echoing_) {
        line = std::min(line, echoFromLine_);
    }
    for (; nextRowToEmit_ < line; ++nextRowToEmit_) {
        emitRow(nextRowToEmit_);
    }
}

void PlainScreen::clear() {
    const bool cursorRowShown =
        !grid_.trimmedRow(cursorLine_).empty() || partialLine_ == cursorLine_;
    emitRowsBefore(cursorRowShown ? cursorLine_ + 1 : cursorLine_);
    grid_.clear();
    nextRowToEmit_ = 1;
    partialLine_ = 0;
    partial_.clear();
    echoing_ = false;
    echoEnded_.reset();
}

void PlainScreen::put(int line, int column, char character) {
    grid_.put(line, column, character);
}

// Line 1 is about to be lost: write it out first if it has not been written yet, unless it is
// the terminal's to show.
void PlainScreen::scrollUp() {
    if (echoing_ && echoFromLine_ == 1) {
        if (partialLine_ == 1) {
            partialLine_ = 0;
            partial_.clear();
        }
    } else {
        emitRowsBefore(2);
    }
    grid_.scrollUp();
    nextRowToEmit_ = std::max(1, nextRowToEmit_ - 1);
    partialLine_ = std::max(0, partialLine_ - 1);
    echoFromLine_ = std::max(1, echoFromLine_ - 1);
}

void PlainScreen::placeCursor(int line, int column) {
    cursorLine_ = line;
    cursorColumn_ = column;
    // The first move after a typed line has ended is the line end that follows it: the rows
    // above the cursor are on the terminal, and so is the line end when it echoed one. A move
    // within the row leaves that row as the terminal shows it, to be completed later.
    if (echoEnded_ && line > echoFromLine_) {
        nextRowToEmit_ = std::max(nextRowToEmit_, line);
        partialLine_ = 0;
        partial_.clear();
        if (!*echoEnded_) {
            pending_ += '\n';
        }
    }
    if (echoEnded_) {
        echoing_ = false;
        echoEnded_.reset();
    }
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
    if (echoing_) {
        // Waiting again within the same typed line: the terminal shows what came meanwhile.
        partialLine_ = cursorLine_;
        partial_ = shown;
    } else {
        if (partialLine_ != cursorLine_) {
            partialLine_ = cursorLine_;
            partial_.clear();
        }
        continueLineAs(partial_, shown);
        if (echo_ == TypedKeysEcho::ByTerminal) {
            echoing_ = true;
            echoFromLine_ = cursorLine_;
        }
    }
    write();
}

void PlainScreen::typedLineEnded(bool lineEndShown) {
    if (echoing_) {
        echoEnded_ = lineEndShown;
    }
}

PlainKeyboard::PlainKeyboard(int descriptor, PlainScreen* screen)
    : descriptor_(descriptor), screen_(screen) {}

bool PlainKeyboard::breakPending() {
    return breakSignalled();
}

// Every byte from 32 up but Delete is a typed character.
std::size_t PlainKeyboard::charactersWaiting() {
    std::size_t at = begin_;
    while (at < end_ && static_cast<unsigned char>(buffer_[at]) >= 0x20 && buffer_[at] != 0x7f) {
        ++at;
    }
    return breakSignalled() ? 0 : at - begin_;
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
            if (screen_ != nullptr && !readable(descriptor_)) {
                screen_->showUpToCursor();
            }
            const long got = readSome(descriptor_, buffer_, sizeof buffer_);
            if (got <= 0) {
                ended_ = !breakSignalled();
                continue;
            }
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        const auto byte = static_cast<unsigned char>(buffer_[begin_++]);
        const bool afterReturn = skipLineFeed_;
        skipLineFeed_ = false;
        switch (byte) {
            case '\n':
                if (afterReturn) {
                    continue;
                }
                return Key::named(KeyName::Enter);
            case '\r':
                skipLineFeed_ = true;
                return Key::named(KeyName::Enter);
            case '\t':
                return Key::named(KeyName::Tab);
            case 0x08:
            case 0x7f:
                return Key::named(KeyName::Backspace);
            case 0x1b:
                return Key::named(KeyName::Escape);
            case 0x03:
                return Key::named(KeyName::Break);
            default:
                if (byte < 0x20) {
                    return Key::named(KeyName::Unknown);
                }
                return Key::typed(static_cast<char>(byte));
        }
    }
}

}  // namespace testamero
