#include "io/letters.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace testamero {

namespace {

using reading::Character;
using reading::characterAt;
using reading::kDelete;
using reading::kFirstShownAscii;
using reading::walkedCharacterAt;

// How the bytes at an offset start a character: a whole one, only the start of one, or none.
enum class Decoded { Whole, Cut, Invalid };

struct Decoding {
    Decoded decoded = Decoded::Invalid;
    Character character;
};

constexpr unsigned char kContinuationLow = 0x80;
constexpr unsigned char kContinuationHigh = 0xbf;

// UTF-8 read as its standard defines it, with no overlong form, no surrogate and nothing beyond
// U+10FFFF; the C library's own reading goes through its general converter, which costs a
// hundred times as much a letter. Only the charset's structure is read here: what a character
// is, and how wide, stays the C library's word (wcwidth).
bool continues(unsigned char byte) {
    return (byte & 0xc0U) == kContinuationLow;
}

Decoding decodeUtf8(std::string_view text, std::size_t at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data() + at);
    const std::size_t left = text.size() - at;
    const unsigned char first = bytes[0];
    std::size_t length = 0;
    // The second byte's range, narrower after some first bytes: no overlong form, no surrogate,
    // nothing beyond U+10FFFF.
    unsigned char low = kContinuationLow;
    unsigned char high = kContinuationHigh;
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        low = first == 0xe0 ? 0xa0 : low;
        high = first == 0xed ? 0x9f : high;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        low = first == 0xf0 ? 0x90 : low;
        high = first == 0xf4 ? 0x8f : high;
    } else {
        return {};
    }
    if (left < 2) {
        return {Decoded::Cut, {}};
    }
    if (bytes[1] < low || bytes[1] > high) {
        return {};
    }
    for (std::size_t next = 2; next < length; ++next) {
        if (left <= next) {
            return {Decoded::Cut, {}};
        }
        if (!continues(bytes[next])) {
            return {};
        }
    }
    char32_t value = 0;
    switch (length) {
        case 2:
            value = (first & 0x1fU) << 6 | (bytes[1] & 0x3fU);
            break;
        case 3:
            value = (first & 0x0fU) << 12 | (bytes[1] & 0x3fU) << 6 | (bytes[2] & 0x3fU);
            break;
        default:
            value = (first & 0x07U) << 18 | (bytes[1] & 0x3fU) << 12 | (bytes[2] & 0x3fU) << 6 |
                    (bytes[3] & 0x3fU);
            break;
    }
    return {Decoded::Whole, {length, static_cast<wchar_t>(value)}};
}

// The program reads no charset of several bytes a letter but UTF-8 (locale_charset.h); any
// other is read by the C library, one byte a letter.
Decoding decodeAt(std::string_view text, std::size_t at) {
    if (MB_CUR_MAX > 1) {
        return decodeUtf8(text, at);
    }
    std::mbstate_t state{};
    wchar_t value = 0;
    const std::size_t length = std::mbrtowc(&value, text.data() + at, text.size() - at, &state);
    if (length == static_cast<std::size_t>(-2)) {
        return {Decoded::Cut, {}};
    }
    if (length == static_cast<std::size_t>(-1) || length == 0) {
        return {};
    }
    return {Decoded::Whole, {length, value}};
}

// Eight bytes at a time, tested together: the common case of a whole paragraph in ASCII costs
// a few instructions a word.
constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

std::uint64_t wordAt(std::string_view text, std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

// Whether any byte of the word is below the value (128 at most), or is from 128 up.
bool holdsByteBelow(std::uint64_t word, unsigned char value) {
    return ((word - kEveryByte * value) & ~word & kHighBits) != 0;
}

bool holdsHighByte(std::uint64_t word) {
    return (word & kHighBits) != 0;
}

bool isAsciiTail(std::string_view text) {
    unsigned char seen = 0;
    for (const char byte : text) {
        seen |= static_cast<unsigned char>(byte);
    }
    return seen < 0x80;
}

bool isPrintableTail(std::string_view text) {
    bool printable = true;
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        printable &= value >= kFirstShownAscii && value < kDelete;
    }
    return printable;
}

}  // namespace

bool isAscii(std::string_view text) {
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        if (holdsHighByte(wordAt(text, at))) {
            return false;
        }
    }
    return isAsciiTail(text.substr(at));
}

// A byte from 127 up is 128 or more once 1 is added to it, and adding 1 carries into the next
// byte only from a byte of 255, which is caught itself.
bool isPrintableAscii(std::string_view text) {
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        const std::uint64_t word = wordAt(text, at);
        if (holdsHighByte(word | (word + kEveryByte)) || holdsByteBelow(word, kFirstShownAscii)) {
            return false;
        }
    }
    return isPrintableTail(text.substr(at));
}

bool isMark(std::string_view character) {
    if (character.empty() || isAsciiByte(character.front())) {
        return false;
    }
    const Character mark = walkedCharacterAt(character, 0, MB_CUR_MAX > 1);
    return mark.length == character.size() && ::wcwidth(mark.value) == 0;
}

