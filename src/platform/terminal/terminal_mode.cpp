#include "platform/terminal/terminal_mode.h"

#include <unistd.h>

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

termios lineModeSettings(const termios& original, bool utf8Letters) {
    termios line = original;
    if (utf8Letters) {
        line.c_iflag |= IUTF8;
    }
    line.c_cc[VQUIT] = _POSIX_VDISABLE;
    line.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    line.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
#ifdef VSTATUS
    line.c_cc[VSTATUS] = _POSIX_VDISABLE;
#endif
    return line;
}

TerminalMode::TerminalMode(int input, int output, TerminalUse use) : input_(input) {
    if (::tcgetattr(input, &original_) != 0) {
        return;
    }
    const bool fullScreen = use == TerminalUse::FullScreen;
    const termios settings = fullScreen
                                 ? rawSettings(original_)
                                 : lineModeSettings(original_, use == TerminalUse::PlainUtf8Lines);
    // Armed first: a signal between the change and the arming would leave the terminal changed.
    // Plain rows have no screen modes to give back.
    restoreTerminalOnSignals(input, original_, settings, fullScreen ? output : -1);
    int result;
    do {
        result = ::tcsetattr(input, TCSANOW, &settings);
    } while (result != 0 && errno == EINTR);
    active_ = result == 0;
    if (!active_) {
        stopRestoringOnSignals();
    }
}

TerminalMode::~TerminalMode() {
    if (!active_) {
        return;
    }
    stopRestoringOnSignals();
    while (::tcsetattr(input_, TCSANOW, &original_) != 0 && errno == EINTR) {
    }
}

}  // namespace testamero
