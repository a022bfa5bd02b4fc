#include <unistd.h>

#include "io/console.h"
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
    return runProgram(console);
}
