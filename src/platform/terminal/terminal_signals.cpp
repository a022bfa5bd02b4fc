#include "platform/terminal/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string_view>

#include "platform/system/signal_handler.h"
#include "platform/system/wake_pipe.h"
#include "platform/terminal/vt100.h"

namespace testamero {

namespace {

// One past the highest signal number, real-time signals included.
constexpr int kSignalLimit = NSIG;

// The signals whose default action does not end the program: it stops, continues or ignores
// them (the ones POSIX and the usual systems fix), then the two that no handler can catch.
// SIGINT is the break key's. Every other signal, real-time ones included, ends the program by
// default and is guarded, so the list of guarded signals is the system's own.
constexpr int kNotEndingSignals[] = {
    SIGCHLD, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH,
#ifdef SIGINFO
    SIGINFO,
#endif
    SIGKILL, SIGSTOP, SIGINT,
};

bool endsTheProgram(int signalNumber) {
    for (const int notEnding : kNotEndingSignals) {
        if (notEnding == signalNumber) {
            return false;
        }
    }
    return true;
}

// The ending signals, then the stop and continue signals: raw mode turns Ctrl-Z into a key, but
// a SIGTSTP sent from outside still stops the program.
bool isGuarded(int signalNumber) {
    return endsTheProgram(signalNumber) || signalNumber == SIGTSTP || signalNumber == SIGCONT;
}

// The state the handlers need, kept here because a handler can reach nothing else.
int inputDescriptor = -1;
int outputDescriptor = -1;
termios originalSettings{};
termios programSettings{};
struct sigaction previousActions[kSignalLimit];
bool installed[kSignalLimit] = {};
volatile std::sig_atomic_t cursorLine = 1;
volatile std::sig_atomic_t cursorColumn = 1;
volatile std::sig_atomic_t restored = 0;

volatile std::sig_atomic_t redrawFlag = 0;
WakePipe redrawWake;

// Only async-signal-safe steps below: no allocation, no stdio.
class SignalSafeBuffer {
  public:
    void append(std::string_view text) {
        for (const char c : text) {
            append(c);
        }
    }
    void append(char c) {
        if (size_ < sizeof bytes_) {
            bytes_[size_++] = c;
        }
    }
    void appendNumber(int number) {
        char digits[12];
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0 && count < sizeof digits);
        while (count > 0) {
            append(digits[--count]);
        }
    }
    void writeTo(int descriptor) const {
        std::size_t done = 0;
        while (done < size_) {
            const ssize_t written = ::write(descriptor, bytes_ + done, size_ - done);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return;
            }
            done += static_cast<std::size_t>(written);
        }
    }

  private:
    char bytes_[96];
    std::size_t size_ = 0;
};

// A handler has no one to tell when the terminal refuses; it only goes on after interruptions.
void setTerminal(const termios& settings) {
    while (::tcsetattr(inputDescriptor, TCSANOW, &settings) != 0 && errno == EINTR) {
    }
}

// The screen stays as it is. The shell's prompt comes on the row below the cursor's row, one
// row further down when the cursor stood after text, so that one empty row lies between.
void leaveTerminal() {
    SignalSafeBuffer out;
    out.append(vt100::kWholeScreenScrolls);
    const int line = cursorLine;
    // ESC [ line H: the cursor to column 1 of its row.
    out.append(vt100::kSequenceStart);
    out.appendNumber(line > 0 ? line : 1);
    out.append('H');
    out.append(vt100::kLineFeed);
    if (cursorColumn > 1) {
        out.append(vt100::kLineFeed);
    }
    out.append(vt100::kAutowrapOn);
    out.append(vt100::kShowCursor);
    out.writeTo(outputDescriptor);
    setTerminal(originalSettings);
}

void onEndingSignal(int signalNumber) {
    const int savedErrno = errno;
    // A second signal (the abort of a sanitizer's report, say) finds the terminal restored.
    if (restored == 0) {
        restored = 1;
        leaveTerminal();
    }
    // Should the old action not come back, the signal's default action ends the program, and
    // failing that the exit does, with the status the signal would have given.
    if (::sigaction(signalNumber, &previousActions[signalNumber], nullptr) != 0 &&
        !catchSignal(signalNumber, SIG_DFL, 0)) {
        ::_exit(128 + signalNumber);
    }
    // Blocked while this handler runs; delivered with the old action once it returns.
    ::raise(signalNumber);
    errno = savedErrno;
}

