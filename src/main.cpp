#include <unistd.h>

#include "io/console.h"
#include "io/printer.h"
#include "platform/appending_printer.h"
#include "platform/break_signal.h"
#include "platform/plain_stream.h"
#include "platform/system_sleeper.h"
#include "run/driver.h"

int main() {
    using namespace testamero;
    installBreakSignal();
    PlainScreen screen(STDOUT_FILENO);
    PlainKeyboard keyboard(STDIN_FILENO);
    SystemSleeper sleeper;
    Console console(screen, keyboard, sleeper);
    AppendingPrinterPort printerPort;
    Printer printer(printerPort);
    return runProgram(console, printer);
}
