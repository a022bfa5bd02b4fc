#include "io/letters.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/test_locale.h"

namespace testamero {
namespace {

struct LetterCase {
    const char* what;
    std::string text;
    std::size_t length;
    int width;
    bool shownAsItself;
};

void expectLetters(const std::vector<LetterCase>& cases) {
    for (const LetterCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Letter letter = letterAt(c.text, 0);
        EXPECT_EQ(letter.length, c.length);
        EXPECT_EQ(letter.width, c.width);
        EXPECT_EQ(letter.shownAsItself, c.shownAsItself);
    }
}

TEST(LettersAsTyped, InUtf8EachSequenceIsOneLetterOfItsWidth) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    expectLetters({
        {"an ASCII letter", "AB", 1, 1, true},
        {"a two-byte letter", "\xc3\x89X", 2, 1, true},
        {"a Polish letter", "\xc5\x81UKASZ", 2, 1, true},
        {"a double-width letter", "\xe5\xb1\xb1\xe7\x94\xb0", 3, 2, true},
        {"a four-byte double-width letter", "\xf0\x9f\x98\x80", 4, 2, true},
        {"a letter with its combining accent", "e\xcc\x81X", 3, 1, true},
        {"a letter with two marks", "a\xcc\x81\xcc\xa3", 5, 1, true},
        {"an invalid byte", "\xff\xc3\x89", 1, 1, false},
        {"a sequence cut short", "\xc3", 1, 1, false},
        {"a lead byte before ASCII", "\xc3X", 1, 1, false},
        {"a C0 control", "\x01X", 1, 1, false},
        {"Delete", "\x7fX", 1, 1, false},
        {"a C1 control", "\xc2\x85X", 2, 1, false},
        {"a mark with no letter before it", "\xcc\x81X", 2, 1, false},
    });
}

TEST(LettersAsTyped, InLatin1EachByteIsOneLetter) {
    TESTAMERO_NEED_LOCALE(locale, testing::kLatin1Locale);
    expectLetters({
        {"E acute", "\xc9X", 1, 1, true},
        {"the bytes of a UTF-8 letter", "\xc3\x89", 1, 1, true},
        {"a C1 control", "\x85X", 1, 1, false},
    });
    EXPECT_EQ(letterCount("JOS\xc9"), 4U);
    EXPECT_EQ(columnsOf("JOS\xc3\x89"), 5U);
}

TEST(LettersAsTyped, CountsColumnsAndStepsBackOverWholeLetters) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const std::string jose = "JOS\xc3\x89";
    EXPECT_EQ(letterCount(jose), 4U);
    EXPECT_EQ(columnsOf(jose), 4U);
    EXPECT_EQ(letterBefore(jose, jose.size()), 3U);
    EXPECT_EQ(letterBefore(jose, 3), 2U);
    const std::string yamada = "\xe5\xb1\xb1\xe7\x94\xb0";
    EXPECT_EQ(letterCount(yamada), 2U);
    EXPECT_EQ(columnsOf(yamada), 4U);
    EXPECT_EQ(letterBefore(yamada, 6), 3U);
    const std::string accented = "Ae\xcc\x81";
    EXPECT_EQ(letterBefore(accented, accented.size()), 1U);
    EXPECT_EQ(letterCount(accented), 2U);
    EXPECT_EQ(letterCount("\xff\xfe"), 2U);
}

TEST(LettersAsTyped, ShowsWhatCannotBeShownAsAQuestionMark) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    EXPECT_EQ(shownText("A\xff"
                        "B\x01\x1b[2J\xc2\x9b"
                        "C\xc3\x89"),
              "A?B??[2J?C\xc3\x89");
    EXPECT_EQ(shownText("e\xcc\x81"), "e\xcc\x81");
}

TEST(LettersAsTyped, AKeyIsOneWholeCharacter) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    EXPECT_EQ(characterLength("A\xc3\x89"), 1U);
    EXPECT_EQ(characterLength("\xe5\xb1\xb1X"), 3U);
    EXPECT_EQ(characterLength("\xe5\xb1"), std::nullopt);
    EXPECT_EQ(characterLength("\xff"), 1U);
    EXPECT_EQ(characterLength("\xe5X"), 1U);
    EXPECT_TRUE(isMark("\xcc\x81"));
    EXPECT_FALSE(isMark("e"));
    EXPECT_FALSE(isMark("\xc3\x89"));
}

// In the C locale, as in the tests' own, every byte from 128 up is a letter of its own, shown
// as a question mark: what the program did before it read the locale's charset.
TEST(LettersAsTyped, WithoutACharsetEveryByteIsOneLetter) {
    TESTAMERO_NEED_LOCALE(locale, "C");
    EXPECT_EQ(letterCount("JOS\xc3\x89"), 5U);
    EXPECT_EQ(shownText("JOS\xc3\x89"), "JOS??");
}

}  // namespace
}  // namespace testamero

