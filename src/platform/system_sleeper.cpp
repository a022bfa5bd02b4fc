/*
 * Sleeps through interruptions, as nanosleep writes the unslept rest back into remaining; 2500 ms
 * starts as 2 s and 500000000 ns.
 */
#include "platform/system_sleeper.h"

#include <time.h>

#include <cerrno>

namespace testamero {

void SystemSleeper::sleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace testamero
