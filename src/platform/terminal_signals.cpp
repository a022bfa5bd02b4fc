#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "platform/vt100.h"

namespace testamero {

namespace {

// The signals whose default action ends the program and that a handler can catch (SIGINT is
// the break key's), then the stop and continue signals: raw mode turns Ctrl-Z into a key, but a
// SIGTSTP sent from outside still stops the program.
constexpr int kGuardedSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,
                                   SIGILL,  SIGSYS, SIGTRAP, SIGXCPU, SIGXFSZ, SIGTSTP, SIGCONT};
constexpr std::size_t kGuardedSignalCount = std::size(kGuardedSignals);

// The state the handlers need, kept here because a handler can reach nothing else.
int inputDescriptor = -1;
int outputDescriptor = -1;
termios originalSettings{};
termios programSettings{};
struct sigaction previousActions[kGuardedSignalCount];
bool installed[kGuardedSignalCount] = {};
volatile std::sig_atomic_t cursorLine = 1;
volatile std::sig_atomic_t cursorColumn = 1;
volatile std::sig_atomic_t restored = 0;

volatile std::sig_atomic_t redrawFlag = 0;
int redrawPipe[2] = {-1, -1};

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
    ::tcsetattr(inputDescriptor, TCSANOW, &originalSettings);
}

void onEndingSignal(int signalNumber) {
    const int savedErrno = errno;
    // A second signal (the abort of a sanitizer's report, say) finds the terminal restored.
    if (restored == 0) {
        restored = 1;
        leaveTerminal();
    }
    for (std::size_t index = 0; index < kGuardedSignalCount; ++index) {
        if (kGuardedSignals[index] == signalNumber) {
            ::sigaction(signalNumber, &previousActions[index], nullptr);
        }
    }
    // Blocked while this handler runs; delivered with the old action once it returns.
    ::raise(signalNumber);
    errno = savedErrno;
}

void requestRedraw() {
    redrawFlag = 1;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(redrawPipe[1], &byte, 1);
}

void onResize(int) {
    const int savedErrno = errno;
    requestRedraw();
    errno = savedErrno;
}

void takeTerminalAgain() {
    if (restored == 0) {
        ::tcsetattr(inputDescriptor, TCSANOW, &programSettings);
        requestRedraw();
    }
}

// The shell gets its terminal back while the program is stopped, as at an ending.
void onStop(int) {
    const int savedErrno = errno;
    if (restored == 0) {
        leaveTerminal();
    }
    struct sigaction ours {};
    struct sigaction stopping {};
    stopping.sa_handler = SIG_DFL;
    sigemptyset(&stopping.sa_mask);
    ::sigaction(SIGTSTP, &stopping, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    // The program stops inside this call, and goes on from it once continued.
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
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

struct sigaction actionFor(int signalNumber) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (signalNumber == SIGTSTP || signalNumber == SIGCONT) {
        action.sa_handler = signalNumber == SIGTSTP ? onStop : onContinue;
        // The program goes on after these two, and so does a read they interrupted.
        action.sa_flags = SA_RESTART;
    } else {
        action.sa_handler = onEndingSignal;
    }
    return action;
}

}  // namespace

void restoreTerminalOnSignals(int input, const termios& original, const termios& raw, int output) {
    inputDescriptor = input;
    outputDescriptor = output;
    originalSettings = original;
    programSettings = raw;
    restored = 0;
    for (std::size_t index = 0; index < kGuardedSignalCount; ++index) {
        const int signalNumber = kGuardedSignals[index];
        struct sigaction& previous = previousActions[index];
        if (::sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
            continue;
        }
        const struct sigaction action = actionFor(signalNumber);
        installed[index] = ::sigaction(signalNumber, &action, nullptr) == 0;
    }
}

void stopRestoringOnSignals() {
    for (std::size_t index = 0; index < kGuardedSignalCount; ++index) {
        if (installed[index]) {
            ::sigaction(kGuardedSignals[index], &previousActions[index], nullptr);
            installed[index] = false;
        }
    }
}

void noteTerminalCursor(int line, int column) {
    cursorLine = line;
    cursorColumn = column;
}

void installResizeSignal() {
    if (redrawPipe[0] < 0 && ::pipe(redrawPipe) == 0) {
        for (const int descriptor : redrawPipe) {
            ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
            ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction action {};
    action.sa_handler = onResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &action, nullptr);
}

bool takeRedrawRequest() {
    if (redrawFlag == 0) {
        return false;
    }
    redrawFlag = 0;
    return true;
}

int redrawWakeDescriptor() {
    return redrawPipe[0];
}

void drainRedrawWake() {
    char bytes[64];
    while (redrawPipe[0] >= 0 && ::read(redrawPipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace testamero
