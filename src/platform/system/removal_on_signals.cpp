#include "platform/system/removal_on_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "platform/system/signal_handler.h"

namespace testamero {

namespace {

// The signals sent from outside whose default action ends the program.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU};

// What a handler can reach: the file's name, and the actions it stands in front of.
const char* volatile removedPath = nullptr;
struct sigaction previousActions[NSIG];
bool guarded[NSIG] = {};

void onEndingSignal(int signalNumber) {
    const int savedErrno = errno;
    if (const char* path = removedPath; path != nullptr) {
        removedPath = nullptr;
        ::unlink(path);
    }
    // Should the old action not come back, the default action ends the program, and failing
    // that the exit does, with the status the signal would have given.
    if (::sigaction(signalNumber, &previousActions[signalNumber], nullptr) != 0 &&
        !catchSignal(signalNumber, SIG_DFL, 0)) {
        ::_exit(128 + signalNumber);
    }
    guarded[signalNumber] = false;
    // Blocked while this handler runs; delivered with the old action once it returns.
    ::raise(signalNumber);
    errno = savedErrno;
}

// A signal's own handler is taken to end the program, as the terminal's do, but for the break's,
// which only records the break.
bool worthGuarding(int signalNumber, const struct sigaction& current) {
    if (current.sa_handler == SIG_IGN) {
        return false;
    }
    return current.sa_handler == SIG_DFL || signalNumber != SIGINT;
}

}  // namespace

RemovalOnSignals::RemovalOnSignals() {
    for (const int signalNumber : kEndingSignals) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 ||
            !worthGuarding(signalNumber, current)) {
            continue;
        }
        previousActions[signalNumber] = current;
        guarded[signalNumber] = catchSignal(signalNumber, onEndingSignal, SA_RESTART);
    }
}

void RemovalOnSignals::remove(std::string path) {
    removedPath = nullptr;
    path_ = std::move(path);
    removedPath = path_.c_str();
}

void RemovalOnSignals::forget() {
    removedPath = nullptr;
}

RemovalOnSignals::~RemovalOnSignals() {
    removedPath = nullptr;
    for (const int signalNumber : kEndingSignals) {
        if (guarded[signalNumber]) {
            guarded[signalNumber] = false;
            ::sigaction(signalNumber, &previousActions[signalNumber], nullptr);
        }
    }
}

}  // namespace testamero
