#include "platform/printers/printer_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/system/descriptor_io.h"
#include "platform/system/system_sleeper.h"

#if defined(__linux__)
#include <linux/lp.h>
#include <linux/major.h>
#include <sys/sysmacros.h>
#endif

namespace testamero {

namespace {

using Clock = std::chrono::steady_clock;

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

// Opened without blocking: a parallel port then reports paper-out and errors at once instead
// of holding the write, and a pipe with no reader yet counts as no printer.
constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Names under /dev/ stand for devices. When one is missing the printer is not there, and no
// plain file may be made in its place (as root, that would swallow the will).
bool namesADevice(std::string_view path) {
    return path.starts_with("/dev/");
}

// A cause's words, joined.
std::string sentence(std::initializer_list<std::string_view> pieces) {
    std::string joined;
    for (const std::string_view piece : pieces) {
        joined += piece;
    }
    return joined;
}

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// An existing file or device is used wherever a link leads. A new file is made only at the name
// itself: O_EXCL refuses a dangling link rather than creating its target, which could lie
// anywhere, under /dev/ too. One more plain open covers a file made by someone else meanwhile.
int openPrinter(const std::string& path) {
    const int existing = openRetrying(path.c_str(), kOpenFlags);
    if (existing >= 0 || errno != ENOENT || namesADevice(path)) {
        return existing;
    }
    const int created = openRetrying(path.c_str(), kOpenFlags | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (created >= 0 || errno != EEXIST) {
        return created;
    }
    return openRetrying(path.c_str(), kOpenFlags);
}

// A character device of the parallel printer driver. Other printers that answer its status
// request (a USB printer does) have no status lines worth a request per byte.
bool isParallelPortNode(const struct stat& about) {
#if defined(__linux__)
    return S_ISCHR(about.st_mode) && ::major(about.st_rdev) == LP_MAJOR;
#else
    static_cast<void>(about);
    return false;
#endif
}

bool readSystemParallelStatus(int descriptor, int& status) {
#if defined(LPGETSTATUS)
    int result = -1;
    do {
        result = ::ioctl(descriptor, LPGETSTATUS, &status);
    } while (result < 0 && errno == EINTR);
    return result == 0;
#else
    static_cast<void>(descriptor);
    static_cast<void>(status);
    return false;
#endif
}

// A port that will not reset still prints, and any trouble it has shows on the first byte.
void resetSystemParallelPort(int descriptor) {
#if defined(LPRESET)
    [[maybe_unused]] const int reset = ::ioctl(descriptor, LPRESET);
#else
    static_cast<void>(descriptor);
#endif
}

}  // namespace

ParallelPortCalls systemParallelPortCalls() {
    return {isParallelPortNode, readSystemParallelStatus, resetSystemParallelPort};
}

PrinterAnswer answerForWriteError(int error) {
    switch (error) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return PrinterAnswer::OutOfPaper;
        default:
            return PrinterAnswer::Fault;
    }
}

std::string causeForFileError(int error, const std::string& name, bool nameExists) {
    const std::string parent = std::filesystem::path(name).parent_path().string();
    const std::string_view folder = parent.empty() ? std::string_view(".") : parent;
    switch (error) {
        case ENOENT:
            if (nameExists) {
                return sentence({name, " IS A LINK THAT LEADS NOWHERE."});
            }
            return namesADevice(name) ? sentence({"THERE IS NO DEVICE ", name, "."})
                                      : sentence({"THE FOLDER ", folder, " IS NOT THERE."});
        case ENXIO:
        case ENODEV:
            if (struct stat about{}; ::stat(name.c_str(), &about) == 0 && S_ISFIFO(about.st_mode)) {
                return sentence({"NOTHING IS READING FROM THE PIPE ", name, "."});
            }
            return sentence({"THERE IS NO DEVICE BEHIND ", name, "."});
        case ENOTDIR:
            return sentence({"THE WAY TO ", name, " LEADS THROUGH A FILE THAT IS NOT A FOLDER."});
        case EISDIR:
            return sentence({name, " IS A FOLDER."});
        case EACCES:
        case EPERM:
            return nameExists ? sentence({"NO PERMISSION TO WRITE THE FILE ", name, "."})
                              : sentence({"NO PERMISSION TO WRITE IN THE FOLDER ", folder, "."});
        case EROFS:
            return sentence({"THE DISK THAT HOLDS ", name, " CANNOT BE WRITTEN ON."});
        case ENOSPC:
            return "THE DISK IS FULL.";
        case EFBIG:
            return "THE FILE HAS REACHED THE SIZE LIMIT FOR FILES.";
        case EDQUOT:
            return "THE DISK QUOTA IS USED UP.";
        case EPIPE:
            return sentence({"NOTHING IS READING FROM ", name, " ANY MORE."});
        default:
            return {};
    }
}

std::string causeForTimeout(std::chrono::milliseconds waitingTime) {
    std::array<char, 32> seconds{};
    std::snprintf(seconds.data(), seconds.size(), "%g",
                  std::chrono::duration<double>(waitingTime).count());
    return sentence({"THE PRINTER TOOK NOTHING FOR ", seconds.data(), " SECONDS."});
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

PrinterDevice::PrinterDevice(std::string path, std::chrono::milliseconds waitingTime,
                             ParallelPortCalls port)
    : path_(std::move(path)), waitingTime_(waitingTime), port_(std::move(port)) {
    open();
}

PrinterDevice::~PrinterDevice() {
    close();
}

bool PrinterDevice::available() const {
    return descriptor_ >= 0;
}

std::string PrinterDevice::absenceCause() const {
    return available() ? std::string() : absenceCause_;
}

void PrinterDevice::reopen() {
    close();
    open();
}

bool PrinterDevice::takesOneByteAtATime() const {
    return stream_ == Stream::ParallelPort;
}

CopyStart PrinterDevice::beginCopy(float charactersPerLine) {
    static_cast<void>(charactersPerLine);
    if (stream_ == Stream::File && !nameStillLeadsToTheOpenedFile()) {
        // A name that leads nowhere now leaves the printer absent, which the copy's first
        // operation reports.
        reopen();
    }
    return {};
}

bool PrinterDevice::nameStillLeadsToTheOpenedFile() const {
    struct stat named {};
    return ::stat(path_.c_str(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_;
}

void PrinterDevice::open() {
    absenceCause_.clear();
    const int descriptor = openPrinter(path_);
    if (descriptor < 0) {
        const int error = errno;
        struct stat named {};
        absenceCause_ = causeForFileError(error, path_, ::lstat(path_.c_str(), &named) == 0);
        return;
    }
    struct stat about {};
    if (::fstat(descriptor, &about) != 0) {
        absenceCause_ = causeForFileError(errno, path_, true);
        closeDescriptor(descriptor);
        return;
    }
    descriptor_ = descriptor;
    device_ = about.st_dev;
    inode_ = about.st_ino;
    stream_ = Stream::Other;
    if (S_ISREG(about.st_mode)) {
        stream_ = Stream::File;
    } else if (int status = 0; port_.isPort(about) && parallelStatus(status)) {
        stream_ = Stream::ParallelPort;
        // Initialises the printer once, as at power-on.
        port_.reset(descriptor_);
    }
}

void PrinterDevice::close() {
    if (descriptor_ >= 0) {
        closeDescriptor(descriptor_);
        descriptor_ = -1;
    }
    stream_ = Stream::Other;
}

bool PrinterDevice::parallelStatus(int& status) const {
    return port_.readStatus(descriptor_, status);
}

PrinterReply PrinterDevice::send(std::string_view bytes) {
    if (descriptor_ < 0) {
        return {0, PrinterAnswer::Fault};
    }
    if (stream_ == Stream::ParallelPort) {
        return sendEachByteWithItsStatus(bytes);
    }
    return write(bytes);
}

// The status lines come first: they tell out of paper and fault even for a byte that was taken,
// and say which one when a byte was refused.
PrinterReply PrinterDevice::sendEachByteWithItsStatus(std::string_view bytes) {
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        const PrinterReply attempt = write(bytes.substr(index, 1));
        if (int status = 0; parallelStatus(status)) {
            if (const PrinterAnswer signalled = answerForParallelStatus(status);
                signalled != PrinterAnswer::Accepted) {
                return {index, signalled};
            }
        }
        if (attempt.taken == 0) {
            return {index, attempt.answer, attempt.cause};
        }
    }
    return {bytes.size(), PrinterAnswer::Accepted};
}

// Tries the write first, so a stream that takes the run costs one call and no clock read; only a
// printer that stops taking bytes is waited for, the waiting time counted from when it stopped.
PrinterReply PrinterDevice::write(std::string_view bytes) {
    std::size_t taken = 0;
    // Set when the printer stops taking bytes. Not an optional: g++ 12 then sees its time read
    // before it is set, on 32-bit builds and with the library's assertions.
    bool waiting = false;
    Clock::time_point deadline{};
    bool pollSaidReady = false;
    while (taken < bytes.size()) {
        const ssize_t written = ::write(descriptor_, bytes.data() + taken, bytes.size() - taken);
        if (written > 0) {
            taken += static_cast<std::size_t>(written);
            waiting = false;
            pollSaidReady = false;
            continue;
        }
        if (written < 0 && errno != EINTR && !wouldBlock(errno)) {
            const int error = errno;
            return {taken, answerForWriteError(error), causeForFileError(error, path_, true)};
        }
        const Clock::time_point now = Clock::now();
        if (!waiting) {
            deadline = now + waitingTime_;
            waiting = true;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if (left.count() <= 0) {
            return {taken, PrinterAnswer::Timeout, causeForTimeout(waitingTime_)};
        }
        if (pollSaidReady) {
            sleepThrough(std::min(left, kRetryPause));
            pollSaidReady = false;
            continue;
        }
        pollfd wait{descriptor_, POLLOUT, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min(left, kLongestPoll).count()));
        if (ready < 0 && errno != EINTR) {
            const int error = errno;
            return {taken, answerForWriteError(error), causeForFileError(error, path_, true)};
        }
        pollSaidReady = ready > 0;
    }
    return {taken, PrinterAnswer::Accepted};
}

}  // namespace testamero
