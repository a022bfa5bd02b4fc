#include "platform/printers/pdf/pdf_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testamero {
namespace {

struct PagesCase {
    const char* name;
    int linesPerPage;
    std::vector<std::string> sent;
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
    {"latin-1 and utf-8 letters",
     60,
     {"JOS\xC9\r\nJOS\xC3\x89\r\n"},
     {{U"JOS\u00C9", U"JOS\u00C9"}}},
    {"latin-1 before the line end", 60, {"JOS\xE9\r\nX\r\n"}, {{U"JOS\u00E9", U"X"}}},
    {"utf-8 split between two runs", 60, {"JOS\xC3", "\x89\r\n"}, {{U"JOS\u00C9"}}},
    // A letter twice as wide takes its column and the next, whose mark the writer skips.
    {"wide letters take two columns",
     60,
     {"\xE5\xB1\xB1\xE7\x94\xB0 A\r\n"},
     {{std::u32string(U"\u5C71") + kSecondColumn + U"\u7530" + kSecondColumn + U" A"}}},
    {"nothing sent", 60, {}, {}},
};

TEST(PdfPages, LinesGoOnPagesAsATextFilterPrintsThem) {
    for (const PagesCase& test : kPagesCases) {
        PdfPages pages(test.linesPerPage);
        for (const std::string& bytes : test.sent) {
            pages.add(bytes);
        }
        EXPECT_EQ(pages.takePages(), test.pages) << test.name;
        EXPECT_EQ(pages.takePages(), std::vector<PdfPage>{}) << test.name << ": taken again";
    }
}

}  // namespace
}  // namespace testamero
