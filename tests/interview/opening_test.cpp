/*
 * Runs the opening of the interview on an in-memory console and checks its screens, its single
 * pause and the four fields it fills: printer width, name, address and sex. The answers are queued
 * in a fixed order, with the reply to the introduction first, so each test has to supply that
 * reply before the width. Separate tests cover refused input, keys and a break that arrive during
 * the title pause, and the two screen helpers for section titles and the NONE banner.
 */
#include "interview/opening.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "interview/section_screens.h"
#include "io/failure.h"
#include "support/memory_console.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

using testing::MemoryConsole;
using Rows = std::vector<std::string>;

// Gives each test its own console and answer sheet. The leading :: starts the search for testing
// at global scope, so that a namespace of that name inside testamero can't hide the test
// library's.
class OpeningTest : public ::testing::Test {
  protected:
    // Queues a complete run. The first, empty answer is the Enter that leaves the introduction,
    // and it fills no field.
    void answerAll(const std::string& width = "80") {
        io.keyboard.answer("");
        io.keyboard.answer(width);
        io.keyboard.answer("JOHN Q. PUBLIC");
        io.keyboard.answer("1 MAIN ST, SPRINGFIELD");
        io.keyboard.answer("M");
    }

    MemoryConsole io;
    AnswerSheet answers;
};

TEST_F(OpeningTest, ShowsItsFiveScreensInOrderAndFillsFourFields) {
    answerAll();
    interviewOpening(io.console, answers);

    // A screen is recorded when it is cleared, so index 0 is the blank one from before the title.
    // The title is 1, the introduction 2, the width question 3, and the name and address 4.
    const auto& screens = io.screen.screensCleared;
    ASSERT_EQ(screens.size(), 5u);
    EXPECT_TRUE(io.screen.withoutTrailingBlankRows(screens[0]).empty());
    EXPECT_EQ(io.screen.withoutTrailingBlankRows(screens[1]),
              (Rows{"", "", "", "", "       TESTAMERO"}));
    EXPECT_EQ(
        io.screen.withoutTrailingBlankRows(screens[2]),
        (Rows{"", "",
              "THIS IS A PROGRAM WHICH WILL CUSTOMIZE A SIMPLE WILL AND PRINT  IT OUT ON YOUR",
              "LINE PRINTER, READY FOR YOUR SIGNATURE AND THOSE OF THREE WITNESSES.", "",
              "FOR BACKGROUND INFORMATION, SEE AN ARTICLE ENTITLED", "'HEIRWARDS,' PUBLISHED IN",
              "QUILLMARK, JULY 1980, ON WHICH THIS PROGRAM", "IS BASED.", "",
              "HIT 'ENTER' WHEN READY TO PROCEED.", "?"}));
    EXPECT_EQ(io.screen.withoutTrailingBlankRows(screens[3]),
              (Rows{"", "", "", "",
                    "BE SURE YOUR LINE PRINTER IS HOOKED UP AND READY. THEN ENTER MAXIMUM",
                    "NUMBER OF CHARACTERS PER LINE (32, 40 OR 80) OF WHICH YOUR LINE PRINTER",
                    "IS CAPABLE.", "? 80"}));
    EXPECT_EQ(io.screen.withoutTrailingBlankRows(screens[4]),
              (Rows{"", "", "YOUR FULL LEGAL NAME ? JOHN Q. PUBLIC", "", "",
                    "AND COMPLETE ADDRESS ? 1 MAIN ST, SPRINGFIELD"}));
    // Nothing clears the last question, so it is read from the screen still on view and not from
    // the cleared ones.
    EXPECT_EQ(io.screen.shownRows(), (Rows{"", "", "", "AND WHAT IS YOUR SEX (M/F)? M"}));
    EXPECT_EQ(io.sleeper.pauses, std::vector<std::chrono::milliseconds>{2000ms});

    EXPECT_EQ(answers.printerWidth, 80);
    EXPECT_EQ(answers.testatorName, "JOHN Q. PUBLIC");
    EXPECT_EQ(answers.testatorAddress, "1 MAIN ST, SPRINGFIELD");
    EXPECT_EQ(answers.sexAnswer, "M");
}

