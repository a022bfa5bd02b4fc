/*
 * Turns a length into a timespec and calls nanosleep until no time is left.
 */
#include "platform/system/system_sleeper.h"

#include <time.h>

#include <cerrno>

namespace testamero {

void sleepThrough(std::chrono::milliseconds length) {
    if (length <= std::chrono::milliseconds::zero()) {
        return;
    }
    // The split keeps nanoseconds below a full second, as nanosleep demands: 1500 ms is 1 s and
    // 500000000 ns.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(length);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(length - seconds);
    timespec remaining{static_cast<time_t>(seconds.count()),
                       static_cast<long>(nanoseconds.count())};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void SystemSleeper::sleepFor(std::chrono::milliseconds length) {
    sleepThrough(length);
}

}  // namespace testamero
