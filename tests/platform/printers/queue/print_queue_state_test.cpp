/*
 * Checks how answerForQueueState turns one snapshot of a print queue into the answer the printer
 * channel gets. Small builders start from a job that is printing and change the few fields a case
 * is about, so a row's answer can be traced to those fields. The table pairs each snapshot with
 * its answer, and a parameterized test runs every row against kPrinterWaitingTime. No clock runs
 * here: the durations are plain values in the snapshot.
 */
#include "platform/printers/queue/print_queue_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/printers/waiting_time.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

// The queue's states from the print service, and what the printer channel is told.
struct StateCase {
    const char* name;
    QueueState state;
    PrinterAnswer answer;
};

QueueState printing(std::vector<std::string> reasons = {},
                    std::chrono::milliseconds unreachableFor = 0ms) {
    QueueState state;
    state.jobState = JobState::Processing;
    state.printerState = QueueActivity::Processing;
    state.printerReasons = std::move(reasons);
    state.unreachableFor = unreachableFor;
    return state;
}

// The state is taken by value and only its job state is replaced, so the builders nest: the
// pending row keeps the idle, accepting printer it was given.
QueueState withJob(JobState jobState, QueueState state = printing()) {
    state.jobState = jobState;
    return state;
}

// The job stays in Processing, so a Fault in these rows can come only from the printer's side.
QueueState withPrinter(QueueActivity printerState, bool accepting) {
    QueueState state = printing();
    state.printerState = printerState;
    state.acceptingJobs = accepting;
    return state;
}

QueueState beforeAnyJob(std::vector<std::string> reasons) {
    // Twenty seconds is well past the waiting time, so the row that expects Accepted shows that
    // unreachable time does not count while there is no job.
    QueueState state = printing(std::move(reasons), 20000ms);
    state.jobState = JobState::None;
    return state;
}

// A reason the queue already showed before the copy's job was made, and how long the copy has
// waited for its job since.
QueueState keptFromBefore(std::string reason, std::chrono::milliseconds waitedFor) {
    QueueState state = printing({reason});
    // The reason stands second in the list, so it is found only if the whole list is searched.
    state.reasonsBeforeJob = {"other-warning", reason};
    state.waitedFor = waitedFor;
    return state;
}

QueueState saying(std::string message, std::chrono::milliseconds unreachableFor) {
    // The reason is "none", so a timeout in these rows must come from the message text together
    // with the time.
    QueueState state = printing({"none"}, unreachableFor);
    // The message under test comes after an ordinary progress message, so looking at the first one
    // alone would miss it.
    state.messages = {"Connecting to printer.", std::move(message)};
    return state;
}

QueueState notAnswering(std::chrono::milliseconds unreachableFor) {
    QueueState state;
    state.reached = false;
    // A job is set because the time limit is not applied without one; with it, 10000 ms of silence
    // is a Timeout and 200 ms is still Accepted.
    state.jobState = JobState::Processing;
    state.unreachableFor = unreachableFor;
    return state;
}

