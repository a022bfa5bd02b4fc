#include "platform/printers/queue/print_queue_wait.h"

#include <gtest/gtest.h>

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
};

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
    EXPECT_EQ(waitForJob(look, wait.reasonsBeforeJob, kPrinterWaitingTime, time, time),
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
    EXPECT_EQ(waitForJob(look, {}, kPrinterWaitingTime, time, time), PrinterAnswer::Accepted);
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
    EXPECT_EQ(waitForJob(look, {}, kPrinterWaitingTime, time, time), PrinterAnswer::Accepted);
    EXPECT_LT(looks, 60000 / kLongestLookInterval.count() + 100);
}

}  // namespace
}  // namespace testamero
