#include <unistd.h>

#include <cstdlib>

#include "io/console.h"
#include "io/failure.h"
#include "io/printer.h"
#include "platform/break_signal.h"
#include "platform/plain_stream.h"
#include "platform/printer_setting.h"
#include "platform/system_sleeper.h"
#include "platform/terminal_session.h"
#include "run/driver.h"

namespace {

using namespace testamero;

// The session outlives the run, so the terminal is restored after the Console's last line end.
int runOnTerminal(Sleeper& sleeper, Printer& printer) {
    const auto terminal = TerminalSession::open(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    if (!terminal) {
        return kExitFailure;
    }
    Console console(terminal->screen(), terminal->keyboard(), sleeper);
    return runProgram(console, printer);
}

int runOnPlainStreams(Sleeper& sleeper, Printer& printer) {
    PlainScreen screen(STDOUT_FILENO);
    PlainKeyboard keyboard(STDIN_FILENO);
    Console console(screen, keyboard, sleeper);
    return runProgram(console, printer);
}

}  // namespace

int main() {
    installBreakSignal();
    // The printer is looked for and initialised at start, before the first screen.
    const auto printerPort = openChosenPrinter(std::getenv(kPrinterSetting));
    Printer printer(*printerPort);
    SystemSleeper sleeper;
    if (bothAreTerminals(STDIN_FILENO, STDOUT_FILENO)) {
        return runOnTerminal(sleeper, printer);
    }
    return runOnPlainStreams(sleeper, printer);
}
