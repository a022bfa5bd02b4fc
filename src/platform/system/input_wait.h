#pragma once

#include <chrono>
#include <functional>

namespace testamero {

using WaitClock = std::chrono::steady_clock;
inline constexpr WaitClock::time_point kNoDeadline = WaitClock::time_point::max();

// A descriptor that becomes readable when something must be done while the program waits for
// something else (the window drawn again after a change of size), and what to do then. The
// answer makes the descriptor unreadable again; the wait then goes on. A descriptor of -1 never
// wakes.
struct WakeUpCall {
    int descriptor = -1;
    std::function<void()> answer;
};

enum class InputWait {
    // A read would not wait: bytes are there, or the stream has ended or failed.
    Input,
    // The break signal came.
    Break,
    // The deadline passed first.
    TimeUp,
    // The system cannot wait on the descriptor.
    Failed,
};

// The one wait of both keyboards: until there is input, the break is signalled or the deadline
// passes, answering the wake-up call as often as it comes meanwhile. A deadline already past
// only looks. The break counts first, even when input came with it.
InputWait waitForInputOrBreak(int input, WaitClock::time_point deadline = kNoDeadline,
                              const WakeUpCall& wakeUp = {});

}  // namespace testamero
