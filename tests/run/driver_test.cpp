#include "run/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/failure.h"
#include "support/memory_console.h"

namespace testamero {
namespace {

using testing::MemoryConsole;
using Rows = std::vector<std::string>;

// The shortest interview: no third executor, no children, no gifts, one tier.
void answerInterview(testing::MemoryKeyboard& keyboard) {
    for (const char* line : {"", "80", "JOHN Q. PUBLIC", "1 MAIN ST", "M", "MY WIFE, MARY", "NONE",
                             "NO", "0", "NONE", "NONE", "MY WIFE, MARY", "", "NONE", ""}) {
        keyboard.answer(line);
    }
}

TEST(Driver, NormalEndKeepsTheLastScreenAndEndsTheLineOnceMore) {
    MemoryConsole io;
    answerInterview(io.keyboard);
    EXPECT_EQ(runProgram(io.console), kExitNormal);
    EXPECT_TRUE(io.keyboard.keys.empty());
    EXPECT_EQ(io.screen.shownRows(), (Rows{"", "", "", "", "IS PRINTER ON-LINE AND READY TO GO?",
                                           "", "HIT ENTER WHEN READY TO PROCEED.", "?"}));
    EXPECT_EQ(io.screen.cursorLine, 10);
}

TEST(Driver, TheSectionsFollowEachOtherInOrder) {
    MemoryConsole io;
    answerInterview(io.keyboard);
    runProgram(io.console);
    Rows titles;
    for (const Rows& screen : io.screen.screensCleared) {
        if (screen.size() > 4 && screen[4].starts_with("       ")) {
            titles.push_back(screen[4]);
        }
    }
    EXPECT_EQ(titles,
              (Rows{"       TESTAMERO", "          EXECUTORS", "          GUARDIANS",
                    "       SPECIFIC GIFTS", "          CASH GIFTS", "       RESIDUARY ESTATE"}));
    EXPECT_EQ(io.sleeper.pauses, (std::vector<int>{2000, 2500, 2500, 2500, 2500, 2500}));
}

TEST(Driver, BreakAtAQuestionEndsWithStatus130) {
    MemoryConsole io;
    io.keyboard.answer("");
    io.keyboard.type("8");
    io.keyboard.press(KeyName::Break);
    EXPECT_EQ(runProgram(io.console), kExitBreak);
    const Rows rows = io.screen.shownRows();
    EXPECT_EQ(Rows(rows.end() - 2, rows.end()), (Rows{"? 8", "*Break*"}));
}

TEST(Driver, EndOfInputAtAQuestionEndsWithStatus1) {
    MemoryConsole io;
    io.keyboard.answer("");
    EXPECT_EQ(runProgram(io.console), kExitFailure);
    const Rows rows = io.screen.shownRows();
    EXPECT_EQ(Rows(rows.end() - 2, rows.end()), (Rows{"?", "*End of input*"}));
}

}  // namespace
}  // namespace testamero
