#include "platform/printers/letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testamero {
namespace {

struct LettersCase {
    const char* name;
    // A std::string and not a C string, because the first row holds a zero byte and passes its
    // length of 10 explicitly.
    std::string bytes;
    std::u32string letters;
};

// Every byte that is not part of a valid UTF-8 sequence stands for its Latin-1 letter, so a
// broken sequence never swallows the bytes after it.
const std::vector<LettersCase> kLettersCases = {
    {"ascii and controls", std::string("AB \r\n\f\b\0~\x7F", 10),
     std::u32string(U"AB \r\n\f\b\0~\x7F", 10)},
    {"utf-8 of two bytes", "JOS\xC3\x89", U"JOS\u00C9"},
    {"latin-1 byte", "JOS\xC9 DOE", U"JOS\u00C9 DOE"},
    {"latin-1 at the end", "JOS\xE9", U"JOS\u00E9"},
    {"latin-1 before a line end", "JOS\xE9\r\n", U"JOS\u00E9\r\n"},
    {"utf-8 of three bytes", "\xE2\x82\xAC", U"\u20AC"},
    {"utf-8 of four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
    {"highest character", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    {"least of four bytes", "\xF0\x90\x80\x80", U"\U00010000"},
    {"plane 2", "\xF0\xA0\x80\x80X", U"\U00020000X"},
    {"plane 14", "\xF3\xA0\x80\x81", U"\U000E0001"},
    {"plane 16 after latin-1", "\xE9\xF4\x80\x80\x80", U"\u00E9\U00100000"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", U"\u00F4\u0090\u0080\u0080"},
    {"lead byte beyond four", "\xF8\x88\x80\x80\x80", U"\u00F8\u0088\u0080\u0080\u0080"},
    {"overlong slash", "\xC0\xAF", U"\u00C0\u00AF"},
    {"overlong of three bytes", "\xE0\x80\xAF", U"\u00E0\u0080\u00AF"},
    {"overlong of four bytes", "\xF0\x8F\xBF\xBF", U"\u00F0\u008F\u00BF\u00BF"},
    {"least of three bytes", "\xE0\xA0\x80", U"\u0800"},
    {"surrogate", "\xED\xA0\x80", U"\u00ED\u00A0\u0080"},
    {"just below surrogates", "\xED\x9F\xBF", U"\uD7FF"},
    {"cut short by the end", "A\xE2\x82", U"A\u00E2\u0082"},
    {"cut short by ascii", "\xC3Z", U"\u00C3Z"},
    {"lone continuation", "\x89\xA9", U"\u0089\u00A9"},
    {"empty", "", U""},
};

TEST(Letters, ValidUtf8IsItsCharacterAndAnyOtherByteItsLatin1Letter) {
    for (const LettersCase& test : kLettersCases) {
        // A broken sequence falls back byte by byte: A, E2, 82 lacks its third byte and gives the
        // three letters U+0041, U+00E2 and U+0082. The row's name tells which case failed.
        EXPECT_EQ(lettersOf(test.bytes), test.letters) << test.name;
    }
}

// Two columns for the letters a terminal shows twice as wide, one for every other, those it
// shows as nothing or does not know included.
TEST(Letters, WideLettersTakeTwoColumns) {
    const std::vector<std::pair<char32_t, int>> cases = {
        {U'A', 1},      {U'\u0141', 1}, {U'\u1EC4', 1},     {U'\u0414', 1},
        {U'\u5C71', 2}, {U'\u7530', 2}, {U'\uAC00', 2},     {U'\U00020000', 2},
        {U'\u0301', 1}, {U'\u200B', 1}, {U'\U0010FFFF', 1}, {U'\u0007', 1},
    };
    for (const auto& [letter, columns] : cases) {
        EXPECT_EQ(letterColumns(letter), columns) << static_cast<unsigned>(letter);
    }
}

}  // namespace
}  // namespace testamero
