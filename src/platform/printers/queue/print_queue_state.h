#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/printer_port.h"

namespace testamero {

// A job's job-state and a queue's printer-state, by the numbers the print service's protocol
// (IPP) gives them; None is a copy that has no job yet, or a look that learned no state.
enum class JobState : int {
    None = 0,
    Pending = 3,
    Held = 4,
    Processing = 5,
    Stopped = 6,
    Cancelled = 7,
    Aborted = 8,
    Completed = 9,
};
enum class QueueActivity : int { None = 0, Idle = 3, Processing = 4, Stopped = 5 };

// What the print service says about a copy's job and the queue it waits in, at one look.
struct QueueState {
    // Whether the print service answered the look at all.
    bool reached = true;
    // Whether the service still knows the job and the queue: one that forgets a finished job at
    // once answers that it has none, and a queue taken away answers the same.
    bool jobKnown = true;
    bool queueKnown = true;
    JobState jobState = JobState::None;
    // How many pages (or, on a raw queue, none) the job has printed so far.
    int impressionsCompleted = 0;
    // The queue's printer-state and whether it takes new jobs.
    QueueActivity printerState = QueueActivity::None;
    bool acceptingJobs = true;
    // The queue's printer-state-reasons keywords, as the service reports them.
    std::vector<std::string> printerReasons;
    // What the queue and the job last said in words (job-state-message,
    // job-printer-state-message, printer-state-message), in that order.
    std::vector<std::string> messages;
    // The queue's reasons from before the copy's job was made. A reason the service kept from an
    // earlier job (a cancelled job's backend cannot take back the paper it missed) is not yet
    // news about this one.
    std::vector<std::string> reasonsBeforeJob;
};

// What one look says of the copy: done, still on its way, stopped (which becomes `answer` once
// nothing has moved for the printer's waiting time), or failed now with `answer`. `reason` says
// why, as a failure's cause: the program's words, then on a line of its own the service's where
// it gave any. A queue that is gone fails as a fault of a printer that is no longer there.
enum class JobProgress { Done, MakingProgress, Stopped, Failed };
struct QueueReading {
    JobProgress progress = JobProgress::MakingProgress;
    PrinterAnswer answer = PrinterAnswer::Accepted;
    std::string reason;
    bool queueGone = false;
};

// The words a failure's cause is shown in: the program's own in capitals, the service's after
// "PRINT SERVICE: " as it said them, control characters made blanks so that they cannot steer
// the terminal; an empty text says nothing.
inline constexpr const char* kServiceSilent = "THE PRINT SERVICE DOES NOT ANSWER.";
std::string serviceSays(std::string_view words);

// Whether this look finds the printer cut off: the service does not answer, or it says it
// cannot reach the printer or that the printer is off line, by a reason keyword or, as the
// service's own network backends do while they retry, only in words.
bool printerIsUnreachable(const QueueState& state);

// The one place where the print service's states become the printer's answer.
QueueReading answerForQueueState(const QueueState& state);

}  // namespace testamero
