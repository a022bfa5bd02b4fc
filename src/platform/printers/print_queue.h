#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/printer_port.h"
#include "platform/printers/page_layout.h"

struct cups_dest_s;
struct _cups_dinfo_s;

namespace testamero {

// What the print service says about a copy's job and the queue it waits in, at one look.
struct QueueState {
    // Whether the print service answered the look at all.
    bool reached = true;
    // The job's job-state (an IPP enum); 0 before the copy has a job.
    int jobState = 0;
    // The queue's printer-state (an IPP enum) and whether it takes new jobs.
    int printerState = 0;
    bool acceptingJobs = true;
    // The queue's printer-state-reasons keywords, as the service reports them.
    std::vector<std::string> printerReasons;
    // What the queue and the job last said in words (printer-state-message,
    // job-printer-state-message).
    std::vector<std::string> messages;
    // How long the printer has been unreachable without a break, up to this look.
    std::chrono::milliseconds unreachableFor{0};
    // The queue's reasons from before the copy's job was made, and how long the copy has waited
    // for its job since. A reason the service kept from an earlier job (a cancelled job's backend
    // cannot take back the paper it missed) is not yet news about this one.
    std::vector<std::string> reasonsBeforeJob;
    std::chrono::milliseconds waitedFor{0};
};

// Whether this look finds the printer cut off: the service does not answer, or it says it
// cannot reach the printer or that the printer is off line, by a reason keyword or, as the
// service's own network backends do while they retry, only in words.
bool printerIsUnreachable(const QueueState& state);

// The one place where the print service's states become the printer's answer. Accepted means
// nothing is wrong: the job has completed, or it is still on its way.
PrinterAnswer answerForQueueState(const QueueState& state, std::chrono::milliseconds waitingTime);

// A queue of the system's print service (CUPS), reached through libcups; the server is the one
// libcups is told of (CUPS_SERVER, the client configuration, or the local one). The queue is
// looked up when the port is made. Each copy of the will is one job, created when the copy
// begins and complete when the copy ends; after any failure the job is cancelled, so another
// attempt never puts a copy on paper twice.
class PrintQueue final : public PrinterPort {
  public:
    static constexpr std::chrono::milliseconds kWaitingTime{10000};
    static constexpr std::chrono::milliseconds kLookInterval{200};

    // An empty name stands for the print service's default queue.
    explicit PrintQueue(std::string name, std::chrono::milliseconds waitingTime = kWaitingTime);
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
    std::string pageRun(std::string_view bytes);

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
    // Where the copy stands on the page printer's page: the lines on it, and whether the last
    // line end filled the page and nothing has been printed since.
    int linesOnPage_ = 0;
    bool pageJustFilled_ = false;
};

}  // namespace testamero