void requestRedraw() {
    redrawFlag = 1;
    redrawWake.wake();
}

void onResize(int) {
    const int savedErrno = errno;
    requestRedraw();
    errno = savedErrno;
}

void takeTerminalAgain() {
    if (restored == 0) {
        setTerminal(programSettings);
        requestRedraw();
    }
}

// The shell gets its terminal back while the program is stopped, as at an ending.
void onStop(int) {
    const int savedErrno = errno;
    if (restored == 0) {
        leaveTerminal();
    }
    // Stopping by the default action needs it in place; were it refused, the raise would come
    // back here, so the program goes on instead.
    struct sigaction ours {};
    sigset_t stop;
    if (catchSignal(SIGTSTP, SIG_DFL, 0, &ours)) {
        // The program stops inside the raise, and goes on from it once continued.
        if (::sigemptyset(&stop) == 0 && ::sigaddset(&stop, SIGTSTP) == 0 &&
            ::sigprocmask(SIG_UNBLOCK, &stop, nullptr) == 0) {
            ::raise(SIGTSTP);
        }
        // Refused, a later stop signal would stop the program without giving the terminal
        // back first; there is no one to tell.
        ::sigaction(SIGTSTP, &ours, nullptr);
    }
    // The system drops the stop when no shell could continue the program (its process group
    // is orphaned); the program goes on at once then, and needs its terminal back.
    takeTerminalAgain();
    errno = savedErrno;
}

// Continued, however it was stopped: raw mode again, and the whole screen drawn again over
// whatever the shell wrote meanwhile.
void onContinue(int) {
    const int savedErrno = errno;
    takeTerminalAgain();
    errno = savedErrno;
}

// The program goes on after a stop and a continue, and so does a read they interrupted.
bool arm(int signalNumber) {
    if (signalNumber == SIGTSTP) {
        return catchSignal(signalNumber, onStop, SA_RESTART);
    }
    if (signalNumber == SIGCONT) {
        return catchSignal(signalNumber, onContinue, SA_RESTART);
    }
    return catchSignal(signalNumber, onEndingSignal, 0);
}

}  // namespace

void restoreTerminalOnSignals(int input, const termios& original, const termios& raw, int output) {
    inputDescriptor = input;
    outputDescriptor = output;
    originalSettings = original;
    programSettings = raw;
    restored = 0;
    for (int signalNumber = 1; signalNumber < kSignalLimit; ++signalNumber) {
        // The numbers the system keeps for itself (the C library's own real-time signals) or
        // does not have are refused here and passed over.
        struct sigaction& previous = previousActions[signalNumber];
        if (!isGuarded(signalNumber) || ::sigaction(signalNumber, nullptr, &previous) != 0 ||
            previous.sa_handler == SIG_IGN) {
            continue;
        }
        installed[signalNumber] = arm(signalNumber);
    }
}

void stopRestoringOnSignals() {
    for (int signalNumber = 1; signalNumber < kSignalLimit; ++signalNumber) {
        if (installed[signalNumber]) {
            // Refused, the handler stays; it finds nothing to restore once the terminal is
            // given back, and only passes the signal on.
            ::sigaction(signalNumber, &previousActions[signalNumber], nullptr);
            installed[signalNumber] = false;
        }
    }
}

void noteTerminalCursor(int line, int column) {
    cursorLine = line;
    cursorColumn = column;
}

void installResizeSignal() {
    redrawWake.open();
    catchSignal(SIGWINCH, onResize, SA_RESTART);
}

bool takeRedrawRequest() {
    if (redrawFlag == 0) {
        return false;
    }
    redrawFlag = 0;
    return true;
}

int redrawWakeDescriptor() {
    return redrawWake.descriptor();
}

void drainRedrawWake() {
    redrawWake.drain();
}

}  // namespace testamero
