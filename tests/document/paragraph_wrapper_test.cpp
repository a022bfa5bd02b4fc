#include "document/paragraph_wrapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "io/failure.h"
#include "io/letters.h"
#include "support/memory_printer.h"
#include "support/test_locale.h"

namespace testamero {
namespace {

using testing::MemoryPrinterPort;
using Lines = std::vector<std::string>;

// A count of 0 gives an empty string, which generatedParagraphs uses for its words without
// letters.
std::string run(std::size_t count, char c) {
    return std::string(count, c);
}

Lines repeatedLine(std::size_t times, const std::string& line) {
    return Lines(times, line);
}

// Keeps the lists in the order given, so a long layout can be written as a first line, a repeated
// middle and an ending. For the 3 spaces and 97 letters below, 3 + 12, then 4 x 15, then 25
// characters make up the paragraph's 100, and the added space comes on top.
Lines joinedLists(std::initializer_list<Lines> lists) {
    Lines all;
    for (const Lines& list : lists) {
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

// The three leading spaces belong to the text and count towards the first line. At width 32 a line
// holds 31 characters: "   ALL TAXES AND GOVERNMENT " takes 28 and FEES would make it 32, so FEES
// opens the next line.
const std::string kTaxes =
    "   ALL TAXES AND GOVERNMENT FEES RELATED TO THE SETTLEMENT OF MY ESTATE ARE TO BE PAID OUT "
    "OF THE RESIDUARY ESTATE.";

struct LayoutCase {
    // Becomes the last part of the GoogleTest name, so it may hold only letters, digits and
    // underscores and must be unique within its instantiation.
    const char* name;
    float width;
    std::string paragraph;
    // Spaces at the ends count: a line broken at a space keeps that space, so the lines put
    // together give back the paragraph.
    Lines lines;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// A line ends at the last space in its right half; with no space there it is cut just below half
// the width, even inside a word. Width 3 with "AB CD" shows both: "A" is cut off because the
// second position holds B, "B " ends at its space, and "CD" with the added space is 3 characters
// where 2 fit, so "C" and "D " follow.
TEST_P(Layout, GivesTheseLines) {
    EXPECT_EQ(ParagraphWrapper(GetParam().width).layOut(GetParam().paragraph), GetParam().lines);
}

// One line at each width is exactly full: 31 characters at 32, 39 at 40 and 79 at 80. A word also
// needs room for the space after it: at 32, "OF MY ESTATE ARE TO BE PAID " has 28 characters and
// OUT would end at 31, but its space would not fit, so OUT moves down.
INSTANTIATE_TEST_SUITE_P(
    TaxesParagraph, Layout,
    ::testing::Values(
        LayoutCase{"Width32",
                   32,
                   kTaxes,
                   {"   ALL TAXES AND GOVERNMENT ", "FEES RELATED TO THE SETTLEMENT ",
                    "OF MY ESTATE ARE TO BE PAID ", "OUT OF THE RESIDUARY ESTATE. "}},
        LayoutCase{"Width40",
                   40,
                   kTaxes,
                   {"   ALL TAXES AND GOVERNMENT FEES ", "RELATED TO THE SETTLEMENT OF MY ESTATE ",
                    "ARE TO BE PAID OUT OF THE RESIDUARY ", "ESTATE. "}},
        LayoutCase{
            "Width80",
            80,
            kTaxes,
            {"   ALL TAXES AND GOVERNMENT FEES RELATED TO THE SETTLEMENT OF MY ESTATE ARE TO ",
             "BE PAID OUT OF THE RESIDUARY ESTATE. "}}),
    [](const ::testing::TestParamInfo<LayoutCase>& instance) { return instance.param.name; });

// Hand-counted paragraphs: "   I LEAVE MY WATCH TO MY BROTHER JOHN." has 39 characters with its
// last space at 34; "   I LEAVE MY CLOCKS TO MY SON ROBERT ." has 39 with spaces at 38 and
// beyond the full stop only the added space.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Layout,
    ::testing::Values(
        LayoutCase{"TwoShortOfTheWidthIsOneLineWithTheAddedSpace",
                   40,
                   "   I LEAVE MY WATCH TO MY BROTHER JON.",
                   {"   I LEAVE MY WATCH TO MY BROTHER JON. "}},
        LayoutCase{"OneShortOfTheWidthEndingInASpaceLeavesTheAddedSpaceOut",
                   40,
                   "   I LEAVE MY WATCH TO MY BROTHER JON. ",
                   {"   I LEAVE MY WATCH TO MY BROTHER JON. "}},
        LayoutCase{"ThirtyNineCharactersBreakAtTheirLastSpace",
                   40,
                   "   I LEAVE MY WATCH TO MY BROTHER JOHN.",
                   {"   I LEAVE MY WATCH TO MY BROTHER ", "JOHN. "}},
        LayoutCase{"FullStopAloneAfterWidthLessOne",
                   40,
                   "   I LEAVE MY CLOCKS TO MY SON ROBERT .",
                   {"   I LEAVE MY CLOCKS TO MY SON ROBERT ", ". "}},
        LayoutCase{"FullStopAloneAfterWidth",
                   40,
                   "   I LEAVE MY CLOCKS TO MY SON ROBERTS .",
                   {"   I LEAVE MY CLOCKS TO MY SON ROBERTS ", ". "}},
        LayoutCase{
            "CutWordAt32", 32, run(50, 'X'), {run(15, 'X'), run(15, 'X'), run(20, 'X') + " "}},
        LayoutCase{
            "CutWordAt33", 33, run(50, 'X'), {run(16, 'X'), run(16, 'X'), run(18, 'X') + " "}},
        LayoutCase{"CutWordAt40", 40, run(50, 'X'), {run(19, 'X'), run(31, 'X') + " "}},
        LayoutCase{"CutWordAt80", 80, run(100, 'X'), {run(39, 'X'), run(61, 'X') + " "}},
        LayoutCase{"EmptyParagraphIsOneSpace", 40, "", {" "}},
        LayoutCase{
            "BreakOnTheFirstOfTwoSpacesKeepsTheSecond", 10, "ABCDEFGH  IJ", {"ABCDEFGH ", " IJ "}},
        LayoutCase{
            "BackspaceIsOneCharacterAndNoBreak", 10, "ABCD \bEFGHIJ", {"ABCD ", "\bEFGHIJ "}},
        LayoutCase{"NarrowestWidth", 3, "AB CD", {"A", "B ", "C", "D "}},
        LayoutCase{"WidestWidth", 32767, "   I, JOHN.", {"   I, JOHN. "}},
        LayoutCase{
            "Width81AllowsEightyCharacters", 81, run(79, 'A') + " B", {run(79, 'A') + " ", "B "}},
        // At 80.5 the position looked at and the count taken are 79.5 rounded: 80.
        LayoutCase{"FractionalWidthTakesEveryCharacterOnce",
                   80.5f,
                   run(79, 'A') + " " + run(50, 'B') + " " + run(10, 'C'),
                   {run(79, 'A') + " ", run(50, 'B') + " " + run(10, 'C') + " "}},
        LayoutCase{"FractionalWidthRoundsTheCutCount",
                   80.5f,
                   run(100, 'X'),
                   {run(40, 'X'), run(60, 'X') + " "}}),
    [](const ::testing::TestParamInfo<LayoutCase>& instance) { return instance.param.name; });

// Paragraphs whose short lines would once have run past a fixed number of lines.
INSTANTIATE_TEST_SUITE_P(
    NoCharacterLost, Layout,
    ::testing::Values(LayoutCase{"ThreeSpacesAndNinetySevenLetters", 32, "   " + run(97, 'L'),
                                 joinedLists({{"   " + run(12, 'L')},
                                              repeatedLine(4, run(15, 'L')),
                                              {run(25, 'L') + " "}})},
                      LayoutCase{"LongestDescriptionInAGiftSentence", 32,
                                 "   I LEAVE MY " + run(255, 'D') + " TO MY SON ROBERT.",
                                 joinedLists({{"   I LEAVE MY D"},
                                              repeatedLine(15, run(15, 'D')),
                                              {run(29, 'D') + " ", "TO MY SON ROBERT. "}})}),
    [](const ::testing::TestParamInfo<LayoutCase>& instance) { return instance.param.name; });

// A fixed-seed generator of word-like paragraphs: words of 0 to 45 letters, so that some leave
// no space in a line's right half, separated by one space or now and then two.
std::vector<std::string> generatedParagraphs() {
    // Starts afresh on each call, so every width in LayoutProperties is tried on the same
    // paragraphs.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        // Unsigned overflow is defined to wrap, so the product and sum are taken modulo 2 to the
        // power 32.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of a generator with a power-of-two modulus repeat after short cycles, so
        // the lowest eight are dropped before the remainder is taken. The bound must not be 0.
        return (seed >> 8) % below;
    };
    std::vector<std::string> paragraphs;
    for (int count = 0; count < 60; ++count) {
        std::string paragraph = "   ";
        // From 0 to 59 words; with 0 only the indent is left. The longest possible paragraph has 3
        // + 59 x (45 + 2) = 2776 characters.
        const std::uint32_t words = next(60);
        for (std::uint32_t word = 0; word < words; ++word) {
            paragraph += run(next(46), static_cast<char>('A' + next(26)));
            // Next to a word of no letters these separators join into longer runs of spaces, so
            // breaks inside such runs are tried too.
            paragraph += next(8) == 0 ? "  " : " ";
        }
        // About half the paragraphs lose their last space, so that both endings are tried: the
        // layout may leave out its added space only where the text already ends in one.
        if (next(2) == 0 && !paragraph.empty()) {
            paragraph.pop_back();
        }
        paragraphs.push_back(paragraph);
    }
    return paragraphs;
}

class LayoutProperties : public ::testing::TestWithParam<float> {};

TEST_P(LayoutProperties, EveryCharacterOnceInOrderAndNoLineTooLong) {
    const float width = GetParam();
    // The upper bound for a line. Halves round away from zero here: 32.25 gives 31, 3.5 gives 3
    // and 80.5 gives 80.
    const auto longest = static_cast<std::size_t>(std::lround(static_cast<double>(width) - 1.0));
    // One wrapper serves all the paragraphs, so anything it carried over from one layout would
    // show in the next.
    const ParagraphWrapper wrapper(width);
    for (const std::string& paragraph : generatedParagraphs()) {
        const Lines lines = wrapper.layOut(paragraph);
        std::string joined;
        for (const std::string& line : lines) {
            // An empty line would leave no trace in the joined text, so it has to be caught here.
            EXPECT_FALSE(line.empty());
            EXPECT_LE(line.size(), longest) << '"' << line << '"';
            joined += line;
        }
        // The one permitted difference from paragraph plus space: text that already ends in a
        // space may come back as it is. At width 40 this happens to 39 characters ending in a
        // space, which fill the line with no room for another.
        const bool endsOnOwnSpace =
            !paragraph.empty() && paragraph.back() == ' ' && joined == paragraph;
        EXPECT_TRUE(joined == paragraph + " " || endsOnOwnSpace)
            << "width " << width << ": \"" << paragraph << '"';
    }
}

// Runs from 3, the narrowest whole width that can be laid out, to 32768, the widest; the quarter
// and half widths exercise the rounding.
INSTANTIATE_TEST_SUITE_P(Widths, LayoutProperties,
                         ::testing::Values(3.0f, 3.5f, 4.0f, 5.0f, 7.0f, 10.0f, 32.0f, 32.25f,
                                           33.0f, 40.0f, 41.0f, 80.0f, 80.5f, 81.0f, 100.0f,
                                           32767.0f, 32768.0f));

struct WidthFailureCase {
    float width;
    std::string paragraph;
    // The kind changes at narrow edges. Width -32767 less one is -32768 and gives
    // IllegalFunctionCall, while -32767.5 less one is -32768.5 and overflows. At the top, 32768
    // less one is 32767 and is laid out, while 32768.5 overflows.
    FailureKind kind;
};

class WidthFailures : public ::testing::TestWithParam<WidthFailureCase> {};

TEST_P(WidthFailures, StopBeforeAnyLineIsPrinted) {
    MemoryPrinterPort port;
    Printer printer(port);
    try {
        // Built inside the try block, so the test accepts a stop from the constructor as well as
        // from the layout or the printing.
        const ParagraphWrapper wrapper(GetParam().width);
        printParagraph(CopyPrinter{printer, wrapper}, GetParam().paragraph);
        // Reached only when nothing was thrown. FAIL returns from the test, so the check of the
        // bytes is then skipped.
        FAIL() << "width " << GetParam().width << " was laid out";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), GetParam().kind);
        EXPECT_TRUE(failure.location().has_value());
    }
    // Must hold even when the stop comes after some lines were laid out, so the whole paragraph
    // has to be laid out before its first byte is sent.
    EXPECT_EQ(port.bytes, "");
}

// Widths 1 and 2 take no character for some lines, which would never end the layout; at 2 the
// first line " " is laid out before the stop, and still nothing is printed.
INSTANTIATE_TEST_SUITE_P(
    Table, WidthFailures,
    ::testing::Values(WidthFailureCase{0, kTaxes, FailureKind::DivisionByZero},
                      WidthFailureCase{0, "", FailureKind::DivisionByZero},
                      WidthFailureCase{-5, kTaxes, FailureKind::IllegalFunctionCall},
                      WidthFailureCase{-32767, kTaxes, FailureKind::IllegalFunctionCall},
                      WidthFailureCase{0.3f, kTaxes, FailureKind::IllegalFunctionCall},
                      WidthFailureCase{0.5f, kTaxes, FailureKind::IllegalFunctionCall},
                      WidthFailureCase{1, kTaxes, FailureKind::IllegalFunctionCall},
                      WidthFailureCase{2, " AB", FailureKind::IllegalFunctionCall},
                      WidthFailureCase{-32767.5f, kTaxes, FailureKind::Overflow},
                      WidthFailureCase{32768.5f, kTaxes, FailureKind::Overflow},
                      WidthFailureCase{40000, kTaxes, FailureKind::Overflow}));

struct PrintCase {
    const char* name;
    float width;
    std::string paragraph;
    // The complete output, including the \r\n after the last line.
    std::string bytes;
};

class Printing : public ::testing::TestWithParam<PrintCase> {};

TEST_P(Printing, SendsEachLineWithALineEndAndNothingElse) {
    MemoryPrinterPort port;
    Printer printer(port);
    const ParagraphWrapper wrapper(GetParam().width);
    printParagraph(CopyPrinter{printer, wrapper}, GetParam().paragraph);
    // Compared while the printer still exists, so the paragraph must have reached the port by the
    // time printParagraph returns. Matching the whole string also rules out a form feed or other
    // bytes at either end.
    EXPECT_EQ(port.bytes, GetParam().bytes);
}

// A line of 80 printable characters fills the channel's own line, which ends it by itself, so
// the line end after it leaves an empty line.
INSTANTIATE_TEST_SUITE_P(
    Table, Printing,
    ::testing::Values(
        PrintCase{"TaxesAt40", 40, kTaxes,
                  "   ALL TAXES AND GOVERNMENT FEES \r\nRELATED TO THE SETTLEMENT OF MY ESTATE \r\n"
                  "ARE TO BE PAID OUT OF THE RESIDUARY \r\nESTATE. \r\n"},
        PrintCase{"EmptyParagraph", 32, "", " \r\n"},
        PrintCase{"EightyCharacterLineAt81", 81, run(79, 'A') + " B",
                  run(79, 'A') + " \r\n\r\nB \r\n"},
        PrintCase{"EightyCharacterLineAt80AndAHalf", 80.5f, run(79, 'A') + " B",
                  run(79, 'A') + " \r\n\r\nB \r\n"}),
    [](const ::testing::TestParamInfo<PrintCase>& instance) { return instance.param.name; });

}  // namespace
}  // namespace testamero

