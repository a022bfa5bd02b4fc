#include "platform/printer_device.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#if defined(__linux__)
#include <linux/lp.h>
#endif

namespace testamero {

namespace {

// The two status lines that are read. Paper-out is high while the paper is out; the error line
// is active low, so its bit is clear while the printer signals an error.
constexpr int kPaperOutBit = 0x20;
constexpr int kErrorBit = 0x08;
#if defined(LP_POUTPA) && defined(LP_PERRORP)
static_assert(kPaperOutBit == LP_POUTPA && kErrorBit == LP_PERRORP);
#endif

// A printer that refuses a byte although poll called it ready (a parallel port cannot be polled)
// is asked again after this pause rather than in a busy loop.
constexpr std::chrono::milliseconds kRetryPause{10};
// The longest single wait handed to poll; the waiting time is checked again after each one.
constexpr std::chrono::milliseconds kLongestPoll{60000};

// Names under /dev/ stand for devices. When one is missing the printer is not there, and no
// plain file may be made in its place (as root, that would swallow the will).
bool namesADevice(std::string_view path) {
    return path.starts_with("/dev/");
}

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// The one place where a refused write becomes the printer's answer.
PrinterAnswer answerForError(int error) {
    return error == ENOSPC ? PrinterAnswer::OutOfPaper : PrinterAnswer::Fault;
}

// A descriptor is gone whatever close says, so it is not tried again; and every byte has had
// its answer already, so a late error has no one left to tell.
void closeDescriptor(int descriptor) {
    [[maybe_unused]] const int closed = ::close(descriptor);
}

void pause(std::chrono::milliseconds length) {
    timespec time{0, static_cast<long>(length.count()) * 1000000L};
    while (::nanosleep(&time, &time) != 0 && errno == EINTR) {
    }
}

// Writing to a pipe whose reader has gone raises SIGPIPE, which would end the program before
// the fault could be shown. The signal is held back for this one write, and a SIGPIPE the write
// raised is taken away again, so the write only fails with EPIPE and the rest of the program
// keeps its own handling of the signal.
long writeWithoutBrokenPipeSignal(int descriptor, unsigned char byte) {
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigset_t previous;
    if (const int refused = ::pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous); refused != 0) {
        errno = refused;
        return -1;
    }
    sigset_t pending;
    const bool pendingBefore = ::sigpending(&pending) == 0 && ::sigismember(&pending, SIGPIPE) == 1;
    const ssize_t written = ::write(descriptor, &byte, 1);
    const int writeError = errno;
    if (written < 0 && writeError == EPIPE && !pendingBefore) {
        const timespec noWait{0, 0};
        while (::sigtimedwait(&brokenPipe, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    // Setting back a mask that was just read cannot fail.
    [[maybe_unused]] const int restored = ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = writeError;
    return written;
}

}  // namespace

std::string printerPathFrom(const char* setting) {
    return setting != nullptr && *setting != '\0' ? setting : kDefaultPrinterPath;
}

PrinterAnswer answerForParallelStatus(int status) {
    const bool paperOut = (status & kPaperOutBit) != 0;
    const bool error = (status & kErrorBit) == 0;
    if (paperOut && error) {
        return PrinterAnswer::OutOfPaper;
    }
    if (error) {
        return PrinterAnswer::Fault;
    }
    return PrinterAnswer::Accepted;
}

struct PrinterDevice::Attempt {
    enum Outcome { Taken, TimedOut, Refused } outcome;
    int error = 0;
};

PrinterDevice::PrinterDevice(std::string path, std::chrono::milliseconds waitingTime)
    : path_(std::move(path)), waitingTime_(waitingTime) {
    open();
}

PrinterDevice::~PrinterDevice() {
    close();
}

bool PrinterDevice::available() const {
    return descriptor_ >= 0;
}

void PrinterDevice::reopen() {
    close();
    open();
}

// Opened without blocking: a parallel port then reports paper-out and errors at once instead
// of holding the write, and a pipe with no reader yet counts as no printer.
void PrinterDevice::open() {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!namesADevice(path_)) {
        flags |= O_CREAT;
    }
    int descriptor = -1;
    do {
        descriptor = ::open(path_.c_str(), flags, S_IRUSR | S_IWUSR);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return;
    }
    struct stat about {};
    if (::fstat(descriptor, &about) != 0) {
        closeDescriptor(descriptor);
        return;
    }
    descriptor_ = descriptor;
    stream_ = Stream::Other;
    if (S_ISREG(about.st_mode)) {
        stream_ = Stream::File;
    } else if (S_ISFIFO(about.st_mode)) {
        stream_ = Stream::Pipe;
    } else if (int status = 0; S_ISCHR(about.st_mode) && parallelStatus(status)) {
        stream_ = Stream::ParallelPort;
#if defined(LPRESET)
        // Initialises the printer once, as at power-on. A port that will not reset still
        // prints, and any trouble it has shows on the first byte.
        [[maybe_unused]] const int reset = ::ioctl(descriptor_, LPRESET);
#endif
    }
}

void PrinterDevice::close() {
    if (descriptor_ >= 0) {
        closeDescriptor(descriptor_);
        descriptor_ = -1;
    }
}

bool PrinterDevice::parallelStatus(int& status) const {
#if defined(LPGETSTATUS)
    int result = -1;
    do {
        result = ::ioctl(descriptor_, LPGETSTATUS, &status);
    } while (result < 0 && errno == EINTR);
    return result == 0;
#else
    static_cast<void>(status);
    return false;
#endif
}

PrinterReply PrinterDevice::send(std::string_view bytes) {
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        if (const PrinterAnswer answer = sendByte(static_cast<unsigned char>(bytes[index]));
            answer != PrinterAnswer::Accepted) {
            return {index, answer};
        }
    }
    return {bytes.size(), PrinterAnswer::Accepted};
}

// The status lines, where the port has them, come first: they tell out of paper and fault
// even for a byte that was taken, and say which one when a byte was refused.
PrinterAnswer PrinterDevice::sendByte(unsigned char byte) {
    if (descriptor_ < 0) {
        return PrinterAnswer::Fault;
    }
    const Attempt attempt = write(byte);
    if (int status = 0; stream_ == Stream::ParallelPort && parallelStatus(status)) {
        if (const PrinterAnswer signalled = answerForParallelStatus(status);
            signalled != PrinterAnswer::Accepted) {
            return signalled;
        }
    }
    switch (attempt.outcome) {
        case Attempt::Taken:
            return PrinterAnswer::Accepted;
        case Attempt::TimedOut:
            return PrinterAnswer::Timeout;
        case Attempt::Refused:
            break;
    }
    return answerForError(attempt.error);
}

long PrinterDevice::writeOnce(unsigned char byte) {
    if (stream_ == Stream::Pipe) {
        return writeWithoutBrokenPipeSignal(descriptor_, byte);
    }
    return ::write(descriptor_, &byte, 1);
}

// Tries the write first, so a file costs one call per byte; only a printer that is not ready
// is waited for, until the waiting time is up.
PrinterDevice::Attempt PrinterDevice::write(unsigned char byte) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + waitingTime_;
    bool pollSaidReady = false;
    for (;;) {
        const long written = writeOnce(byte);
        if (written == 1) {
            return {Attempt::Taken};
        }
        if (written < 0 && errno != EINTR && !wouldBlock(errno)) {
            return {Attempt::Refused, errno};
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return {Attempt::TimedOut};
        }
        if (pollSaidReady) {
            pause(std::min(left, kRetryPause));
            pollSaidReady = false;
            continue;
        }
        pollfd wait{descriptor_, POLLOUT, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min(left, kLongestPoll).count()));
        if (ready < 0 && errno != EINTR) {
            return {Attempt::Refused, errno};
        }
        pollSaidReady = ready > 0;
    }
}

}  // namespace testamero
