#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "io/keyboard.h"

namespace testamero {

struct DecodedKey {
    Key key;
    // How many bytes of the input the key took.
    std::size_t length;
};

// A byte that is a key of its own or starts one (a control character, Escape, Delete) rather
// than a typed character.
inline bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// Names the key at the start of bytes, which must not be empty. Gives nothing while the bytes
// are only the start of a longer sequence (an escape sequence, or the bytes of one character)
// and more may follow; the keyboard then waits a little
// for the rest and asks again, with moreMayFollow false once nothing more came. A sequence the
// table does not name, however long, is one Unknown key, never a string of typed characters.
std::optional<DecodedKey> decodeKey(std::string_view bytes, bool moreMayFollow);

}  // namespace testamero
