#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

namespace testamero {

enum class KeyName {
    Character,
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    End,
    CtrlEnd,
    Escape,
    Insert,
    Tab,
    Home,
    Up,
    Down,
    CtrlHome,
    CtrlLeft,
    CtrlRight,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // A key or control character that has no role in the line editor.
    Unknown,
    Break,
    EndOfInput,
};

// One key press as the line editor sees it: a typed character (any byte from 32 up) or a named
// key. The platform turns bytes and escape sequences into these.
struct Key {
    KeyName name = KeyName::Unknown;
    char character = 0;

    static constexpr Key typed(char c) { return Key{KeyName::Character, c}; }
    static constexpr Key named(KeyName name) { return Key{name, 0}; }
    bool operator==(const Key&) const = default;
};

// Hands over key presses one at a time, in the order typed, without echo; keys typed while
// the program is busy wait until they are read.
class Keyboard {
  public:
    virtual ~Keyboard() = default;

    // Blocks until a key is pressed. Gives Break for the break key and EndOfInput once no key
    // can come any more.
    virtual Key nextKey() = 0;
    // True when the break key was pressed while the program was not reading keys, even if
    // other keys were typed before it; a question asks this before it reads its first key.
    virtual bool breakPending() = 0;
    // How many of the next keys are typed characters of bytes from 32 up that have already
    // arrived, so that reading them does not wait; fewer, or none, whenever that is not certain.
    // Characters typed ahead are taken as one edit, drawn and shown together.
    virtual std::size_t charactersWaiting() = 0;
    // Reads those characters into the room given, as many as fit, as nextKey would one by one,
    // and says how many it read. A keyboard that holds them in a queue of its own copies them
    // at once, so that a long answer typed ahead is not handed over a key at a time.
    virtual std::size_t takeCharacters(std::span<char> room) {
        const std::size_t count = std::min(charactersWaiting(), room.size());
        for (std::size_t index = 0; index < count; ++index) {
            room[index] = nextKey().character;
        }
        return count;
    }
};

}  // namespace testamero
