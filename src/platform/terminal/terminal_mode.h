#pragma once

#include <termios.h>

namespace testamero {

// What the program sets the terminal to for a run.
enum class TerminalUse {
    // Raw mode, for the full screen.
    FullScreen,
    // The terminal's own line mode, for plain rows on a terminal that takes no escape sequences.
    PlainLines,
    // The same where the letters are in UTF-8: the terminal's own erase then takes back a whole
    // character, not its last byte.
    PlainUtf8Lines,
};

// The terminal's settings for the full screen: keys arrive one by one, as the bytes the terminal
// sends (no echo, no line editing, no signal keys, no translation of input), and output bytes
// go out untranslated, since the screen places every character itself.
termios rawSettings(const termios& original);

// The terminal's own line mode, its echo and editing keys as they were, with every signal key but
// the break turned off: Ctrl-\ and Ctrl-Z (and Ctrl-Y and Ctrl-T where the system has them) are
// typed into the line as keys with no role, as in raw mode, while Ctrl-C stays the break.
// With utf8Letters, the terminal's erase takes back whole UTF-8 characters (IUTF8).
termios lineModeSettings(const termios& original, bool utf8Letters);

// The settings for the use for the life of the guard, and the settings the terminal had put back
// exactly afterwards, or by a signal that ends or stops the program meanwhile. Entered with
// TCSANOW and never flushing, so keys typed before the program started are kept for its first
// question.
class TerminalMode {
  public:
    TerminalMode(int input, int output, TerminalUse use);
    ~TerminalMode();
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;

    // False when the terminal refused the settings; nothing was changed then.
    bool active() const { return active_; }

  private:
    int input_;
    termios original_{};
    bool active_ = false;
};

}  // namespace testamero