namespace testamero {
namespace {

const std::string kUmlaut = "\xc3\x9c";    // Ü, one column
const std::string kYama = "\xe5\xb1\xb1";  // 山, two columns

std::string times(std::size_t count, const std::string& letter) {
    std::string text;
    for (std::size_t n = 0; n < count; ++n) {
        text += letter;
    }
    return text;
}

// Positions and counts are columns: a word of two-byte letters is cut after as many letters as
// an ASCII word, and a double-width letter that would end past the cut goes to the next line.
TEST(LetterLayout, CutsWordsBetweenLettersByTheirColumns) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    // Width 32 cuts a word after 15 columns.
    EXPECT_EQ(ParagraphWrapper(32).layOut("   " + times(60, kUmlaut)),
              (Lines{"   " + times(12, kUmlaut), times(15, kUmlaut), times(15, kUmlaut),
                     times(18, kUmlaut) + " "}));
    EXPECT_EQ(
        ParagraphWrapper(32).layOut("   " + times(30, kYama)),
        (Lines{"   " + times(6, kYama), times(7, kYama), times(7, kYama), times(10, kYama) + " "}));
    // The space at column 29 is the last one in positions 16 to 31.
    EXPECT_EQ(ParagraphWrapper(32).layOut("   " + times(12, kYama) + " " + times(3, kYama)),
              (Lines{"   " + times(12, kYama) + " ", times(3, kYama) + " "}));
}

bool validUtf8(const std::string& line) {
    std::mbstate_t state{};
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length =
            std::mbrtowc(nullptr, line.data() + at, line.size() - at, &state);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
            return false;
        }
        at += length == 0 ? 1 : length;
    }
    return true;
}