// The pairs at 9999 ms and 10000 ms fix the limit as inclusive and tie these rows to a waiting
// time of ten seconds, so changing kPrinterWaitingTime means changing them too. Some rows fix
// precedence: a completed job is Accepted even with the paper out.
const std::vector<StateCase> kStateCases = {
    {"Printing", printing(), PrinterAnswer::Accepted},
    {"PendingOnAnIdleQueue", withJob(JobState::Pending, withPrinter(QueueActivity::Idle, true)),
     PrinterAnswer::Accepted},
    {"Completed", withJob(JobState::Completed), PrinterAnswer::Accepted},
    {"CompletedWhileThePaperIsOut", withJob(JobState::Completed, printing({"media-empty-error"})),
     PrinterAnswer::Accepted},
    {"JobStopped", withJob(JobState::Stopped), PrinterAnswer::Fault},
    {"JobCancelled", withJob(JobState::Cancelled), PrinterAnswer::Fault},
    {"JobAborted", withJob(JobState::Aborted), PrinterAnswer::Fault},
    {"JobHeld", withJob(JobState::Held), PrinterAnswer::Fault},
    {"QueueStopped", withPrinter(QueueActivity::Stopped, true), PrinterAnswer::Fault},
    {"QueueRejectingJobs", withPrinter(QueueActivity::Idle, false), PrinterAnswer::Fault},
    {"MediaEmpty", printing({"media-empty-error"}), PrinterAnswer::OutOfPaper},
    {"MediaEmptyWithoutSeverity", printing({"none", "media-empty"}), PrinterAnswer::OutOfPaper},
    {"MediaNeeded", printing({"media-needed-warning"}), PrinterAnswer::OutOfPaper},
    {"MediaEmptyKeptFromBeforeTheJobForAWhile", keptFromBefore("media-empty-error", 9999ms),
     PrinterAnswer::Accepted},
    {"MediaEmptyKeptFromBeforeTheJobForTheWaitingTime",
     keptFromBefore("media-empty-error", 10000ms), PrinterAnswer::OutOfPaper},
    {"MediaEmptyOfAnotherSeverityThanBefore",
     [] {
         // Nothing has been waited yet, so OutOfPaper here shows that reasons are compared with
         // their severity: "media-empty-error" is new although "media-empty-warning" was there
         // before.
         QueueState state = keptFromBefore("media-empty-error", 0ms);
         state.reasonsBeforeJob = {"media-empty-warning"};
         return state;
     }(),
     PrinterAnswer::OutOfPaper},
    {"NoJobYetIsNeitherOutOfPaperNorUnreachable",
     beforeAnyJob({"media-empty-error", "offline-report"}), PrinterAnswer::Accepted},
    {"NoJobYetOnAStoppedQueue",
     [] {
         // Having no job excuses missing paper and an unreachable printer, but not a stopped
         // queue, which is a Fault at once.
         QueueState state = beforeAnyJob({"paused"});
         state.printerState = QueueActivity::Stopped;
         return state;
     }(),
     PrinterAnswer::Fault},
    {"MediaLowIsNoFailure", printing({"media-low-warning"}), PrinterAnswer::Accepted},
    {"ConnectingJustUnderTheWaitingTime", printing({"connecting-to-device"}, 9999ms),
     PrinterAnswer::Accepted},
    {"ConnectingForTheWaitingTime", printing({"connecting-to-device"}, 10000ms),
     PrinterAnswer::Timeout},
    {"OfflineForTheWaitingTime", printing({"offline-report"}, 12000ms), PrinterAnswer::Timeout},
    {"TimedOutForTheWaitingTime", printing({"timed-out-error"}, 10000ms), PrinterAnswer::Timeout},
    {"TimeCountedWithoutTheReasonIsNoTimeout", printing({}, 20000ms), PrinterAnswer::Accepted},
    {"SocketBackendRetryingForTheWaitingTime",
     saying("The printer may not exist or is unavailable at this time.", 10000ms),
     PrinterAnswer::Timeout},
    {"PrinterUnreachableForTheWaitingTime",
     saying("The printer is unreachable at this time.", 10000ms), PrinterAnswer::Timeout},
    {"ProgressMessagesAreNoTimeout", saying("Waiting for printer to finish.", 20000ms),
     PrinterAnswer::Accepted},
    {"ServiceSilentForTheWaitingTime", notAnswering(10000ms), PrinterAnswer::Timeout},
    {"ServiceSilentBriefly", notAnswering(200ms), PrinterAnswer::Accepted},
};

class QueueStateAnswer : public ::testing::TestWithParam<StateCase> {};

TEST_P(QueueStateAnswer, IsThePrintersAnswer) {
    EXPECT_EQ(answerForQueueState(GetParam().state, kPrinterWaitingTime), GetParam().answer);
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(States, QueueStateAnswer, ::testing::ValuesIn(kStateCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace testamero
