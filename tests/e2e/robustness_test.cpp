#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/tmux_run.h"
#include "support/pseudo_terminal.h"
#include "support/terminal_emulator.h"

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

// The program run with a stream of the test's own for its standard input and output (two
// pipes, or one terminal), the test reading what it writes as it comes, as a program that
// drives it would.
class DrivenRun {
  public:
    // input and output are the child's ends; the test keeps the others.
    DrivenRun(int input, int output, int testsInput, int testsOutput,
              const std::vector<std::pair<std::string, std::string>>& environment)
        : toProgram_(testsInput), fromProgram_(testsOutput) {
        child_ = ::fork();
        if (child_ == 0) {
            // Only the program's own ends: its input must end when the test closes its end.
            ::close(testsInput);
            if (testsOutput != testsInput) {
                ::close(testsOutput);
            }
            ::setsid();
            if (::isatty(input) == 1) {
                ::ioctl(input, TIOCSCTTY, 0);
            }
            ::dup2(input, STDIN_FILENO);
            ::dup2(output, STDOUT_FILENO);
            for (const auto& [name, value] : environment) {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
            ::execl(TESTAMERO_BINARY, TESTAMERO_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~DrivenRun() {
        if (child_ > 0 && !status_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }
    DrivenRun(const DrivenRun&) = delete;
    DrivenRun& operator=(const DrivenRun&) = delete;

    // Reads until what the program wrote meets the condition, or the deadline passes.
    bool waitFor(const std::function<bool(const std::string&)>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + TmuxRun::kDeadline;
        while (!condition(written_)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            readMore(20);
        }
        return true;
    }
    bool waitForEnding(const std::string& ending) {
        return waitFor([&](const std::string& written) { return written.ends_with(ending); });
    }
    void type(const std::string& bytes) const {
        ASSERT_EQ(::write(toProgram_, bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    std::optional<int> exitStatus() {
        status_ = exitStatusOf(child_);
        while (readMore(0)) {
        }
        return status_;
    }
    const std::string& written() const { return written_; }
    pid_t child() const { return child_; }

  private:
    bool readMore(int waitMilliseconds) {
        pollfd wait{fromProgram_, POLLIN, 0};
        if (::poll(&wait, 1, waitMilliseconds) != 1) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = ::read(fromProgram_, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        written_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int toProgram_;
    int fromProgram_;
    pid_t child_ = -1;
    std::optional<int> status_;
    std::string written_;
};

// A program that answers each question once it has seen it: the question must be on the pipe
// while the program waits for the answer.
TEST(RobustStreams, EachQuestionIsOnThePipeBeforeItsAnswerIsWaitedFor) {
    testing::TemporaryDirectory directory;
    int toProgram[2];
    int fromProgram[2];
    ASSERT_EQ(::pipe(toProgram), 0);
    ASSERT_EQ(::pipe(fromProgram), 0);
    {
        DrivenRun run(toProgram[0], fromProgram[1], toProgram[1], fromProgram[0],
                      {{"TESTAMERO_PRINTER", directory.file("will.txt")}});
        ::close(toProgram[0]);
        ::close(fromProgram[1]);
        ASSERT_TRUE(run.waitForEnding("HIT 'ENTER' WHEN READY TO PROCEED.\n? ")) << run.written();
        run.type("\n");
        ASSERT_TRUE(run.waitForEnding("IS CAPABLE.\n? ")) << run.written();
        run.type("80\n");
        ASSERT_TRUE(run.waitForEnding("\n\nYOUR FULL LEGAL NAME ? ")) << run.written();
        run.type("JOHN Q. PUBLIC\n");
        ASSERT_TRUE(run.waitForEnding("\nAND COMPLETE ADDRESS ? ")) << run.written();
        ::close(toProgram[1]);
        EXPECT_EQ(run.exitStatus(), 1);
        EXPECT_NE(run.written().find("\nYOUR FULL LEGAL NAME ? JOHN Q. PUBLIC\n"),
                  std::string::npos)
            << run.written();
        EXPECT_TRUE(run.written().ends_with("\nAND COMPLETE ADDRESS ? \n*End of input*\n"))
            << run.written();
    }
    ::close(fromProgram[0]);
}

using testing::PseudoTerminal;

// A terminal whose type is dumb shows plain rows, with no escape byte, and the keys are read in
// its own line mode: it echoes them and erases with Backspace, and the program sends them no
// second time.
TEST(RobustStreams, DumbTerminalGetsPlainRowsAndItsOwnLineMode) {
    testing::TemporaryDirectory directory;
    PseudoTerminal pty;
    const int terminal = pty.master();
    {
        DrivenRun run(pty.slave(), pty.slave(), terminal, terminal,
                      {{"TERM", "dumb"}, {"TESTAMERO_PRINTER", directory.file("will.txt")}});
        pty.closeSlave();
        ASSERT_TRUE(run.waitForEnding("HIT 'ENTER' WHEN READY TO PROCEED.\r\n? ")) << run.written();
        run.type("\r");
        ASSERT_TRUE(run.waitForEnding("IS CAPABLE.\r\n? ")) << run.written();
        // The terminal's own erase takes the O back before the program sees the line.
        run.type(
            "8O\x7f"
            "0\r");
        ASSERT_TRUE(run.waitForEnding("\r\n\r\nYOUR FULL LEGAL NAME ? ")) << run.written();
        termios settings{};
        ASSERT_EQ(::tcgetattr(terminal, &settings), 0);
        EXPECT_EQ(settings.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
        run.type("JOHN\r");
        ASSERT_TRUE(run.waitForEnding("JOHN\r\n\r\n\r\nAND COMPLETE ADDRESS ? ")) << run.written();
        // Ctrl-D on an empty line ends the input.
        run.type("\x04");
        EXPECT_EQ(run.exitStatus(), 1);
        const std::string& written = run.written();
        EXPECT_EQ(written.find('\x1b'), std::string::npos) << written;
        EXPECT_EQ(written.find("?Redo from start"), std::string::npos) << written;
        const auto name = written.find("JOHN");
        EXPECT_NE(name, std::string::npos);
        EXPECT_EQ(written.find("JOHN", name + 1), std::string::npos) << written;
        EXPECT_NE(written.find("? 8O\b \b0\r\n"), std::string::npos) << written;
        EXPECT_TRUE(written.ends_with("AND COMPLETE ADDRESS ? \r\n*End of input*\r\n")) << written;
    }
}

std::size_t countOf(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A dumb terminal sounds its bell wherever the program warns, and an escape sequence in the line
// is one key with no role: the width typed before an arrow key is the width.
TEST(RobustStreams, DumbTerminalWarnsWithItsBellAndAnArrowKeyAddsNothing) {
    testing::TemporaryDirectory directory;
    PseudoTerminal pty;
    DrivenRun run(pty.slave(), pty.slave(), pty.master(), pty.master(),
                  {{"TERM", "dumb"}, {"TESTAMERO_PRINTER", directory.file("will.txt")}});
    pty.closeSlave();
    ASSERT_TRUE(run.waitForEnding("HIT 'ENTER' WHEN READY TO PROCEED.\r\n? ")) << run.written();
    run.type("\r");
    ASSERT_TRUE(run.waitForEnding("IS CAPABLE.\r\n? ")) << run.written();
    run.type("40" + std::string(keyBytes(KeyName::Up)) + "\r");
    // The terminal echoes the sequence in its own way; the bell follows the line.
    ASSERT_TRUE(run.waitForEnding("? 40^[[A\r\n\a\r\n\r\nYOUR FULL LEGAL NAME ? "))
        << run.written();
    EXPECT_EQ(run.written().find("?Redo from start"), std::string::npos) << run.written();
    // 300 typed where 255 are kept: one bell for each of the 45 the answer cannot take.
    run.type(std::string(300, 'A') + "\r");
    ASSERT_TRUE(run.waitForEnding(std::string(300, 'A') + "\r\n" + std::string(45, '\a') +
                                  "\r\n\r\nAND COMPLETE ADDRESS ? "))
        << run.written();
    EXPECT_EQ(countOf(run.written(), "\a"), 1U + 45U) << run.written();
    EXPECT_EQ(run.written().find('\x1b'), std::string::npos) << run.written();
    run.type("\x04");
    EXPECT_EQ(run.exitStatus(), 1);
}

// An earlier program in a pipeline can leave the stream not blocking: a reader that pauses still
// gets every row, and the stream keeps its flags.
TEST(RobustStreams, NonBlockingPipeWhoseReaderPausesGetsEveryRow) {
    testing::TemporaryDirectory directory;
    int toProgram[2];
    int fromProgram[2];
    ASSERT_EQ(::pipe(toProgram), 0);
    ASSERT_EQ(::pipe(fromProgram), 0);
    ASSERT_GT(::fcntl(fromProgram[1], F_SETPIPE_SZ, 4096), 0);
    const int flags = ::fcntl(fromProgram[1], F_GETFL) | O_NONBLOCK;
    ASSERT_EQ(::fcntl(fromProgram[1], F_SETFL, flags), 0);
    constexpr std::size_t kRefused = 600;
    {
        DrivenRun run(toProgram[0], fromProgram[1], toProgram[1], fromProgram[0],
                      {{"TESTAMERO_PRINTER", directory.file("will.txt")}});
        ::close(toProgram[0]);
        std::string answers = "\n";
        for (std::size_t n = 0; n < kRefused; ++n) {
            answers += "X\n";
        }
        run.type(answers + "80\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        ASSERT_TRUE(run.waitForEnding("\n\nYOUR FULL LEGAL NAME ? ")) << run.written();
        EXPECT_EQ(countOf(run.written(), "\n? X\n?Redo from start\n"), kRefused);
        ::close(toProgram[1]);
        EXPECT_EQ(run.exitStatus(), 1);
        EXPECT_TRUE(run.written().ends_with("YOUR FULL LEGAL NAME ? \n*End of input*\n"));
        // The program's end shares the stream's flags with the test's.
        EXPECT_EQ(::fcntl(fromProgram[1], F_GETFL), flags);
    }
    ::close(fromProgram[1]);
    ::close(fromProgram[0]);
}

// Has the program draw its whole screen again many times while the test reads nothing, so that
// the terminal is full and a write of the program meets EAGAIN.
void fillTheTerminal(pid_t program) {
    for (int change = 0; change < 400; ++change) {
        ASSERT_EQ(::kill(program, SIGWINCH), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A terminal whose descriptor does not block and that reads nothing for a while: every later row
// comes, and so do the sequences that give the terminal back, also from a signal's handler.
TEST(RobustStreams, NonBlockingTerminalThatStopsReadingGetsEveryLaterRow) {
    testing::TemporaryDirectory directory;
    PseudoTerminal pty;
    const winsize size{25, 80, 0, 0};
    ASSERT_EQ(::ioctl(pty.master(), TIOCSWINSZ, &size), 0);
    const int flags = ::fcntl(pty.slave(), F_GETFL) | O_NONBLOCK;
    ASSERT_EQ(::fcntl(pty.slave(), F_SETFL, flags), 0);
    DrivenRun run(pty.slave(), pty.slave(), pty.master(), pty.master(),
                  {{"TERM", "xterm"}, {"TESTAMERO_PRINTER", directory.file("will.txt")}});
    pty.closeSlave();
    testing::TerminalEmulator window(25, 80);
    std::size_t fed = 0;
    const auto showsTheNameQuestion = [&](const std::string& written) {
        window.feed(std::string_view(written).substr(fed));
        fed = written.size();
        return window.row(3) == "YOUR FULL LEGAL NAME ?";
    };
    ASSERT_TRUE(run.waitFor([](const std::string& written) {
        return written.find("HIT 'ENTER' WHEN READY TO PROCEED.") != std::string::npos;
    })) << run.written();
    fillTheTerminal(run.child());
    run.type("\r80\r");
    ASSERT_TRUE(run.waitFor(showsTheNameQuestion)) << run.written().size();

    fillTheTerminal(run.child());
    ASSERT_EQ(::kill(run.child(), SIGTERM), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // What leaving the terminal writes last: autowrap on, then the cursor shown.
    ASSERT_TRUE(run.waitForEnding("\x1b[?7h\x1b[?25h")) << run.written().size();
    run.exitStatus();
    window.feed(std::string_view(run.written()).substr(fed));
    EXPECT_EQ(window.row(3), "YOUR FULL LEGAL NAME ?");
    EXPECT_TRUE(window.autowrap);
    EXPECT_TRUE(window.cursorVisible);
    EXPECT_EQ(window.scrollTop(), 1);
    EXPECT_EQ(window.scrollBottom(), 25);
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

// Each signal where the system has it: SIGPWR is Linux's own, and mips64el has no SIGSTKFLT.
std::vector<SignalCase> signalsThatEnd() {
    std::vector<SignalCase> signals{{"User1", SIGUSR1},       {"User2", SIGUSR2},
                                    {"Alarm", SIGALRM},       {"VirtualAlarm", SIGVTALRM},
                                    {"Profiling", SIGPROF},   {"InputOutput", SIGIO},
                                    {"Quit", SIGQUIT},        {"RealTimeMinPlus3", SIGRTMIN + 3},
                                    {"RealTimeMax", SIGRTMAX}};
#ifdef SIGPWR
    signals.push_back({"Power", SIGPWR});
#endif
#ifdef SIGSTKFLT
    signals.push_back({"StackFault", SIGSTKFLT});
#endif
    return signals;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalThatEnds, ::testing::ValuesIn(signalsThatEnd()),
                         [](const auto& signalCase) { return std::string(signalCase.param.name); });

}  // namespace
}  // namespace testamero