namespace testamero {
namespace {

// The tests look at eight bytes at a time: a byte of each kind at every place of a long text.
TEST(LettersAsTyped, AsciiAndPrintableTestsSeeEveryByte) {
    const std::string plain(21, 'a');
    EXPECT_TRUE(isAscii(plain));
    EXPECT_TRUE(isPrintableAscii(plain));
    EXPECT_TRUE(isPrintableAscii(" ~~~~~~~~~~~~~~~~~~~~ "));
    for (std::size_t at = 0; at < plain.size(); ++at) {
        for (const char byte : {'\x80', '\xff', '\xc3'}) {
            std::string text = plain;
            text[at] = byte;
            EXPECT_FALSE(isAscii(text)) << at;
            EXPECT_FALSE(isPrintableAscii(text)) << at;
        }
        for (const char byte : {'\x00', '\x1f', '\x08', '\x7f'}) {
            std::string text = plain;
            text[at] = byte;
            EXPECT_TRUE(isAscii(text)) << at;
            EXPECT_FALSE(isPrintableAscii(text)) << at << " " << static_cast<int>(byte);
        }
    }
}

}  // namespace
}  // namespace testamero

namespace testamero {
namespace {

// UTF-8 is read without the C library's converter: what it takes for a character must be what
// the C library's own mbrtowc takes, for every lead byte and a spread of the bytes after it;
// and every valid character cut short is the start of one whose rest may still come. (The C
// library also waits on the start of a form that can never be valid, and reads the old forms
// beyond U+10FFFF that UTF-8 no longer has; the program takes each of their bytes as a letter
// of its own, shown as a question mark either way.)
TEST(LettersAsTyped, Utf8IsReadAsTheCLibraryReadsIt) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const std::vector<unsigned char> laterBytes{0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90,
                                                0x9f, 0xa0, 0xbf, 0xc0, 0xe0, 0xff};
    int differences = 0;
    for (int first = 0x80; first <= 0xff; ++first) {
        for (int second = 0; second <= 0xff; ++second) {
            for (const unsigned char third : laterBytes) {
                for (const unsigned char fourth : laterBytes) {
                    const std::string bytes{static_cast<char>(first), static_cast<char>(second),
                                            static_cast<char>(third), static_cast<char>(fourth)};
                    {
                        const std::string_view given = bytes;
                        std::mbstate_t state{};
                        wchar_t value = 0;
                        const std::size_t length =
                            std::mbrtowc(&value, given.data(), given.size(), &state);
                        // 0 for the start of a character whose rest may still come.
                        std::size_t expected = 1;
                        if (length == static_cast<std::size_t>(-2)) {
                            expected = 0;
                        } else if (length != static_cast<std::size_t>(-1) && length != 0) {
                            expected = length;
                        }
                        if (first >= 0xf5 || (expected > 1 && value > 0x10ffff)) {
                            expected = 1;
                        }
                        if (characterLength(given).value_or(0) != expected) {
                            ++differences;
                        }
                        for (std::size_t cut = 1; expected > 1 && cut < expected; ++cut) {
                            if (characterLength(given.substr(0, cut))) {
                                ++differences;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

// A walker's record of widths keeps one character of those whose values end in the same byte;
// characters that share a slot, asked in turn, each still get the C library's width, and a walk
// through them joins only the real marks.
TEST(LetterWidthsRecord, CharactersSharingASlotEachGetTheirOwnWidth) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    // a with macron, the combining acute, a Hangul letter, a control, a CJK letter, and null.
    const std::vector<wchar_t> sharing{0x0101, 0x0301, 0x1101, 0x0001, 0x4e01, 0x0000, 0x0101};
    LetterWidths widths;
    for (int round = 0; round < 2; ++round) {
        for (const wchar_t character : sharing) {
            SCOPED_TRACE(static_cast<long>(character));
            EXPECT_EQ(widths.of(character), ::wcwidth(character));
        }
    }
    // U+0101 with U+0301 on it, U+4E01, U+1101, then U+0101 again.
    const std::string text = "\xc4\x81\xcc\x81\xe4\xb8\x81\xe1\x84\x81\xc4\x81";
    std::vector<std::pair<std::size_t, int>> walked;
    for (LetterWalk walk(text, widths); !walk.done(); walk.next()) {
        walked.emplace_back(walk.letter().length, walk.letter().width);
    }
    EXPECT_EQ(walked, (std::vector<std::pair<std::size_t, int>>{{4, 1}, {3, 2}, {3, 2}, {2, 1}}));
    // Typed, through the same record: only the accent is a mark.
    std::vector<bool> marks;
    for (CharacterWalk walk(text, widths); !walk.done(); walk.next()) {
        marks.push_back(walk.mark());
    }
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false, false, false}));
}

// A walker with a record of widths knows the characters it met by their bytes; it gives the
// letters that a walk without one gives, for broken sequences too, however often it meets them.
TEST(LetterWidthsRecord, AWalkWithTheRecordGivesTheSameLetters) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const std::string text =
        "A\xc3\x89\xe5\xb1\xb1"
        "e\xcc\x81\xe0\x80\x80\xed\xa0\x80\xc2\x85\xc0\xaf"
        "\xf0\x9f\x98\x80\xcc\x81\xe5\xb1\xff\xc3\x89\xcc\x81\xcc\xa3\xe5";
    const auto walked = [&](LetterWidths* widths) {
        std::vector<std::tuple<std::size_t, std::size_t, int, bool>> letters;
        for (int round = 0; round < 2; ++round) {
            for (LetterWalk walk = widths != nullptr ? LetterWalk(text, *widths) : LetterWalk(text);
                 !walk.done(); walk.next()) {
                letters.emplace_back(walk.at(), walk.letter().length, walk.letter().width,
                                     walk.letter().shownAsItself);
            }
        }
        return letters;
    };
    LetterWidths widths;
    EXPECT_EQ(walked(&widths), walked(nullptr));
}

}  // namespace
}  // namespace testamero
