/*
 * Sets two signals to be ignored through catchSignal, stopping at the first one refused.
 */
#include "platform/system/stream_signals.h"

#include <signal.h>
#include <unistd.h>

#include <string_view>

#include "platform/system/descriptor_io.h"
#include "platform/system/signal_handler.h"

namespace testamero {

namespace {

constexpr std::string_view kRefused =
    "testamero: cannot keep a lost printer stream from ending the program\n";

}  // namespace

bool ignoreStreamSignals() {
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        // SIG_IGN outlasts exec too. If SIGXFSZ is refused, SIGPIPE stays ignored: nothing is
        // undone.
        if (!catchSignal(signal, SIG_IGN, 0, nullptr)) {
            writeAll(STDERR_FILENO, kRefused);
            return false;
        }
    }
    return true;
}

}  // namespace testamero
