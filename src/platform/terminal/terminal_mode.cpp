#include "platform/terminal/terminal_mode.h"

#include <cerrno>

#include "platform/terminal/terminal_signals.h"

namespace testamero {

termios rawSettings(const termios& original) {
    termios raw = original;
    // Ctrl-C, Ctrl-Z and Ctrl-\ arrive as keys, Ctrl-V and Ctrl-O have no special meaning.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    // Carriage return stays a carriage return, Ctrl-S and Ctrl-Q do not stop the output, and
    // no bit is stripped from a byte.
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | INPCK | PARMRK);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // A read returns as soon as one byte is there.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

RawMode::RawMode(int input, int output) : input_(input) {
    if (::tcgetattr(input, &original_) != 0) {
        return;
    }
    const termios raw = rawSettings(original_);
    // Armed first: a signal between the change and the arming would leave the terminal raw.
    restoreTerminalOnSignals(input, original_, raw, output);
    int result;
    do {
        result = ::tcsetattr(input, TCSANOW, &raw);
    } while (result != 0 && errno == EINTR);
    active_ = result == 0;
    if (!active_) {
        stopRestoringOnSignals();
    }
}

RawMode::~RawMode() {
    if (!active_) {
        return;
    }
    stopRestoringOnSignals();
    while (::tcsetattr(input_, TCSANOW, &original_) != 0 && errno == EINTR) {
    }
}

}  // namespace testamero
