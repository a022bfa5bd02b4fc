/*
 * Appends the printout to one path, a byte per write, through a descriptor that is -1 whenever
 * nothing is open. Both constructors settle the path and open it at once; a failed open throws
 * nothing and shows only in available(), so that is asked before send(). reopen() uses the stored
 * path and does not read the environment again.
 */
#include "platform/appending_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace testamero {

namespace {

constexpr const char* kPrinterVariable = "TESTAMERO_PRINTER";
constexpr const char* kFirstParallelPrinter = "/dev/lp0";

std::pair<std::string, bool> configuredPath() {
    const char* named = std::getenv(kPrinterVariable);
    // A variable set to an empty string counts as unset.
    if (named != nullptr && *named != '\0') {
        return {named, true};
    }
    return {kFirstParallelPrinter, false};
}

}  // namespace

AppendingPrinterPort::AppendingPrinterPort() {
    std::tie(path_, createWhenAbsent_) = configuredPath();
    open();
}

AppendingPrinterPort::AppendingPrinterPort(std::string path, bool createWhenAbsent)
    : path_(std::move(path)), createWhenAbsent_(createWhenAbsent) {
    open();
}

AppendingPrinterPort::~AppendingPrinterPort() {
    close();
}

bool AppendingPrinterPort::available() const {
    return descriptor_ >= 0;
}

// One byte per write, so that the answer belongs to that byte alone.
PrinterAnswer AppendingPrinterPort::send(unsigned char byte) {
    for (;;) {
        const ssize_t written = ::write(descriptor_, &byte, 1);
        if (written == 1) {
            return PrinterAnswer::Accepted;
        }
        // An interrupted write took nothing, so trying again cannot print the byte twice.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Linux's parallel printer driver reports missing paper as ENOSPC; a full disk gives the
        // same answer.
        return written < 0 && errno == ENOSPC ? PrinterAnswer::OutOfPaper : PrinterAnswer::Fault;
    }
}

void AppendingPrinterPort::reopen() {
    close();
    open();
}

void AppendingPrinterPort::open() {
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC;
    // Without O_CREAT a missing /dev/lp0 fails to open, rather than becoming an ordinary file that
    // swallows the printout.
    if (createWhenAbsent_) {
        flags |= O_CREAT;
    }
    do {
        descriptor_ = ::open(path_.c_str(), flags, 0600);
    } while (descriptor_ < 0 && errno == EINTR);
}

void AppendingPrinterPort::close() {
    if (descriptor_ >= 0) {
        // Every byte was already taken or refused by its own write, so nothing waits on this.
        [[maybe_unused]] const int closed = ::close(descriptor_);
        descriptor_ = -1;
    }
}

}  // namespace testamero
