/*
 * Checks how a Failure is put on the screen and turned into an exit status. Some tests build the
 * Failure directly, others let a question throw it and hand it to stopOnFailure as a caller would.
 * Failures with an address are set off by empty lines, while a break or the end of input just
 * takes the next row. The table at the end fixes the message text of the kinds it lists.
 */
#include "io/failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_console.h"

namespace testamero {
namespace {

using testing::MemoryConsole;
using Rows = std::vector<std::string>;

// Small values are padded with zeros to four digits, so 3 becomes 0003, and FFFF is the largest
// value four digits can show.
TEST(FailureLocation, IsTwoGroupsOfFourUpperCaseHexDigits) {
    EXPECT_EQ(formatLocation({0x1A2B, 0x0003}), "1A2B:0003");
    EXPECT_EQ(formatLocation({0, 0xFFFF}), "0000:FFFF");
}

// The answered question leaves the cursor at the start of row 2. That row stays empty, the message
// takes row 3, row 4 is the empty line below it, and the cursor ends on row 5.
TEST(FailureStop, LocatedFailureShowsMessageAddressAndAnEmptyLineBelow) {
    MemoryConsole io;
    io.keyboard.answer("");
    io.console.askNumber("");
    const int status =
        stopOnFailure(io.console, Failure(FailureKind::DeviceTimeout, {0x0002, 0x0010}));
    EXPECT_EQ(status, kExitFailure);
    // rows() counts from zero, while row() in the console tests counts from one.
    EXPECT_EQ(io.screen.rows()[0], "?");
    EXPECT_EQ(io.screen.shownRows(), (Rows{"?", "", "Device Timeout at address 0002:0010"}));
    EXPECT_EQ(io.screen.cursorLine, 5);
}

// The cause stands below the message, a line for each of its lines, then the empty line.
TEST(FailureStop, CauseLinesFollowTheMessageLine) {
    // On a fresh screen row 1 stays empty, the message takes row 2 and the two cause lines rows 3
    // and 4. The empty line is row 5, which puts the cursor on row 6.
    MemoryConsole io;
    showFailure(io.console, Failure(FailureKind::DeviceUnavailable, {0x0001, 0x0002},
                                    "A FILE NAMED will.pdf IS ALREADY THERE,\n"
                                    "AND A PDF IS NEVER CHANGED."));
    EXPECT_EQ(io.screen.shownRows(),
              (Rows{"", "Device Unavailable at address 0001:0002",
                    "A FILE NAMED will.pdf IS ALREADY THERE,", "AND A PDF IS NEVER CHANGED."}));
    EXPECT_EQ(io.screen.cursorLine, 6);
}

// HALF is typed without Enter, so the cursor is still within row 1 when the break arrives. The
// message must move to a new row first, and no empty line is added around it.
TEST(FailureStop, BreakStandsAtTheStartOfTheNextLine) {
    MemoryConsole io;
    io.keyboard.type("HALF");
    io.keyboard.press(KeyName::Break);
    // Keeps this value if no failure is thrown, so the status check below also notices a missing
    // exception.
    int status = -1;
    try {
        io.console.askLine("? ");
    } catch (const Failure& failure) {
        status = stopOnFailure(io.console, failure);
    }
    EXPECT_EQ(status, kExitBreak);
    EXPECT_EQ(io.screen.shownRows(), (Rows{"? HALF", "*Break*"}));
    EXPECT_EQ(io.screen.cursorLine, 3);
}

// No key is queued, so the question fails as soon as it waits. The layout is that of a break, but
// the status is kExitFailure.
TEST(FailureStop, EndOfInputStopsLikeTheBreakWithItsOwnStatus) {
    MemoryConsole io;
    int status = -1;
    try {
        io.console.askLine("? ");
    } catch (const Failure& failure) {
        status = stopOnFailure(io.console, failure);
    }
    EXPECT_EQ(status, kExitFailure);
    EXPECT_EQ(io.screen.shownRows(), (Rows{"?", "*End of input*"}));
}

struct MessageCase {
    FailureKind kind;
    const char* message;
};

// Each row of the table runs as a test of its own, so one wrong text does not hide the others.
class FailureMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(FailureMessages, AreTheFixedMixedCaseTexts) {
    EXPECT_EQ(failureMessage(GetParam().kind), GetParam().message);
}

// These are the bare texts; the address seen in the tests above is added when a located failure is
// shown. Break and EndOfInput carry their asterisks in the message itself.
INSTANTIATE_TEST_SUITE_P(
    Table, FailureMessages,
    ::testing::Values(MessageCase{FailureKind::OutOfPaper, "Out of Paper"},
                      MessageCase{FailureKind::DeviceFault, "Device Fault"},
                      MessageCase{FailureKind::DeviceTimeout, "Device Timeout"},
                      MessageCase{FailureKind::DeviceUnavailable, "Device Unavailable"},
                      MessageCase{FailureKind::DivisionByZero, "Division by zero"},
                      MessageCase{FailureKind::IllegalFunctionCall, "Illegal function call"},
                      MessageCase{FailureKind::Overflow, "Overflow"},
                      MessageCase{FailureKind::OutOfStringSpace, "Out of string space"},
                      MessageCase{FailureKind::Break, "*Break*"},
                      MessageCase{FailureKind::EndOfInput, "*End of input*"}));

}  // namespace
}  // namespace testamero
