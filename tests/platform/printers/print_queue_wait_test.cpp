#include "platform/printers/print_queue_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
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

// What the service says at each moment of the wait, how long each look takes, and when the
// loop must have given its answer: no earlier than the first bound, no later than the second.
struct WaitCase {
    const char* name;
    std::function<QueueState(milliseconds)> stateAt;
    milliseconds lookTakes;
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
     1000ms + kLookInterval},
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
     kPrinterWaitingTime + kLookInterval},
    // A printer reached again for a moment starts the waiting time again.
    {"PrinterBackForAMomentStartsTheCountAgain",
     [](milliseconds at) {
         return at >= 6000ms && at < 7000ms ? printing() : printing({"offline-report"});
     },
     0ms,
     {},
     PrinterAnswer::Timeout,
     7000ms + kPrinterWaitingTime,
     7000ms + kPrinterWaitingTime + kLookInterval},
    {"PrinterCutOffButTheJobCompletesInTime",
     [](milliseconds at) { return at < 9000ms ? printing({"connecting-to-device"}) : completed(); },
     0ms,
     {},
     PrinterAnswer::Accepted,
     9000ms,
     9000ms + kLookInterval},
    // Each look at a service that does not answer takes three seconds of its own; the waiting
    // time counts from the end of the first.
    {"ServiceSilentWithSlowLooks",
     [](milliseconds) { return unanswered(); },
     3000ms,
     {},
     PrinterAnswer::Timeout,
     3000ms + kPrinterWaitingTime,
     3000ms + kPrinterWaitingTime + 3000ms + kLookInterval},
    {"PaperOutKeptFromBeforeTheJobCountsAfterTheWaitingTime",
     [](milliseconds) { return printing({"media-empty-error"}); },
     0ms,
     {"media-empty-error"},
     PrinterAnswer::OutOfPaper,
     kPrinterWaitingTime,
     kPrinterWaitingTime + kLookInterval},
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
        const milliseconds at = time.elapsed;
        time.elapsed += wait.lookTakes;
        return wait.stateAt(at);
    };
    EXPECT_EQ(waitForJob(look, wait.reasonsBeforeJob, kPrinterWaitingTime, time, time),
              wait.answer);
    EXPECT_GE(time.elapsed, wait.earliest);
    EXPECT_LE(time.elapsed, wait.latest);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitingLoop, ::testing::ValuesIn(kWaitCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The loop pauses between looks rather than asking the service without a break.
TEST(WaitingLoopPace, PausesBetweenLooks) {
    SteppedTime time;
    int looks = 0;
    const auto look = [&] { return ++looks < 5 ? printing() : completed(); };
    EXPECT_EQ(waitForJob(look, {}, kPrinterWaitingTime, time, time), PrinterAnswer::Accepted);
    EXPECT_EQ(looks, 5);
    EXPECT_EQ(time.sleeps, 4);
}

}  // namespace
}  // namespace testamero
