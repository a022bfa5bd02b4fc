/*
 * Makes a write to a lost reader or past the file size limit fail with an error instead of ending
 * the process by SIGPIPE or SIGXFSZ.
 */
#include "platform/process_signals.h"

#include <signal.h>
#include <unistd.h>

#include <string_view>

#include "platform/descriptor_io.h"

namespace testamero {

namespace {

constexpr std::string_view kRefused =
    "testamero: cannot keep a lost printer stream from ending the program\n";

}  // namespace

bool ignoreStreamSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        if (::sigaction(signal, &ignore, nullptr) != 0) {
            writeAll(STDERR_FILENO, kRefused);
            // If the second signal is refused, the first stays ignored.
            return false;
        }
    }
    return true;
}

}  // namespace testamero
