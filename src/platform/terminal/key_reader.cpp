/*
 * Turns the bytes arriving on a descriptor into keys. Bytes enter the queue only through receive;
 * next and takeCharacters hand them over from the front by moving taken_ forward, while typedAhead
 * and charactersWaiting leave them queued. Once ended_ is set it stays set: nothing more is read,
 * but bytes already queued are still decoded before EndOfInput is given.
 */
#include "platform/terminal/key_reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "io/letters.h"
#include "platform/system/break_signal.h"
#include "platform/system/descriptor_io.h"
#include "platform/terminal/key_decoder.h"

namespace testamero {

KeyReader::KeyReader(int descriptor, WakeUpCall wakeUp, std::function<void()> beforeWait)
    : descriptor_(descriptor), wakeUp_(std::move(wakeUp)), beforeWait_(std::move(beforeWait)) {}

Key KeyReader::next() {
    std::optional<Clock::time_point> escapeDeadline;
    for (;;) {
        // Looked at on every turn, before the queue, so a break overtakes keys typed ahead of it;
        // those stay queued.
        if (breakSignalled()) {
            last_.clear();
            return Key::named(KeyName::Break);
        }
        if (queued().empty()) {
            if (ended_) {
                last_.clear();
                return Key::named(KeyName::EndOfInput);
            }
            if (!beforeWait_) {
                // A deadline of now only polls, so beforeWait_ is skipped when bytes are there
                // already.
                receive(kNoDeadline);
            } else if (!receive(Clock::now()) && !ended_) {
                beforeWait_();
                receive(kNoDeadline);
            }
            continue;
        }
        auto decoded = decodeKey(queued(), !ended_);
        // The deadline is set once per key, so bytes that trickle in do not extend it: with Escape
        // at 0 ms and [ at 30 ms, only 20 ms are left for the rest.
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
            decoded = decodeKey(queued(), false);
        }
        // Copied, since the next receive erases these bytes from the queue.
        last_ = queued().substr(0, decoded->length);
        taken_ += decoded->length;
        return decoded->key;
    }
}

bool KeyReader::typedAhead(std::string_view bytes) {
    while (receive(Clock::now())) {
    }
    return queued().find(bytes) != std::string_view::npos;
}

std::size_t KeyReader::charactersWaiting() const {
    return charactersWaitingUpTo(std::string::npos);
}

std::size_t KeyReader::charactersWaitingUpTo(std::size_t most) const {
    if (breakSignalled()) {
        return 0;
    }
    const std::string_view queue = queued();
    const std::string_view bytes = queue.substr(0, most);
    // Stops at the first control byte, which next must decode: of "ab\rc", only 2 bytes count.
    const auto control = std::find_if(bytes.begin(), bytes.end(), [](char byte) {
        return isControl(static_cast<unsigned char>(byte));
    });
    const auto typed = static_cast<std::size_t>(control - bytes.begin());
    if (isAscii(bytes.substr(0, typed))) {
        return typed;
    }
    // A character is handed over whole: one whose bytes have not all come, or do not all fit,
    // waits.
    return wholeCharactersBefore(queue, typed);
}

std::size_t KeyReader::takeCharacters(std::span<char> room) {
    const std::size_t count = charactersWaitingUpTo(room.size());
    if (count == 0) {
        return 0;
    }
    const std::string_view characters = queued().substr(0, count);
    std::copy(characters.begin(), characters.end(), room.begin());
    taken_ += count;
    return count;
}

std::string_view KeyReader::queued() const {
    return std::string_view(queue_).substr(taken_);
}

bool KeyReader::receive(Clock::time_point deadline) {
    while (!ended_) {
        switch (waitForInputOrBreak(descriptor_, deadline, wakeUp_)) {
            case InputWait::Input:
                break;
            case InputWait::Break:
            case InputWait::TimeUp:
                return false;
            case InputWait::Failed:
                ended_ = true;
                return false;
        }
        char bytes[4096];
        const std::optional<std::size_t> got = readSome(descriptor_, bytes, sizeof bytes);
        if (!got) {
            continue;
        }
        // Nothing at all: the stream has ended, or the terminal has hung up.
        if (*got == 0) {
            ended_ = true;
            return false;
        }
        // Views from queued() do not outlive this. The erase and the reset of taken_ belong
        // together: "abc" with 2 taken, then "d" read, becomes "cd" with 0 taken.
        queue_.erase(0, taken_);
        taken_ = 0;
        queue_.append(bytes, *got);
        return true;
    }
    return false;
}

}  // namespace testamero
