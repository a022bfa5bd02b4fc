#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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

// One key press as the line editor sees it: a typed character or a named key. A typed
// character is the bytes of one character of the terminal's charset (a byte from 32 up, or the
// several bytes of one UTF-8 sequence), or one byte that starts none, kept as it came. The
// platform turns bytes and escape sequences into these.
struct Key {
    static constexpr std::size_t kLongestCharacter = 4;

    KeyName name = KeyName::Unknown;
    std::array<char, kLongestCharacter> bytes{};
    std::uint8_t length = 0;

    static constexpr Key typed(char c) { return Key{KeyName::Character, {c}, 1}; }
    // Bytes beyond the longest character are not kept.
    static constexpr Key typed(std::string_view character) {
        Key key{KeyName::Character, {}, 0};
        for (; key.length < character.size() && key.length < kLongestCharacter; ++key.length) {
            key.bytes[key.length] = character[key.length];
        }
        return key;
    }
    static constexpr Key named(KeyName name) { return Key{name, {}, 0}; }
    std::string_view character() const { return {bytes.data(), length}; }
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
    // How many bytes the next keys that are typed characters, none of them a control
    // character, take, counting only those that have already arrived, so that reading them
    // does not wait; fewer, or none, whenever that is not certain. Characters typed ahead are
    // taken as one edit, drawn and shown together.
    virtual std::size_t charactersWaiting() = 0;
    // Reads those characters into the room given, as many whole ones as fit, as nextKey would
    // one by one, and says how many bytes it read. A keyboard that holds them in a queue of its
    // own copies them at once, so that a long answer typed ahead is not handed over a key at a
    // time.
    virtual std::size_t takeCharacters(std::span<char> room) {
        std::size_t count = 0;
        while (charactersWaiting() > 0 && room.size() - count >= Key::kLongestCharacter) {
            const Key key = nextKey();
            std::copy_n(key.bytes.begin(), key.length, room.begin() + static_cast<long>(count));
            count += key.length;
        }
        return count;
    }
};

}  // namespace testamero