// A sequence cut short by the end of the text is as invalid as a wrong one.
Character reading::characterAt(std::string_view text, std::size_t at) {
    const Decoding decoding = decodeAt(text, at);
    return decoding.decoded == Decoded::Whole ? decoding.character : Character{};
}

Letter letterAt(std::string_view text, std::size_t at) {
    return LetterWalk(text, at).letter();
}

LetterWalk::LetterWalk(std::string_view text, std::size_t from)
    : text_(text), at_(from), utf8_(MB_CUR_MAX > 1) {
    if (!done()) {
        read();
    }
}

LetterWalk::LetterWalk(std::string_view text, LetterWidths& widths, std::size_t from)
    : text_(text), at_(from), utf8_(MB_CUR_MAX > 1), widths_(&widths) {
    if (!done()) {
        read();
    }
}

CharacterWalk::CharacterWalk(std::string_view text, LetterWidths& widths)
    : text_(text), utf8_(MB_CUR_MAX > 1), widths_(widths) {
    if (!done()) {
        read();
    }
}

void CharacterWalk::read() {
    length_ = 1;
    mark_ = false;
    if (isAsciiByte(text_[at_])) {
        return;
    }
    if (const LetterWidths::Sized known =
            utf8_ ? widths_.ofUtf8(reinterpret_cast<const unsigned char*>(text_.data()) + at_,
                                   text_.size() - at_)
                  : LetterWidths::Sized{0, 0};
        known.length > 0) {
        length_ = known.length;
        mark_ = known.width == 0;
        return;
    }
    if (const Character character = walkedCharacterAt(text_, at_, utf8_); character.length > 0) {
        length_ = character.length;
        mark_ = widths_.of(character.value) == 0;
    }
}

std::size_t wholeCharactersBefore(std::string_view bytes, std::size_t limit) {
    const bool utf8 = MB_CUR_MAX > 1;
    std::size_t at = 0;
    while (at < limit) {
        if (isAsciiByte(bytes[at])) {
            ++at;
            continue;
        }
        std::size_t length = walkedCharacterAt(bytes, at, utf8).length;
        if (length == 0) {
            const std::optional<std::size_t> whole = characterLength(bytes.substr(at));
            if (!whole) {
                break;
            }
            length = *whole;
        }
        if (at + length > limit) {
            break;
        }
        at += length;
    }
    return at;
}

std::optional<std::size_t> characterLength(std::string_view bytes) {
    if (isAsciiByte(bytes.front())) {
        return 1;
    }
    if (const Character character = walkedCharacterAt(bytes, 0, MB_CUR_MAX > 1);
        character.length > 0) {
        return character.length;
    }
    const Decoding decoding = decodeAt(bytes, 0);
    switch (decoding.decoded) {
        case Decoded::Whole:
            return decoding.character.length;
        case Decoded::Cut:
            return std::nullopt;
        case Decoded::Invalid:
            break;
    }
    return 1;
}

std::size_t letterBefore(std::string_view text, std::size_t at) {
    std::size_t start = 0;
    for (LetterWalk walk(text); !walk.done() && walk.at() < at; walk.next()) {
        start = walk.at();
    }
    return start;
}

std::size_t letterCount(std::string_view text) {
    if (isAscii(text)) {
        return text.size();
    }
    std::size_t count = 0;
    for (LetterWalk walk(text); !walk.done(); walk.next()) {
        ++count;
    }
    return count;
}

std::size_t columnsOf(std::string_view text) {
    if (isAscii(text)) {
        return text.size();
    }
    std::size_t columns = 0;
    for (LetterWalk walk(text); !walk.done(); walk.next()) {
        columns += static_cast<std::size_t>(walk.letter().width);
    }
    return columns;
}

std::string_view shownForm(std::string_view text, std::size_t at, Letter letter) {
    static constexpr char kUnshown[] = {kUnshownLetter};
    if (!letter.shownAsItself) {
        return std::string_view(kUnshown, 1);
    }
    return text.substr(at, letter.length);
}

std::string shownText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (LetterWalk walk(text); !walk.done(); walk.next()) {
        shown += shownForm(text, walk.at(), walk.letter());
    }
    return shown;
}

std::u32string shownCharacters(std::string_view text, std::size_t at, Letter letter) {
    if (!letter.shownAsItself) {
        return std::u32string(1, kUnshownLetter);
    }
    std::u32string characters;
    for (std::size_t next = at; next < at + letter.length;) {
        if (isAsciiByte(text[next])) {
            characters += static_cast<char32_t>(text[next]);
            ++next;
            continue;
        }
        const Character character = characterAt(text, next);
        characters += static_cast<char32_t>(character.value);
        next += character.length > 0 ? character.length : 1;
    }
    return characters;
}

std::u32string shownCharacters(std::string_view text) {
    std::u32string shown;
    shown.reserve(text.size());
    for (LetterWalk walk(text); !walk.done(); walk.next()) {
        shown += shownCharacters(text, walk.at(), walk.letter());
    }
    return shown;
}

int characterColumns(char32_t character) {
    const int width = ::wcwidth(static_cast<wchar_t>(character));
    return width == 0 ? 0 : width == 2 ? 2 : 1;
}

}  // namespace testamero
