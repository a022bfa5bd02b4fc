#pragma once

#include <chrono>
#include <string>

#include "io/keyboard.h"
#include "platform/system/input_wait.h"

namespace testamero {

// The keyboard of a terminal in raw mode. Bytes are read as they come into a queue of the
// keyboard's own and decoded into keys from there, in the order typed; nothing is thrown away,
// so keys typed while the program was busy are read by the next question.
class TerminalKeyboard final : public Keyboard {
  public:
    using Clock = WaitClock;

    // How long a lone Escape waits for the rest of a sequence, counted from the moment the
    // keyboard began to wait for it. Terminals send a key's sequence in one go, and people do
    // not type this fast; a sequence that never ends is one key once the time is up.
    static constexpr std::chrono::milliseconds kEscapeWait{50};

    // The redraw call is answered when the window changes size, or the program goes on after a
    // stop, while the keyboard waits for a key, so that the screen can be drawn again at once.
    explicit TerminalKeyboard(int descriptor, WakeUpCall redraw = {});

    Key nextKey() override;
    // Reads whatever has been typed, without waiting, and looks for Ctrl-C among it.
    bool breakPending() override;

  private:
    // Waits until the deadline (kNoDeadline: as long as it takes) for bytes and
    // adds them to the queue. False when none came: the time ran out, the break was signalled
    // or input ended.
    bool receive(Clock::time_point deadline);

    int descriptor_;
    WakeUpCall redraw_;
    std::string queue_;
    bool ended_ = false;
};

}  // namespace testamero
