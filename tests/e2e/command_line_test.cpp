/*
 * Runs the testamero binary as a child process with command-line arguments and checks its exit
 * status, its two output streams and the files it leaves behind. Apart from the terminal test,
 * which needs a pseudo-terminal, runs go through runWithArguments: it forks, points the child's
 * streams at files and collects the results once exitStatusOf has seen the child end. The usage
 * printed by one --help run is kept and serves as the expected text elsewhere, so a separate test
 * checks its contents.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_binary.h"

namespace testamero {
namespace {

using testing::readFile;
using testing::TemporaryDirectory;

// Waits for the child, killing it when it is still running after the bound: a program that went
// on into the interview would wait for keys for ever.
int exitStatusOf(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // With WNOHANG, waitpid returns 0 at once while the child runs, which lets the loop look at
    // the clock between polls.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // WEXITSTATUS yields 0 to 255, so -1 can't be mistaken for a status the program chose.
            // Death by a signal gives -1 as well.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds the null-terminated array execv expects: {"--help"} becomes the binary's path, "--help",
// nullptr. The pointers lead into the caller's strings, which must stay alive and unchanged while
// the array is in use.
std::vector<char*> argumentVector(std::vector<std::string>& arguments) {
    std::vector<char*> vector{const_cast<char*>(TESTAMERO_BINARY)};
    for (std::string& argument : arguments) {
        vector.push_back(argument.data());
    }
    vector.push_back(nullptr);
    return vector;
}

struct ArgumentRun {
    int exitStatus = -1;
    std::string output;
    std::string errors;
    std::vector<std::string> filesLeft;  // what the run left in its folder besides its streams
};

// Runs the program in a folder of its own with the printer set to a file there, standard
// output and standard error each going to a file, and no input.
ArgumentRun runWithArguments(std::vector<std::string> arguments,
                             const std::string& outputPath = "") {
    TemporaryDirectory directory;
    const std::string output = outputPath.empty() ? directory.file("output") : outputPath;
    const std::string errors = directory.file("errors");
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // The printer's name is relative, so a will printed by mistake would land in this folder,
        // where the parent's listing finds it. The statuses 126 and 127 mark a failed setup, apart
        // from the 0, 1 and 2 the tests expect. _exit keeps the child from running the test
        // program's exit handlers.
        if (::chdir(directory.path().c_str()) != 0) {
            ::_exit(126);
        }
        ::setenv("TESTAMERO_PRINTER", "will.txt", 1);
        ::execv(TESTAMERO_BINARY, argumentVector(arguments).data());
        ::_exit(127);
    }
    ArgumentRun run;
    run.exitStatus = exitStatusOf(child);
    // A path given by the caller is not read back: /dev/full, for one, yields zero bytes without
    // end.
    run.output = outputPath.empty() ? readFile(output) : "";
    run.errors = readFile(errors);
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
        const std::string name = entry.path().filename();
        if (name != "output" && name != "errors") {
            run.filesLeft.push_back(name);
        }
    }
    return run;
}

// The program runs on the first call only, and later calls return the same string, so tests may
// run in any order or alone.
const std::string& usage() {
    static const std::string text = runWithArguments({"--help"}).output;
    return text;
}

TEST(CommandLine, HelpNamesThePrinterSettingItsFormsTheStatusesAndTheManualPage) {
    const std::string& help = usage();
    ASSERT_TRUE(help.starts_with("Usage: testamero")) << help;
    for (const char* topic : {"TESTAMERO_PRINTER", "cups:QUEUE", "cups:  ", "/dev/lp0", "lpstat -p",
                              "lpstat -d", "default destination", "--version", "testamero(1)"}) {
        EXPECT_NE(help.find(topic), std::string::npos) << topic;
    }
    // The line feed and the blanks around each number tie it to the start of a table row: "\n  1 "
    // does not match the row for 130.
    for (const char* status : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  130 "}) {
        EXPECT_NE(help.find(status), std::string::npos) << "exit status" << status;
    }
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80U) << line;
    }
}

struct ArgumentCase {
    std::vector<std::string> arguments;
    int exitStatus;
    // The usage on standard output, on standard error after a line naming this argument, or
    // neither (the version).
    enum { Help, Version, Wrong } reply;
    // Compared only for Wrong. It is the argument the program objects to, not always the first:
    // for --help --version it is --version.
    std::string wrongArgument;
};

class CommandLineCases : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLineCases, AnsweredWithoutAnInterviewAPrinterOrAFile) {
    const ArgumentCase& c = GetParam();
    const ArgumentRun run = runWithArguments(c.arguments);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    switch (c.reply) {
        case ArgumentCase::Help:
            EXPECT_EQ(run.output, usage());
            EXPECT_EQ(run.errors, "");
            break;
        case ArgumentCase::Version:
            EXPECT_EQ(run.output, "testamero " TESTAMERO_VERSION "\n");
            EXPECT_EQ(run.errors, "");
            break;
        case ArgumentCase::Wrong:
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(run.errors,
                      "testamero: unexpected argument '" + c.wrongArgument + "'\n" + usage());
            break;
    }
    EXPECT_EQ(run.filesLeft, std::vector<std::string>{});
}

// Options match only when spelt exactly and alone: -h, --HELP and --help=all are refused, and so
// is a second argument after a valid one. An empty argument still counts as one and is reported as
// ''.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineCases,
    ::testing::Values(ArgumentCase{{"--help"}, 0, ArgumentCase::Help, ""},
                      ArgumentCase{{"--version"}, 0, ArgumentCase::Version, ""},
                      ArgumentCase{{"--bogus"}, 2, ArgumentCase::Wrong, "--bogus"},
                      ArgumentCase{{"-h"}, 2, ArgumentCase::Wrong, "-h"},
                      ArgumentCase{{"--HELP"}, 2, ArgumentCase::Wrong, "--HELP"},
                      ArgumentCase{{"--help=all"}, 2, ArgumentCase::Wrong, "--help=all"},
                      ArgumentCase{{"will.txt"}, 2, ArgumentCase::Wrong, "will.txt"},
                      ArgumentCase{{""}, 2, ArgumentCase::Wrong, ""},
                      ArgumentCase{{"--"}, 2, ArgumentCase::Wrong, "--"},
                      ArgumentCase{{"--help", "--version"}, 2, ArgumentCase::Wrong, "--version"},
                      ArgumentCase{{"--version", "x"}, 2, ArgumentCase::Wrong, "x"},
                      ArgumentCase{{"x", "--help"}, 2, ArgumentCase::Wrong, "x"}));

TEST(CommandLine, VersionIsThreeNumbers) {
    const std::string version = TESTAMERO_VERSION;
    int dots = 0;
    for (const char c : version) {
        dots += c == '.';
        EXPECT_TRUE(c == '.' || (c >= '0' && c <= '9')) << version;
    }
    EXPECT_EQ(dots, 2) << version;
}

// /dev/full opens normally but fails each write for lack of space, so the program can learn of the
// failure only from the result of its writing.
TEST(CommandLine, HelpThatCannotBeWrittenEndsWithStatus1) {
    EXPECT_EQ(runWithArguments({"--help"}, "/dev/full").exitStatus, 1);
}

// On a terminal the usage arrives as plain lines (the terminal turns each line feed into a
// carriage return and a line feed): no screen is drawn and the terminal's settings stay.
TEST(CommandLine, HelpOnATerminalLeavesTheTerminalAlone) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slavePath = ::ptsname(master);
    // Kept open during the run so that the settings can be read before and after, and so that the
    // master sees no hang-up when the child's descriptors close.
    const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(slave, &before), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        // After setsid the child has no controlling terminal; opening this one without O_NOCTTY
        // makes it so, as in a real session.
        const int terminal = ::open(slavePath.c_str(), O_RDWR);
        ::dup2(terminal, STDIN_FILENO);
        ::dup2(terminal, STDOUT_FILENO);
        ::dup2(terminal, STDERR_FILENO);
        ::execl(TESTAMERO_BINARY, TESTAMERO_BINARY, "--help", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Output is read only after the child ends, so the usage must fit in the terminal's buffer; a
    // longer one would block the child until the time limit.
    ASSERT_EQ(exitStatusOf(child), 0);
    std::string shown;
    char buffer[4096];
    pollfd ready{master, POLLIN, 0};
    // The slave is still open here, so no end of file arrives; 100 ms without new bytes ends the
    // loop.
    while (::poll(&ready, 1, 100) == 1 && (ready.revents & POLLIN) != 0) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    ::close(slave);
    ::close(master);

    std::string expected;
    for (const char c : usage()) {
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(shown, expected);
    // The local flags hold echo and line editing, the others the translation of input and output,
    // which a full-screen program would change.
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

}  // namespace
}  // namespace testamero