// GO is refused and 7 is accepted, and the 7 is not stored: the width comes from the 40 that
// follows.
TEST_F(OpeningTest, IntroductionRefusesLettersAndAcceptsANumber) {
    io.keyboard.answer("GO");
    io.keyboard.answer("7");
    io.keyboard.answer("40");
    io.keyboard.answer("A");
    io.keyboard.answer("B");
    io.keyboard.answer("F");
    interviewOpening(io.console, answers);
    EXPECT_EQ(io.screen.withoutTrailingBlankRows(io.screen.screensCleared[2]).back(), "? 7");
    EXPECT_EQ(answers.printerWidth, 40);
}

TEST_F(OpeningTest, WidthsOutsideThreeTo32767AreAskedAgain) {
    io.keyboard.answer("");
    // The values sit on both sides of the limits: 2.9 is not rounded up to 3, and 32768 is one
    // past the top. Enter alone is refused here, although the introduction accepts it.
    for (const char* refused : {"", "0", "-5", "0.3", "2.9", "32768", "40000"}) {
        io.keyboard.answer(refused);
    }
    io.keyboard.answer("80.5");
    io.keyboard.answer("A");
    io.keyboard.answer("B");
    io.keyboard.answer("M");
    interviewOpening(io.console, answers);
    // The fraction is kept. 80.5 has an exact binary form, so comparing for equality needs no
    // tolerance.
    EXPECT_EQ(answers.printerWidth, 80.5f);
    const Rows widthScreen = io.screen.withoutTrailingBlankRows(io.screen.screensCleared[3]);
    // Seven refusals, each followed by the message and a new prompt on the same screen, give 16
    // rows with the last line of the question and the first prompt.
    const Rows expectedTail{"IS CAPABLE.",
                            "?",
                            "THE WIDTH MUST BE A NUMBER FROM 3 TO 32767.",
                            "? 0",
                            "THE WIDTH MUST BE A NUMBER FROM 3 TO 32767.",
                            "? -5",
                            "THE WIDTH MUST BE A NUMBER FROM 3 TO 32767.",
                            "? 0.3",
                            "THE WIDTH MUST BE A NUMBER FROM 3 TO 32767.",
                            "? 2.9",
                            "THE WIDTH MUST BE A NUMBER FROM 3 TO 32767.",
                            "? 32768",
                            "THE WIDTH MUST BE A NUMBER FROM 3 TO 32767.",
                            "? 40000",
                            "THE WIDTH MUST BE A NUMBER FROM 3 TO 32767.",
                            "? 80.5"};
    // The comparison takes the last 16 rows, and stepping back that far is only valid if the
    // screen has at least that many.
    ASSERT_GE(widthScreen.size(), expectedTail.size());
    EXPECT_EQ(Rows(widthScreen.end() - static_cast<long>(expectedTail.size()), widthScreen.end()),
              expectedTail);
}

TEST_F(OpeningTest, WidthsAtTheEndsOfTheRangeAreStoredAsTyped) {
    for (const float width : {3.0f, 32767.0f, 66.0f, 32.25f}) {
        // A console and sheet for each width, because the fixture's pair would carry input and
        // screens from one round to the next.
        MemoryConsole fresh;
        AnswerSheet sheet;
        fresh.keyboard.answer("");
        // to_string writes six decimals, so 32.25 is typed as 32.250000. All four values survive
        // the trip through text exactly.
        fresh.keyboard.answer(std::to_string(width));
        fresh.keyboard.answer("A");
        fresh.keyboard.answer("B");
        fresh.keyboard.answer("M");
        interviewOpening(fresh.console, sheet);
        EXPECT_EQ(sheet.printerWidth, width);
    }
}

