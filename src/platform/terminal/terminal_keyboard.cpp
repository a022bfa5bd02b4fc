#include "platform/terminal/terminal_keyboard.h"

#include <optional>
#include <utility>

#include "platform/system/break_signal.h"
#include "platform/system/descriptor_io.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_table.h"

namespace testamero {

TerminalKeyboard::TerminalKeyboard(int descriptor, WakeUpCall redraw)
    : descriptor_(descriptor), redraw_(std::move(redraw)) {}

Key TerminalKeyboard::nextKey() {
    std::optional<Clock::time_point> escapeDeadline;
    for (;;) {
        if (breakSignalled()) {
            return Key::named(KeyName::Break);
        }
        if (queue_.empty()) {
            if (ended_) {
                return Key::named(KeyName::EndOfInput);
            }
            receive(kNoDeadline);
            continue;
        }
        auto decoded = decodeKey(queue_, !ended_);
        if (!decoded) {
            // If this is just an Escape, or a sequence cut off or never ending, the wait runs
            // out here.
            if (!escapeDeadline) {
                escapeDeadline = Clock::now() + kEscapeWait;
            }
            const bool more = Clock::now() < *escapeDeadline && receive(*escapeDeadline);
            if (more || breakSignalled()) {
                continue;
            }
            decoded = decodeKey(queue_, false);
        }
        queue_.erase(0, decoded->length);
        return decoded->key;
    }
}

bool TerminalKeyboard::breakPending() {
    while (receive(Clock::now())) {
    }
    return breakSignalled() || queue_.find(keyBytes(KeyName::Break)) != std::string::npos;
}

bool TerminalKeyboard::receive(Clock::time_point deadline) {
    while (!ended_) {
        switch (waitForInputOrBreak(descriptor_, deadline, redraw_)) {
            case InputWait::Input:
                break;
            case InputWait::Break:
            case InputWait::TimeUp:
                return false;
            case InputWait::Failed:
                ended_ = true;
                return false;
        }
        char bytes[256];
        const std::optional<std::size_t> got = readSome(descriptor_, bytes, sizeof bytes);
        if (!got) {
            continue;
        }
        // Nothing at all: the terminal has hung up, or can no longer be read.
        if (*got == 0) {
            ended_ = true;
            return false;
        }
        queue_.append(bytes, *got);
        return true;
    }
    return false;
}

}  // namespace testamero
