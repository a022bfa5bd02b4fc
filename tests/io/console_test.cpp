/*
 * Drives a Console over an in-memory screen, keyboard and sleeper, and checks where text lands,
 * how questions read their answers, and what pauses, breaks and the end of input do. Output tests
 * write items and then look at rows and the cursor; question tests queue keys first, since the ask
 * call reads them at once. The screen keeps its cursor between calls, so each expected row depends
 * on everything written before it. The last tests repeat the layout and editing rules for letters
 * outside ASCII.
 */
#include "io/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "io/failure.h"
#include "support/memory_console.h"
#include "support/test_locale.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

using testing::MemoryConsole;
using Rows = std::vector<std::string>;

const std::string kEightyColumnLine =
    "RESPONSIBILITIES? (TYPE RELATIONSHIP, NAME AND ANY DESCRIPTIVE PHRASES YOU LIKE)";
const std::string kCashGiftLine =
    "IF CASH, SPELL OUT AMOUNT AND ENCLOSE DOLLAR FIGURE IN PARENTHESES, E.G., 'FIVE HUNDRED "
    "DOLLARS ($500)'.  IF INSURANCE,";

// GoogleTest builds a new fixture for each test, so the screen starts empty and no keys are left
// over.
class ConsoleTest : public ::testing::Test {
  protected:
    MemoryConsole io;
    // Must stay declared after io, because members are initialized in declaration order and this
    // one refers into io.
    Console& console = io.console;
};

// The 80th character already moves the cursor to the next row, and the end of the line then moves
// it down once more, which leaves row 2 empty.
TEST_F(ConsoleTest, EightyCharacterLineLeavesOneEmptyLineBelowIt) {
    ASSERT_EQ(kEightyColumnLine.size(), 80u);
    console.showLine(kEightyColumnLine);
    console.showLine("NEXT");
    EXPECT_EQ(io.screen.shownRows(), (Rows{kEightyColumnLine, "", "NEXT"}));
}

// With 79 characters the cursor still stands in column 80 of the same row, so the end of the line
// moves it down just once.
TEST_F(ConsoleTest, SeventyNineCharacterLineLeavesNoEmptyLine) {
    const std::string line(79, 'X');
    console.showLine(line);
    console.showLine("NEXT");
    EXPECT_EQ(io.screen.shownRows(), (Rows{line, "NEXT"}));
}

// This is a cut at column 80, not a word wrap: the 80th character happens to be the blank after
// 'FIVE, so HUNDRED opens the second row. The remaining 39 characters follow there.
TEST_F(ConsoleTest, LongLineRunsOnAtTheEightyFirstCharacter) {
    ASSERT_EQ(kCashGiftLine.size(), 119u);
    console.showLine(kCashGiftLine);
    console.showLine("NEXT");
    EXPECT_EQ(io.screen.shownRows(),
              (Rows{"IF CASH, SPELL OUT AMOUNT AND ENCLOSE DOLLAR FIGURE IN PARENTHESES, E.G., "
                    "'FIVE",
                    "HUNDRED DOLLARS ($500)'.  IF INSURANCE,", "NEXT"}));
}

// The blanks around the number come from showNumber, which writes one before and one after the
// digits; the texts on either side bring none.
TEST_F(ConsoleTest, GiftHeaderJoinsTextNumberAndText) {
    for (const float gift : {1.0f, 10.0f}) {
        console.showText("===== GIFT #");
        console.showNumber(gift);
        console.showLine("======");
    }
    EXPECT_EQ(io.screen.shownRows(), (Rows{"===== GIFT # 1 ======", "===== GIFT # 10 ======"}));
}

// An item is moved whole when it is wider than what is left of the row. After 60 columns, 30 more
// would make 90, so the B item starts row 2. On row 3 the items add up to 30 + 20 + 30 = 80 and
// stay together.
TEST_F(ConsoleTest, ItemThatDoesNotFitStartsTheNextLine) {
    const std::string sixty(60, 'A');
    const std::string thirty(30, 'B');
    console.showText(sixty);
    console.showText(thirty);
    console.showLine("");
    console.showText(thirty);
    console.showText(std::string(20, 'C'));
    console.showText(std::string(30, 'D'));
    console.showLine("");
    EXPECT_EQ(io.screen.shownRows(),
              (Rows{sixty, thirty, thirty + std::string(20, 'C') + std::string(30, 'D')}));
}

