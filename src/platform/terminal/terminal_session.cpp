/*
 * Builds the terminal's two kinds of session, each tying a mode guard, a screen and a keyboard
 * together for one run. The full-screen kind can fail and is made by a factory that checks the
 * window before changing any setting; the line-mode kind is always constructed. A redraw request
 * travels from the signal handler through the wake descriptor to the screen's flush.
 */
#include "platform/terminal/terminal_session.h"

#include <unistd.h>

#include <string_view>
#include <utility>

#include "platform/system/descriptor_io.h"
#include "platform/terminal/terminal_signals.h"

namespace testamero {

namespace {

constexpr std::string_view kWindowTooSmall =
    "testamero: the terminal window is too small; it needs at least 40 columns and 24 rows.\n";
constexpr std::string_view kNoRawMode =
    "testamero: the terminal cannot be set to read single keys.\n";
// A terminal that does not tell its size is taken to be the classic one.
constexpr TerminalSize kUsualSize{24, 80};

}  // namespace

bool bothAreTerminals(int input, int output) {
    return ::isatty(input) == 1 && ::isatty(output) == 1;
}

// An unset type counts as capable, and only the exact name matches: "dumb-color" gives false.
bool isDumbTerminal(const char* terminalType) {
    return terminalType != nullptr && std::string_view(terminalType) == "dumb";
}

// A 30 by 100 window gets an 80-column screen, a 24 by 79 one gets 40.
std::unique_ptr<TerminalSession> TerminalSession::open(int input, int output, int errors) {
    const TerminalSize size = queryTerminalSize(output).value_or(kUsualSize);
    const auto columns = screenColumnsFor(size);
    if (!columns) {
        writeAll(errors, kWindowTooSmall);
        return nullptr;
    }
    auto mode = std::make_unique<TerminalMode>(input, output, TerminalUse::FullScreen);
    if (!mode->active()) {
        writeAll(errors, kNoRawMode);
        return nullptr;
    }
    // Opens the wake pipe, so it must come before the constructor, which hands the pipe's
    // descriptor to the keyboard.
    installResizeSignal();
    return std::unique_ptr<TerminalSession>(
        new TerminalSession(std::move(mode), input, output, *columns, size));
}

TerminalSession::TerminalSession(std::unique_ptr<TerminalMode> mode, int input, int output,
                                 int columns, TerminalSize size)
    : mode_(std::move(mode)), screen_(output, columns, size), keyboard_(input, redrawCall()) {}

// Draining comes before the flush, so a signal arriving during the drawing leaves its wake-up for
// the next wait. The call holds this session's address and must not outlive it.
WakeUpCall TerminalSession::redrawCall() {
    return {redrawWakeDescriptor(), [this] {
                drainRedrawWake();
                screen_.flush();
            }};
}

LineModeSession::LineModeSession(int input, int output, bool utf8Letters)
    : mode_(input, output, utf8Letters ? TerminalUse::PlainUtf8Lines : TerminalUse::PlainLines),
      screen_(output, TypedKeysEcho::ByTerminal),
      keyboard_(input, &screen_) {}

}  // namespace testamero
