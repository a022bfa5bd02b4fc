#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "io/printer_port.h"
#include "platform/printers/waiting_time.h"

namespace testamero {

// The one place where a refused write becomes the printer's answer: a stream with no room left
// for the will, whether the disk, the file-size limit or the quota, is out of paper; anything
// else is a fault.
PrinterAnswer answerForWriteError(int error);

// The one place where an errno met at a printer file or device, opening it or writing it, becomes
// the cause the user is shown: a folder or a device that is not there, no permission, a full
// disk or a size limit, a pipe nobody reads. Whether the name already held something tells a
// file's own permission from its folder's. Empty for an errno this has no words for.
std::string causeForFileError(int error, const std::string& name, bool nameExists);

// A printer that took nothing for the waiting time, in the words of a cause.
std::string causeForTimeout(std::chrono::milliseconds waitingTime);

// What a parallel port's status byte says about the byte just sent. Only the paper-out and error
// lines are read, in that order: both together are out of paper, the error line alone is a
// fault, and paper-out alone is no failure. Gives Accepted when neither condition holds.
PrinterAnswer answerForParallelStatus(int status);

// What the device asks of a parallel port beyond the bytes it writes to it: whether the node it
// opened is one, the port's status byte, and its reset. The system's calls by default; a test
// answers them in their place, for a port the machine does not have.
struct ParallelPortCalls {
    // Whether the node is one of the parallel printer driver's.
    std::function<bool(const struct stat& node)> isPort;
    // The status byte into status; false when the port gives none.
    std::function<bool(int descriptor, int& status)> readStatus;
    // Initialises the printer, as at power-on.
    std::function<void(int descriptor)> reset;
};

ParallelPortCalls systemParallelPortCalls();

// The printer as a file, a device node, a pty or a pipe. It is opened when the device is made,
// so whether the printer is there is learned at start; a file is appended to, created owner-only
// when absent (at the name itself, never through a link), never truncated. Each run is written at
// once, with no buffering of its own, so its answer is the printer's; a parallel port is written
// a byte at a time, with its status read after each.
class PrinterDevice final : public PrinterPort {
  public:
    explicit PrinterDevice(std::string path,
                           std::chrono::milliseconds waitingTime = kPrinterWaitingTime,
                           ParallelPortCalls port = systemParallelPortCalls());
    ~PrinterDevice() override;
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    bool available() const override;
    std::string absenceCause() const override;
    PrinterReply send(std::string_view bytes) override;
    void reopen() override;
    bool takesOneByteAtATime() const override;
    // A printer file deleted or renamed since it was opened would swallow the copy: the copy goes
    // to a file opened afresh under the name instead.
    CopyStart beginCopy(float charactersPerLine) override;

  private:
    enum class Stream { File, ParallelPort, Other };

    void open();
    void close();
    bool nameStillLeadsToTheOpenedFile() const;
    PrinterReply sendEachByteWithItsStatus(std::string_view bytes);
    PrinterReply write(std::string_view bytes);
    bool parallelStatus(int& status) const;

    std::string path_;
    std::chrono::milliseconds waitingTime_;
    ParallelPortCalls port_;
    int descriptor_ = -1;
    // Why the last open failed.
    std::string absenceCause_;
    Stream stream_ = Stream::Other;
    // Which file the descriptor was opened on.
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace testamero
