#include "platform/system/system_sleeper.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace testamero {

void sleepThrough(std::chrono::milliseconds length) {
    if (length <= std::chrono::milliseconds::zero()) {
        return;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(length);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(length - seconds);
    timespec remaining{static_cast<time_t>(seconds.count()),
                       static_cast<long>(nanoseconds.count())};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

SystemSleeper::SystemSleeper(WakeUpCall wakeUp) : wakeUp_(std::move(wakeUp)) {}

// Slept in slices, each of which ends at its own deadline however long it really took: time the
// program spends stopped in one (kill -TSTP, then fg) counts for one slice at most, so the screen
// the pause holds stays on view afterwards for about as long as it had left.
void SystemSleeper::sleepFor(std::chrono::milliseconds length) {
    constexpr std::chrono::milliseconds kSlice{100};
    for (auto left = length; left > std::chrono::milliseconds::zero(); left -= kSlice) {
        if (!waitUntil(WaitClock::now() + std::min(left, kSlice), wakeUp_)) {
            sleepThrough(left);
            return;
        }
    }
}

}  // namespace testamero
