#pragma once

#include <memory>

#include "io/keyboard.h"
#include "io/screen.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_mode.h"
#include "platform/terminal/terminal_screen.h"

namespace testamero {

// True when the program talks to a person at a terminal: both standard streams are one.
bool bothAreTerminals(int input, int output);
// True when the terminal's type (TERM) is one that takes no cursor movements or other escape
// sequences: an editor's shell buffer, a speech or braille terminal.
bool isDumbTerminal(const char* terminalType);

// Where the terminal's code begins. Three things hold it together and are kept so: every key is
// named by the one table of key_table.h, which the decoder reads and which its unit tests and
// the end-to-end tests in tmux type from, so a key tested in one is the key sent in the other;
// every sequence the screen writes is named and described in vt100.h; and the settings are put
// back by the mode's guard at every ending, or by terminal_signals at a signal, whose handlers
// take only async-signal-safe steps.
//
// The terminal's screen and keyboard for one run, with the terminal in raw mode. Ending the
// session (however the run ended) leaves the last screen on view with the cursor below it,
// visible, and puts the terminal's settings back exactly as they were.
class TerminalSession {
  public:
    // Nothing when the window is too small for the program or the terminal refuses raw
    // mode; the reason is on standard error then, and the terminal is untouched.
    static std::unique_ptr<TerminalSession> open(int input, int output, int errors);

    Screen& screen() { return screen_; }
    Keyboard& keyboard() { return keyboard_; }

  private:
    TerminalSession(std::unique_ptr<RawMode> mode, int input, int output, int columns,
                    TerminalSize size);

    // Declared first, so it is put back last, after the screen has been left.
    std::unique_ptr<RawMode> mode_;
    TerminalScreen screen_;
    TerminalKeyboard keyboard_;
};

}  // namespace testamero
