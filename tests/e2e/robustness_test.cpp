#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "e2e/tmux_run.h"

namespace testamero {
namespace {

using testing::expectTerminalRestored;
using testing::Rows;
using testing::TmuxRun;

constexpr int kNameRow = 3;
const std::string kNamePrompt = "YOUR FULL LEGAL NAME ? ";

bool rowIs(const Rows& rows, int line, const std::string& text) {
    return rows[static_cast<std::size_t>(line - 1)] == text;
}

// Answers the introduction and the width question and waits for the name question.
void goToTheNameQuestion(const TmuxRun& run) {
    ASSERT_TRUE(run.waitForRow(12, "?")) << run.describe();
    run.type("\r");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        return rowIs(rows, 7, "IS CAPABLE.") && rowIs(rows, 8, "?");
    })) << run.describe();
    run.type("80\r");
    ASSERT_TRUE(run.waitForRow(kNameRow, "YOUR FULL LEGAL NAME ?")) << run.describe();
}

TEST(RobustKeys, ALongUnknownSequenceIsOneKey) {
    TmuxRun run;
    goToTheNameQuestion(run);
    std::string sequence = "\x1b[1";
    for (int n = 0; n < 40; ++n) {
        sequence += ";1";
    }
    sequence += "D";
    ASSERT_EQ(sequence.size(), 84U);
    run.type("A" + sequence + "B");
    ASSERT_TRUE(run.waitForRow(kNameRow, kNamePrompt + "AB")) << run.describe();
}

// Escape followed at once by a letter is Escape, then the letter, however fast they come.
TEST(RobustKeys, EscapeTypedAheadErasesAndKeepsTheKeysAfterIt) {
    TmuxRun run;
    ASSERT_TRUE(run.waitForRow(5, "       TESTAMERO")) << run.describe();
    run.type("\r80\rGARBAGE\x1bMY WIFE\r");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        return rowIs(rows, kNameRow, kNamePrompt + "MY WIFE") &&
               rowIs(rows, 6, "AND COMPLETE ADDRESS ?");
    })) << run.describe();
}

struct SignalCase {
    const char* name;
    int number;
};

class SignalThatEnds : public ::testing::TestWithParam<SignalCase> {};

// Signals whose default action ends a program, beyond the usual SIGTERM and SIGHUP: each gives
// the terminal back before the program ends as the signal ends it.
TEST_P(SignalThatEnds, GivesTheTerminalBack) {
    TmuxRun run;
    goToTheNameQuestion(run);
    run.type("JOH");
    ASSERT_TRUE(run.waitForRow(kNameRow, kNamePrompt + "JOH")) << run.describe();
    ASSERT_NE(run.settingsNow(), run.settingsBefore());
    ASSERT_EQ(::kill(run.programId(), GetParam().number), 0);
    EXPECT_EQ(run.waitForExit(), 128 + GetParam().number) << run.describe();
    ASSERT_TRUE(run.waitForRow(5, std::string(TmuxRun::kPrompt))) << run.describe();
    expectTerminalRestored(run);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalThatEnds,
    ::testing::Values(SignalCase{"User1", SIGUSR1}, SignalCase{"User2", SIGUSR2},
                      SignalCase{"Alarm", SIGALRM}, SignalCase{"VirtualAlarm", SIGVTALRM},
                      SignalCase{"Profiling", SIGPROF}, SignalCase{"InputOutput", SIGIO},
                      SignalCase{"Power", SIGPWR}, SignalCase{"StackFault", SIGSTKFLT},
                      SignalCase{"Quit", SIGQUIT}, SignalCase{"RealTimeMinPlus3", SIGRTMIN + 3},
                      SignalCase{"RealTimeMax", SIGRTMAX}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace testamero
