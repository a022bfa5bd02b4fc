#include <unistd.h>

#include "io/console.h"
#include "io/failure.h"
#include "platform/break_signal.h"
#include "platform/plain_stream.h"
#include "platform/system_sleeper.h"
#include "platform/terminal_session.h"
#include "run/driver.h"

namespace {

using namespace testamero;

// The session outlives the run, so the terminal is restored after the Console's last line end.
int runOnTerminal(Sleeper& sleeper) {
    const auto terminal = TerminalSession::open(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    if (!terminal) {
        return kExitFailure;
    }
    Console console(terminal->screen(), terminal->keyboard(), sleeper);
    return runProgram(console);
}

int runOnPlainStreams(Sleeper& sleeper) {
    PlainScreen screen(STDOUT_FILENO);
    PlainKeyboard keyboard(STDIN_FILENO);
    Console console(screen, keyboard, sleeper);
    return runProgram(console);
}

}  // namespace

int main() {
    installBreakSignal();
    SystemSleeper sleeper;
    if (bothAreTerminals(STDIN_FILENO, STDOUT_FILENO)) {
        return runOnTerminal(sleeper);
    }
    return runOnPlainStreams(sleeper);
}
