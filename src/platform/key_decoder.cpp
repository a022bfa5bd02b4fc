#include "platform/key_decoder.h"

#include "platform/key_table.h"

namespace testamero {

namespace {

constexpr char kEscape = '\x1b';
// No key sends more; a longer run of parameter bytes is cut off here as one unknown key.
constexpr std::size_t kLongestSequence = 16;

unsigned char byteAt(std::string_view bytes, std::size_t index) {
    return static_cast<unsigned char>(bytes[index]);
}

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// Digits, semicolons and the like, which carry a sequence's numbers and modifiers.
bool isParameter(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3f;
}

// Any printable byte ends a sequence: rxvt ends some with ^ or $ rather than with a letter.
bool isFinal(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x7e;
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

// ESC [ or ESC O, then parameters, then one final byte. The Linux console's F1 to F5 put a
// second [ before the final letter.
std::optional<DecodedKey> decodeSequence(std::string_view bytes, bool moreMayFollow) {
    std::size_t at = 2;
    if (bytes[1] == '[' && bytes.size() > 2 && bytes[2] == '[') {
        at = 3;
    } else {
        while (at < bytes.size() && at < kLongestSequence && isParameter(byteAt(bytes, at))) {
            ++at;
        }
    }
    if (at == kLongestSequence) {
        return unknown(at);
    }
    if (at == bytes.size()) {
        if (moreMayFollow) {
            return std::nullopt;
        }
        return unknown(at);
    }
    // A control byte cannot be part of a key's sequence: the sequence was cut short, and the
    // byte (a Ctrl-C, say) is a key of its own.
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
    const unsigned char second = byteAt(bytes, 1);
    if (second == '[' || second == 'O') {
        return decodeSequence(bytes, moreMayFollow);
    }
    if (second == static_cast<unsigned char>(kEscape)) {
        // Alt with a key that sends a sequence of its own (rxvt's Alt-Left) is one key with no
        // role; two Escapes in a row are two Escapes. A third Escape settles it at once, so a
        // long run of them is never followed down byte by byte.
        if (bytes.size() > 2 && bytes[2] == kEscape) {
            return DecodedKey{Key::named(KeyName::Escape), 1};
        }
        const auto rest = decodeEscape(bytes.substr(1), moreMayFollow);
        if (!rest) {
            return std::nullopt;
        }
        if (rest->length > 1) {
            return unknown(1 + rest->length);
        }
        return DecodedKey{Key::named(KeyName::Escape), 1};
    }
    // Alt with a character key, or with Backspace.
    if (isFinal(second) || second == 0x7f) {
        return unknown(2);
    }
    // Escape followed by a control key or a character of a multi-byte encoding: two keys.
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
    return DecodedKey{Key::typed(static_cast<char>(first)), 1};
}

}  // namespace testamero
