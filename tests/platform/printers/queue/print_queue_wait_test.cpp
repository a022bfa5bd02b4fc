#include "platform/printers/queue/print_queue_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/printers/waiting_time.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Time that moves only when the loop sleeps or a look takes a while, so the waiting time of
// seconds passes in no time at all.
class SteppedTime final : public WaitingClock, public Sleeper {
  public:
    std::chrono::steady_clock::time_point now() override {
        return std::chrono::steady_clock::time_point{} + elapsed;
    }
    void sleepFor(milliseconds length) override {
        elapsed += length;
        ++sleeps;
    }

    milliseconds elapsed{0};
    int sleeps = 0;
};

QueueState printing(std::vector<std::string> reasons = {}) {
    QueueState state;
    state.jobState = JobState::Processing;
    state.printerState = QueueActivity::Processing;
    state.printerReasons = std::move(reasons);
    return state;
}

QueueState completed() {
    QueueState state = printing();
    state.jobState = JobState::Completed;
    return state;
}

QueueState held() {
    QueueState state = printing();
    state.jobState = JobState::Held;
    return state;
}

QueueState pendingOnAnIdleQueue(std::vector<std::string> messages = {}) {
    QueueState state = printing();
    state.jobState = JobState::Pending;
    state.printerState = QueueActivity::Idle;
    state.messages = std::move(messages);
    return state;
}

QueueState stoppedQueue() {
    QueueState state = pendingOnAnIdleQueue({"Paused"});
    state.printerState = QueueActivity::Stopped;
    return state;
}

QueueState forgotten() {
    QueueState state = printing();
    state.jobKnown = false;
    return state;
}

QueueState queueGone() {
    QueueState state = forgotten();
    state.queueKnown = false;
    return state;
}

QueueState unanswered() {
    QueueState state;
    state.reached = false;
    state.jobState = JobState::Processing;
    return state;
}

// What the service says at each moment of the wait, how long a look that it does not answer
// takes, and when the loop must have given its answer: no earlier than the first bound, no
// later than the second.
struct WaitCase {
    const char* name;
    std::function<QueueState(milliseconds)> stateAt;
    milliseconds unansweredLookTakes;
    std::vector<std::string> reasonsBeforeJob;
    PrinterAnswer answer;
    milliseconds earliest;
    milliseconds latest;
};