// Blanks, commas and quotation marks stay in the name and address. The sex answer loses its outer
// blanks but keeps its lower case.
TEST_F(OpeningTest, NameAndAddressAreKeptExactlyAndSexAsTheFieldRuleGivesIt) {
    io.keyboard.answer("");
    io.keyboard.answer("32");
    io.keyboard.answer("  DOE, \"JANE\"  ");
    io.keyboard.answer(" 2 ELM RD, APT 4 ");
    io.keyboard.answer("  m  ");
    interviewOpening(io.console, answers);
    EXPECT_EQ(answers.testatorName, "  DOE, \"JANE\"  ");
    EXPECT_EQ(answers.testatorAddress, " 2 ELM RD, APT 4 ");
    EXPECT_EQ(answers.sexAnswer, "m");
}

// The refused line stays visible and the whole question is repeated below it. MALE is then
// accepted, so the answer is not limited to the letters M and F.
TEST_F(OpeningTest, SexWithAnUnquotedCommaIsAskedAgain) {
    io.keyboard.answer("");
    io.keyboard.answer("80");
    io.keyboard.answer("A");
    io.keyboard.answer("B");
    io.keyboard.answer("M, F");
    io.keyboard.answer("MALE");
    interviewOpening(io.console, answers);
    EXPECT_EQ(answers.sexAnswer, "MALE");
    EXPECT_EQ(io.screen.shownRows(),
              (Rows{"", "", "", "AND WHAT IS YOUR SEX (M/F)? M, F", "?Redo from start",
                    "AND WHAT IS YOUR SEX (M/F)? MALE"}));
}

TEST_F(OpeningTest, KeysTypedDuringTheTitleAreReadByTheIntroduction) {
    // The hook runs inside the title pause, before any question is asked. The waiting 5 must reach
    // the introduction and the 80 the width question, which would fail if the opening threw away
    // early keys.
    io.sleeper.duringPause = [&] { io.keyboard.type("5\n80\nA\nB\nM\n"); };
    interviewOpening(io.console, answers);
    EXPECT_EQ(io.screen.withoutTrailingBlankRows(io.screen.screensCleared[2]).back(), "? 5");
    EXPECT_EQ(answers.printerWidth, 80);
}

TEST_F(OpeningTest, BreakDuringTheTitleStopsAtTheIntroductionsPrompt) {
    // The pause itself does not end the run: the break is noticed only when the introduction
    // starts to read.
    io.sleeper.duringPause = [&] { io.keyboard.breakPressed = true; };
    answerAll();
    try {
        interviewOpening(io.console, answers);
        // Reached only if the opening returns normally, so a missing break can't pass unnoticed.
        FAIL() << "the break did not stop the opening";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::Break);
    }
    EXPECT_EQ(io.screen.shownRows().back(), "?");
    // The queued answers are still untouched, which shows that the break is acted on before
    // waiting input.
    EXPECT_EQ(io.keyboard.keysRead, 0);
}

TEST(SectionScreens, TitleHasFourBlankLinesItsExtraLinesAndItsPause) {
    MemoryConsole io;
    // Old text on the screen makes the test fail if the title is drawn without clearing first.
    io.console.showLine("OLD");
    showSectionTitle(io.console, "       SPECIFIC GIFTS", {"", "(YOU MAY SPECIFY UP TO 10 GIFTS)"},
                     kSectionTitlePause);
    EXPECT_EQ(io.screen.shownRows(), (Rows{"", "", "", "", "       SPECIFIC GIFTS", "",
                                           "(YOU MAY SPECIFY UP TO 10 GIFTS)"}));
    // Spells out the length that kSectionTitlePause must have; the opening's own title waits 2000
    // ms instead.
    EXPECT_EQ(io.sleeper.pauses, std::vector<std::chrono::milliseconds>{2500ms});
}

TEST(SectionScreens, NoneBannerClearsAndLeavesTwoBlankLinesEachSide) {
    MemoryConsole io;
    io.console.showLine("OLD");
    showNoneBanner(io.console);
    // The rows after the banner show only once something follows them, so a question is added to
    // make the two blank lines below it countable.
    io.console.showLine("QUESTION");
    EXPECT_EQ(io.screen.shownRows(),
              (Rows{"", "", "   *** ENTER 'NONE' IF ANSWER IS NONE OR NO OTHERS ***", "", "",
                    "QUESTION"}));
}

}  // namespace
}  // namespace testamero
