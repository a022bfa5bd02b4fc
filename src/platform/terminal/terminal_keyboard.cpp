#include "platform/terminal/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <utility>

#include "platform/system/break_signal.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_table.h"
#include "platform/terminal/terminal_signals.h"

namespace testamero {

namespace {

constexpr auto kNoDeadline = TerminalKeyboard::Clock::time_point::max();

// What poll takes: whole milliseconds, rounded up so that the wait never ends early; -1 waits
// as long as it takes.
int pollTimeoutUntil(TerminalKeyboard::Clock::time_point deadline) {
    if (deadline == kNoDeadline) {
        return -1;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - TerminalKeyboard::Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
        left.count(), 0, std::numeric_limits<int>::max()));
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int descriptor, std::function<void()> whenRedrawDue)
    : descriptor_(descriptor), whenRedrawDue_(std::move(whenRedrawDue)) {}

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

// A byte that is neither Escape nor another control character is a typed character by itself.
std::size_t TerminalKeyboard::charactersWaiting() {
    const auto control = std::find_if(queue_.begin(), queue_.end(), [](char byte) {
        return static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f;
    });
    return breakSignalled() ? 0 : static_cast<std::size_t>(control - queue_.begin());
}

bool TerminalKeyboard::receive(Clock::time_point deadline) {
    for (;;) {
        if (breakSignalled() || ended_) {
            return false;
        }
        const int wait = pollTimeoutUntil(deadline);
        // Descriptors of -1 (a signal not installed) are passed over by poll.
        pollfd waits[3] = {{descriptor_, POLLIN, 0},
                           {breakWakeDescriptor(), POLLIN, 0},
                           {redrawWakeDescriptor(), POLLIN, 0}};
        const int ready = ::poll(waits, 3, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            ended_ = true;
            return false;
        }
        if (ready == 0) {
            return false;
        }
        if (waits[2].revents != 0) {
            drainRedrawWake();
            if (whenRedrawDue_) {
                whenRedrawDue_();
            }
        }
        if (waits[0].revents == 0) {
            continue;
        }
        char bytes[256];
        const ssize_t got = ::read(descriptor_, bytes, sizeof bytes);
        if (got > 0) {
            queue_.append(bytes, static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // The terminal has hung up, or can no longer be read.
        ended_ = true;
        return false;
    }
}

}  // namespace testamero
