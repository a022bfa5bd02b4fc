#pragma once

#include <span>

#include "io/keyboard.h"
#include "platform/system/input_wait.h"
#include "platform/terminal/key_reader.h"

namespace testamero {

// The keyboard of a terminal in raw mode: the keys as the key reader decodes them, Ctrl-C among
// them as the break key.
class TerminalKeyboard final : public Keyboard {
  public:
    // The redraw call is answered when the window changes size, or the program goes on after a
    // stop, while the keyboard waits for a key, so that the screen can be drawn again at once.
    explicit TerminalKeyboard(int descriptor, WakeUpCall redraw = {});

    Key nextKey() override;
    // Reads whatever has been typed, without waiting, and looks for Ctrl-C among it.
    bool breakPending() override;
    // Looks only at what has been read already.
    std::size_t charactersWaiting() override;
    std::size_t takeCharacters(std::span<char> room) override;

  private:
    KeyReader reader_;
};

}  // namespace testamero
