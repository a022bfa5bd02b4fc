#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/run_binary.h"
#include "io/keyboard.h"
#include "platform/terminal/key_table.h"

namespace testamero::testing {

using Rows = std::vector<std::string>;

// How the script starts the program: as a shell with job control starts a command, in a
// process group of its own that owns the terminal; or in the script's own process group, which
// no shell watches, so that the system drops a stop signal sent to it.
enum class Launch { AsForegroundJob, InOrphanedGroup };

// One run of the built program in a tmux window of its own: its own tmux server (so tests run
// side by side), a window of the size given, and a small shell script around the program that
// records the terminal's settings (`stty -g`) before and after it and its exit status, then
// shows a stand-in for the shell's prompt. The printer is a file of the run's own unless another
// path is given; the terminal's type is tmux's own unless another is given. The shell that
// becomes the program runs the command given first, if any (a trap, an stty setting), so the
// program starts with what it set; shell commands given as the set-up run before the settings are
// recorded, so the settings before and after include what they set (a locale, an stty setting).
// Everything waits on what the pane shows.
class TmuxRun {
  public:
    static constexpr std::string_view kPrompt = "PROMPT>";
    // Long enough for a whole interview's pauses; a passing test never waits for it.
    static constexpr std::chrono::milliseconds kDeadline{40000};

    explicit TmuxRun(int columns = 80, int rows = 25, std::string printer = "",
                     Launch launch = Launch::AsForegroundJob, const std::string& terminalType = "",
                     const std::string& beforeProgram = "", const std::string& setUp = "")
        : rows_(rows), printer_(printer.empty() ? file("will.txt") : std::move(printer)) {
        static int runs = 0;
        server_ = "testamero-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++runs);
        const std::string script = directory_.file("run.sh");
        const std::string starter =
            launch == Launch::AsForegroundJob ? shellQuoted(FOREGROUND_JOB) + " " : "";
        // The shell notes its own id, then becomes the program.
        const std::string program = "echo $$ > " + quotedFile("pid") + "; " +
                                    (beforeProgram.empty() ? "" : beforeProgram + "; ") + "exec " +
                                    shellQuoted(TESTAMERO_BINARY);
        std::ofstream(script) << setUp << "\n"
                              << "stty -g > " << quotedFile("before") << "\n"
                              << (terminalType.empty() ? ""
                                                       : "TERM=" + shellQuoted(terminalType) + " ")
                              << "TESTAMERO_PRINTER=" << shellQuoted(printer_) << " " << starter
                              << "sh -c " << shellQuoted(program) << " 2> " << quotedFile("errors")
                              << "\n"
                              << "status=$?\n"
                              << "stty -g > " << quotedFile("after") << "\n"
                              << "echo $status > " << quotedFile("status.new") << "\n"
                              << "mv " << quotedFile("status.new") << " " << quotedFile("status")
                              << "\n"
                              << "printf " << shellQuoted(kPrompt) << "\n"
                              << "exec sleep 3600\n";
        tmux("-f /dev/null new-session -d -s run -x " + std::to_string(columns) + " -y " +
             std::to_string(rows) + " " + shellQuoted("sh " + shellQuoted(script)));
    }
    ~TmuxRun() { tmux("kill-server"); }
    TmuxRun(const TmuxRun&) = delete;
    TmuxRun& operator=(const TmuxRun&) = delete;

    // The pane's rows, trailing blanks dropped.
    Rows screen() const {
        Rows rows;
        std::string all = tmux("capture-pane -p -t run");
        std::size_t start = 0;
        while (start < all.size() && static_cast<int>(rows.size()) < rows_) {
            const std::size_t end = all.find('\n', start);
            std::string row = all.substr(start, end - start);
            row.erase(row.find_last_not_of(' ') + 1);
            rows.push_back(row);
            start = end == std::string::npos ? all.size() : end + 1;
        }
        rows.resize(static_cast<std::size_t>(rows_));
        return rows;
    }
    // The pane shown as text, for the message of a failed check.
    std::string describe() const {
        std::string text = "pane:\n";
        int line = 0;
        for (const std::string& row : screen()) {
            text += std::to_string(++line) + "|" + row + "\n";
        }
        return text + "errors: " + errors();
    }