const std::vector<WaitCase> kWaitCases = {
    {"CompletedAtTheFirstLook",
     [](milliseconds) { return completed(); },
     0ms,
     {},
     PrinterAnswer::Accepted,
     0ms,
     0ms},
    {"CompletedAfterASecond",
     [](milliseconds at) { return at < 1000ms ? printing() : completed(); },
     0ms,
     {},
     PrinterAnswer::Accepted,
     1000ms,
     1000ms + kLongestLookInterval},
    {"HeldAtOnceIsAFault",
     [](milliseconds) { return held(); },
     0ms,
     {},
     PrinterAnswer::Fault,
     0ms,
     0ms},
    {"PrinterCutOffForTheWaitingTime",
     [](milliseconds) { return printing({"connecting-to-device"}); },
     0ms,
     {},
     PrinterAnswer::Timeout,
     kPrinterWaitingTime,
     kPrinterWaitingTime + kLongestLookInterval},
    // A printer reached again for a moment starts the waiting time again.
    {"PrinterBackForAMomentStartsTheCountAgain",
     [](milliseconds at) {
         return at >= 6000ms && at < 7000ms ? printing() : printing({"offline-report"});
     },
     0ms,
     {},
     PrinterAnswer::Timeout,
     7000ms + kPrinterWaitingTime,
     7000ms + kPrinterWaitingTime + kLongestLookInterval},
    {"PrinterCutOffButTheJobCompletesInTime",
     [](milliseconds at) { return at < 9000ms ? printing({"connecting-to-device"}) : completed(); },
     0ms,
     {},
     PrinterAnswer::Accepted,
     9000ms,
     9000ms + kLongestLookInterval},
    // Each look at a service that does not answer takes three seconds of its own; the waiting
    // time counts from the start of the first, and runs out during a look at most.
    {"ServiceSilentWithSlowLooks",
     [](milliseconds) { return unanswered(); },
     3000ms,
     {},
     PrinterAnswer::Timeout,
     kPrinterWaitingTime,
     kPrinterWaitingTime + 3000ms + kLongestLookInterval},
    {"ServiceSilentAfterAWhile",
     [](milliseconds at) { return at < 4000ms ? printing() : unanswered(); },
     3000ms,
     {},
     PrinterAnswer::Timeout,
     4000ms + kPrinterWaitingTime,
     4000ms + kLongestLookInterval + kPrinterWaitingTime + 3000ms + kLongestLookInterval},
    {"PaperOutKeptFromBeforeTheJobCountsAfterTheWaitingTime",
     [](milliseconds) { return printing({"media-empty-error"}); },
     0ms,
     {"media-empty-error"},
     PrinterAnswer::OutOfPaper,
     kPrinterWaitingTime,
     kPrinterWaitingTime + kLongestLookInterval},
    {"PaperOutNewInTheJobAtOnce",
     [](milliseconds) { return printing({"media-empty-error"}); },
     0ms,
     {},
     PrinterAnswer::OutOfPaper,
     0ms,
     0ms},
    // A service that started again and left the job pending on a queue that prints nothing.
    {"PendingOnAnIdleQueueForTheWaitingTime",
     [](milliseconds at) { return at < 2000ms ? printing() : pendingOnAnIdleQueue(); },
     0ms,
     {},
     PrinterAnswer::Timeout,
     2000ms + kPrinterWaitingTime,
     2000ms + kPrinterWaitingTime + 2 * kLongestLookInterval},
    // New words from the service every few seconds are progress, however long the job takes.
    {"NewWordsFromTheServiceKeepTheWaitGoing",
     [](milliseconds at) {
         return at < 30000ms ? pendingOnAnIdleQueue({std::to_string(at.count() / 4000)})
                             : completed();
     },
     0ms,
     {},
     PrinterAnswer::Accepted,
     30000ms,
     30000ms + kLongestLookInterval},
    {"PagesPrintedKeepTheWaitGoing",
     [](milliseconds at) {
         QueueState state = at < 30000ms ? pendingOnAnIdleQueue() : completed();
         state.impressionsCompleted = static_cast<int>(at.count() / 5000);
         return state;
     },
     0ms,
     {},
     PrinterAnswer::Accepted,
     30000ms,
     30000ms + kLongestLookInterval},
    // A printer the service keeps trying says new words at each try, which are no progress.
    {"RetryingPrinterWithNewWordsTimesOut",
     [](milliseconds at) {
         QueueState state = printing({"connecting-to-device"});
         state.messages = {std::to_string(at.count() / 1000)};
         return state;
     },
     0ms,
     {},
     PrinterAnswer::Timeout,
     kPrinterWaitingTime,
     kPrinterWaitingTime + kLongestLookInterval},
    {"QueueDisabledInTheJob",
     [](milliseconds at) { return at < 1000ms ? printing() : stoppedQueue(); },
     0ms,
     {},
     PrinterAnswer::Timeout,
     1000ms + kPrinterWaitingTime,
     1000ms + kPrinterWaitingTime + 2 * kLongestLookInterval},
    {"QueueDisabledAndEnabledAgainInTime",
     [](milliseconds at) {
         return at < 1000ms ? printing() : at < 8000ms ? stoppedQueue() : completed();
     },
     0ms,
     {},
     PrinterAnswer::Accepted,
     8000ms,
     8000ms + kLongestLookInterval},
    {"ServiceSilentForAWhileThenDone",
     [](milliseconds at) {
         return at < 6000ms ? unanswered() : at < 9000ms ? printing() : completed();
     },
     2000ms,
     {},
     PrinterAnswer::Accepted,
     9000ms,
     9000ms + kLongestLookInterval},
    {"JobForgottenOnceDone",
     [](milliseconds at) { return at < 1000ms ? printing() : forgotten(); },
     0ms,
     {},
     PrinterAnswer::Accepted,
     1000ms,
     1000ms + kLongestLookInterval},
    {"QueueGoneInTheJobAtOnce",
     [](milliseconds at) { return at < 1000ms ? printing() : queueGone(); },
     0ms,
     {},
     PrinterAnswer::Fault,
     1000ms,
     1000ms + kLongestLookInterval},
};

