#pragma once

#include <termios.h>

namespace testamero {

// The terminal's settings for the program: keys arrive one by one, as the bytes the terminal
// sends (no echo, no line editing, no signal keys, no translation of input), and output bytes
// go out untranslated, since the screen places every character itself.
termios rawSettings(const termios& original);

// Raw mode for the life of the guard, and the settings the terminal had put back exactly
// afterwards, or by a signal that ends the program meanwhile. Entered with TCSANOW and never
// flushing, so keys typed before the program started are kept for its first question.
class RawMode {
  public:
    RawMode(int input, int output);
    ~RawMode();
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    // False when the terminal refused the settings; nothing was changed then.
    bool active() const { return active_; }

  private:
    int input_;
    termios original_{};
    bool active_ = false;
};

}  // namespace testamero
