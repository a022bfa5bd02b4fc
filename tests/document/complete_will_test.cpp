#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io/printer.h"
#include "run/driver.h"
#include "support/memory_console.h"
#include "support/memory_printer.h"

namespace testamero {
namespace {

using testing::MemoryConsole;
using testing::MemoryPrinterPort;

// A will written out by hand: the answers typed and the paper they give.
struct WillFixture {
    std::vector<std::string> answers;
    std::string printerBytes;
};

// "#" lines are comments and "?" lines answers; every other line is a printed line ended by
// CR LF, except "<FF>", the form feed that ends the copy. "<BS>" stands for the backspace.
WillFixture readFixture(const std::string& name) {
    std::ifstream file(std::string(TESTAMERO_WILL_FIXTURES) + "/" + name);
    EXPECT_TRUE(file) << name;
    WillFixture fixture;
    bool formFed = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("#")) {
            continue;
        }
        if (line.starts_with("?")) {
            fixture.answers.push_back(line.size() > 2 ? line.substr(2) : "");
            continue;
        }
        EXPECT_FALSE(formFed) << name << ": paper after the form feed";
        if (line == "<FF>") {
            fixture.printerBytes += '\f';
            formFed = true;
            continue;
        }
        for (std::size_t at; (at = line.find("<BS>")) != std::string::npos;) {
            line.replace(at, 4, "\b");
        }
        fixture.printerBytes += line + "\r\n";
    }
    EXPECT_TRUE(formFed) << name << ": no form feed";
    return fixture;
}

class CompleteWill : public ::testing::TestWithParam<const char*> {};

// The whole program: the interview typed in, one copy printed, the copies question answered N.
TEST_P(CompleteWill, TypedAnswersPrintThisPaper) {
    const WillFixture fixture = readFixture(GetParam());
    ASSERT_FALSE(fixture.answers.empty());
    MemoryConsole io;
    for (const std::string& answer : fixture.answers) {
        io.keyboard.answer(answer);
    }
    io.keyboard.answer("N");
    MemoryPrinterPort port;
    Printer printer(port);
    EXPECT_EQ(runProgram(io.console, printer), kExitNormal);
    EXPECT_EQ(port.bytes, fixture.printerBytes);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CompleteWill,
                         ::testing::Values("every_article_at_80.txt", "shortest_at_32.txt",
                                           "two_tiers_at_40.txt"));

}  // namespace
}  // namespace testamero
