#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testamero::testing {

struct BinaryRun {
    int exitStatus = -1;
    std::string screen;  // everything the program wrote to standard output
};

// The text as one word of a POSIX shell command, whatever characters it holds.
inline std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";  // ends the quoted part, adds a quote, starts the next part
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Far longer than any tmux or stty command takes; one still running then is stuck.
inline constexpr int kCommandSeconds = 30;

// What a shell command writes to its standard output. A command that has not ended within the
// bound is stopped and fails the test.
inline std::string outputOf(const std::string& command) {
    const std::string bounded =
        "timeout -k 5 " + std::to_string(kCommandSeconds) + " sh -c " + shellQuoted(command);
    std::string output;
    if (FILE* pipe = ::popen(bounded.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            output.append(buffer, got);
        }
        const int status = ::pclose(pipe);
        // timeout's own statuses when it stopped the command, and after it had to kill it.
        if (status != -1 && WIFEXITED(status) &&
            (WEXITSTATUS(status) == 124 || WEXITSTATUS(status) == 137)) {
            ADD_FAILURE() << "`" << command << "` had not ended after " << kCommandSeconds
                          << " s and was stopped";
        }
    } else {
        ADD_FAILURE() << "could not start `" << command << "`";
    }
    return output;
}

// A directory of its own for one test, removed afterwards. Its name holds a blank and a quote,
// so that every shell command a test builds from its paths shows that it quotes them.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern = "/tmp/testamero test's-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TemporaryDirectory() {
        if (!path_.empty()) {
            const std::string command = "rm -rf " + shellQuoted(path_);
            [[maybe_unused]] const int ignored = std::system(command.c_str());
        }
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program's exit status when the will was never printed whole.
inline constexpr int kEndedWithoutPrinting = 1;

// What a printer that is not there shows when the will is printed.
inline constexpr std::string_view kDeviceUnavailable = "Device Unavailable at address 0002:0020";

// The first line of the print-again question after a printer failure.
inline constexpr std::string_view kPrintAgainOffer =
    "THE PRINTER STOPPED BEFORE THE WILL WAS COMPLETE.\n";

// The printer's failure message, the line of its cause when there is one, a blank line, then the
// whole print-again question.
inline std::string printAgainAfter(std::string_view message, std::string_view cause = {}) {
    return std::string(message) + "\n" + (cause.empty() ? "" : std::string(cause) + "\n") + "\n" +
           std::string(kPrintAgainOffer) +
           "TO PRINT THE WHOLE WILL AGAIN, MAKE THE PRINTER READY AND ENTER 'Y'.\n"
           "TO WRITE THE WHOLE WILL TO A FILE INSTEAD, ENTER 'F'.\n"
           "TO END THE PROGRAM WITHOUT PRINTING IT, ENTER 'N'.\n";
}

// Long enough for the longest interview's pauses (about 20 s); a run still going then is hung.
inline constexpr std::chrono::seconds kRunDeadline{60};

// Waits for the child to end, for at most the bound, and gives its status as waitpid reports
// it. A child still running then is killed, and the wait fails the test that started it.
inline std::optional<int> waitForChild(pid_t child, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) {
            return status;
        }
        if (ended < 0 && errno != EINTR) {
            ADD_FAILURE() << "waiting for the program failed: errno " << errno;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the program had not ended after " << bound.count()
                          << " s and was killed";
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs the built program with the given bytes as standard input and standard output going to a
// file, as `testamero < answers.txt > screen.txt` would, with extra environment settings and
// whatever else the child should set up for itself (a resource limit, say) before it starts;
// a copy of the program elsewhere may be run instead of the built one.
inline BinaryRun runBinary(const std::string& input,
                           const std::vector<std::pair<std::string, std::string>>& environment = {},
                           const std::function<void()>& beforeStart = {},
                           const std::string& binary = TESTAMERO_BINARY) {
    TemporaryDirectory directory;
    const std::string inputPath = directory.file("answers.txt");
    const std::string outputPath = directory.file("screen.txt");
    std::ofstream(inputPath, std::ios::binary) << input;

    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open(inputPath.c_str(), O_RDONLY);
        const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        if (beforeStart) {
            beforeStart();
        }
        ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    BinaryRun run;
    if (child < 0) {
        ADD_FAILURE() << "fork failed: errno " << errno;
        return run;
    }
    const std::optional<int> status = waitForChild(child, kRunDeadline);
    if (status && WIFEXITED(*status)) {
        run.exitStatus = WEXITSTATUS(*status);
    }
    run.screen = readFile(outputPath);
    return run;
}

}  // namespace testamero::testing
