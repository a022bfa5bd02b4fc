/*
 * Checks what becomes of a guarded file when a signal reaches the process that guards it. For each
 * row of a table the test forks a child, which sets up its signal handling, writes the file,
 * guards it and raises the signal on itself. The parent waits, then judges the wait status and
 * whether the file exists.
 */
#include "platform/system/removal_on_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/break_signal.h"

namespace testamero {
namespace {

namespace fs = std::filesystem;

// How the child handles the signal before the guard is made.
enum class Before { Default, Ignored, BreakHandler };

struct SignalCase {
    const char* what;
    int signalNumber;
    Before before;
    // True when the child calls forget before the signal, after which even a signal that ends it
    // leaves the file.
    bool forgotten;
    // True when the signal must kill the child; false when the child must live on to its own exit.
    bool ends;
    bool fileLeft;
};

// Each case in a child of its own, which makes the file, guards it, and is sent the signal: how
// the child ended, and whether the file is still there.
TEST(RemovalOnSignals, EndingSignalRemovesTheFileAndEndsAsItWouldHave) {
    const SignalCase cases[] = {
        {"SIGTERM", SIGTERM, Before::Default, false, true, false},
        {"SIGHUP", SIGHUP, Before::Default, false, true, false},
        {"SIGQUIT", SIGQUIT, Before::Default, false, true, false},
        {"SIGINT with no break handler", SIGINT, Before::Default, false, true, false},
        {"SIGHUP ignored, as under nohup", SIGHUP, Before::Ignored, false, false, true},
        {"the break, which the program goes on after", SIGINT, Before::BreakHandler, false, false,
         true},
        {"SIGTERM once the file has its name", SIGTERM, Before::Default, true, true, true},
    };
    for (const SignalCase& test : cases) {
        std::string folder = (fs::temp_directory_path() / "testamero-removal-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        const std::string file = folder + "/.will.pdf.1.0";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // This has to come before the guard is constructed, so that the guard finds the
            // earlier handling already in place.
            if (test.before == Before::Ignored) {
                std::signal(test.signalNumber, SIG_IGN);
            } else if (test.before == Before::BreakHandler) {
                installBreakSignal();
            }
            std::ofstream(file) << "half a document";
            {
                // In the rows where the child survives, this guard is also destroyed before the
                // exit, and the file is still expected to be there.
                RemovalOnSignals removal;
                removal.remove(file);
                if (test.forgotten) {
                    removal.forget();
                }
                ::raise(test.signalNumber);
            }
            // Leaves without running exit handlers or flushing stdio buffers copied from the
            // parent, so the child neither goes on with the tests nor repeats their output. Status
            // 0 tells the parent that the signal was survived.
            std::_Exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (test.ends) {
            // The child must have died of the signal itself; a handler that cleaned up and then
            // called exit would fail here.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == test.signalNumber) << test.what;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test.what;
        }
        EXPECT_EQ(fs::exists(file), test.fileLeft) << test.what;
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace testamero