// 60 + 20 is exactly 80, so the second item is not moved. The X then lands on the row directly
// below.
TEST_F(ConsoleTest, ItemThatExactlyFillsTheLineStaysOnIt) {
    console.showText(std::string(60, 'A'));
    console.showText(std::string(20, 'B'));
    console.showLine("X");
    EXPECT_EQ(io.screen.shownRows(), (Rows{std::string(60, 'A') + std::string(20, 'B'), "X"}));
}

// 100 characters fit on no row, so moving the item would gain nothing. It starts in column 11,
// puts 70 characters on the first row and 30 on the second.
TEST_F(ConsoleTest, ItemLongerThanTheScreenIsNeverMoved) {
    console.showText(std::string(10, 'A'));
    console.showLine(std::string(100, 'B'));
    EXPECT_EQ(io.screen.shownRows(),
              (Rows{std::string(10, 'A') + std::string(70, 'B'), std::string(30, 'B')}));
}

// The leading blank and the two digits alone would fit in the three columns left; it is the
// trailing blank that pushes the number down.
TEST_F(ConsoleTest, NumberIsFittedWithItsTrailingBlank) {
    console.showText(std::string(77, 'A'));
    console.showNumber(10);  // " 10 " needs four columns, three are left
    console.showLine("");
    EXPECT_EQ(io.screen.shownRows(), (Rows{std::string(77, 'A'), " 10"}));
}

// After 79 characters one column is left. The empty text must leave the cursor there, so that B
// still takes column 80.
TEST_F(ConsoleTest, EmptyTextNeverEndsALine) {
    console.showText(std::string(80 - 1, 'A'));
    console.showText("");
    console.showText("B");
    EXPECT_EQ(io.screen.row(1), std::string(79, 'A') + "B");
}

TEST_F(ConsoleTest, ScrollingKeepsTheBottomLineBlank) {
    for (int n = 1; n <= 25; ++n) {
        console.showLine('L' + std::to_string(n));
    }
    EXPECT_EQ(io.screen.scrolls, 2);
    EXPECT_EQ(io.screen.row(1), "L3");
    EXPECT_EQ(io.screen.row(23), "L25");
    EXPECT_EQ(io.screen.row(24), "");
    EXPECT_EQ(io.screen.row(25), "");
    EXPECT_EQ(io.screen.cursorLine, 24);
}

TEST_F(ConsoleTest, ClearScreenBlanksEverythingAndHomesTheCursor) {
    console.showLine("SOMETHING");
    // Leaves the cursor in the middle of row 2, so that homing it has something to undo.
    console.showText("MORE");
    console.clearScreen();
    EXPECT_TRUE(io.screen.shownRows().empty());
    EXPECT_EQ(io.screen.cursorLine, 1);
    EXPECT_EQ(io.screen.cursorColumn, 1);
}

// The 11 D characters would make 41 columns after the 30 C characters, so they move to a row of
// their own.
TEST(ConsoleFortyColumns, EveryRuleReadsFortyForEighty) {
    MemoryConsole io(40);
    io.console.showLine(std::string(40, 'A'));
    io.console.showLine(std::string(50, 'B'));
    io.console.showText(std::string(30, 'C'));
    io.console.showText(std::string(11, 'D'));
    io.console.showLine("");
    EXPECT_EQ(io.screen.shownRows(),
              (Rows{std::string(40, 'A'), "", std::string(40, 'B'), std::string(10, 'B'),
                    std::string(30, 'C'), std::string(11, 'D')}));
}

