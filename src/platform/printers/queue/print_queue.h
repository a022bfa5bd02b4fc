#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/printer_port.h"
#include "platform/printers/page_layout.h"
#include "platform/printers/queue/print_queue_boundary.h"
#include "platform/printers/queue/print_queue_state.h"
#include "platform/printers/queue/print_queue_wait.h"
#include "platform/printers/waiting_time.h"
#include "platform/system/system_sleeper.h"

struct _http_s;
struct _ipp_s;
struct cups_dest_s;

namespace testamero {

// A queue of the system's print service (CUPS), reached through libcups; the server is the one
// libcups is told of (CUPS_SERVER, the client configuration, or the local one). The queue is
// looked up when the port is made, among the destinations `lp` would print to: the service's
// queues and classes, the user's instances of them (NAME/INSTANCE, whose options each job
// takes), the printers it finds over DNS-SD, whose temporary queue it makes when the first
// copy begins, and the default that `lpstat -d` names (LPDEST or PRINTER, else the user's
// lpoptions, else the service's). Each copy of the will is one job, created when the copy
// begins and complete when the copy ends; after any failure the job is cancelled, so another
// attempt never puts a copy on paper twice, and a cancel the service did not answer is tried
// again before the next attempt, when the channel leaves the queue and when the port goes.
//
// The port talks to the service over a connection of its own, on which every request is
// bounded, in English whatever the program's language, and never asks for a password: a queue
// that needs one is refused like any queue the program may not use. Only libcups is called here;
// what the service's answers mean is decided by the queue's states and the waiting loop.
class PrintQueue final : public QueuePort {
  public:
    // An empty name stands for the user's default destination.
    explicit PrintQueue(std::string name,
                        std::chrono::milliseconds waitingTime = kPrinterWaitingTime);
    ~PrintQueue() override;
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    bool available() const override;
    std::string absenceCause() const override;
    PrinterReply send(std::string_view bytes) override;
    void reopen() override;
    void leave() override;
    CopyStart beginCopy(float charactersPerLine) override;
    CopyEnd endCopy() override;
    std::optional<PaperSize> pagePaper() const override;

    // Why the last copy that failed did, in the print service's words where it gave any.
    const std::string& lastCause() const { return cause_; }

  private:
    struct Reply;
    // A queue with a driver, on whose paper the will's lines fit: the will's layout on it, the
    // paper, and its name, which each job asks for.
    struct Page {
        PageLayout layout;
        PaperSize paper;
        std::string paperName;
    };
    // A job of this queue, by the queue's address when the job was made.
    struct JobToCancel {
        std::string printerUri;
        int id = 0;
    };

    bool connect(std::chrono::milliseconds waitForEachAnswer);
    void disconnect();
    Reply ask(_ipp_s* request, const std::string& resource);
    Reply replyTo(_ipp_s* response);
    void lookUp();
    bool learnQueue(const std::string& uri);
    bool makeQueueOnDemand();
    void forgetDestination();
    QueueState look();
    PrinterAnswer failWith(const QueueReading& reading);
    PrinterAnswer failJob(PrinterAnswer answer, std::string cause);
    void cancelJob();
    void cancelJobsLeftBehind();
    bool cancelReached(const JobToCancel& job);
    bool cancelJobsMadeFor(const std::string& printerUri);

    std::string name_;
    std::chrono::milliseconds waitingTime_;
    _http_s* connection_ = nullptr;
    // The destination as the service and the user's options gave it at the look-up.
    cups_dest_s* destination_ = nullptr;
    // The queue as the service named it when it was looked up; empty when it was not found.
    std::string printerUri_;
    // A printer found on the network whose queue the service has yet to make.
    bool onDemand_ = false;
    std::string resource_;
    // None for a queue that is sent the bytes as they are.
    std::optional<Page> page_;
    int jobId_ = 0;
    // Jobs whose cancel the service did not answer.
    std::vector<JobToCancel> jobsToCancel_;
    // The queue of a Create-Job the service did not answer in time: it may have made the job
    // all the same, which is found by its name and user and cancelled.
    std::string unansweredCreateAt_;
    std::string cause_;
    std::vector<std::string> reasonsBeforeJob_;
    bool documentOpen_ = false;
    SteadyClock clock_;
    SystemSleeper sleeper_;
};

}  // namespace testamero
