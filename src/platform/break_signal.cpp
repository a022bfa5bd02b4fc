/*
 * Turns SIGINT into a flag that stays set and a byte in a pipe, so that a break can be tested for
 * or waited on together with other input.
 */
#include "platform/break_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace testamero {

namespace {

volatile std::sig_atomic_t breakFlag = 0;
int wakePipe[2] = {-1, -1};

void onInterrupt(int) {
    // The signal may land between a failed call and its caller's look at errno.
    const int savedErrno = errno;
    breakFlag = 1;
    const char byte = 1;
    // With the pipe non-blocking, a full one makes this fail at once instead of hanging the
    // handler.
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

void installBreakSignal() {
    if (wakePipe[0] < 0 && ::pipe(wakePipe) == 0) {
        for (const int descriptor : wakePipe) {
            ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
            ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read blocked at a question returns, and the break is acted on.
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, nullptr);
}

bool breakSignalled() {
    return breakFlag != 0;
}

int breakWakeDescriptor() {
    return wakePipe[0];
}

}  // namespace testamero
