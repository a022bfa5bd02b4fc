#include <unistd.h>

#include <cstdlib>

#include "io/console.h"
#include "io/printer.h"
#include "platform/break_signal.h"
#include "platform/plain_stream.h"
#include "platform/printer_device.h"
#include "platform/system_sleeper.h"
#include "run/driver.h"

int main() {
    using namespace testamero;
    installBreakSignal();
    // The printer is looked for and initialised at start, before the first screen.
    PrinterDevice printerDevice(printerPathFrom(std::getenv(kPrinterSetting)));
    Printer printer(printerDevice);
    PlainScreen screen(STDOUT_FILENO);
    PlainKeyboard keyboard(STDIN_FILENO);
    SystemSleeper sleeper;
    Console console(screen, keyboard, sleeper);
    return runProgram(console, printer);
}
