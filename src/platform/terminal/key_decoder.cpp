#include "platform/terminal/key_decoder.h"

#include "io/letters.h"
#include "platform/terminal/key_table.h"

namespace testamero {

namespace {

constexpr char kEscape = '\x1b';

unsigned char byteAt(std::string_view bytes, std::size_t index) {
    return static_cast<unsigned char>(bytes[index]);
}

// Digits, semicolons and the like, which carry a sequence's numbers and modifiers.
bool isParameter(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3f;
}

// rxvt ends its Shift keys with $, which would otherwise be an intermediate byte.
constexpr unsigned char kRxvtShiftFinal = '$';

bool isIntermediate(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x2f && byte != kRxvtShiftFinal;
}

bool isFinal(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7e) || byte == kRxvtShiftFinal;
}

// The bytes that follow Escape at the start of the table's sequences ([ and O). Only these
// keep an Escape waiting for the rest of a key.
constexpr bool introducesSequence(char byte) {
    for (const KeySequence& known : kKeySequences) {
        if (known.bytes.size() > 1 && known.bytes[0] == kEscape && known.bytes[1] == byte) {
            return true;
        }
    }
    return false;
}

KeyName nameOf(std::string_view sequence) {
    for (const KeySequence& known : kKeySequences) {
        if (known.bytes == sequence) {
            return known.name;
        }
    }
    return KeyName::Unknown;
}

DecodedKey unknown(std::size_t length) {
    return {Key::named(KeyName::Unknown), length};
}

// Escape and an introducer, then parameter bytes, then intermediate bytes, then one final byte;
// however many there are, the whole sequence is one key. The Linux console's F1 to F5 put a
// second [ before the final letter. A sequence that never ends is ended by the keyboard's wait.
std::optional<DecodedKey> decodeSequence(std::string_view bytes, bool moreMayFollow) {
    std::size_t at = 2;
    if (bytes[1] == '[' && bytes.size() > 2 && bytes[2] == '[') {
        at = 3;
    } else {
        while (at < bytes.size() && isParameter(byteAt(bytes, at))) {
            ++at;
        }
        while (at < bytes.size() && isIntermediate(byteAt(bytes, at))) {
            ++at;
        }
    }
    if (at == bytes.size()) {
        if (moreMayFollow) {
            return std::nullopt;
        }
        return unknown(at);
    }
    // Anything else cannot be part of a key's sequence: the sequence was cut short, and the
    // byte (a Ctrl-C, a letter typed next) is a key of its own.
    if (!isFinal(byteAt(bytes, at))) {
        return unknown(at);
    }
    const std::size_t length = at + 1;
    return DecodedKey{Key::named(nameOf(bytes.substr(0, length))), length};
}

std::optional<DecodedKey> decodeEscape(std::string_view bytes, bool moreMayFollow) {
    // A lone Escape and the start of a sequence look alike until the next byte comes or
    // the wait for it ends.
    if (bytes.size() == 1) {
        if (moreMayFollow) {
            return std::nullopt;
        }
        return DecodedKey{Key::named(KeyName::Escape), 1};
    }
    if (introducesSequence(bytes[1])) {
        return decodeSequence(bytes, moreMayFollow);
    }
    // Escape typed ahead of a letter, another Escape or a control key: Escape, then that key.
    // (Alt with a letter sends the same bytes, and is read the same way.)
    return DecodedKey{Key::named(KeyName::Escape), 1};
}

}  // namespace

std::optional<DecodedKey> decodeKey(std::string_view bytes, bool moreMayFollow) {
    const unsigned char first = byteAt(bytes, 0);
    if (first == static_cast<unsigned char>(kEscape)) {
        return decodeEscape(bytes, moreMayFollow);
    }
    // A carriage return and a line feed that arrive together are one Enter. A carriage return
    // alone is Enter at once, without waiting for a line feed that will not come.
    if (first == '\r' && bytes.size() > 1 && bytes[1] == '\n') {
        return DecodedKey{Key::named(KeyName::Enter), 2};
    }
    if (isControl(first)) {
        return DecodedKey{Key::named(nameOf(bytes.substr(0, 1))), 1};
    }
    // One character of the terminal's charset is one key, however many bytes it takes; the
    // rest of a UTF-8 sequence is waited for as the rest of an escape sequence is. A byte that
    // starts none is a key of its own.
    const std::optional<std::size_t> length = characterLength(bytes);
    if (!length && moreMayFollow) {
        return std::nullopt;
    }
    const std::size_t taken = length.value_or(1);
    return DecodedKey{Key::typed(bytes.substr(0, taken)), taken};
}

}  // namespace testamero
