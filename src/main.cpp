#include <unistd.h>

#include <cstddef>
#include <cstdlib>

#include "io/console.h"
#include "io/failure.h"
#include "io/printer.h"
#include "platform/printers/device_printer_files.h"
#include "platform/printers/pdf/pdf_fonts.h"
#include "platform/printers/printer_setting.h"
#include "platform/system/answering_sleeper.h"
#include "platform/system/break_signal.h"
#include "platform/system/descriptor_io.h"
#include "platform/system/locale_charset.h"
#include "platform/system/stream_signals.h"
#include "platform/system/system_sleeper.h"
#include "platform/terminal/plain_stream.h"
#include "platform/terminal/terminal_session.h"
#include "run/command_line.h"
#include "run/driver.h"

namespace {

using namespace testamero;

// The session outlives the run, so the terminal is restored after the Console's last line end.
int runOnTerminal(Printer& printer, PrinterFiles& files) {
    const auto terminal = TerminalSession::open(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    if (!terminal) {
        return kExitFailure;
    }
    AnsweringSleeper sleeper(terminal->redrawCall());
    Console console(terminal->screen(), terminal->keyboard(), sleeper);
    return runProgram(console, printer, files);
}

int runOnDumbTerminal(Printer& printer, PrinterFiles& files, Charset charset) {
    LineModeSession terminal(STDIN_FILENO, STDOUT_FILENO, charset == Charset::Utf8);
    SystemSleeper sleeper;
    Console console(terminal.screen(), terminal.keyboard(), sleeper);
    return runProgram(console, printer, files);
}

int runOnPlainStreams(Printer& printer, PrinterFiles& files) {
    PlainScreen screen(STDOUT_FILENO);
    PlainKeyboard keyboard(STDIN_FILENO, &screen);
    SystemSleeper sleeper;
    Console console(screen, keyboard, sleeper);
    return runProgram(console, printer, files);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!openStandardDescriptors()) {
        return kExitFailure;
    }
    // --help, --version and a wrong argument are answered before the terminal or the printer
    // is touched.
    if (const auto reply = answerCommandLine({argv, static_cast<std::size_t>(argc)})) {
        const int stream = reply->toStandardError ? STDERR_FILENO : STDOUT_FILENO;
        return writeAll(stream, reply->text) ? reply->exitStatus : kExitFailure;
    }
    // Once, before anything is read or shown: every letter of the run is read in this charset.
    const Charset charset = useTheLocalesCharset();
    if (!ignoreStreamSignals()) {
        return kExitFailure;
    }
    installBreakSignal();
    // The printer is looked for and initialised at start, before the first screen; the fonts
    // only when a document first needs them, once a run.
    SystemFonts fonts;
    const auto printerPort = openChosenPrinter(std::getenv(kPrinterSetting), STDERR_FILENO, fonts);
    Printer printer(*printerPort);
    DevicePrinterFiles files(fonts);
    if (bothAreTerminals(STDIN_FILENO, STDOUT_FILENO)) {
        // A terminal that takes no escape sequences gets plain rows, and echoes the keys itself.
        if (isDumbTerminal(std::getenv("TERM"))) {
            return runOnDumbTerminal(printer, files, charset);
        }
        return runOnTerminal(printer, files);
    }
    return runOnPlainStreams(printer, files);
}
