#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/printer_port.h"
#include "platform/printers/page_layout.h"
#include "platform/printers/print_queue_state.h"
#include "platform/printers/print_queue_wait.h"
#include "platform/printers/waiting_time.h"
#include "platform/system/system_sleeper.h"

struct cups_dest_s;
struct _cups_dinfo_s;

namespace testamero {

// A queue of the system's print service (CUPS), reached through libcups; the server is the one
// libcups is told of (CUPS_SERVER, the client configuration, or the local one). The queue is
// looked up when the port is made. Each copy of the will is one job, created when the copy
// begins and complete when the copy ends; after any failure the job is cancelled, so another
// attempt never puts a copy on paper twice. Only libcups is called here; what the service's
// answers mean is decided by the queue's states and the waiting loop.
class PrintQueue final : public PrinterPort {
  public:
    // An empty name stands for the print service's default queue.
    explicit PrintQueue(std::string name,
                        std::chrono::milliseconds waitingTime = kPrinterWaitingTime);
    ~PrintQueue() override;
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    bool available() const override;
    PrinterReply send(std::string_view bytes) override;
    void reopen() override;
    CopyStart beginCopy(float charactersPerLine) override;
    PrinterAnswer endCopy() override;

  private:
    void lookUp();
    void release();
    QueueState look() const;
    PrinterAnswer failJob(PrinterAnswer answer);
    void cancelJob();

    std::string name_;
    std::chrono::milliseconds waitingTime_;
    cups_dest_s* dest_ = nullptr;
    _cups_dinfo_s* info_ = nullptr;
    std::string printerUri_;
    std::optional<PageLayout> page_;
    std::string paperName_;
    int jobId_ = 0;
    std::vector<std::string> reasonsBeforeJob_;
    bool documentOpen_ = false;
    SteadyClock clock_;
    SystemSleeper sleeper_;
};

}  // namespace testamero