    bool waitFor(const std::function<bool(const Rows&)>& condition) const {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        for (;;) {
            if (condition(screen())) {
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    bool waitForScreen(const Rows& expected) const {
        return waitFor([&](const Rows& rows) { return rows == expected; });
    }
    // Row numbers count from 1.
    bool waitForRow(int line, std::string_view text) const {
        return waitFor(
            [&](const Rows& rows) { return rows[static_cast<std::size_t>(line - 1)] == text; });
    }

    // Types the bytes into the pane, exactly as given.
    void type(std::string_view bytes) const {
        std::string command = "send-keys -t run -H";
        char hex[4];
        for (const char c : bytes) {
            std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(c));
            command += hex;
        }
        tmux(command);
    }
    void press(KeyName key, int times = 1) const {
        for (int n = 0; n < times; ++n) {
            type(keyBytes(key));
        }
    }

    // A tmux format about the pane, such as #{cursor_x}.
    std::string display(std::string_view format) const {
        std::string value = tmux("display-message -p -t run " + shellQuoted(format));
        while (!value.empty() && value.back() == '\n') {
            value.pop_back();
        }
        return value;
    }
    std::string cursor() const { return display("#{cursor_x},#{cursor_y}"); }
    void tmuxCommand(const std::string& arguments) const { tmux(arguments); }

    // The exit status as the shell saw it (128 and the number for a signal).
    std::optional<int> waitForExit() const {
        if (!waitForFile("status")) {
            return std::nullopt;
        }
        return std::stoi(readFile(file("status")));
    }
    // The program's process id, once it has started.
    pid_t programId() const {
        return waitForFile("pid") ? static_cast<pid_t>(std::stol(readFile(file("pid")))) : -1;
    }
    std::string settingsBefore() const { return readFile(file("before")); }
    std::string settingsAfter() const { return readFile(file("after")); }
    // The settings of the pane's terminal now, in the form of settingsBefore.
    std::string settingsNow() const {
        return outputOf("stty -g -F " + shellQuoted(display("#{pane_tty}")));
    }
    std::string errors() const { return readFile(file("errors")); }
    // Everything sent to the printer.
    std::string printed() const { return readFile(printer_); }

  private:
    std::string file(const std::string& name) const { return directory_.file(name); }
    std::string quotedFile(const std::string& name) const { return shellQuoted(file(name)); }

    bool waitForFile(const std::string& name) const {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        struct stat status {};
        while (::stat(file(name).c_str(), &status) != 0 || status.st_size == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string tmux(const std::string& arguments) const {
        return outputOf("env -u TMUX " + shellQuoted(TESTAMERO_TMUX) + " -L " + server_ + " " +
                        arguments);
    }

    TemporaryDirectory directory_;
    int rows_;
    std::string printer_;
    std::string server_;
};

// The pane's modes as a shell expects them: the cursor visible, the whole window scrolling,
// autowrap on.
inline void expectShellModes(const TmuxRun& run) {
    EXPECT_EQ(run.display("#{cursor_flag} #{wrap_flag} #{scroll_region_upper},"
                          "#{scroll_region_lower}"),
              "1 1 0," + std::to_string(std::stoi(run.display("#{pane_height}")) - 1));
}

// The terminal as a shell expects it after the program: the settings it had, and its modes.
inline void expectTerminalRestored(const TmuxRun& run) {
    EXPECT_FALSE(run.settingsBefore().empty());
    EXPECT_EQ(run.settingsAfter(), run.settingsBefore());
    expectShellModes(run);
}

}  // namespace testamero::testing
