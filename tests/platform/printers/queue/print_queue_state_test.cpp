/*
 * Checks how answerForQueueState turns one look at a queue and its job into a reading of the copy.
 * Small builders make each state in memory, so no print service runs: printing() gives a healthy
 * base and the others change a few fields of a state passed through them. The table pairs each
 * state with the reading expected of it, and one parameterised test compares the two row by row.
 */
#include "platform/printers/queue/print_queue_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testamero {
namespace {

// The queue's states from the print service, what one look says of the copy, and why.
struct StateCase {
    // Also the suffix of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    QueueState state;
    JobProgress progress;
    // Compared only when the reading is Stopped or Failed; in the other rows kOk just fills the
    // place.
    PrinterAnswer answer;
    // The whole text, compared exactly: empty while the copy moves or is done, otherwise the
    // cause, with the service's own words on a second line if it gave some.
    const char* reason;
    // Stays false for a completed job even when its queue is unknown, because the finished copy
    // outranks the missing queue.
    bool queueGone = false;
};

QueueState printing(std::vector<std::string> reasons = {}) {
    QueueState state;
    state.jobState = JobState::Processing;
    state.printerState = QueueActivity::Processing;
    state.printerReasons = std::move(reasons);
    return state;
}

// The state is taken by value and only the job's state is overwritten, so builders nest:
// withJob(Pending, withPrinter(Idle, true)) keeps the idle printer and replaces Processing with
// Pending.
QueueState withJob(JobState jobState, QueueState state = printing()) {
    state.jobState = jobState;
    return state;
}

QueueState withPrinter(QueueActivity printerState, bool accepting, QueueState state = printing()) {
    state.printerState = printerState;
    state.acceptingJobs = accepting;
    return state;
}

// JobState::None changes the verdict: a stopped queue is Failed here but Stopped once a job
// exists, and printer reasons such as media-empty-error are passed over.
QueueState beforeAnyJob(std::vector<std::string> reasons) {
    QueueState state = printing(std::move(reasons));
    state.jobState = JobState::None;
    return state;
}

// The base carries the reason "none", which must not count as trouble. The first message that is
// not empty is the one quoted: {"", "Paused"} gives "PRINT SERVICE: Paused".
QueueState saying(std::vector<std::string> messages, QueueState state = printing({"none"})) {
    state.messages = std::move(messages);
    return state;
}

// A reason the queue already showed before the copy's job was made.
QueueState keptFromBefore(std::string reason) {
    QueueState state = printing({reason});
    // The reason stands second, so a check of the first entry alone would miss it.
    state.reasonsBeforeJob = {"other-warning", reason};
    return state;
}

QueueState notAnswering() {
    QueueState state;
    state.reached = false;
    state.jobState = JobState::Processing;
    return state;
}

// The flags name what is unknown, the reverse of the fields they set: unknown(false, true) leaves
// the job known and the queue not.
QueueState unknown(bool job, bool queue, QueueState state = printing()) {
    state.jobKnown = !job;
    state.queueKnown = !queue;
    return state;
}

using enum JobProgress;
constexpr PrinterAnswer kOk = PrinterAnswer::Accepted;
constexpr PrinterAnswer kFault = PrinterAnswer::Fault;
constexpr PrinterAnswer kTimeout = PrinterAnswer::Timeout;
constexpr PrinterAnswer kPaper = PrinterAnswer::OutOfPaper;

// Rows that combine two conditions fix which one wins: a completed job beats an empty tray, and a
// missing queue beats a cancelled job.
const std::vector<StateCase> kStateCases = {
    {"Printing", printing(), MakingProgress, kOk, ""},
    {"PendingBehindAnotherJob", withJob(JobState::Pending), MakingProgress, kOk, ""},
    // A service that started again can leave the job pending on a queue that prints nothing.
    {"PendingOnAnIdleQueue", withJob(JobState::Pending, withPrinter(QueueActivity::Idle, true)),
     Stopped, kTimeout, "THE JOB WAITS ON A QUEUE THAT IS NOT PRINTING."},
    {"Completed", withJob(JobState::Completed), Done, kOk, ""},
    {"CompletedWhileThePaperIsOut", withJob(JobState::Completed, printing({"media-empty-error"})),
     Done, kOk, ""},
    {"CompletedOnAQueueGoneSince", unknown(false, true, withJob(JobState::Completed)), Done, kOk,
     ""},
    // A service that keeps no job history forgets a finished job at once.
    {"JobForgottenByTheService", unknown(true, false), Done, kOk, ""},
    {"JobAndQueueGone", unknown(true, true), Failed, kFault, "THE QUEUE IS NOT THERE ANY MORE.",
     true},
    {"JobCancelledWithItsQueue", unknown(false, true, withJob(JobState::Cancelled)), Failed, kFault,
     "THE QUEUE IS NOT THERE ANY MORE.", true},
    {"QueueGoneBeforeAnyJob", unknown(false, true, beforeAnyJob({})), Failed, kFault,
     "THE QUEUE IS NOT THERE ANY MORE.", true},
    {"JobStopped", withJob(JobState::Stopped), Stopped, kTimeout, "THE JOB IS STOPPED."},
    {"JobCancelled", saying({"Job canceled by user."}, withJob(JobState::Cancelled)), Failed,
     kFault, "THE JOB WAS CANCELLED.\nPRINT SERVICE: Job canceled by user."},
    {"JobAborted", withJob(JobState::Aborted), Failed, kFault, "THE JOB WAS ABORTED."},
    {"JobHeld", withJob(JobState::Held), Failed, kFault, "THE JOB IS HELD."},
    // Once the job is made, a stopped queue holds it and one that rejects jobs still prints it.
    {"QueueStoppedInTheJob",
     saying({"", "Paused"}, withPrinter(QueueActivity::Stopped, true, withJob(JobState::Pending))),
     Stopped, kTimeout, "THE QUEUE IS STOPPED.\nPRINT SERVICE: Paused"},
    {"QueueRejectingInTheJob", withPrinter(QueueActivity::Processing, false), MakingProgress, kOk,
     ""},
    {"QueueStoppedBeforeAnyJob", withPrinter(QueueActivity::Stopped, true, beforeAnyJob({})),
     Failed, kFault, "THE QUEUE IS STOPPED."},
    {"QueueRejectingBeforeAnyJob",
     saying({"Rejecting Jobs"}, withPrinter(QueueActivity::Idle, false, beforeAnyJob({}))), Failed,
     kFault, "THE QUEUE TAKES NO JOBS.\nPRINT SERVICE: Rejecting Jobs"},
    {"MediaEmpty", printing({"media-empty-error"}), Failed, kPaper, "THE PRINTER IS OUT OF PAPER."},
    {"MediaEmptyWithoutSeverity", printing({"none", "media-empty"}), Failed, kPaper,
     "THE PRINTER IS OUT OF PAPER."},
    {"MediaNeeded", saying({"Load paper."}, printing({"media-needed-warning"})), Failed, kPaper,
     "THE PRINTER IS OUT OF PAPER.\nPRINT SERVICE: Load paper."},
    // A backend that finds the paper still out keeps the old reason: it counts once nothing has
    // moved for the waiting time.
    {"MediaEmptyKeptFromBeforeTheJob", keptFromBefore("media-empty-error"), Stopped, kPaper,
     "THE PRINTER IS OUT OF PAPER."},
    {"MediaEmptyOfAnotherSeverityThanBefore",
     [] {
         QueueState state = keptFromBefore("media-empty-error");
         // Only the severity differs from the present reason, so the whole keyword must match to
         // count as old; this one is new and fails at once instead of reading as Stopped.
         state.reasonsBeforeJob = {"media-empty-warning"};
         return state;
     }(),
     Failed, kPaper, "THE PRINTER IS OUT OF PAPER."},
    {"NoJobYetIsNeitherOutOfPaperNorUnreachable",
     beforeAnyJob({"media-empty-error", "offline-report"}), MakingProgress, kOk, ""},
    {"MediaLowIsNoFailure", printing({"media-low-warning"}), MakingProgress, kOk, ""},
    {"Connecting", printing({"connecting-to-device"}), Stopped, kTimeout,
     "THE PRINTER CANNOT BE REACHED."},
    {"Offline", printing({"offline-report"}), Stopped, kTimeout, "THE PRINTER CANNOT BE REACHED."},
    {"TimedOut", printing({"timed-out-error"}), Stopped, kTimeout,
     "THE PRINTER CANNOT BE REACHED."},
    {"SocketBackendRetrying",
     saying(
         {"Connecting to printer.", "The printer may not exist or is unavailable at this time."}),
     Stopped, kTimeout, "THE PRINTER CANNOT BE REACHED.\nPRINT SERVICE: Connecting to printer."},
    {"PrinterUnreachable", saying({"", "The printer is unreachable at this time."}), Stopped,
     kTimeout,
     "THE PRINTER CANNOT BE REACHED.\nPRINT SERVICE: The printer is unreachable at this time."},
    {"ProgressMessages", saying({"Waiting for printer to finish."}), MakingProgress, kOk, ""},
    {"ServiceWordsCannotSteerTheTerminal", saying({"Paused\x1b[2J\tnow"}, withJob(JobState::Held)),
     Failed, kFault, "THE JOB IS HELD.\nPRINT SERVICE: Paused [2J now"},
    {"ServiceSilent", notAnswering(), Stopped, kTimeout, "THE PRINT SERVICE DOES NOT ANSWER."},
};

class QueueStateAnswer : public ::testing::TestWithParam<StateCase> {};

TEST_P(QueueStateAnswer, SaysHowTheCopyStandsAndWhy) {
    const QueueReading reading = answerForQueueState(GetParam().state);
    EXPECT_EQ(reading.progress, GetParam().progress);
    // A wrong progress has already failed above, so skipping the answer here hides nothing.
    if (reading.progress == Stopped || reading.progress == Failed) {
        EXPECT_EQ(reading.answer, GetParam().answer);
    }
    // Control characters from the service must arrive as spaces: "Paused\x1b[2J\tnow" is expected
    // as "Paused [2J now".
    EXPECT_EQ(reading.reason, GetParam().reason);
    EXPECT_EQ(reading.queueGone, GetParam().queueGone);
}

INSTANTIATE_TEST_SUITE_P(States, QueueStateAnswer, ::testing::ValuesIn(kStateCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace testamero
