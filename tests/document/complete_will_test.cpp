/*
 * Runs the program end to end: a fixture file supplies both the typed answers and the exact bytes
 * that the printer port must receive for them. Console, printer port and files are in-memory
 * versions, so a run needs no devices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/printer.h"
#include "run/driver.h"
#include "support/memory_console.h"
#include "support/memory_printer.h"
#include "support/will_fixture.h"

namespace testamero {
namespace {

using testing::MemoryConsole;
using testing::MemoryPrinterPort;
using testing::readWillFixture;
using testing::WillFixture;

class CompleteWill : public ::testing::TestWithParam<const char*> {};

// The whole program: the interview typed in, one copy printed, the copies question answered N.
TEST_P(CompleteWill, TypedAnswersPrintThisPaper) {
    const WillFixture fixture = readWillFixture(GetParam());
    // ASSERT ends the test here, so an empty fixture never reaches the interview with nothing but
    // the N below.
    ASSERT_FALSE(fixture.answers.empty());
    MemoryConsole io;
    for (const std::string& answer : fixture.answers) {
        io.keyboard.answer(answer);
    }
    // Goes in after the fixture's answers, as the copies question follows the interview.
    io.keyboard.answer("N");
    MemoryPrinterPort port;
    Printer printer(port);
    testing::MemoryPrinterFiles files;
    EXPECT_EQ(runProgram(io.console, printer, files), kExitNormal);
    EXPECT_EQ(port.bytes, fixture.printerBytes);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CompleteWill,
                         ::testing::Values("every_article_at_80.txt", "long_address_at_32.txt",
                                           "shortest_at_32.txt", "two_tiers_at_40.txt"));

}  // namespace
}  // namespace testamero
