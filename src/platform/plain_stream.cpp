/*
 * Turns screen calls into lines of text and input bytes into keys. Characters land in a grid,
 * finished rows are queued in pending_, and flush hands the queue to the descriptor. The keyboard
 * reads in blocks but looks at the break signal before taking each byte.
 */
#include "platform/plain_stream.h"

#include <algorithm>

#include "platform/break_signal.h"
#include "platform/descriptor_io.h"

namespace testamero {

namespace {

constexpr int kPlainColumns = 80;

}  // namespace

PlainScreen::PlainScreen(int descriptor) : descriptor_(descriptor), grid_(kPlainColumns) {}

int PlainScreen::columns() const {
    return kPlainColumns;
}

void PlainScreen::emitRowsBefore(int line) {
    for (; nextRowToEmit_ < line; ++nextRowToEmit_) {
        pending_ += grid_.trimmedRow(nextRowToEmit_);
        pending_ += '\n';
    }
}

void PlainScreen::clear() {
    // The cursor's own row would be lost with the grid, so it is queued too if it holds text.
    const bool cursorRowHoldsText = !grid_.trimmedRow(cursorLine_).empty();
    emitRowsBefore(cursorRowHoldsText ? cursorLine_ + 1 : cursorLine_);
    grid_.clear();
    nextRowToEmit_ = 1;
}

void PlainScreen::put(int line, int column, char character) {
    grid_.put(line, column, character);
}

// Line 1 is about to be lost: write it out first if it has not been written yet.
void PlainScreen::scrollUp() {
    emitRowsBefore(2);
    grid_.scrollUp();
    // The rows moved up by one and the counter follows them: 5 becomes 4.
    nextRowToEmit_ = std::max(1, nextRowToEmit_ - 1);
}

void PlainScreen::placeCursor(int line, int) {
    cursorLine_ = line;
}

// A transcript has nowhere to sound the warning.
void PlainScreen::warn() {}

void PlainScreen::flush() {
    emitRowsBefore(cursorLine_);
    if (!pending_.empty()) {
        writeAll(descriptor_, pending_);
        pending_.clear();
    }
}

PlainKeyboard::PlainKeyboard(int descriptor) : descriptor_(descriptor) {}

bool PlainKeyboard::breakPending() {
    return breakSignalled();
}

Key PlainKeyboard::nextKey() {
    for (;;) {
        if (breakSignalled()) {
            return Key::named(KeyName::Break);
        }
        if (begin_ == end_) {
            if (ended_) {
                return Key::named(KeyName::EndOfInput);
            }
            const long got = readSome(descriptor_, buffer_, sizeof buffer_);
            if (got <= 0) {
                // A read cut short by the break signal does not end the input: the next turn
                // returns Break. Any other empty or failed read ends it for good.
                ended_ = !breakSignalled();
                continue;
            }
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        const auto byte = static_cast<unsigned char>(buffer_[begin_++]);
        // Kept between calls, so a pair split across two reads is still one Enter.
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
