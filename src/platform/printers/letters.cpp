#include "platform/printers/letters.h"

#include <locale.h>
#include <wchar.h>

#include <cstddef>

namespace testamero {

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes` and its character, or a
// length of 0 when it is not one: a lead byte, the right number of continuation bytes, and a
// value that is neither an overlong form, a surrogate nor above U+10FFFF.
struct Decoded {
    std::size_t length = 0;
    char32_t letter = 0;
};

Decoded decodeUtf8(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t letter = 0;
    char32_t least = 0;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        letter = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        letter = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        letter = lead & 0x07u;
        least = 0x10000;
    } else {
        return {};
    }
    if (bytes.size() < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0u) != 0x80u) {
            return {};
        }
        letter = (letter << 6) | (next & 0x3Fu);
    }
    if (letter < least || letter > 0x10FFFF || (letter >= 0xD800 && letter <= 0xDFFF)) {
        return {};
    }
    return {length, letter};
}

}  // namespace

// wcwidth reads the locale's character set; a UTF-8 one of its own is asked, whatever the
// program's, since a letter is a Unicode character here.
int letterColumns(char32_t letter) {
    if (letter < 0x1100) {
        return 1;
    }
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (unicode == nullptr) {
        return 1;
    }
    const locale_t previous = ::uselocale(unicode);
    const int width = ::wcwidth(static_cast<wchar_t>(letter));
    ::uselocale(previous);
    return width == 2 ? 2 : 1;
}

std::u32string lettersOf(std::string_view bytes) {
    std::u32string letters;
    letters.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        Decoded decoded{1, byte};
        if (byte >= 0x80) {
            if (const Decoded sequence = decodeUtf8(bytes); sequence.length != 0) {
                decoded = sequence;
            }
        }
        letters.push_back(decoded.letter);
        bytes.remove_prefix(decoded.length);
    }
    return letters;
}

}  // namespace testamero
