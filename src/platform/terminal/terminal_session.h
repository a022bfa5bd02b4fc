#pragma once

#include <memory>

#include "io/keyboard.h"
#include "io/screen.h"
#include "platform/system/input_wait.h"
#include "platform/terminal/plain_stream.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_mode.h"
#include "platform/terminal/terminal_screen.h"

namespace testamero {

// True when the program talks to a person at a terminal: both standard streams are one.
bool bothAreTerminals(int input, int output);
// True when the terminal's type (TERM) is one that takes no cursor movements or other escape
// sequences: an editor's shell buffer, a speech or braille terminal.
bool isDumbTerminal(const char* terminalType);

// Where the terminal's code begins: its keys are named in key_table.h, its sequences in vt100.h,
// and its settings come back through the mode's guard or, at a signal, terminal_signals.h.
//
// The terminal's full screen and keyboard for one run, with the terminal in raw mode. Ending the
// session (however the run ended) leaves the last screen on view with the cursor below it,
// visible, and puts the terminal's settings back exactly as they were.
class TerminalSession {
  public:
    // Nothing when the window is too small for the program or the terminal refuses raw
    // mode; the reason is on standard error then, and the terminal is untouched.
    static std::unique_ptr<TerminalSession> open(int input, int output, int errors);

    Screen& screen() { return screen_; }
    Keyboard& keyboard() { return keyboard_; }
    // Answered when the window has changed size or the program goes on after a stop: draws the
    // whole screen again. For every wait of the run, the keyboard's and the pauses'.
    WakeUpCall redrawCall();

  private:
    TerminalSession(std::unique_ptr<TerminalMode> mode, int input, int output, int columns,
                    TerminalSize size);

    // Declared first, so it is put back last, after the screen has been left.
    std::unique_ptr<TerminalMode> mode_;
    TerminalScreen screen_;
    TerminalKeyboard keyboard_;
};

// A terminal that takes no escape sequences (TERM=dumb) for one run: plain rows, and keys read in
// the terminal's own line mode, which echoes them, with its signal keys but the break turned off.
// Where the letters are in UTF-8, the terminal's own erase is set to take back whole characters
// for the run. Its settings come back as they were at every ending; a terminal that refuses the
// change is used as it is.
class LineModeSession {
  public:
    LineModeSession(int input, int output, bool utf8Letters);

    Screen& screen() { return screen_; }
    Keyboard& keyboard() { return keyboard_; }

  private:
    TerminalMode mode_;
    PlainScreen screen_;
    PlainKeyboard keyboard_;
};

}  // namespace testamero