TEST_F(ConsoleTest, AskTextAddsQuestionMarkAndBlankToThePrompt) {
    io.keyboard.answer("M");
    EXPECT_EQ(console.askText("AND WHAT IS YOUR SEX (M/F)"), "M");
    EXPECT_EQ(io.screen.row(1), "AND WHAT IS YOUR SEX (M/F)? M");
    EXPECT_EQ(io.screen.cursorLine, 2);
    EXPECT_EQ(io.screen.cursorColumn, 1);
}

// The comma makes the first answer more than one field. Quotation marks make it one, and they are
// not part of the text returned.
TEST_F(ConsoleTest, RefusedTextIsAskedAgainWithTheWholePrompt) {
    io.keyboard.answer("M, F");
    io.keyboard.answer("\"M, F\"");
    EXPECT_EQ(console.askText("SEX"), "M, F");
    EXPECT_EQ(io.screen.shownRows(), (Rows{"SEX? M, F", "?Redo from start", "SEX? \"M, F\""}));
}

TEST_F(ConsoleTest, EmptyPromptShowsJustTheQuestionMark) {
    io.keyboard.answer("80");
    EXPECT_EQ(console.askNumber(""), 80);
    EXPECT_EQ(io.screen.row(1), "? 80");
}

// Overflow adds its own message before the redo; an answer that is no number gets the redo alone.
TEST_F(ConsoleTest, NumberTooLargeShowsOverflowThenRedo) {
    io.keyboard.answer("1E39");
    io.keyboard.answer("80 CHARACTERS");
    io.keyboard.answer("-3");
    EXPECT_EQ(console.askNumber(""), -3);
    EXPECT_EQ(io.screen.shownRows(), (Rows{"? 1E39", "Overflow", "?Redo from start",
                                           "? 80 CHARACTERS", "?Redo from start", "? -3"}));
}

// Unlike askText, askLine adds no question mark to the prompt, and it returns commas, quotation
// marks and outer blanks untouched.
TEST_F(ConsoleTest, AskLineReturnsEveryCharacterTyped) {
    const std::string typed = "  MY BANK, \"FIRST NATIONAL\", WEEHAUKEN  ";
    io.keyboard.answer(typed);
    EXPECT_EQ(console.askLine("? "), typed);
    io.keyboard.answer("");
    EXPECT_EQ(console.askLine("YOUR FULL LEGAL NAME ? "), "");
    EXPECT_EQ(io.screen.row(2), "YOUR FULL LEGAL NAME ?");
}

// The answer is queued before the pause, so the zero count of keys read shows that the pause left
// it for the question.
TEST_F(ConsoleTest, PauseSleepsOneMillisecondPerCountAndReadsNoKey) {
    io.keyboard.answer("42");
    console.pause(2000ms);
    EXPECT_EQ(io.sleeper.pauses, std::vector<std::chrono::milliseconds>{2000ms});
    EXPECT_EQ(io.keyboard.keysRead, 0);
    EXPECT_EQ(console.askNumber(""), 42);
}

TEST_F(ConsoleTest, KeysTypedDuringAPauseReachTheNextQuestionInOrder) {
    // The hook runs while the sleeper is pausing, which stands in for someone typing ahead.
    io.sleeper.duringPause = [&] { io.keyboard.answer("SMITH"); };
    console.pause(2500ms);
    EXPECT_EQ(console.askLine("? "), "SMITH");
}

// The prompt is written before the break is noticed, hence BONDED? on row 1. The typed ABC stays
// unread, as the key count shows.
TEST_F(ConsoleTest, BreakDuringAPauseStopsTheNextQuestionAfterItsPrompt) {
    io.sleeper.duringPause = [&] {
        io.keyboard.type("ABC");
        io.keyboard.breakPressed = true;
    };
    console.pause(2500ms);
    try {
        console.askText("BONDED");
        // Reached if askText returns normally; without it a missing exception would pass
        // unnoticed.
        FAIL() << "the break did not stop the question";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::Break);
    }
    EXPECT_EQ(io.screen.row(1), "BONDED?");
    EXPECT_EQ(io.keyboard.keysRead, 0);
}

