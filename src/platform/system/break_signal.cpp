#include "platform/system/break_signal.h"

#include <signal.h>

#include <csignal>

#include "platform/system/signal_handler.h"
#include "platform/system/wake_pipe.h"

namespace testamero {

namespace {

volatile std::sig_atomic_t breakFlag = 0;
WakePipe breakWake;

void onInterrupt(int) {
    breakFlag = 1;
    breakWake.wake();
}

}  // namespace

void installBreakSignal() {
    // Without the pipe the break still interrupts a wait; the pipe only closes the gap between
    // looking at the flag and starting to wait.
    breakWake.open();
    // No SA_RESTART: a read blocked at a question returns, and the break is acted on. Refused,
    // Ctrl-C keeps its usual effect of ending the program at once.
    catchSignal(SIGINT, onInterrupt, 0);
}

bool breakSignalled() {
    return breakFlag != 0;
}

int breakWakeDescriptor() {
    return breakWake.descriptor();
}

}  // namespace testamero
