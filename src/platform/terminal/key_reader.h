#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "io/keyboard.h"
#include "platform/system/input_wait.h"

namespace testamero {

// The keys typed on a descriptor, by the key table's rules, for both keyboards. Bytes are read as
// they come into a queue of the reader's own and decoded into keys from there, in the order
// typed: an escape sequence is one key however long, and a lone Escape is told from the start
// of one by a short wait. Nothing is thrown away, so keys typed while the program was busy are
// read by the next question.
class KeyReader {
  public:
    using Clock = WaitClock;

    // How long a lone Escape waits for the rest of a sequence, counted from the moment the
    // reader began to wait for it. Terminals send a key's sequence in one go, and people do
    // not type this fast; a sequence that never ends is one key once the time is up.
    static constexpr std::chrono::milliseconds kEscapeWait{50};

    // The wake-up call is answered whenever it comes while the reader waits; beforeWait runs
    // each time it is about to wait for keys that have not been typed yet.
    KeyReader(int descriptor, WakeUpCall wakeUp, std::function<void()> beforeWait = {});

    // Blocks until a key has been typed. Gives Break once the break is signalled and EndOfInput
    // once no key can come any more.
    Key next();
    // The bytes that the key next gave last was typed as; none for Break and EndOfInput.
    std::string_view lastKeyBytes() const { return last_; }
    // Reads whatever has been typed, without waiting, and looks for the bytes among it.
    bool typedAhead(std::string_view bytes);
    // How many of the bytes already read are typed characters in a row, each a key of its own:
    // every whole character of bytes from 32 up but Delete. None once the break is signalled,
    // which comes first.
    std::size_t charactersWaiting() const;
    // Hands those characters over into the room given, as many whole ones as fit, as next would
    // one by one; gives how many bytes.
    std::size_t takeCharacters(std::span<char> room);

  private:
    std::size_t charactersWaitingUpTo(std::size_t most) const;
    // Waits until the deadline (kNoDeadline: as long as it takes) for bytes and adds them to
    // the queue. False when none came: the time ran out, the break was signalled or input
    // ended.
    bool receive(Clock::time_point deadline);
    std::string_view queued() const;

    int descriptor_;
    WakeUpCall wakeUp_;
    std::function<void()> beforeWait_;
    // The bytes read; those before taken_ have been handed over as keys already, and go at the
    // next read, so that a long stream typed ahead costs no copying per key.
    std::string queue_;
    std::size_t taken_ = 0;
    std::string last_;
    bool ended_ = false;
};

}  // namespace testamero