// Y is typed without Enter, so the input ends in the middle of an answer. With AnswerEmpty the
// question drops the Y, returns an empty text and moves to the next row; without that argument,
// askLine throws instead.
TEST_F(ConsoleTest, EndOfInputStopsAQuestionOrAnswersEmpty) {
    io.keyboard.type("Y");
    EXPECT_EQ(console.askText("", AtEndOfInput::AnswerEmpty), "");
    EXPECT_EQ(io.screen.cursorLine, 2);
    try {
        console.askLine("? ");
        FAIL() << "end of input did not stop the question";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::EndOfInput);
    }
}

TEST_F(ConsoleTest, ScreenIsFlushedBeforeEveryWait) {
    console.showLine("TITLE");
    console.pause(1ms);
    // The flush count keeps growing, so the question is measured against the count after the
    // pause.
    const int afterPause = io.screen.flushes;
    EXPECT_GE(afterPause, 1);
    io.keyboard.answer("A");
    console.askLine("");
    EXPECT_GT(io.screen.flushes, afterPause);
}

}  // namespace
}  // namespace testamero

namespace testamero {
namespace {

// Letters are written by the same rule as ASCII, each in the columns it is wide: a double-width
// letter that would straddle the end of a row starts the next one, and what could be a command
// to the terminal is shown as a question mark.
TEST(ConsoleLetters, WritingAndFittingCountColumns) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    // One letter of three bytes in UTF-8 that takes two columns. After 79 dashes a single column
    // is left, so the letter moves to row 2 and X follows it there.
    const std::string yama = "\xe5\xb1\xb1";
    testing::MemoryConsole io;
    io.console.showLine(std::string(79, '-') + yama + "X");
    EXPECT_EQ(io.screen.row(1), std::string(79, '-'));
    EXPECT_EQ(io.screen.row(2), yama + "X");
    // 40 double-width letters fill a row, which leaves an empty one below it.
    std::string wide;
    for (int n = 0; n < 40; ++n) {
        wide += yama;
    }
    io.console.showLine(wide);
    EXPECT_EQ(io.screen.row(3), wide);
    EXPECT_EQ(io.screen.row(4), "");
    EXPECT_EQ(io.screen.cursorLine, 5);
    // Sixty columns used: 20 letters of two bytes fit in the 20 left, 21 do not.
    io.console.showText(std::string(60, '.'));
    // Each of these letters is two bytes but one column wide. Counting the 40 bytes of 20 letters
    // would wrongly move them off the row.
    std::string umlauts;
    for (int n = 0; n < 20; ++n) {
        umlauts += "\xc3\x9c";
    }
    io.console.showText(umlauts);
    EXPECT_EQ(io.screen.row(5), std::string(60, '.') + umlauts);
    io.console.showText(std::string(60, '.'));
    io.console.showLine(umlauts + "\xc3\x9c");
    EXPECT_EQ(io.screen.row(6), std::string(60, '.'));
    EXPECT_EQ(io.screen.row(7), umlauts + "\xc3\x9c");
    // The escape character, the stray byte FF and the two-byte control character C2 9B each become
    // one question mark. The literal is split before B because B is a hex digit and would
    // otherwise be read as part of the \x9b escape.
    io.console.showLine(
        "A\x1b[2J\xff\xc2\x9b"
        "B");
    EXPECT_EQ(io.screen.row(8), "A?[2J??B");
}

// In a single-byte charset each byte is a letter shown as itself, as it always was.
TEST(ConsoleLetters, InLatin1AByteIsALetter) {
    TESTAMERO_NEED_LOCALE(locale, testing::kLatin1Locale);
    testing::MemoryConsole io;
    // type leaves the line open for editing, whereas answer also ends it. One Left and one Delete
    // take away the last letter, and typing it again must give the same four-letter name.
    io.keyboard.type("JOS\xc9");
    io.keyboard.press(KeyName::Left);
    io.keyboard.press(KeyName::Delete);
    io.keyboard.answer("\xc9");
    EXPECT_EQ(io.console.askLine("? "), "JOS\xc9");
    EXPECT_EQ(io.screen.row(1), "? JOS\xc9");
}

}  // namespace
}  // namespace testamero
