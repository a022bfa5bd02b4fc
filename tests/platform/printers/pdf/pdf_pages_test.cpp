#include "platform/printers/pdf/pdf_pages.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "support/test_locale.h"

namespace testamero {
namespace {

struct PagesCase {
    const char* name;
    int linesPerPage;
    // Each element goes to its own add() call, so a letter split over two elements, \xC3 then
    // \x89, must still come out as one.
    std::vector<std::string> sent;
    // An empty inner list is a blank sheet, unlike a page holding one empty line, {U""}.
    std::vector<PdfPage> pages;
};

const std::vector<PagesCase> kPagesCases = {
    {"lines and the copy's form feed", 60, {"  A\r\nB\r\n\f"}, {{U"  A", U"B"}}},
    {"empty lines stay lines", 60, {"\r\n\r\nA\r\n\f"}, {{U"", U"", U"A"}}},
    {"a full page goes on by itself", 2, {"A\r\nB\r\nC\r\n\f"}, {{U"A", U"B"}, {U"C"}}},
    {"full page at the end", 2, {"A\r\nB\r\n"}, {{U"A", U"B"}}},
    // The channel leaves out a form feed that would eject an empty sheet; one that comes is
    // obeyed, as the printer would.
    {"form feed after a full page", 2, {"A\r\nB\r\n\fC\r\n\f"}, {{U"A", U"B"}, {}, {U"C"}}},
    {"form feeds on an empty page", 60, {"\f\fA\r\n\f"}, {{}, {}, {U"A"}}},
    {"form feed ends an open line", 60, {"A\fB\r\n"}, {{U"A"}, {U"B"}}},
    {"open line at the end", 60, {"A\r\nB"}, {{U"A", U"B"}}},
    {"two copies", 60, {"A\r\n\f", "B\r\n\f"}, {{U"A"}, {U"B"}}},
    {"one line a page", 1, {"A\r\nB\r\n"}, {{U"A"}, {U"B"}}},
    // The stock paragraph's two blanks, backspace and FOR: one blank shows before FOR.
    {"backspace over a blank", 60, {"TO ACCOUNT  \bFOR ALL\r\n"}, {{U"TO ACCOUNT FOR ALL"}}},
    {"backspace over a letter", 60, {"AB\bC\r\n"}, {{U"AC"}}},
    {"blank over a letter", 60, {"AB\b \r\n"}, {{U"AB"}}},
    {"backspace at the first column", 60, {"\bA\r\n"}, {{U"A"}}},
    {"carriage return back to the first column", 60, {"ABC\rX\r\n"}, {{U"XBC"}}},
    {"other control bytes take no column", 60, {"A\x01\tB\x1B\r\n"}, {{U"AB"}}},
    {"utf-8 letters", 60, {"JOS\xC3\x89\r\n\xE2\x82\xAC\r\n"}, {{U"JOS\u00C9", U"\u20AC"}}},
    // A byte that starts no character is one letter, shown as on the screen.
    {"byte that is no character", 60, {"JOS\xC9 DOE\r\nJOS\xE9\r\n"}, {{U"JOS? DOE", U"JOS?"}}},
    // A combining accent stays in its letter's cell: X is in the third column.
    {"accent in its letter's cell", 60, {"JOSE\xCC\x81X\r\n"}, {{U"JOSE\u0301X"}}},
    {"accent over a blank", 60, {"A \bE\xCC\x81\r\n"}, {{U"AE\u0301"}}},
    {"accent with no letter before it",
     60,
     {"\xCC\x81"
      "A\r\n"},
     {{U"?A"}}},
    {"utf-8 split between two runs", 60, {"JOS\xC3", "\x89\r\n"}, {{U"JOS\u00C9"}}},
    // A letter twice as wide takes its column and the next, whose mark the writer skips.
    {"wide letters take two columns",
     60,
     {"\xE5\xB1\xB1\xE7\x94\xB0 A\r\n"},
     {{std::u32string(U"\u5C71") + kSecondColumn + U"\u7530" + kSecondColumn + U" A"}}},
    {"nothing sent", 60, {}, {}},
};

TEST(PdfPages, LinesGoOnPagesAsATextFilterPrintsThem) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    for (const PagesCase& test : kPagesCases) {
        PdfPages pages(test.linesPerPage);
        for (const std::string& bytes : test.sent) {
            pages.add(bytes);
        }
        EXPECT_EQ(pages.takePages(), test.pages) << test.name;
        EXPECT_EQ(pages.takePages(), std::vector<PdfPage>{}) << test.name << ": taken again";
    }
}

// Eighty letters by the channel's count are eighty cells, an accent's letter one of them.
TEST(PdfPages, AccentedLetterTakesOneColumnOfALine) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    PdfPages pages(60);
    pages.add(std::string(79, 'A') + "E\xCC\x81\r\n");
    const std::vector<PdfPage> taken = pages.takePages();
    ASSERT_EQ(taken.size(), 1u);
    ASSERT_EQ(taken.front().size(), 1u);
    EXPECT_EQ(taken.front().front(), std::u32string(79, U'A') + U"E\u0301");
}

struct CharsetCase {
    const char* locale;
    std::string bytes;
    std::u32string line;
};

// A single-byte charset's letters are the locale's, not Latin-1 whatever the locale.
TEST(PdfPages, SingleByteCharsetsAreReadAsTheLocaleMapsThem) {
    const std::vector<CharsetCase> cases = {
        {testing::kLatin1Locale, "JOS\xC9 \xE9\r\n", U"JOS\u00C9 \u00E9"},
        {"ru_RU.KOI8-R", "\xE9\xD7\xC1\xCE\r\n", U"\u0418\u0432\u0430\u043D"},
    };
    for (const CharsetCase& test : cases) {
        const testing::TestLocale locale(test.locale);
        if (!locale.installed()) {
            std::cout << "[ SKIPPED  ] the locale " << test.locale
                      << " is not installed (localedef -i ru_RU -f KOI8-R ru_RU.KOI8-R)\n";
            continue;
        }
        PdfPages pages(60);
        pages.add(test.bytes);
        EXPECT_EQ(pages.takePages(), std::vector<PdfPage>{{test.line}}) << test.locale;
    }
}

}  // namespace
}  // namespace testamero
