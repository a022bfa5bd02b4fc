#pragma once

#include <signal.h>

namespace testamero {

// Sets handler for the signal, with the flags given (SA_RESTART or none) and no other signal
// blocked while it runs; previous, when given, receives the action it replaces. False when the
// system refuses, and nothing is changed then. Async-signal-safe, so a handler may put a
// signal's default action back before raising it again.
bool catchSignal(int signalNumber, void (*handler)(int), int flags,
                 struct sigaction* previous = nullptr);

}  // namespace testamero
