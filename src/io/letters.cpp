#include "io/letters.h"

#include <cwchar>

namespace testamero {

namespace {

constexpr unsigned char kFirstShownAscii = 0x20;
constexpr unsigned char kDelete = 0x7f;

struct Character {
    // 0 when the bytes at the offset start no valid character.
    std::size_t length = 0;
    wchar_t value = 0;
};

// The C library reads the character in the locale's charset; a sequence cut short by the end
// of the text is as invalid as a wrong one.
Character characterAt(std::string_view text, std::size_t at) {
    std::mbstate_t state{};
    wchar_t value = 0;
    const std::size_t length = std::mbrtowc(&value, text.data() + at, text.size() - at, &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) ||
        length == 0) {
        return {};
    }
    return {length, value};
}

// The marks of no width after a letter belong to it; marks are never ASCII.
std::size_t marksAt(std::string_view text, std::size_t at) {
    std::size_t length = 0;
    while (at + length < text.size() && !isAsciiByte(text[at + length])) {
        const Character mark = characterAt(text, at + length);
        if (mark.length == 0 || ::wcwidth(mark.value) != 0) {
            break;
        }
        length += mark.length;
    }
    return length;
}

}  // namespace

bool isAscii(std::string_view text) {
    // No early exit, so that the loop is a few wide instructions for a whole paragraph.
    unsigned char seen = 0;
    for (const char byte : text) {
        seen |= static_cast<unsigned char>(byte);
    }
    return seen < 0x80;
}

bool isPrintableAscii(std::string_view text) {
    bool printable = true;
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        printable &= value >= kFirstShownAscii && value < kDelete;
    }
    return printable;
}

bool isMark(std::string_view character) {
    if (character.empty() || isAsciiByte(character.front())) {
        return false;
    }
    const Character mark = characterAt(character, 0);
    return mark.length == character.size() && ::wcwidth(mark.value) == 0;
}

Letter letterAt(std::string_view text, std::size_t at) {
    const auto first = static_cast<unsigned char>(text[at]);
    Letter letter;
    if (first < 0x80) {
        letter.shownAsItself = first >= kFirstShownAscii && first != kDelete;
    } else if (const Character character = characterAt(text, at); character.length == 0) {
        letter.shownAsItself = false;
    } else {
        letter.length = character.length;
        // A control character of the charset, one the C library cannot show, or a mark with no
        // letter before it to sit on.
        const int width = ::wcwidth(character.value);
        letter.width = width > 0 ? width : 1;
        letter.shownAsItself = width > 0;
    }
    if (at + letter.length < text.size() && !isAsciiByte(text[at + letter.length])) {
        letter.length += marksAt(text, at + letter.length);
    }
    return letter;
}

std::optional<std::size_t> characterLength(std::string_view bytes) {
    if (isAsciiByte(bytes.front())) {
        return 1;
    }
    std::mbstate_t state{};
    wchar_t value = 0;
    const std::size_t length = std::mbrtowc(&value, bytes.data(), bytes.size(), &state);
    if (length == static_cast<std::size_t>(-2)) {
        return std::nullopt;
    }
    if (length == static_cast<std::size_t>(-1) || length == 0) {
        return 1;
    }
    return length;
}

std::size_t letterBefore(std::string_view text, std::size_t at) {
    std::size_t start = 0;
    for (std::size_t next = 0; next < at; next += letterAt(text, next).length) {
        start = next;
    }
    return start;
}

std::size_t letterCount(std::string_view text) {
    if (isAscii(text)) {
        return text.size();
    }
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += letterAt(text, at).length) {
        ++count;
    }
    return count;
}

std::size_t columnsOf(std::string_view text) {
    if (isAscii(text)) {
        return text.size();
    }
    std::size_t columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Letter letter = letterAt(text, at);
        columns += static_cast<std::size_t>(letter.width);
        at += letter.length;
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
    for (std::size_t at = 0; at < text.size();) {
        const Letter letter = letterAt(text, at);
        shown += shownForm(text, at, letter);
        at += letter.length;
    }
    return shown;
}

}  // namespace testamero
