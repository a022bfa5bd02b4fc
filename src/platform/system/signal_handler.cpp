/*
 * Fills a fresh sigaction for each call and hands it to the system, whose refusal comes back as
 * false.
 */
#include "platform/system/signal_handler.h"

namespace testamero {

bool catchSignal(int signalNumber, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    if (::sigemptyset(&action.sa_mask) != 0) {
        return false;
    }
    action.sa_flags = flags;
    return ::sigaction(signalNumber, &action, previous) == 0;
}

}  // namespace testamero
