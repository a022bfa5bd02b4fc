/*
 * Turns the terminal's bytes into keys through one queue: receive appends what it reads, nextKey
 * decodes a key from the front and erases its bytes, and breakPending only looks through the
 * queue, so keys typed ahead are kept. Once ended_ is set nothing more is read, but bytes already
 * queued still become keys before EndOfInput is given. A break signal goes ahead of whatever is
 * queued.
 */
#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/break_signal.h"
#include "platform/key_decoder.h"
#include "platform/key_table.h"
#include "platform/terminal_signals.h"

namespace testamero {

namespace {

long long nowMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int descriptor, std::function<void()> whenRedrawDue)
    : descriptor_(descriptor), whenRedrawDue_(std::move(whenRedrawDue)) {}

Key TerminalKeyboard::nextKey() {
    for (;;) {
        if (breakSignalled()) {
            return Key::named(KeyName::Break);
        }
        if (queue_.empty()) {
            if (ended_) {
                return Key::named(KeyName::EndOfInput);
            }
            receive(-1);
            continue;
        }
        auto decoded = decodeKey(queue_, !ended_);
        if (!decoded) {
            // If this is just an Escape, or a sequence cut off, the wait runs out here.
            if (receive(kEscapeWaitMilliseconds) || breakSignalled()) {
                continue;
            }
            // No more bytes came in time, so decodeKey must now give a key for whatever is queued:
            // the result is used below without a check.
            decoded = decodeKey(queue_, false);
        }
        queue_.erase(0, decoded->length);
        return decoded->key;
    }
}

bool TerminalKeyboard::breakPending() {
    while (receive(0)) {
    }
    return breakSignalled() || queue_.find(keyBytes(KeyName::Break)) != std::string::npos;
}

bool TerminalKeyboard::receive(int timeoutMilliseconds) {
    // Fixed once, so that an interrupted poll or a redraw does not lengthen the wait: with a limit
    // of 50, a redraw after 30 leaves 20. A negative limit waits without end and makes no use of
    // this value.
    const long long deadline = nowMilliseconds() + timeoutMilliseconds;
    for (;;) {
        if (breakSignalled() || ended_) {
            return false;
        }
        int wait = -1;
        if (timeoutMilliseconds >= 0) {
            wait = static_cast<int>(std::max(0LL, deadline - nowMilliseconds()));
        }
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
        // Only a wake-up came. The next turn returns false if it was the break; after a redraw
        // alone it waits on.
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
