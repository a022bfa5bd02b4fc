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

void answerOpening(testing::MemoryKeyboard& keyboard) {
    for (const char* line : {"", "80", "JOHN Q. PUBLIC", "1 MAIN ST", "M"}) {
        keyboard.answer(line);
    }
}

TEST(Driver, NormalEndKeepsTheLastScreenAndEndsTheLineOnceMore) {
    MemoryConsole io;
    answerOpening(io.keyboard);
    EXPECT_EQ(runProgram(io.console), kExitNormal);
    EXPECT_EQ(io.screen.shownRows(), (Rows{"", "", "", "AND WHAT IS YOUR SEX (M/F)? M"}));
    EXPECT_EQ(io.screen.cursorLine, 6);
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
