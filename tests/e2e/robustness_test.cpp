#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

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

// Waits for the child's end, as long as a whole interview's pauses take at most; a child that
// is still there then is killed and gives nothing.
std::optional<int> exitStatusOf(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + TmuxRun::kDeadline;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) {
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        }
        if (ended < 0 || std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Started as `testamero <&-`, the program must not read its keys from a descriptor of its own
// that took the place of standard input.
TEST(RobustStreams, ClosedStandardInputIsTheEndOfInput) {
    testing::TemporaryDirectory directory;
    const std::string screenPath = directory.file("screen.txt");
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(screenPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::close(out);
        ::close(STDIN_FILENO);
        ::setenv("TESTAMERO_PRINTER", directory.file("will.txt").c_str(), 1);
        ::execl(TESTAMERO_BINARY, TESTAMERO_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    EXPECT_EQ(exitStatusOf(child), 1);
    EXPECT_TRUE(testing::readFile(screenPath).ends_with("?\n*End of input*\n"))
        << testing::readFile(screenPath);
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
