#include "platform/system/input_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/system/break_signal.h"

namespace testamero {

namespace {

// What poll takes: whole milliseconds, rounded up so that the wait never ends early; -1 waits
// as long as it takes.
int pollTimeoutUntil(WaitClock::time_point deadline) {
    if (deadline == kNoDeadline) {
        return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - WaitClock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
        left.count(), 0, std::numeric_limits<int>::max()));
}

}  // namespace

InputWait waitForInputOrBreak(int input, WaitClock::time_point deadline, const WakeUpCall& wakeUp) {
    for (;;) {
        if (breakSignalled()) {
            return InputWait::Break;
        }
        // Descriptors of -1 (a signal whose pipe could not be opened) are passed over by poll;
        // the signal itself still interrupts the wait.
        pollfd waits[3] = {{input, POLLIN, 0},
                           {breakWakeDescriptor(), POLLIN, 0},
                           {wakeUp.answer ? wakeUp.descriptor : -1, POLLIN, 0}};
        const int ready = ::poll(waits, 3, pollTimeoutUntil(deadline));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return InputWait::Failed;
        }
        if (breakSignalled()) {
            return InputWait::Break;
        }
        if (waits[2].revents != 0) {
            wakeUp.answer();
        }
        if (waits[0].revents != 0) {
            return InputWait::Input;
        }
        if (ready == 0) {
            return InputWait::TimeUp;
        }
    }
}

}  // namespace testamero