// Long words of letters beyond ASCII at the usual widths: every line holds whole letters, fits
// the width in columns, and the lines give back the paragraph.
TEST(LetterLayout, LongUtf8WordsBreakOnlyBetweenLetters) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const std::vector<std::string> paragraphs{
        "   I, SCH\xc3\x96NBERGER-M\xc3\x9cLLER OF \xc5\x81" + times(60, kUmlaut) +
            " STRA\xc3\x9f"
            "E, STATE THAT THIS IS MY LAST WILL.",
        "   I LEAVE MY " + times(50, kYama) + " TO " + times(33, "\xe7\x94\xb0") + ".",
        "   " + times(45, "e\xcc\x81") + " " + times(70, "a" + kYama) + " \xf0\x9f\x98\x80.",
    };
    for (const float width : {32.0f, 40.0f, 80.0f}) {
        for (const std::string& paragraph : paragraphs) {
            SCOPED_TRACE(std::to_string(width) + ": " + paragraph);
            std::string joined;
            for (const std::string& line : ParagraphWrapper(width).layOut(paragraph)) {
                EXPECT_TRUE(validUtf8(line)) << line;
                EXPECT_LE(columnsOf(line), static_cast<std::size_t>(width - 1)) << line;
                joined += line;
            }
            EXPECT_EQ(joined, paragraph + " ");
        }
    }
}

// The columns handed to the channel are each line's, as the channel counts them: a letter's
// width each, marks none, the added space one; a line holding a control byte is left for the
// channel to count. Width 32 cuts a word after 15 columns.
TEST(LetterLayout, CountsEachLinesColumnsForTheChannel) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const auto counted = [](const std::string& paragraph) {
        const std::string workText = paragraph + " ";
        std::vector<std::string_view> lines;
        std::vector<std::size_t> columns{7};
        ParagraphWrapper(32).layOutWorkText(workText, lines, columns);
        EXPECT_TRUE(columns.empty() || columns.size() == lines.size());
        return columns;
    };
    EXPECT_EQ(counted("   " + times(30, kYama)), (std::vector<std::size_t>{15, 14, 14, 21}));
    EXPECT_EQ(counted("   " + times(12, "e\xcc\x81") + " " + kUmlaut),
              (std::vector<std::size_t>{18}));
    EXPECT_EQ(counted("   " + kYama + "\b " + times(20, kYama)),
              (std::vector<std::size_t>{ParagraphWrapper::kUncounted, 14, 19}));
    EXPECT_TRUE(counted("   AB\bC").empty());
}

}  // namespace
}  // namespace testamero
