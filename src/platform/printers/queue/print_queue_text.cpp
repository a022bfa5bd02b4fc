/*
 * Turns the channel's bytes into UTF-8 letter by letter: ASCII is copied, U+00A0 to U+00FF becomes
 * two bytes, and the rest, U+0080 to U+009F included, becomes one question mark.
 */
#include "platform/printers/queue/print_queue_text.h"

#include "platform/printers/letters.h"

namespace testamero {

namespace {

constexpr char32_t kFirstNonAscii = 0x80;
constexpr char32_t kFirstLatin1Letter = 0xA0;
constexpr char32_t kLastLatin1Letter = 0xFF;
constexpr char kUnshown = '?';

}  // namespace

std::string textForPages(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char32_t letter : lettersOf(bytes)) {
        if (letter < kFirstNonAscii) {
            text += static_cast<char>(letter);
        } else if (letter >= kFirstLatin1Letter && letter <= kLastLatin1Letter) {
            // Two bytes of UTF-8: 110000xx 10xxxxxx.
            text += static_cast<char>(0xC0 | (letter >> 6));
            // U+00E9 gives 0xC3 from the line above and 0xA9 here.
            text += static_cast<char>(0x80 | (letter & 0x3F));
        } else {
            text += kUnshown;
        }
    }
    return text;
}

}  // namespace testamero