PrinterAnswer answerOf(const QueueReading& reading) {
    return reading.progress == JobProgress::Done ? PrinterAnswer::Accepted : reading.answer;
}

class WaitingLoop : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitingLoop, AnswersWhenTheRuleSaysAndNotBefore) {
    const WaitCase& wait = GetParam();
    SteppedTime time;
    const auto look = [&] {
        const QueueState state = wait.stateAt(time.elapsed);
        if (!state.reached) {
            time.elapsed += wait.unansweredLookTakes;
        }
        return state;
    };
    EXPECT_EQ(answerOf(waitForJob(look, wait.reasonsBeforeJob, kPrinterWaitingTime, time, time)),
              wait.answer);
    EXPECT_GE(time.elapsed, wait.earliest);
    EXPECT_LE(time.elapsed, wait.latest);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitingLoop, ::testing::ValuesIn(kWaitCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The loop pauses between looks rather than asking the service without a break: briefly at
// first, so that a job that completes at once is seen at once, and longer as the job goes on.
TEST(WaitingLoopPace, PausesBetweenLooksLongerAsTheJobGoesOn) {
    for (const auto& [waited, pause] :
         std::vector<std::pair<milliseconds, milliseconds>>{{0ms, 5ms},
                                                            {100ms, 5ms},
                                                            {400ms, 20ms},
                                                            {1000ms, 50ms},
                                                            {4000ms, 200ms},
                                                            {60000ms, 200ms}}) {
        EXPECT_EQ(lookIntervalAfter(waited), pause) << waited.count() << " ms";
    }
    SteppedTime time;
    int looks = 0;
    const auto look = [&] { return ++looks < 5 ? printing() : completed(); };
    EXPECT_EQ(waitForJob(look, {}, kPrinterWaitingTime, time, time).progress, JobProgress::Done);
    EXPECT_EQ(looks, 5);
    EXPECT_EQ(time.sleeps, 4);
    EXPECT_EQ(time.elapsed, 4 * kShortestLookInterval);
}

// A wait of a minute for a job on its way costs a few hundred looks, not thousands.
TEST(WaitingLoopPace, LongWaitCostsFewLooks) {
    SteppedTime time;
    int looks = 0;
    const auto look = [&] {
        ++looks;
        return time.elapsed < 60000ms ? printing() : completed();
    };
    EXPECT_EQ(waitForJob(look, {}, kPrinterWaitingTime, time, time).progress, JobProgress::Done);
    EXPECT_LT(looks, 60000 / kLongestLookInterval.count() + 100);
}

// Before a job is made, the service is given the waiting time to answer at all.
TEST(WaitingForTheService, LooksUntilItAnswersOrTheWaitingTimeHasPassed) {
    for (const milliseconds answersAt : {0ms, 3000ms, 60000ms}) {
        SteppedTime time;
        const auto look = [&] {
            QueueState state;
            state.reached = time.elapsed >= answersAt;
            return state;
        };
        const QueueState last = waitForAnswer(look, kPrinterWaitingTime, time, time);
        EXPECT_EQ(last.reached, answersAt < kPrinterWaitingTime) << answersAt.count();
        EXPECT_GE(time.elapsed, std::min(answersAt, kPrinterWaitingTime)) << answersAt.count();
        EXPECT_LE(time.elapsed, std::min(answersAt, kPrinterWaitingTime) + kLongestLookInterval)
            << answersAt.count();
    }
}

}  // namespace
}  // namespace testamero
